// The simulated Mac's applications for URL schemes, and the alerts it records.
#include <gtest/gtest.h>

#include "platform/desk/Services.h"
#include "platform/desk/Workspace.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace {

// Each test loads a scenario, changes the simulated desktop through the returned reference, then
// checks both what the desk calls answer and what the desktop recorded. Clearing one scheme's
// handler with nullopt changes later lookups for that scheme alone.
TEST_F(DesktopTest, MailLinksOpenInMailUntilNoMailApplicationIsSetUp) {
    desktop::Desktop& desktop = load("macbook-notch.json");
    EXPECT_EQ(desk::applicationToOpenURL("mailto:a@b.c?subject=x"), "com.apple.mail");
    EXPECT_EQ(desk::applicationToOpenURL("https://example.com"), "com.apple.Safari");
    EXPECT_FALSE(desk::applicationToOpenURL("no-scheme-handler:x"));
    EXPECT_FALSE(desk::applicationToOpenURL("not a url"));
    EXPECT_TRUE(desk::openURL("mailto:a@b.c"));

    desktop.setURLHandler("mailto", std::nullopt);
    EXPECT_FALSE(desk::applicationToOpenURL("mailto:a@b.c"));
    EXPECT_FALSE(desk::openURL("mailto:a@b.c")) << "nothing takes the link";
    // openURL was called twice with this link, yet the list has one entry: the call that returned
    // false recorded nothing.
    EXPECT_EQ(desktop.openedURLs(), (std::vector<std::string>{"mailto:a@b.c"}));
    EXPECT_EQ(desk::applicationToOpenURL("https://example.com"), "com.apple.Safari");
}

TEST_F(DesktopTest, AlertsAreRecordedAndAnsweredFromTheScript) {
    desktop::Desktop& desktop = load("macbook-notch.json");
    desktop.setAlertReply(1);
    EXPECT_EQ(desk::runAlert({.messageText = "Question", .buttons = {"Yes", "No"}}), 1);
    // With one button and no second setAlertReply, the answer is 0, not the 1 given to the alert
    // before.
    EXPECT_EQ(desk::runAlert({.messageText = "Note", .buttons = {"OK"}}), 0);
    ASSERT_EQ(desktop.alertsShown().size(), 2u);
    EXPECT_EQ(desktop.alertsShown()[0].messageText, "Question");
    EXPECT_EQ(desktop.alertsShown()[1].buttons, (std::vector<std::string>{"OK"}));
}

}  // namespace
