// The menu watch on the simulated desktop under the manual clock: owner changes, window events
// of the owner and their 0.2 s gate, the icons notification, access changes and the developer
// activation.
#include <gtest/gtest.h>

#include "main/sensing/MenuWatch.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Application.h"
#include "tests/main/sensing/SensingFixture.h"

namespace tessaline::testing {
namespace {

// Drives a menu watch through a simulated desktop and compares the reasons it reports, in order,
// with the expected list. The watch names the menu bar's owner as soon as it starts, then attaches
// an observer to that application's windows by way of queues, so the run loop must drain before
// window events can arrive. Owner changes, access changes and icon notifications go through the
// same callback or change what is observed. The developer activation is a static function, tested
// through the log and the resulting owner.
class MenuWatchTest : public SensingTest {
  protected:
    void TearDown() override {
        // The watch goes first, while the desktop it observes and the reasons its callback writes
        // to still exist.
        watch.reset();
        SensingTest::TearDown();
    }
    // Starts a watch that records its reasons, and lets the observer attach.
    void startWatch() {
        watch = std::make_unique<MenuWatch>();
        // Set before start(), which reports the current owner before it returns; a callback set
        // later would miss that first reason.
        watch->onChange = [this](const std::string& reason) { reasons.push_back(reason); };
        watch->start();
        base::RunLoop::main().drain();
    }
    void windowEvent(const char* bundle, const char* name = "AXFocusedWindowChanged") {
        desktop_->postWindowEvent(bundle, name);
        // Window events are delivered through the run loop, so the reasons are complete only after
        // this drain.
        base::RunLoop::main().drain();
    }

    std::unique_ptr<MenuWatch> watch;
    std::vector<std::string> reasons;
};

using Reasons = std::vector<std::string>;

TEST_F(MenuWatchTest, WindowEventsCloserThanTheGapAreDropped) {
    load("macbook-notch.json");
    startWatch();
    ASSERT_TRUE(watch->watchingWindows());
    // Drops the owner report made at start, leaving only window events to compare.
    reasons.clear();
    windowEvent("com.apple.Safari");
    advance(0.1);
    windowEvent("com.apple.Safari", "AXMainWindowChanged");
    EXPECT_EQ(reasons, Reasons{"window event AXFocusedWindowChanged"});
    // The accepted event is now 0.1 + 0.25 = 0.35 s old, beyond the 0.2 s gap. The one at 0.1 s
    // was dropped and not postponed, since it does not turn up in the list below either.
    advance(0.25);
    windowEvent("com.apple.Safari", "AXWindowCreated");
    EXPECT_EQ(reasons,
              (Reasons{"window event AXFocusedWindowChanged", "window event AXWindowCreated"}));
}

TEST_F(MenuWatchTest, EachOwnerChangeIsReportedOnceAndWindowsFollowTheOwner) {
    auto& d = load("macbook-notch.json");
    startWatch();
    EXPECT_EQ(reasons, Reasons{"menu owner → Safari"});
    d.setFrontApplication("com.apple.Music");
    base::RunLoop::main().drain();
    // The same owner announced again is not news.
    desk::workspaceCenter().post(desk::kMenuBarOwnerDidChange);
    base::RunLoop::main().drain();
    d.setFrontApplication("com.apple.Safari");
    base::RunLoop::main().drain();
    // Only the latest owner is compared, so Safari is reported again when it returns after Music.
    EXPECT_EQ(reasons, (Reasons{"menu owner → Safari", "menu owner → Music",
                                "menu owner → Safari"}));
    EXPECT_EQ(watch->axPID(), d.application("com.apple.Safari")->pid);
    // Music's windows are no longer watched.
    reasons.clear();
    windowEvent("com.apple.Music");
    EXPECT_TRUE(reasons.empty());
    windowEvent("com.apple.Safari");
    EXPECT_EQ(reasons, Reasons{"window event AXFocusedWindowChanged"});
}

TEST_F(MenuWatchTest, OwnMenuBarIsReportedButItsWindowsAreNotWatched) {
    auto& d = load("macbook-notch.json");
    startWatch();
    // An accessory application has no menu bar of its own, so the policy must be Regular before
    // activation can make it the owner.
    desk::Application::shared().setActivationPolicy(desk::ActivationPolicy::Regular);
    d.activateApplication();
    base::RunLoop::main().drain();
    EXPECT_EQ(reasons.back(), "menu owner → Tessaline");
    // The process is recorded as for other owners even though no window observer is attached to
    // it.
    EXPECT_EQ(watch->axPID(), desk::Application::shared().processIdentifier());
    EXPECT_FALSE(watch->watchingWindows());
}

TEST_F(MenuWatchTest, AccessGrantedLaterStartsWindowEventsWithoutAnOwnerChange) {
    auto& d = load("macbook-notch.json");
    // Access is withdrawn before the start, so the watch knows the owner but cannot attach its
    // observer.
    d.setAccessibilityTrusted(false);
    startWatch();
    EXPECT_EQ(reasons, Reasons{"menu owner → Safari"});
    EXPECT_FALSE(watch->watchingWindows());
    windowEvent("com.apple.Safari");
    // Still just the owner report: the window event went unheard.
    EXPECT_EQ(reasons.size(), 1u);
    d.setAccessibilityTrusted(true);
    // The watch is told about the new access explicitly, and the drain after it lets the observer
    // attach. The owner stays the same and must not be reported a second time.
    watch->accessChanged();
    base::RunLoop::main().drain();
    EXPECT_TRUE(watch->watchingWindows());
    windowEvent("com.apple.Safari");
    EXPECT_EQ(reasons, (Reasons{"menu owner → Safari", "window event AXFocusedWindowChanged"}));
}

TEST_F(MenuWatchTest, NoOwnerIsReportedOnceAsAQuestionMark) {
    script();
    startWatch();
    // Having no owner counts as a known state, so announcing it again adds nothing.
    desk::workspaceCenter().post(desk::kMenuBarOwnerDidChange);
    base::RunLoop::main().drain();
    EXPECT_EQ(reasons, Reasons{"menu owner → ?"});
    EXPECT_EQ(watch->axPID(), 0);
    EXPECT_FALSE(watch->watchingWindows());
}

TEST_F(MenuWatchTest, IconChangesAreReported) {
    load("macbook-notch.json");
    startWatch();
    base::NotificationCenter::shared().post(MenuWatch::kIconsChanged);
    // No drain is needed here because the notification reaches the watch during post().
    EXPECT_EQ(reasons.back(), "icons shown/hidden by Tessaline");
}

TEST_F(MenuWatchTest, AWatchGoneBeforeItsObserverArrivesIsNotTouched) {
    load("macbook-notch.json");
    watch = std::make_unique<MenuWatch>();
    watch->onChange = [this](const std::string& reason) { reasons.push_back(reason); };
    watch->start();
    watch.reset();  // the observer is still on its way through the queues
    base::RunLoop::main().drain();
    windowEvent("com.apple.Safari");
    // This reason came from start() itself, before the watch was destroyed; neither the late
    // observer nor the window event may add another.
    EXPECT_EQ(reasons, Reasons{"menu owner → Safari"});
}

TEST_F(MenuWatchTest, DeveloperActivationExistsOnlyWithADeveloperDirectory) {
    auto& d = load("macbook-notch.json");
    // Without a developer directory the call must have no effect at all, neither on the owner nor
    // in the log.
    MenuWatch::devActivate("com.apple.Music", false);
    EXPECT_EQ(d.menuBarOwningApplication()->bundleIdentifier, "com.apple.Safari");
    EXPECT_TRUE(logLines().empty());
}

TEST_F(MenuWatchTest, DeveloperActivationListsSkipsOrBringsTheApplicationForward) {
    auto& d = load("macbook-notch.json");
    useDeveloperDirectory();
    // A question mark lists the running applications and activates none, so Safari is still the
    // owner afterwards.
    MenuWatch::devActivate("?", false);
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("dev running apps: Finder [com.apple.finder], "));
    EXPECT_NE(lines[0].find("Safari [com.apple.Safari]"), std::string::npos);
    EXPECT_EQ(lines[0].find("Dropbox"), std::string::npos);  // an accessory application
    EXPECT_EQ(d.menuBarOwningApplication()->bundleIdentifier, "com.apple.Safari");

    MenuWatch::devActivate("com.example.Absent", false);
    EXPECT_TRUE(logged("dev activate: com.example.Absent is not running — skipped"));
    // An identifier that could be mistaken for options or shell text is only ever a value.
    MenuWatch::devActivate("-b; rm -rf ~", true);
    // With true as the second argument an identifier that is not running is not skipped, unlike
    // the absent one above. The time is that of the manual clock, which starts at 1000.
    EXPECT_TRUE(logged("dev activate: -b; rm -rf ~ t=1000.000"));

    // Moves the clock from 1000 to 1001.5, which the next line has to show as 1001.500.
    advance(1.5);
    MenuWatch::devActivate("com.apple.Music", false);
    EXPECT_TRUE(logged("dev activate: com.apple.Music t=1001.500"));
    EXPECT_EQ(d.menuBarOwningApplication()->bundleIdentifier, "com.apple.Music");
}

}  // namespace
}  // namespace tessaline::testing
