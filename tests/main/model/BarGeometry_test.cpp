#include "main/model/BarGeometry.h"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

using Range = BarGeometry::Range;

struct MakeCase {
    const char* name;
    double width, leftEnd, rightStart;
    std::optional<Range> notch;
    double expLeftEnd, expRightStart, expHero;
    Range expLeft, expRight;
};

constexpr Range kNotch{662, 850};

class BarGeometryMake : public ::testing::TestWithParam<MakeCase> {};

TEST_P(BarGeometryMake, ClampsPlacesTheHeroAndTheIslands) {
    const MakeCase& c = GetParam();
    const BarGeometry g = BarGeometry::make(c.width, 37, c.leftEnd, c.rightStart, c.notch);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, 37);
    EXPECT_EQ(g.notch, c.notch);
    EXPECT_DOUBLE_EQ(g.leftEnd, c.expLeftEnd);
    EXPECT_DOUBLE_EQ(g.rightStart, c.expRightStart);
    EXPECT_DOUBLE_EQ(g.heroX, c.expHero);
    EXPECT_DOUBLE_EQ(g.leftIsland.lower, c.expLeft.lower);
    EXPECT_DOUBLE_EQ(g.leftIsland.upper, c.expLeft.upper);
    EXPECT_DOUBLE_EQ(g.rightIsland.lower, c.expRight.lower);
    EXPECT_DOUBLE_EQ(g.rightIsland.upper, c.expRight.upper);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BarGeometryMake,
    ::testing::Values(
        // The model's initial geometry: one free stretch, hero in its middle.
        MakeCase{"NoNotch", 1440, 480, 1040, std::nullopt, 480, 1040, 760, {5, 480}, {1038, 1435}},
        // Two stretches 400…662 (262 pt) and 850…1100 (250 pt): the left is wider.
        MakeCase{"NotchSplits", 1512, 400, 1100, kNotch, 400, 1100, 531, {5, 400}, {1098, 1507}},
        // Menus ending inside the notch are cut to 6 pt before it.
        MakeCase{"MenusIntoNotch", 1512, 700, 1100, kNotch, 656, 1100, 975, {5, 652}, {1098, 1507}},
        // Both stretches too narrow; the fallback 831.6 is near the notch and moves right.
        MakeCase{
            "HeroLeavesNotchRight", 1512, 640, 880, kNotch, 640, 880, 880, {5, 640}, {878, 1507}},
        // The same with the status items close to the notch: the hero moves left of it.
        MakeCase{
            "HeroLeavesNotchLeft", 1512, 600, 870, kNotch, 600, 870, 602, {5, 600}, {868, 1507}},
        // Menus past the notch keep their end; the left island still stops before the notch.
        MakeCase{
            "MenusPastNotch", 1512, 900, 1100, kNotch, 900, 1100, 1000, {5, 652}, {1098, 1507}},
        // Status items inside the notch are pushed 6 pt past it.
        MakeCase{"StatusIntoNotch", 1512, 400, 800, kNotch, 400, 856, 531, {5, 400}, {860, 1507}},
        // Menu end clamped to 0.6 W, status start to W − 40; a stretch of exactly 80 pt is not
        // wide enough for the hero.
        MakeCase{"NarrowBar", 300, 250, 280, std::nullopt, 180, 260, 165, {5, 180}, {258, 295}},
        // Menu end raised to 60 pt.
        MakeCase{
            "MenusTooShort", 1440, 10, 1040, std::nullopt, 60, 1040, 550, {5, 110}, {1038, 1435}},
        // The middle never narrower than 40 pt, even past the bar's width.
        MakeCase{"StatusBeforeMenus",
                 1440,
                 480,
                 300,
                 std::nullopt,
                 480,
                 520,
                 792,
                 {5, 480},
                 {518, 1435}},
        MakeCase{"TinyBar", 50, 10, 20, std::nullopt, 30, 70, 27.5, {5, 110}, {45, 68}},
        // A bar of width 100 without a notch: the idle frame's geometry.
        MakeCase{"IdleFrame", 100, 60, 100, std::nullopt, 60, 100, 55, {5, 110}, {95, 98}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(BarGeometry, HeroLeftOfNotchFallsBackToTheMenuEnd) {
    // Hero near the notch, no room to its right, and the menus end closer than 60 pt before
    // the notch: the hero sits on the menu end.
    const BarGeometry g = BarGeometry::make(1512, 37, 620, 860, kNotch);
    EXPECT_DOUBLE_EQ(g.heroX, 620);
}

TEST(BarGeometry, EqualStretchesPickTheLeft) {
    // 400…662 and 850…1112 are both 262 pt wide.
    const BarGeometry g = BarGeometry::make(1512, 37, 400, 1112, kNotch);
    EXPECT_DOUBLE_EQ(g.heroX, 531);
}

TEST(BarGeometry, ZonesAreFractionsOfTheWidth) {
    const BarGeometry g = BarGeometry::make(1440, 24, 480, 1040, std::nullopt);
    EXPECT_EQ(g.zones(), (TextZones{480.0 / 1440, 1040.0 / 1440}));

    BarGeometry empty;
    empty.leftEnd = 0.25;
    empty.rightStart = 0.5;
    EXPECT_EQ(empty.zones(), (TextZones{0.25, 0.5}));  // divided by 1, not by 0
}

TEST(BarGeometry, ScaledStretchesEveryLength) {
    const BarGeometry g = BarGeometry::make(1512, 37, 400, 1100, kNotch);
    const BarGeometry half = g.scaled(756, 20);
    EXPECT_EQ(half.width, 756);
    EXPECT_EQ(half.height, 20);
    EXPECT_DOUBLE_EQ(half.leftEnd, 200);
    EXPECT_DOUBLE_EQ(half.rightStart, 550);
    EXPECT_DOUBLE_EQ(half.heroX, 265.5);
    EXPECT_EQ(half.notch, (Range{331, 425}));
    EXPECT_EQ(half.leftIsland, (Range{2.5, 200}));
    EXPECT_EQ(half.rightIsland, (Range{549, 753.5}));

    const BarGeometry plain = BarGeometry::make(1440, 24, 480, 1040, std::nullopt);
    EXPECT_FALSE(plain.scaled(720, 24).notch);
    BarGeometry same = plain.scaled(1440, 30);
    EXPECT_NE(same, plain);
    same.height = plain.height;
    EXPECT_EQ(same, plain);
}

TEST(BarGeometry, EqualityComparesTheNotch) {
    const BarGeometry a = BarGeometry::make(1512, 37, 400, 1100, kNotch);
    BarGeometry b = a;
    EXPECT_EQ(a, b);
    b.notch = Range{662, 851};
    EXPECT_NE(a, b);
    b.notch.reset();
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace tessaline
