// Menu-bar zones on a scripted desktop: the left end around a notch, the right start from the
// status-item windows, the notch itself, the method in lastHow and the macOS 27 icon edge.
#include <gtest/gtest.h>

#include <algorithm>

#include "main/sensing/DevSim.h"
#include "main/sensing/MenuBarZones.h"
#include "tests/main/sensing/SensingFixture.h"

namespace tessaline::testing {
namespace {

// The width is a constant because many expected values derive from it, such as the fallback 0.72 ×
// 1512 − 8 = 1080.64 and the left limit 0.3 × 1512 = 453.6.
constexpr double kW = 1512;
constexpr double kBar = 24;

// The tests set up a scripted desktop, take a snapshot of one screen and pass it to geometry().
// The snapshot carries what was read from the desktop, while the exact menu end, the simulation
// switches and lastHow() live outside it and carry over from one call to the next.
class MenuBarZonesTest : public SensingTest {
  protected:
    // One screen 1512 wide with a notch from 600 to 740 and no status-item windows.
    ScriptedDesktop& notched() {
        auto& d = script();
        d.screenList = {ScriptedDesktop::screen({0, 0, kW, 982}, kBar, 600, 740)};
        return d;
    }
    // The application with pid 42 owns the menu bar and its menus end exactly at `end`.
    void ownerWithMenusEndingAt(ScriptedDesktop& d, double end, std::string name = "Safari") {
        d.owner = desk::RunningApplication{.pid = 42, .bundleIdentifier = "com.apple.Safari",
                                           .localizedName = std::move(name)};
        // Two items that touch: the first covers 10 to 46 and the second runs from 46 to the
        // wanted end, so the rightmost edge is exactly that end. It must be greater than 46, as an
        // item without width is not counted.
        d.menuItems[42] = {{10, 0, 36, kBar}, {46, 0, end - 46, kBar}};
    }
    MenuBarZones::Snapshot snapshot(double estimate) {
        auto s = MenuBarZones::snapshot(desk::screens().front(), kBar);
        // The estimate is overwritten after the snapshot is taken, so a test chooses it freely and
        // does not depend on font widths or the owner's menu titles.
        s.estimate = estimate;
        return s;
    }
};

// One row of the left-end table. An empty exact end means that nobody owns the menu bar, which is
// why the method then starts with a question mark instead of Safari.
struct LeftEndCase {
    const char* what;
    double estimate;
    std::optional<double> exact;      // the owner's menus end here (none: no owner)
    std::optional<double> simulated;  // DevSim::menuEnd
    double leftEnd;
    const char* how;
};

TEST_F(MenuBarZonesTest, LeftEndAroundTheNotch) {
    // The left end is always the chosen menu end plus 6. The notch covers 600 to 740: an estimate
    // of 700 runs into it and becomes 700 + 140 + 12 = 852, so 858, while an exact end of 590 is
    // closer than 12 to the notch and is pulled back to 588, so 594.
    const std::vector<LeftEndCase> cases = {
        {"an estimate running into the notch moves right by the notch's width", 700, {}, {},
         140 + 700 + 12 + 6, "?, estimate"},
        {"an estimate well before the notch stays", 500, {}, {}, 506, "?, estimate"},
        {"an exact end just before the notch is cut 12 pt short of it", 700, 590, {}, 588 + 6,
         "Safari, exact"},
        {"an exact end past the notch stays", 700, 800, {}, 806, "Safari, exact"},
        {"an exact end far from the notch stays", 700, 400, {}, 406, "Safari, exact"},
        {"a simulated end replaces the measured one", 300, 800, 200, 206, "Safari, exact"},
        {"a simulated end in the notch takes the estimate's replacement", 700, {}, 650, 858,
         "?, estimate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An exact end is remembered for an application, so without this the 590 of one row could
        // still be in use when a later row sets another end for the same Safari.
        MenuBarZones::resetForTesting();
        auto& d = notched();
        if (c.exact) ownerWithMenusEndingAt(d, *c.exact);
        // Set in each row, also when empty, because the switch keeps its value; an empty one turns
        // off the simulated end of the row before.
        DevSim::setMenuEnd(c.simulated);
        BarGeometry g = MenuBarZones::geometry(snapshot(c.estimate));
        EXPECT_DOUBLE_EQ(g.leftEnd, c.leftEnd);
        EXPECT_EQ(MenuBarZones::lastHow(), c.how);
        // Moving the menu end must not alter the notch itself; it is handed on as it was read.
        ASSERT_TRUE(g.notch);
        EXPECT_EQ(*g.notch, (BarGeometry::Range{600, 740}));
    }
}

struct RightStartCase {
    const char* what;
    std::vector<desk::WindowInfo> windows;
    double rightStart;
};

TEST_F(MenuBarZonesTest, RightStartComesFromStatusItemWindowsAtTheTop) {
    using S = ScriptedDesktop;
    const double fallback = 0.72 * kW - 8;
    // Has the same place and size as the window that counts in the first row and differs only in
    // its layer, so the layer must be what excludes it.
    desk::WindowInfo normal = S::statusWindow(1100, 30, kBar);
    normal.layer = 0;
    // The rows come in pairs on either side of a limit: 420 and 421 points of width, 4 and 5
    // points taller than the bar. The window at 400 falls short of the left limit of 453.6.
    // Accepted windows give their left edge minus 8, so 1100 becomes 1092.
    const std::vector<RightStartCase> cases = {
        {"a status item at 1100 starts the icons 8 pt before it", {S::statusWindow(1100, 30, kBar)},
         1092},
        {"the leftmost of several wins",
         {S::statusWindow(1200, 30, kBar), S::statusWindow(1150, 30, kBar)}, 1142},
        {"a window 420 pt wide still counts", {S::statusWindow(1000, 420, kBar)}, 992},
        {"a window 421 pt wide is ignored", {S::statusWindow(1000, 421, kBar)}, fallback},
        {"a window 4 pt taller than the bar counts", {S::statusWindow(1100, 30, kBar + 4)}, 1092},
        {"a window 5 pt taller is ignored", {S::statusWindow(1100, 30, kBar + 5)}, fallback},
        {"a window 5 pt below the top is ignored", {S::statusWindow(1100, 30, kBar, 5)}, fallback},
        {"a window left of 0.3 of the width is ignored", {S::statusWindow(400, 30, kBar)},
         fallback},
        {"a window right of the screen is ignored", {S::statusWindow(kW + 1, 30, kBar)}, fallback},
        {"a window at another level is ignored", {normal}, fallback},
        {"no windows at all", {}, fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& d = script();
        d.screenList = {ScriptedDesktop::screen({0, 0, kW, 982}, kBar)};
        d.windows = c.windows;
        BarGeometry g = MenuBarZones::geometry(snapshot(300));
        EXPECT_NEAR(g.rightStart, c.rightStart, 1e-9);
    }
}

TEST_F(MenuBarZonesTest, WithoutAWindowListTheIconsStartAtSeventyTwoPercent) {
    auto& d = script();
    d.screenList = {ScriptedDesktop::screen({0, 0, 1440, 900}, kBar)};
    // This is no list at all, unlike the empty list in the table above. Both must lead to the same
    // fallback, here 0.72 × 1440 − 8 = 1028.8.
    d.windows.reset();
    EXPECT_FALSE(MenuBarZones::statusItemsMinX(snapshot(300)));
    EXPECT_NEAR(MenuBarZones::geometry(snapshot(300)).rightStart, 0.72 * 1440 - 8, 1e-9);
}

TEST_F(MenuBarZonesTest, StatusWindowsAreFoundOnTheirOwnScreen) {
    auto& d = script();
    // A second screen right of the first, 1080 high: its top lies 982 − 1080 = −98 in
    // window-list space.
    d.screenList = {ScriptedDesktop::screen({0, 0, kW, 982}, 37),
                    ScriptedDesktop::screen({kW, 0, 1920, 1080}, kBar)};
    // Each window would mislead the other screen if the screens were mixed up. The first lies at
    // 1512 + 1700 = 3212 on the desktop, and the result is expected from the left edge of its own
    // screen, so 1700.
    d.windows = {ScriptedDesktop::statusWindow(kW + 1700, 30, kBar, -98),
                 ScriptedDesktop::statusWindow(1300, 30, 37, 0)};
    auto second = MenuBarZones::snapshot(desk::screens()[1], kBar);
    EXPECT_EQ(MenuBarZones::statusItemsMinX(second), 1700);
    auto first = MenuBarZones::snapshot(desk::screens()[0], 37);
    EXPECT_EQ(MenuBarZones::statusItemsMinX(first), 1300);
}

TEST_F(MenuBarZonesTest, NotchNeedsTopAreasMoreThanTenPointsApart) {
    auto& d = script();
    // The gap from 700 to 710 is exactly 10 and does not count as a notch yet; one point more, up
    // to 711, does.
    d.screenList = {ScriptedDesktop::screen({0, 0, kW, 982}, 37, 700, 710)};
    EXPECT_FALSE(snapshot(300).notch);
    d.screenList = {ScriptedDesktop::screen({0, 0, kW, 982}, 37, 700, 711)};
    EXPECT_EQ(snapshot(300).notch, (BarGeometry::Range{700, 711}));
}

TEST_F(MenuBarZonesTest, SimulatedNotchIsCentredOnTheFirstScreenOnly) {
    auto& d = script();
    d.screenList = {ScriptedDesktop::screen({0, 0, 1440, 900}, kBar),
                    ScriptedDesktop::screen({1440, 0, 1920, 1080}, kBar)};
    d.screenList[1].number = 2;
    // The notch is centred by halving what is left of the width: (1440 − 200) / 2 = 620, and 620 +
    // 200 = 820.
    DevSim::setNotchWidth(200);
    auto first = MenuBarZones::snapshot(desk::screens()[0], kBar);
    EXPECT_EQ(first.notch, (BarGeometry::Range{620, 820}));
    EXPECT_FALSE(MenuBarZones::snapshot(desk::screens()[1], kBar).notch);
}

TEST_F(MenuBarZonesTest, AnExactEndOutlivesTheApplicationsSilenceWhileTrusted) {
    auto& d = notched();
    ownerWithMenusEndingAt(d, 400);
    // This call matters for what it leaves behind: it reads the exact end 400 while the
    // application still answers, and the steps below depend on that remembered value.
    MenuBarZones::geometry(snapshot(300));
    EXPECT_EQ(MenuBarZones::lastHow(), "Safari, exact");
    d.silent = {42};
    // The application no longer answers, yet the result is 400 + 6 and not the estimate's 300 + 6.
    // A slow application therefore does not make the zone jump.
    EXPECT_DOUBLE_EQ(MenuBarZones::geometry(snapshot(300)).leftEnd, 406);
    EXPECT_EQ(MenuBarZones::lastHow(), "Safari, exact");
    // Without trust the remembered end is not used either, so the estimate of 300 takes over and
    // gives 306. The owner is still known by name.
    d.trusted = false;
    EXPECT_DOUBLE_EQ(MenuBarZones::geometry(snapshot(300)).leftEnd, 306);
    EXPECT_EQ(MenuBarZones::lastHow(), "Safari, estimate");
}

TEST_F(MenuBarZonesTest, CalibrationLineAppearsOncePerApplication) {
    auto& d = notched();
    ownerWithMenusEndingAt(d, 400);
    MenuBarZones::geometry(snapshot(321.7));
    // The same application now has another end. A line tied to the measured value instead of the
    // application would appear a second time here.
    ownerWithMenusEndingAt(d, 450);
    MenuBarZones::geometry(snapshot(321.7));
    // The estimate 321.7 is logged as 321, cut and not rounded. The count further down takes in
    // every "menu edge" line, so a second one with 450 in it would be noticed too.
    EXPECT_EQ(countLogged("menu edge Safari: exact=400 estimate=321"), 1);
    auto lines = logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("menu edge"); }),
              1);
}

TEST_F(MenuBarZonesTest, SnapshotNamesTheOwnerOrAQuestionMark) {
    auto& d = notched();
    auto none = MenuBarZones::snapshot(desk::screens().front(), kBar);
    EXPECT_EQ(none.appName, "?");
    EXPECT_FALSE(none.appPID);
    // An empty name is treated like a missing one, but the process identifier must still be passed
    // on, since the exact menu end is read through it and not through the name.
    ownerWithMenusEndingAt(d, 400, "");
    auto nameless = MenuBarZones::snapshot(desk::screens().front(), kBar);
    EXPECT_EQ(nameless.appName, "?");
    EXPECT_EQ(nameless.appPID, 42);
    EXPECT_EQ(nameless.mainHeight, 982);
    EXPECT_EQ(nameless.screenName, "Test Display");
}

struct Icons27Case {
    const char* what;
    bool notch;
    std::optional<double> icons;        // what the macOS 27 reader finds
    std::optional<double> statusWindow;  // the window list's edge
    double rightStart;
};

// The icon reader can only move the start to the left. Found at 900 against a window at 1000 it
// gives 900 − 8 = 892; found at 1100 it loses and the window list gives 992. Beside a notch ending
// at 740, finding nothing gives 742 − 8 = 734, which is then raised to 740 + 6 = 746.
TEST_F(MenuBarZonesTest, MacOS27IconEdgeTakesOverWhenItIsFurtherLeft) {
    const std::vector<Icons27Case> cases = {
        // 742 − 8 is handed over, which the geometry then keeps 6 pt clear of the notch.
        {"nothing found beside a notch: at most 2 pt after it", true, {}, {}, 746},
        {"found left of the window-list edge wins", false, 900, 1000, 892},
        {"found right of the window-list edge is ignored", false, 1100, 1000, 992},
        {"nothing found and no notch keeps the window list", false, {}, 1000, 992},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& d = c.notch ? notched() : script();
        if (!c.notch) d.screenList = {ScriptedDesktop::screen({0, 0, kW, 982}, kBar)};
        // The version has to be set before geometry() runs, because the icon reader is asked only
        // from macOS 27 on.
        d.os = {27, 0, 0};
        if (c.statusWindow) d.windows = {ScriptedDesktop::statusWindow(*c.statusWindow, 30, kBar)};
        int diagnostics = 0;
        // The callbacks refer to this round's row and counter, so new ones are set in each round
        // before geometry() is called.
        MenuBarZones::setIcons27(
            {.iconsMinX = [&](const desk::Rect&, double, double) { return c.icons; },
             .logWindowsOnce = [&](const desk::Rect&, double) { ++diagnostics; }});
        BarGeometry g = MenuBarZones::geometry(snapshot(300));
        EXPECT_NEAR(g.rightStart, c.rightStart, 1e-9);
        // The window diagnostics are asked for once per geometry() call in every row, whether or
        // not the reader found an icon.
        EXPECT_EQ(diagnostics, 1);
    }
}

TEST_F(MenuBarZonesTest, BeforeMacOS27TheIconReaderIsNotAsked) {
    auto& d = notched();
    int asked = 0;
    MenuBarZones::setIcons27({.iconsMinX = [&](const desk::Rect&, double, double) {
        ++asked;
        // 900 lies left of the status window at 1000, so if this reader were asked its answer
        // would win and the start would be 892 instead of 992.
        return std::optional<double>(900);
    }});
    d.windows = {ScriptedDesktop::statusWindow(1000, 30, kBar)};
    EXPECT_NEAR(MenuBarZones::geometry(snapshot(300)).rightStart, 992, 1e-9);
    EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace tessaline::testing
