// The banner watcher on the simulated desktop under the manual clock: what counts as a new
// banner, how many calls it gives and when, and what it keeps of a banner.
#include <gtest/gtest.h>

#include "main/sensing/NotificationWatcher.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "tests/main/sensing/SensingFixture.h"

namespace tessaline::testing {
namespace {

class NotificationWatcherTest : public SensingTest {
  protected:
    void TearDown() override {
        watcher.reset();
        SensingTest::TearDown();
    }
    void startWatcher() {
        watcher = std::make_unique<NotificationWatcher>();
        watcher->onBanner = [this] { calls.push_back(base::mediaTime()); };
        watcher->setActive(true);
        base::RunLoop::main().drain();
    }
    std::uint64_t banner(const std::string& title, double duration = 30) {
        return desktop_->showBanner("Messages", title, "body of " + title, duration);
    }
    // The window-list position of a banner: x and y from the top left of the first screen.
    std::string whereIs(const desktop::Banner& b) {
        desk::Rect f = desktop_->bannerFrame(b);
        const double mainHeight = desktop_->screenSpecs().front().frame.height();
        return std::to_string(static_cast<int>(f.minX())) + "," +
               std::to_string(static_cast<int>(mainHeight - f.maxY()));
    }

    std::unique_ptr<NotificationWatcher> watcher;
    std::vector<double> calls;
};

TEST_F(NotificationWatcherTest, SevenNewBannersGiveFourCallsAThirdOfASecondApart) {
    load("macbook-notch.json");
    const double start = base::mediaTime();
    startWatcher();
    advance(1.1);
    EXPECT_TRUE(calls.empty());
    for (int i = 0; i < 7; ++i) banner("Message " + std::to_string(i));
    const double seen = start + 1.2;  // the next poll: they run every 0.4 s from the start
    advance(3);
    ASSERT_EQ(calls.size(), 4u);
    for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_NEAR(calls[i], seen + 0.35 * i, 1e-9);
    EXPECT_TRUE(logged("notification banner appeared: 344x66 at " +
                       whereIs(desktop_->banners().front()) + " (7 new by Accessibility)"));
    EXPECT_TRUE(logged("notification watcher on"));
}

TEST_F(NotificationWatcherTest, ABannerAlreadyShownAtStartIsNotReportedTheNextOneIs) {
    load("macbook-notch.json");
    banner("Before");
    startWatcher();
    advance(2);
    EXPECT_TRUE(calls.empty());
    banner("After");
    advance(1);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(logged("notification banner appeared: 344x66 at " +
                       whereIs(desktop_->banners().back()) + " (1 new by Accessibility)"));
}

TEST_F(NotificationWatcherTest, SwitchingOffAndOnAgainPrimesAgain) {
    load("macbook-notch.json");
    startWatcher();
    advance(1);
    watcher->setActive(false);
    watcher->setActive(false);  // the same value does nothing
    banner("While off");
    advance(2);
    watcher->setActive(true);
    advance(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(countLogged("notification watcher off"), 1);
    EXPECT_EQ(countLogged("notification watcher on"), 2);
}

TEST_F(NotificationWatcherTest, WithoutAccessibilityEachNewBannerWindowGivesOneCall) {
    auto& d = load("macbook-notch.json");
    d.setAccessibilityTrusted(false);
    startWatcher();
    advance(1);
    banner("One");
    advance(1);
    banner("Two");
    advance(1);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(logged("notification banner appeared: 344x66 at " +
                       whereIs(desktop_->banners().front())));
}

TEST_F(NotificationWatcherTest, ABannerSeenAgainAfterNoneWasShownCountsAsNew) {
    load("macbook-notch.json");
    startWatcher();
    advance(1);
    banner("Same", 2);
    advance(3);  // shown, reported, gone
    banner("Same", 2);
    advance(3);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(NotificationWatcherTest, CallsStopWhenTheWatcherIsGone) {
    load("macbook-notch.json");
    startWatcher();
    advance(1);
    for (int i = 0; i < 3; ++i) banner("Message " + std::to_string(i));
    advance(0.45);  // the first call is made, two are still queued
    watcher.reset();
    advance(2);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(NotificationWatcherTest, DeveloperBuildsLogNotificationCentersWindowsWhenTheyChange) {
    load("macbook-notch.json");
    useDeveloperDirectory();
    startWatcher();
    advance(2);
    banner("Dev", 2);
    advance(1);
    auto lines = logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.starts_with("nc windows: #") && l.find(" L23 a1.00 m") !=
                                                                             std::string::npos;
                            }),
              1);
    advance(2);  // the banner has gone
    EXPECT_EQ(countLogged("nc windows: none"), 1);
}

TEST_F(NotificationWatcherTest, PollingGoesOnWhileAMenuIsOpen) {
    load("macbook-notch.json");
    startWatcher();
    advance(1);
    base::RunLoop::main().setMode(base::RunLoop::Mode::Tracking);
    banner("During the menu");
    advance(0.5);
    const std::size_t seen = calls.size();
    base::RunLoop::main().setMode(base::RunLoop::Mode::Default);
    EXPECT_EQ(seen, 1u) << "noticed while the menu was open";
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(NotificationWatcherTest, ABannerShownWhileTheMainThreadIsBusyIsReportedAsItFrees) {
    // The watcher's queue runs on its own thread here, as in the application.
    base::DispatchQueue::setInlineForTesting(false);
    load("macbook-notch.json");
    startWatcher();
    watcher->flush();  // the first poll has recorded the empty screen
    // The main thread is busy for 2 s: its run loop does not turn while time passes.
    banner("While busy");
    for (int i = 0; i < 20; ++i) {
        clock().advance(0.1);
        watcher->flush();
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(logged("notification banner appeared: 344x66 at " +
                       whereIs(desktop_->banners().front()) + " (1 new by Accessibility)"))
        << "polled on its own queue meanwhile";
    // Free again: the report is waiting on the main queue, with no poll still to come.
    const double freed = base::mediaTime();
    base::RunLoop::main().drain();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front(), freed);
    watcher.reset();
}

TEST(BannerIDTest, IdentifiersKeepAHashNeverTheText) {
    using NCBanners::bannerID;
    const std::string id = bannerID("Bank, Your code is 493817, do not share it", "Bank");
    EXPECT_EQ(id.find("493817"), std::string::npos);
    EXPECT_EQ(id.find("Bank"), std::string::npos);
    EXPECT_EQ(id, bannerID("Bank, Your code is 493817, do not share it", "Bank"));
    EXPECT_NE(id, bannerID("Bank, Your code is 493818, do not share it", "Bank"));
    EXPECT_NE(bannerID("a", "b"), bannerID("a|b", ""));
    // Only the first 160 characters of the description and 80 of the title count.
    const std::string long1 = std::string(160, 'x') + "one";
    const std::string long2 = std::string(160, 'x') + "two";
    EXPECT_EQ(bannerID(long1, std::string(80, 't') + "1"), bannerID(long2, std::string(80, 't')));
    EXPECT_NE(bannerID(std::string(159, 'x') + "é", ""), bannerID(std::string(159, 'x') + "e", ""));
}

}  // namespace
}  // namespace tessaline::testing
