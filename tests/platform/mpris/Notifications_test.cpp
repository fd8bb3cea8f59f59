// Notifications on a Linux session: on a private session bus (dbus-run-session) a notification
// service of our own receives what the notifier posts, every text exactly as given (escaped only
// where the service reads markup); the simulated desktop hands the application's notifications
// to it while it stands for a real desktop, and shows them as banners otherwise.
#include <gtest/gtest.h>

#include "platform/desktop/Desktop.h"
#include "platform/mpris/NotificationTestService.h"
#include "platform/mpris/Notifications.h"
#include "tests/platform/mpris/PrivateBus.h"

namespace {

// Text that a shell or a markup reader would take apart.
const std::string kAwkwardText =
    "Проверка 1 из 3 \"quoted\" 'single' $(touch /tmp/x) `id` ; <b>&amp;</b>\nline two";

TEST(Notifications, TheServiceReceivesEveryTextExactlyAsPosted) {
    // In the outer run the case ends here. The inner run finds the environment variable set and
    // goes on to the checks.
    if (!mpris_testing::insidePrivateBus())
        return mpris_testing::runInsidePrivateBus("Notifications",
                                                  "TheServiceReceivesEveryTextExactlyAsPosted");
    // These are the capabilities the service announces. Without "body-markup" among them, the body
    // has to arrive unescaped.
    auto service = mpris::NotificationTestService::start({"body", "persistence"});
    ASSERT_TRUE(service.ok()) << service.error();
    // The service must be running first, because open() fails on a bus that has none.
    auto notifier =
        mpris::Notifier::open("Tessaline", "/opt/tessaline/Resources/Icons/AppIcon-256.png");
    ASSERT_TRUE(notifier.ok()) << notifier.error();
    (*notifier)->post("Tessaline", kAwkwardText);
    (*notifier)->post("Tessaline", "Проверка 2 из 3");
    (*notifier)->flush();
    // Read after flush(), so that both posts have gone out by then.
    const auto received = (*service)->received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].appName, "Tessaline");
    EXPECT_EQ(received[0].summary, "Tessaline");
    // The text already holds an "&amp;" and tags, so escaping it or undoing an escape would both
    // break this equality, as would a shell or a lost line break.
    EXPECT_EQ(received[0].body, kAwkwardText);
    EXPECT_EQ(received[0].icon, "/opt/tessaline/Resources/Icons/AppIcon-256.png");
    // In the notification protocol, -1 leaves it to the service how long the notification is
    // shown.
    EXPECT_EQ(received[0].timeoutMs, -1);
    EXPECT_EQ(received[1].body, "Проверка 2 из 3");
}

TEST(Notifications, AServiceThatReadsMarkupGetsTheBodyEscapedSoItShowsAsWritten) {
    if (!mpris_testing::insidePrivateBus())
        return mpris_testing::runInsidePrivateBus(
            "Notifications", "AServiceThatReadsMarkupGetsTheBodyEscapedSoItShowsAsWritten");
    // "body-markup" is what makes the difference to the case above: the service now reads tags in
    // the body.
    auto service = mpris::NotificationTestService::start({"body", "body-markup"});
    ASSERT_TRUE(service.ok()) << service.error();
    auto notifier = mpris::Notifier::open("Tessaline", "");
    ASSERT_TRUE(notifier.ok()) << notifier.error();
    (*notifier)->post("<i>Tessaline</i>", "a <b>bold</b> & true claim");
    (*notifier)->flush();
    const auto received = (*service)->received();
    ASSERT_EQ(received.size(), 1u);
    // An ampersand must not be escaped after the brackets, or "&lt;" would become "&amp;lt;" and
    // show as code instead of "<".
    EXPECT_EQ(received[0].body, "a &lt;b&gt;bold&lt;/b&gt; &amp; true claim");
    EXPECT_EQ(received[0].summary, "<i>Tessaline</i>") << "the summary is never markup";
}

TEST(Notifications, WithoutAServiceOnTheBusTheNotifierDoesNotOpen) {
    if (!mpris_testing::insidePrivateBus())
        return mpris_testing::runInsidePrivateBus("Notifications",
                                                  "WithoutAServiceOnTheBusTheNotifierDoesNotOpen");
    // The bus is fresh and this case starts no service on it, so there is nothing to open.
    auto notifier = mpris::Notifier::open("Tessaline", "");
    ASSERT_FALSE(notifier.ok());
    EXPECT_NE(notifier.error().find("no notification service"), std::string::npos)
        << notifier.error();
}

TEST(Notifications, TheDesktopSendsTheApplicationsNotificationsToTheRealServiceWhileItHasOne) {
    if (!mpris_testing::insidePrivateBus())
        return mpris_testing::runInsidePrivateBus(
            "Notifications",
            "TheDesktopSendsTheApplicationsNotificationsToTheRealServiceWhileItHasOne");
    auto service = mpris::NotificationTestService::start({"body"});
    ASSERT_TRUE(service.ok()) << service.error();
    auto notifier = mpris::Notifier::open("Tessaline", "");
    ASSERT_TRUE(notifier.ok()) << notifier.error();
    desktop::Desktop simulated;
    // The handler below borrows the notifier through this plain pointer. The notifier is declared
    // before the desktop and so is destroyed after it, which keeps the pointer valid for as long
    // as the handler can be called.
    mpris::Notifier* post = notifier->get();
    simulated.setSystemNotifications([post](const std::string& title, const std::string& message) {
        post->post(title, message);
        // True tells the desktop that the notification was taken, so it shows no banner of its
        // own.
        return true;
    });
    EXPECT_TRUE(simulated.postNotification("Tessaline", "Проверка 1 из 2"));
    (*notifier)->flush();
    ASSERT_EQ((*service)->received().size(), 1u);
    EXPECT_EQ((*service)->received()[0].body, "Проверка 1 из 2");
    EXPECT_TRUE(simulated.banners().empty());

    // A refusal still shows the banner; without a real service the banner is all there is.
    simulated.setSystemNotifications([](const std::string&, const std::string&) { return false; });
    // Posting still succeeds although the handler refused, because the banner takes its place.
    EXPECT_TRUE(simulated.postNotification("Tessaline", "Проверка 2 из 2"));
    // Takes the handler away, so the next post goes straight to a banner.
    simulated.setSystemNotifications(nullptr);
    EXPECT_TRUE(simulated.postNotification("Tessaline", "Проверка волны Tessaline"));
    // Only the refused post and the one without a handler are here; the first went to the service
    // and left no banner.
    ASSERT_EQ(simulated.banners().size(), 2u);
    EXPECT_EQ(simulated.banners()[0].body, "Проверка 2 из 2");
    EXPECT_EQ(simulated.banners()[1].title, "Tessaline");
    // Still the one from the start: neither later post reached the service.
    EXPECT_EQ((*service)->received().size(), 1u);
}

}  // namespace
