// Where the notch lies on a screen, which screen carries one, and which running applications
// are rival notch applications.
#include <gtest/gtest.h>

#include "main/notch/NotchShape.h"
#include "main/sensing/DevSim.h"

namespace tessaline {
namespace {

// A 1512 × 982 screen at `x` whose two top areas end and begin `gap` points apart around the
// middle, with a menu bar of `bar` points (0: hidden) and a top inset of `inset`.
desk::Screen notchedScreen(double gap, double inset, double bar = 37, double x = 0,
                           std::uint32_t number = 1) {
    // The frame starts at y 0 and the top areas lie at y 982 - inset, so y grows upward and the
    // top edge of the screen is at 982.
    desk::Screen s;
    s.number = number;
    s.frame = {x, 0, 1512, 982};
    // The visible frame loses its height at the top: a bar of 37 leaves 945 points. With a bar of
    // 0 it equals the full frame, which is how these tests express a hidden menu bar.
    s.visibleFrame = {x, 0, 1512, 982 - bar};
    s.safeAreaTop = inset;
    const double mid = x + 756;
    // For a gap of 200 on a screen at x 0, mid is 756, so the left area ends at 656 and the right
    // one begins at 856. The notch is whatever lies between them.
    s.auxiliaryTopLeftArea = desk::Rect{x, 982 - inset, mid - gap / 2 - x, inset};
    s.auxiliaryTopRightArea =
        desk::Rect{mid + gap / 2, 982 - inset, x + 1512 - mid - gap / 2, inset};
    return s;
}

// The inset and the two top areas stay unset, so such a screen shows a notch only when one is
// simulated.
desk::Screen plainScreen(std::uint32_t number, double x = 0, double bar = 24) {
    desk::Screen s;
    s.number = number;
    s.frame = {x, 0, 1920, 1080};
    s.visibleFrame = {x, 0, 1920, 1080 - bar};
    return s;
}

class NotchShapeTest : public ::testing::Test {
  protected:
    // The simulated width outlives a test because DevSim holds it statically. Without the reset, a
    // width of 180 would put a notch on the plain screens of tests that run later.
    void TearDown() override { DevSim::resetForTesting(); }
};

TEST_F(NotchShapeTest, TopAreasMoreThanTenPointsApartMakeANotchOfThatWidth) {
    // The limit is strict: areas exactly 10 points apart are no notch, while 10.5 is enough.
    EXPECT_EQ(NotchGeometry::shape(notchedScreen(10, 32), std::nullopt, {}), std::nullopt);
    const auto shape = NotchGeometry::shape(notchedScreen(10.5, 32), std::nullopt, {});
    ASSERT_TRUE(shape);
    EXPECT_DOUBLE_EQ(shape->width(), 10.5);
    EXPECT_DOUBLE_EQ(shape->midX(), 756);
    EXPECT_DOUBLE_EQ(shape->radius, 8);
    EXPECT_FALSE(shape->simulated);
}

TEST_F(NotchShapeTest, EdgesAreMeasuredFromTheScreensOwnLeftEdge) {
    // On the desktop the notch runs from 2576 to 2776. Taking off the screen's own x of 1920 gives
    // 656 and 856, the same values as for a screen at x 0.
    const auto shape = NotchGeometry::shape(notchedScreen(200, 32, 37, 1920), 37.0, {});
    ASSERT_TRUE(shape);
    EXPECT_DOUBLE_EQ(shape->x0, 656);
    EXPECT_DOUBLE_EQ(shape->x1, 856);
}

TEST_F(NotchShapeTest, DepthIsTheInsetOnlyWhenItLiesBetweenOneAndTheBarHeight) {
    struct Case {
        const char* sentence;
        double inset;
        std::optional<double> bar;
        double depth;
    };
    // Both bounds are exclusive. An inset of 32 passes because 1 < 32 < 37, while 1, 37 and 40 all
    // fall back to the bar height. In the last row the height comes from the screen itself: 982 -
    // 945 = 37.
    const Case cases[] = {
        {"an inset of 32 under a 37 pt bar reaches 32", 32, 37.0, 32},
        {"an inset of exactly 1 gives the bar height", 1, 37.0, 37},
        {"an inset as tall as the bar gives the bar height", 37, 37.0, 37},
        {"an inset taller than the bar gives the bar height", 40, 37.0, 37},
        {"without a given height the menu bar's own 37 pt count", 32, std::nullopt, 32},
    };
    for (const auto& c : cases) {
        const auto shape = NotchGeometry::shape(notchedScreen(200, c.inset), c.bar, {});
        ASSERT_TRUE(shape) << c.sentence;
        EXPECT_DOUBLE_EQ(shape->depth, c.depth) << c.sentence;
    }
}

TEST_F(NotchShapeTest, AHiddenMenuBarFallsBackToTheInsetOrTwentyFour) {
    // No menu bar: h = max(inset, 24); an inset of 20 is below it and so is the depth.
    const auto shape = NotchGeometry::shape(notchedScreen(200, 20, 0), std::nullopt, {});
    ASSERT_TRUE(shape);
    EXPECT_DOUBLE_EQ(shape->depth, 20);
    const auto tall = NotchGeometry::shape(notchedScreen(200, 30, 0), std::nullopt, {});
    ASSERT_TRUE(tall);
    EXPECT_DOUBLE_EQ(tall->depth, 30);  // h = 30, and 30 is not below it
}

TEST_F(NotchShapeTest, TheSimulatedNotchSitsOnlyOnTheFirstScreen) {
    DevSim::setNotchWidth(180);
    const std::vector<desk::Screen> screens{plainScreen(1), plainScreen(2, 1920)};
    const auto first = NotchGeometry::shape(screens[0], std::nullopt, screens);
    ASSERT_TRUE(first);
    // The simulated notch is centred: 1920 / 2 = 960, less and plus half of 180, gives 870 and
    // 1050. The depth equals the 24-point menu bar. The radius is left out, so it takes the
    // default of the struct.
    EXPECT_EQ(*first, (NotchShape{.x0 = 870, .x1 = 1050, .depth = 24, .simulated = true}));
    EXPECT_EQ(NotchGeometry::shape(screens[1], std::nullopt, screens), std::nullopt);
    // Passed alone, screen 2 is the first of its list, so its number and its place at x 1920 do
    // not keep it from counting.
    EXPECT_TRUE(NotchGeometry::anyNotch({screens[1]}));
}

TEST_F(NotchShapeTest, AHiddenMenuBarCountsForAnyNotchButNotForTheNotchScreen) {
    // Screen 2 has real top areas 200 points apart but no visible menu bar; the later list differs
    // only in its bar of 37. That one value decides whether screenWithNotch finds it.
    const std::vector<desk::Screen> screens{plainScreen(1), notchedScreen(200, 32, 0, 1920, 2)};
    EXPECT_TRUE(NotchGeometry::anyNotch(screens));
    EXPECT_EQ(NotchGeometry::screenWithNotch(screens), std::nullopt);
    const std::vector<desk::Screen> shown{plainScreen(1), notchedScreen(200, 32, 37, 1920, 2)};
    ASSERT_TRUE(NotchGeometry::screenWithNotch(shown));
    EXPECT_EQ(NotchGeometry::screenWithNotch(shown)->number, 2u);
    // This holds only while no notch is simulated, so it relies on the fixture's reset after the
    // other tests.
    EXPECT_FALSE(NotchGeometry::anyNotch({plainScreen(1)}));
}

TEST(NotchYieldTest, RivalsAreKnownByIdentifierThenByName) {
    struct Case {
        const char* sentence;
        std::string id;
        std::string name;
        std::optional<std::string> reported;
    };
    // Case is ignored, and the reported text is the known spelling, not the application's own:
    // "mediamate" gives "MediaMate". Names must match as a whole, so "NotchNook Pro" is no rival.
    // Identifiers differ by rival: for Notchy it is enough to contain the word, while boring.notch
    // needs the complete identifier.
    const Case cases[] = {
        {"boring.notch's identifier in capitals", "TheBoringTeam.BoringNotch", "x", "boring.notch"},
        {"an identifier containing NOTCHY", "com.example.NOTCHYapp", "Helper", "Notchy"},
        {"an app named Boring Notch", "com.other.app", "Boring Notch", "boring.notch"},
        {"an app named Notchy with another identifier", "com.other.app", "Notchy", "Notchy"},
        {"an app named NotchNook Pro", "com.other.app", "NotchNook Pro", std::nullopt},
        {"a name alone, without identifier", "", "mediamate", "MediaMate"},
        {"neither identifier nor name", "", "", std::nullopt},
        {"an identifier that only starts like a known one", "theboringteam.boringnotch.helper", "x",
         std::nullopt},
    };
    for (const auto& c : cases) {
        const desk::RunningApplication app{.bundleIdentifier = c.id, .localizedName = c.name};
        EXPECT_EQ(NotchYield::match(app), c.reported) << c.sentence;
    }
    // Each known row is matched by its identifier alone, with no name to help. A new row whose
    // identifier is already claimed under another name fails here.
    for (const auto& row : NotchYield::known()) {
        const desk::RunningApplication app{.bundleIdentifier = std::string(row.id)};
        EXPECT_EQ(NotchYield::match(app), std::string(row.name)) << row.id;
    }
}

}  // namespace
}  // namespace tessaline
