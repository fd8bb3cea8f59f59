/*
 * Checks the feedback message on a simulated desk: the text that describes the system and the bar,
 * and the two ways it leaves the application. With a mail application it travels in a
 * percent-encoded mailto address; without one it lands on the pasteboard and an alert says so. The
 * fixture pins the bundle's version strings and the model's settings, so that whole strings can be
 * compared.
 */
#include "main/settings/Feedback.h"

#include <gtest/gtest.h>

#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/model/Welcome.h"
#include "platform/base/Bundle.h"
#include "tests/main/settings/UpdateFixture.h"

namespace tessaline::testing {

namespace {

class FeedbackTest : public DeskTest {
  protected:
    void SetUp() override {
        DeskTest::SetUp();
        Welcome::resetForTesting();
        Presets::setCustom({});
        base::UserDefaults::standard().set(Welcome::doneKey, true);
        // Copied before the two edits below: the main bundle is shared by the whole process, and
        // TearDown puts the old values back for later tests.
        savedInfo_ = base::Bundle::main().info;
        base::Bundle::main().info.set("CFBundleShortVersionString", "1.2.0");
        base::Bundle::main().info.set("CFBundleVersion", "42");
        model = std::make_unique<BarModel>();
        model->setMode(*Mode::fromRaw("timeOfDay"));
        model->setPresetID("aiglow");
        model->setShape(*BarShape::fromRaw("islands"));
        model->setPet(*PetKind::fromRaw("capybara"));
    }
    void TearDown() override {
        model.reset();
        base::Bundle::main().info = savedInfo_;
        Presets::setCustom({});
        DeskTest::TearDown();
    }
    std::unique_ptr<BarModel> model;

  private:
    base::Dict savedInfo_;
};

TEST_F(FeedbackTest, TheReportNamesVersionsScreensAndTheBarByRawValues) {
    desk->os = {.major = 15, .minor = 0, .patch = 0};
    desk->screenList = {desk::Screen{.number = 1}, desk::Screen{.number = 2}};
    // The screen count is the length of the list set above, and a patch number of 0 is still
    // written. The language is asked for, not spelled out, so the test does not depend on which
    // one is loaded.
    EXPECT_EQ(Feedback::systemInfo(*model),
              "Tessaline 1.2.0 (42) · macOS 15.0.0 · Mac14,2 · screens: 2\n"
              "mode: timeOfDay, theme: aiglow, shape: islands, pet: capybara, language: " +
                  L10n::language());
    base::Bundle::main().info.erase("CFBundleVersion");
    base::Bundle::main().info.set("CFBundleShortVersionString", 3);
    EXPECT_TRUE(Feedback::systemInfo(*model).starts_with("Tessaline ? (?) · macOS 15.0.0"))
        << "missing or non-text versions read ?";
}

TEST_F(FeedbackTest, WithAMailApplicationTheMessageOpensThereAndNothingElseHappens) {
    Feedback::compose(*model);
    ASSERT_EQ(desk->opened.size(), 1u);
    const std::string& url = desk->opened[0];
    // The encoded run is a space, the three UTF-8 bytes of an em dash, and a space.
    EXPECT_TRUE(url.starts_with(std::string("mailto:") + Feedback::email +
                                "?subject=Tessaline%20%E2%80%94%20"))
        << url;
    EXPECT_NE(url.find("&body=%0A%0A%0A%E2%80%94%0A"), std::string::npos)
        << "three empty lines, then the dash: " << url;
    EXPECT_NE(url.find("screens%3A%201"), std::string::npos) << url;
    EXPECT_EQ(url.find(' '), std::string::npos);
    EXPECT_EQ(url.find('\n'), std::string::npos);
    EXPECT_TRUE(desk->alerts.empty());
    EXPECT_FALSE(desk::pasteboardString());
}

TEST_F(FeedbackTest, WithoutAMailApplicationTheTextGoesToThePasteboardWithOneAlert) {
    desk->mailApp = std::nullopt;
    // An older text is put there first, so the comparison below also shows that it is replaced and
    // not added to.
    desk::pasteboardSetString("old");
    Feedback::compose(*model);
    EXPECT_TRUE(desk->opened.empty());
    const std::string body = "\n\n\n—\nСведения для разработчика (можно удалить):\n" +
                             Feedback::systemInfo(*model);
    EXPECT_EQ(desk::pasteboardString(), "Кому: " + std::string(Feedback::email) + "\n" + body);
    ASSERT_EQ(desk->alerts.size(), 1u);
    EXPECT_EQ(desk->alerts[0].messageText, "Почтовая программа не настроена");
    EXPECT_EQ(desk->alerts[0].informativeText,
              "Адрес " + std::string(Feedback::email) +
                  " и сведения о системе скопированы — вставьте их в письмо из любой почты.");
    EXPECT_EQ(desk->alerts[0].buttons, (std::vector<std::string>{"Хорошо"}));
    EXPECT_EQ(desk->activations, 1);
}

TEST_F(FeedbackTest, SendEncodesEveryValueOfTheMailAddress) {
    // The & and = inside the subject must become %26 and %3D, or c=d would read as a field of its
    // own. The letter ё becomes its two UTF-8 bytes, D1 91.
    EXPECT_EQ(Feedback::mailURL("a b&c=d", "ё\n?"),
              std::string("mailto:") + Feedback::email +
                  "?subject=a%20b%26c%3Dd&body=%D1%91%0A%3F");
    EXPECT_TRUE(Feedback::send("s", "b"));
    desk->mailApp = std::nullopt;
    EXPECT_FALSE(Feedback::send("s", "b"));
    // Still the one address from the first send: the refused one opened nothing.
    EXPECT_EQ(desk->opened.size(), 1u);
}

}  // namespace

}  // namespace tessaline::testing
