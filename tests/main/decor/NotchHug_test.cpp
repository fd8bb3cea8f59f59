// The geometry round the camera notch and the rounded ends of a pill-shaped bar, read as the
// builders use it: outline, detour and places of the notch; edge, radius, tails, places and
// ends of the pill; and which notch a stage window asks the decorations to hug.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "main/decor/Decor.h"
#include "main/decor/NotchHug.h"

namespace tessaline {
namespace {

constexpr double kPi = std::numbers::pi;
const NotchHug kNotch{.x0 = 100, .x1 = 300, .bottom = 20, .top = 60};

void expectPoint(gfx::Point p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

TEST(NotchHug, OnlyTheLineDecorationsFollowTheNotch) {
    for (BarDecor kind : BarDecor::allCases()) {
        const bool expected = kind == BarDecor::neon || kind == BarDecor::cables ||
                              kind == BarDecor::pixels || kind == BarDecor::garland ||
                              kind == BarDecor::fairy;
        EXPECT_EQ(NotchHug::hugs(kind), expected) << kind.rawValue();
    }
}

TEST(NotchHug, OutlineKeepsTheGapRoundTheNotchAndIsOpenAtTheTop) {
    const auto o = kNotch.outline(3, 0);
    ASSERT_EQ(o.size(), 20u);
    expectPoint(o[0], 97, 60);
    expectPoint(o[1], 97, 28);    // straight left of the left corner's centre
    expectPoint(o[9], 108, 17);   // straight below it, g under the lower edge
    expectPoint(o[10], 292, 17);  // straight below the right corner's centre
    expectPoint(o[19], 303, 60);
    // Every corner point lies g + radius from its centre.
    for (int i = 1; i <= 9; ++i) EXPECT_NEAR(std::hypot(o[i].x - 108, o[i].y - 28), 11, 1e-9);
    for (int i = 10; i <= 18; ++i) EXPECT_NEAR(std::hypot(o[i].x - 292, o[i].y - 28), 11, 1e-9);
    // `over` moves only the open ends.
    const auto raised = kNotch.outline(3, 5);
    expectPoint(raised[0], 97, 65);
    expectPoint(raised[19], 303, 65);
    expectPoint(raised[9], 108, 17);
}

TEST(NotchHug, DetourLeadsInRingsTheNotchAndLeadsOut) {
    const auto d = kNotch.detour(10, 3, 20);
    const auto o = kNotch.outline(3, 10);
    ASSERT_EQ(d.size(), 38u);
    expectPoint(d[0], 77, 10);
    expectPoint(d[8], o[9].x, o[9].y);
    expectPoint(d[9], o[8].x, o[8].y);
    expectPoint(d[17], o[0].x, o[0].y);
    expectPoint(d[18], o[19].x, o[19].y);
    expectPoint(d[27], o[10].x, o[10].y);
    expectPoint(d[28], o[9].x, o[9].y);
    expectPoint(d[29], o[10].x, o[10].y);
    expectPoint(d[37], 323, 10);
    // Half way in: linear in x, smoothstep (0.5) in y.
    expectPoint(d[4], 77 + 0.5 * (108 - 77), 10 + 0.5 * (17 - 10));
}

TEST(NotchHug, PlacesFollowTheOutlineAndMapBackOntoTheStraightStretch) {
    int calls = 0;
    const auto places = kNotch.places(3, 0.5, 0, [&] {
        ++calls;
        return 0.0;  // below 1: one point a place
    });
    const auto o = kNotch.outline(3, 0);
    double total = 0;
    for (int i = 0; i < 19; ++i) total += std::hypot(o[i + 1].x - o[i].x, o[i + 1].y - o[i].y);
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(static_cast<int>(places.size()), calls);
    EXPECT_EQ(places.size(), static_cast<std::size_t>(std::ceil(total - 1)));
    // The first place starts down the left side, pointing down.
    expectPoint(places[0].p, 97, 59.5);
    EXPECT_NEAR(places[0].angle, -kPi / 2, 1e-9);
    EXPECT_NEAR(places[0].wx, 97 + 206 * (0.5 / total), 1e-9);
    for (std::size_t i = 1; i < places.size(); ++i) EXPECT_GT(places[i].wx, places[i - 1].wx);
    // Beginning beyond half the outline leaves nothing.
    EXPECT_TRUE(kNotch.places(3, total / 2 + 1, 0, [] { return 5.0; }).empty());
}

TEST(PillCorners, EdgeFollowsTheRoundedEndsAndEndsBeyondThem) {
    const PillCorners pill{.r = 10, .W = 500, .yb = 20};
    EXPECT_DOUBLE_EQ(*pill.edgeY(250), 20);
    EXPECT_DOUBLE_EQ(*pill.edgeY(-10), 30);
    EXPECT_DOUBLE_EQ(*pill.edgeY(510), 30);
    EXPECT_NEAR(*pill.edgeY(-6), 30 - 8, 1e-9);
    EXPECT_FALSE(pill.edgeY(-10.01));
    EXPECT_FALSE(pill.edgeY(510.01));
    EXPECT_DOUBLE_EQ(pill.rad(25), 10);  // a line above the lower edge
    EXPECT_DOUBLE_EQ(pill.rad(14), 16);
}

TEST(PillCorners, TailsJoinTheStraightLineWithoutAKink) {
    const PillCorners pill{.r = 10, .W = 500, .yb = 20};
    const auto left = pill.tail(true, 14, 30, 4);
    ASSERT_EQ(left.size(), 6u);
    expectPoint(left[0], -16, 30);  // straight left of the centre
    expectPoint(left[4], 0, 14);    // the lowest point, at the line's height
    expectPoint(left[5], 30, 14);
    const auto right = pill.tail(false, 14, 470, 4);
    ASSERT_EQ(right.size(), 6u);
    expectPoint(right[0], 470, 14);
    expectPoint(right[1], 500, 14);
    expectPoint(right[5], 516, 30);
    EXPECT_EQ(pill.tail(true, 14, 30).size(), 16u);  // n defaults to 14
}

TEST(PillCorners, ATailOfNoSegmentsIsEmpty) {
    const PillCorners pill{.r = 10, .W = 500, .yb = 20};
    EXPECT_TRUE(pill.tail(true, 14, 30, 0).empty());
    EXPECT_TRUE(pill.tail(false, 14, 30, -3).empty());
}

TEST(PillCorners, PlacesRunFromTheLowestPointOutwardsAndEndsAreOutermost) {
    const PillCorners pill{.r = 10, .W = 500, .yb = 20};
    const double quarter = kPi * 10 / 2;
    const auto left = pill.places(true, 20, 0, 0, [] { return 0.1; });  // at least 0.5
    ASSERT_EQ(left.size(), static_cast<std::size_t>(std::floor(quarter / 0.5)) + 1);
    expectPoint(left[0].p, 0, 20);
    EXPECT_NEAR(left[0].angle, 2 * kPi, 1e-9);
    EXPECT_NEAR(left[3].f, 1.5 / quarter, 1e-9);
    EXPECT_LT(left[3].p.x, 0);  // the left end bends out to the left
    const auto right = pill.places(false, 20, quarter, 0, [] { return 1.0; });
    ASSERT_EQ(right.size(), 1u);
    expectPoint(right[0].p, 510, 30);
    EXPECT_TRUE(pill.places(true, 20, 0, quarter + 1, [] { return 1.0; }).empty());
    const auto ends = pill.ends(14);
    ASSERT_EQ(ends.size(), 2u);
    expectPoint(ends[0].p, -16, 30);
    EXPECT_DOUBLE_EQ(ends[0].angle, -kPi / 2);
    expectPoint(ends[1].p, 516, 30);
    EXPECT_DOUBLE_EQ(ends[1].angle, kPi / 2);
}

desk::Screen screenWithInset(double inset) {
    desk::Screen screen;
    screen.safeAreaTop = inset;
    return screen;
}

TEST(HugSpec, ANotchMustBeWiderThanFortyPointsAndHuggingOn) {
    const desk::Screen screen = screenWithInset(32);
    EXPECT_FALSE(Decor::hugSpec(BarGeometry::Range{100, 140}, true, 37, 40, screen));
    const auto hug = Decor::hugSpec(BarGeometry::Range{100, 141}, true, 37, 40, screen);
    ASSERT_TRUE(hug);
    EXPECT_EQ(*hug, (NotchHug{.x0 = 100, .x1 = 141, .bottom = 45, .top = 77, .radius = 8}));
    EXPECT_FALSE(Decor::hugSpec(BarGeometry::Range{100, 300}, false, 37, 40, screen));
    EXPECT_FALSE(Decor::hugSpec(std::nullopt, true, 37, 40, screen));
}

TEST(HugSpec, AnImplausibleInsetReachesDownToTheBarsLowerEdge) {
    struct Case {
        double inset;
        double bottom;
    };
    for (const Case c : {Case{0, 40}, Case{1, 40}, Case{37, 40}, Case{50, 40}, Case{1.5, 75.5}}) {
        const auto hug =
            Decor::hugSpec(BarGeometry::Range{600, 800}, true, 37, 40, screenWithInset(c.inset));
        ASSERT_TRUE(hug);
        EXPECT_DOUBLE_EQ(hug->bottom, c.bottom) << "inset " << c.inset;
        EXPECT_DOUBLE_EQ(hug->top, 77);
    }
}

}  // namespace
}  // namespace tessaline
