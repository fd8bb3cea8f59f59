// Where the status icons begin on a macOS 27 menu bar (the frames that count, the 4 s cache,
// the system's overflow chevron found deep in the menu-bar agent only, the log line once per
// value), the one-time window log, and the check that notices our own item hidden by macOS.
#include <gtest/gtest.h>

#include "main/menubar/MenuBar27Geometry.h"
#include "main/sensing/MenuBarZones.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Window.h"
#include "tests/main/menubar/MenubarFixture.h"

namespace tessaline::testing {
namespace {

class MenuBar27GeometryTest : public MenubarTest {};

// A screen of 1000 × 600 at x 200 on a main screen 800 high: its top is at accessibility y 200.
const desk::Rect kScreen{200, 0, 1000, 600};
// The kept sums: 800 − (0 + 600) = 200 is the screen's top measured downwards from the main
// screen's top, which is why the frames below sit at y 200 to 205.
constexpr double kMainHeight = 800;

// Each frame goes in alone, so a row's verdict is its own. The result is relative to the screen's
// left edge: an icon at x 900 gives 900 − 200 = 700. When no frame counts the answer is nullopt,
// not 0.
TEST_F(MenuBar27GeometryTest, OnlyIconSizedFramesInTheRightPartOfTheBarCount) {
    const struct {
        const char* name;
        desk::Rect frame;
        std::optional<double> expect;
    } cases[] = {
        {"an icon", {900, 200, 30, 24}, 700},
        {"2 pt wide is no icon", {900, 200, 2, 24}, std::nullopt},
        {"2.5 pt wide is one", {900, 200, 2.5, 24}, 700},
        {"420 pt wide is no icon", {700, 200, 420, 24}, std::nullopt},
        {"in the left 30 % (a menu)", {499, 200, 30, 24}, std::nullopt},
        {"at exactly 30 %", {500, 200, 30, 24}, 300},
        {"more than 1 pt past the right edge", {1180, 200, 21.5, 24}, std::nullopt},
        {"1 pt past the right edge", {1180, 200, 21, 24}, 980},
        {"4 pt below the top", {900, 204, 30, 24}, 700},
        {"5 pt below the top (another bar)", {900, 205, 30, 24}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuBar27Geometry::leftmostIcon({c.frame}, kScreen, kMainHeight), c.expect);
    }
    // Here 1000 gives 800, 840.5 gives 640.5, and 100 lies left of the screen and is dropped. Had
    // it counted, it would have won with −100.
    EXPECT_EQ(MenuBar27Geometry::leftmostIcon(
                  {{1000, 200, 30, 24}, {840.5, 201, 22, 22}, {100, 200, 30, 24}}, kScreen,
                  kMainHeight),
              640.5)
        << "the leftmost that counts, not truncated";
}

TEST_F(MenuBar27GeometryTest, TheFramesAreReadEveryFourSecondsAndEachNewStartIsLoggedOnce) {
    loadAt(27);
    addMainItem();
    const desk::Screen screen = desk::screens().front();
    const double mainHeight = screen.frame.height();
    // Reads the simulated bar anew at each call, so the expected position does not come from the
    // code under test. A missing name records a failure and returns 0 so that the lambda still has
    // a value.
    auto minXOf = [&](const std::string& name) {
        for (const auto& slot : desktop_->menuBarLayout(0).statusItems) {
            if (slot.name == name) return slot.frame.minX() - screen.frame.minX();
        }
        ADD_FAILURE() << name << " is not on the bar";
        return 0.0;
    };
    const auto first = MenuBar27Geometry::iconsMinX(screen.frame, mainHeight, 24);
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(*first, minXOf("Input"))
        << "the leftmost icon whose owner answers (Slow Clock does not)";
    EXPECT_EQ(MenuBar27Geometry::iconsMinX(screen.frame, mainHeight, 24), first);

    desktop_->addApplication(
        {.bundleIdentifier = "com.example.new", .name = "New",
         .policy = desk::ActivationPolicy::Accessory,
         .statusItems = {{.name = "New", .glyph = "dot", .width = 40}}});
    // The two steps bracket the limit: at 3.9 s the old value still comes back although the bar
    // has changed, and at 4 s the frames are read again.
    advance(3.9);
    EXPECT_EQ(MenuBar27Geometry::iconsMinX(screen.frame, mainHeight, 24), first)
        << "the cache is younger than 4 s";
    advance(0.1);
    const auto later = MenuBar27Geometry::iconsMinX(screen.frame, mainHeight, 24);
    ASSERT_TRUE(later);
    EXPECT_DOUBLE_EQ(*later, minXOf("New"));
    EXPECT_LT(*later, *first);
    // Four calls leave two lines, one for each distinct start; a repeated value adds none.
    const auto lines = logged("icons27 geometry: icons start at ");
    ASSERT_EQ(lines.size(), 2u);
    // Searching with rfind from position 0 makes this a test of the beginning only. The cast drops
    // the fraction, as the log prints whole points.
    EXPECT_EQ(lines[0].rfind("icons27 geometry: icons start at " +
                                 std::to_string(static_cast<int>(*first)) + " (accessibility, ",
                             0),
              0u);
}

TEST_F(MenuBar27GeometryTest, WithoutTrustNothingIsRead) {
    // Without the accessibility permission the answer is nullopt, which a caller can tell apart
    // from icons that start at 0.
    loadAt(27, [](desktop::Scenario& s) { s.accessibilityTrusted = false; });
    const desk::Screen screen = desk::screens().front();
    EXPECT_EQ(MenuBar27Geometry::iconsMinX(screen.frame, screen.frame.height(), 24), std::nullopt);
}

TEST_F(MenuBar27GeometryTest, TheOverflowChevronIsFoundFourLevelsDownInTheMenuBarAgentOnly) {
    loadAt(27);
    addMainItem();
    // A restriction in force: the agent shows its chevron left of the remaining icons.
    IconHider& h = makeHider();
    h.setEnabled(true);
    // The restriction is granted only some time after it is asked for, so the layout must not be
    // read before this.
    advance(1);
    const auto layout = desktop_->menuBarLayout(0);
    // The list runs from right to left: its last entry is the leftmost item, here the chevron.
    ASSERT_EQ(layout.statusItems.back().name, "Overflow");
    const auto* agent = desktop_->application("com.apple.MenuBarAgent");
    ASSERT_NE(agent, nullptr);
    const auto found = MenuBar27Geometry::overflowButtons(desk::ax::applicationElement(agent->pid), 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_DOUBLE_EQ(found[0].minX(), layout.statusItems.back().frame.minX());
    // An ordinary icon owner gives no chevron, so its own icons cannot be mistaken for one.
    const auto* other = desktop_->application("com.getdropbox.dropbox");
    EXPECT_TRUE(
        MenuBar27Geometry::overflowButtons(desk::ax::applicationElement(other->pid), 0).empty());
    const desk::Screen screen = desk::screens().front();
    // With the chevron on the bar the icons start at its left edge, not at that of the first
    // remaining icon.
    EXPECT_DOUBLE_EQ(*MenuBar27Geometry::iconsMinX(screen.frame, screen.frame.height(), 24),
                     layout.statusItems.back().frame.minX());
}

TEST_F(MenuBar27GeometryTest, TheWindowsAtTheTopAreLoggedOnceAndOnlyOnMacOS27) {
    loadAt(14);
    addMainItem();
    const desk::Screen screen = desk::screens().front();
    // On macOS 14 this call must write nothing.
    MenuBar27Geometry::logWindowsOnce(screen.frame, screen.frame.height());
    EXPECT_TRUE(logged("icons27 windows at top (").empty());
    desktop_->setOSVersion({27, 0, 0});
    MenuBarZones::resetForTesting();  // as a process started on macOS 27
    MenuBar27Geometry::logWindowsOnce(screen.frame, screen.frame.height());
    // The repeated call is the point: both follow one reset, and one line is expected.
    MenuBar27Geometry::logWindowsOnce(screen.frame, screen.frame.height());
    const auto lines = logged("icons27 windows at top (");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Tessaline@25:"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Window Server@24:0+1280x24"), std::string::npos) << lines[0];
}

class StatusIcon27Test : public MenubarTest {};

// There are two roads to hidden. A parked frame decides at the first check, while a window that is
// merely not visible needs three checks in a row, so that a short absence does not count.
TEST_F(StatusIcon27Test, AParkedItemIsHiddenAtOnceAnInvisibleOneAtTheThirdCheck) {
    loadAt(27);
    desk::StatusItem& item = addMainItem();
    StatusIcon27& icon = StatusIcon27::shared();
    icon.check(&item, false);
    EXPECT_FALSE(icon.hidden());
    EXPECT_EQ(icon.notVisibleRuns(), 0);

    // Parked just below the screen, as macOS 27 does with an item it moved under «.
    item.window()->setFrame({0, -30, 22, 24});
    icon.check(&item, false);
    EXPECT_TRUE(icon.hidden());
    EXPECT_EQ(logged("own icon: ").back(),
              "own icon: hidden under « by macOS | frame 0,-30 parked true runs 0");
    // Asking uses up the answer: the first call returns true and the next false, so a caller must
    // act on the true it gets.
    EXPECT_TRUE(icon.shouldOpenWindowOnce());
    EXPECT_FALSE(icon.shouldOpenWindowOnce()) << "once per installation";

    // The frame is back in the bar and only the window is ordered out. That leaves visibility as
    // the sole reason to count, without the parked rule.
    item.window()->setFrame({1000, 776, 22, 24});
    item.window()->orderOut();
    // The second argument says that the panel is open. Such a check clears the earlier hidden
    // verdict and adds nothing to the count, so the next three checks are needed in full.
    icon.check(&item, true);
    EXPECT_FALSE(icon.hidden()) << "with the panel open the count starts again";
    icon.check(&item, false);
    icon.check(&item, false);
    EXPECT_FALSE(icon.hidden());
    icon.check(&item, false);
    EXPECT_TRUE(icon.hidden()) << "the third invisible check in a row";
    // Six checks wrote three lines, so a check does not log by itself.
    EXPECT_EQ(logged("own icon: ").size(), 3u);
}

TEST_F(StatusIcon27Test, BeforeMacOS27NothingIsChecked) {
    loadAt(14);
    desk::StatusItem& item = addMainItem();
    // The same parked frame that counts at once on macOS 27 is ignored here, a null item is
    // accepted, and no window is asked for.
    item.window()->setFrame({0, -30, 22, 24});
    StatusIcon27::shared().check(&item, false);
    StatusIcon27::shared().check(nullptr, false);
    EXPECT_FALSE(StatusIcon27::shared().hidden());
    EXPECT_FALSE(StatusIcon27::shared().shouldOpenWindowOnce());
}

}  // namespace
}  // namespace tessaline::testing
