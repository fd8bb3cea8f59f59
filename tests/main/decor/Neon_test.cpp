// The neon tube: its figures, palettes and stops, its course on narrow and wide bars and round
// the notch, the sections it is cut into, and what stays when the animations are removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "main/decor/DecorPack.h"
#include "main/sensing/DevSim.h"
#include "tests/main/decor/ProceduralFixture.h"

namespace tessaline::testing {
namespace {

using DecorFX::RGB;

// Takes the largest x, which equals the width only for a figure that starts at x = 0. An empty
// list gives 0.
double widthOf(const std::vector<gfx::Point>& points) {
    double most = 0;
    for (const auto& p : points) most = std::max(most, p.x);
    return most;
}

class NeonTest : public ProceduralTest {};

TEST(NeonFigure, TheFixedFiguresHaveTheirPointsAndWidthsAndDrawNothing) {
    struct Case {
        int kind;
        std::size_t points;
        double width;
    };
    // Kinds 4, 7 and −1 expect the same 8 points and width 39, so numbers outside the other
    // figures share one shape. Kinds 1 to 3 draw random values and have their own tests.
    for (const Case c : {Case{0, 13, 30}, Case{4, 8, 39}, Case{7, 8, 39}, Case{-1, 8, 39}}) {
        SeededRandom rng(99);
        const auto figure = DecorFX::neonFigure(c.kind, 6, rng);
        EXPECT_EQ(figure.size(), c.points) << c.kind;
        EXPECT_DOUBLE_EQ(widthOf(figure), c.width) << c.kind;
        // A figure starts and ends at the tube's own depth, here 6, so that it joins the straight
        // tube on both sides.
        EXPECT_EQ(figure.front().y, 6) << c.kind;
        EXPECT_EQ(figure.back().y, 6) << c.kind;
        // An unused generator still equals a fresh one with the same seed. A stray draw would
        // shift every later random choice of the layout.
        EXPECT_EQ(rng.s, SeededRandom(99).s) << "kind " << c.kind << " drew from the generator";
    }
}

TEST(NeonFigure, AZigzagOfNTeethHasNPlusTwoPointsFirstDownThenUp) {
    for (std::uint64_t seed : {1u, 2u, 3u, 17u, 4242u, 99991u}) {
        // This second generator repeats the figure's draws in their order, first the number of
        // teeth and then the tooth width. Swapping them in either place would break the match.
        SeededRandom replay(seed);
        const int n = static_cast<int>(replay.d(3, 5.99));
        const double s = replay.next(6.5, 8);
        SeededRandom rng(seed);
        const auto figure = DecorFX::neonFigure(1, 6, rng);
        ASSERT_EQ(figure.size(), static_cast<std::size_t>(n) + 2) << seed;
        // Four teeth of width 7, for example, make a figure 28 wide with 6 points.
        EXPECT_NEAR(widthOf(figure), n * s, 1e-9) << seed;
        // In a figure a larger y lies lower, the reverse of the course's points, where y grows
        // upward.
        EXPECT_GT(figure[1].y, 6 + 6.9) << "the first tooth points down";
        EXPECT_LT(figure[2].y, 6 - 1.9) << "the second points up";
        SeededRandom again(seed);
        EXPECT_EQ(DecorFX::neonFigure(1, 6, again), figure) << "the same state gives the same figure";
    }
}

TEST(NeonFigure, TheWaveDiesOutAndTheLoopHangsBelowTheTube) {
    SeededRandom rng(5);
    const auto wave = DecorFX::neonFigure(3, 6, rng);
    SeededRandom replay(5);
    const double p = replay.next(13, 16);
    // The wave draws its period first and then a count cut down to 2 or 3, so a period of 14 with
    // count 2 is 28 long.
    const double length = static_cast<int>(replay.d(2, 3.99)) * p;
    // The sampled curve may stop a little short of its full length, but by less than 0.4.
    EXPECT_LT(length - wave.back().x, 0.4);
    EXPECT_NEAR(wave.back().y, 6, 0.3);
    const auto loop = DecorFX::neonFigure(2, 6, rng);
    EXPECT_EQ(loop.size(), 63u);
    for (const auto& q : loop) EXPECT_GE(q.y, 6 - 1e-9);
}

TEST(NeonStops, StopsRunThroughThePaletteFourPer640UnitsAndAtLeastTwo) {
    const auto& palette = DecorFX::neonPalettes()[2];
    const RGB c0 = palette[0], c1 = palette[1], c2 = palette[2];
    struct Case {
        double width;
        bool narrow;
        std::vector<RGB> stops;
    };
    const std::vector<Case> cases{
        {10, false, {c0, c1}},                  // n rounds to 0
        {150, false, {c0, c1}},                 // n rounds to 1
        {640, false, {c0, c1, c2, c1, c0}},     // four per 640
        {90, true, {c0, c1, c2, c1, c0}},       // four per 90 on a narrow bar
        {1000, false, {c0, c1, c2, c1, c0, c1, c2}},
    };
    // The rectangle is scaled by the same 1.2 that is passed as k, so the stops must depend on the
    // width in units. At 1000 units, 4 × 1000 ÷ 640 = 6.25 rounds to 6 intervals and 7 stops,
    // which run forward and back through the three colours.
    for (const auto& c : cases)
        EXPECT_EQ(DecorFX::neonStops(palette, c.narrow, {0, 0, c.width * 1.2, 10}, 1.2), c.stops) << c.width;
    ASSERT_EQ(DecorFX::neonPalettes().size(), 4u);
    EXPECT_EQ(DecorFX::neonPalettes()[0][0], RGB::hex(0xFF2E88));
    EXPECT_EQ(DecorFX::neonPalettes()[3][2], RGB::hex(0xA855FF));
}

TEST_F(NeonTest, ANarrowBarHasSmallMarginsPaletteZeroOneStreakAndNoFlicker) {
    const double W = 150, hang = 31.5;  // k = 1: 150 k units, narrow
    SeededRandom rng(7);
    const auto course = DecorFX::neonCourse(W, 32, hang, std::nullopt, std::nullopt, rng);
    EXPECT_TRUE(course.narrow);
    // With k = 1 the margin of 3 units is also 3 points.
    EXPECT_DOUBLE_EQ(course.left, 3);
    EXPECT_DOUBLE_EQ(course.right, W - 3);
    EXPECT_EQ(course.paletteA, 0);
    ASSERT_EQ(course.clips.size(), 1u) << "only the clip near the right end";
    // Clips are measured along the tube from its left end, and this one sits 24 to 40 units before
    // the right end. With L = 144 that is between 104 and 120.
    EXPECT_GT(course.clips[0], course.L - 40 - 1e-9);
    EXPECT_LT(course.clips[0], course.L - 24 + 1e-9);

    const auto host = build(BarDecor::neon, W, hang);
    EXPECT_EQ(withKey(*host, "flow").size(), 1u);
    EXPECT_TRUE(withKey(*host, "flicker").empty());
    EXPECT_FALSE(withKey(*host, "ignite").empty());
    EXPECT_FALSE(withKey(*host, "palette").empty());
}

TEST_F(NeonTest, AWideBarHasAtLeastThreeStreaksAndFlickers) {
    const auto host = build(BarDecor::neon, 1200, 31.5);
    EXPECT_EQ(withKey(*host, "flow").size(), 4u);  // 1200 ÷ 300
    EXPECT_FALSE(withKey(*host, "flicker").empty());
    EXPECT_FALSE(withKey(*host, "zap").empty());
}

TEST_F(NeonTest, SectionsAreAtMost260UnitsAndCutAtTheClipsEvenWithoutAClipSprite) {
    auto art = pack("neon");
    ASSERT_TRUE(art);
    // Works on a copy, so that erasing the sprite leaves the loaded pack as it was.
    DecorPack noClip = *art;
    noClip.sprites.erase("clip");
    const double W = 1400, T = 40.5, hang = 40, scale = 2;
    const double k = DecorFX::k(hang);
    SeededRandom layout(11);
    const auto course = DecorFX::neonCourse(W, T, hang, std::nullopt, std::nullopt, layout);
    ASSERT_GE(course.clips.size(), 2u);

    layers::Layer box;
    box.setBounds({0, 0, W, 80});
    // The same seed as for the course above: the clips match those of the build only as long as
    // neon draws nothing before laying out its course.
    SeededRandom rng(11);
    ASSERT_TRUE(DecorFX::neon(&noClip, box, W, T, hang, scale, rng, 100));
    // Fatal, because the layers are picked by index below: 1 holds the rods and 2 the sections.
    ASSERT_EQ(box.sublayers().size(), 5u);
    EXPECT_TRUE(box.sublayers()[1]->sublayers().empty()) << "no rods without clips";
    const auto& sections = box.sublayers()[2]->sublayers();
    std::vector<double> edges;
    for (const auto& section : sections) {
        const gfx::Rect f = section->sublayers().front()->frame();
        // One pixel of slack, half a point at scale 2, because section edges are rounded to
        // pixels.
        EXPECT_LE(f.width(), 260 * k + 1 / scale);
        edges.push_back(f.minX());
        edges.push_back(f.maxX());
    }
    for (double u : course.clips) {
        // Turns the clip's distance into points and rounds it to a pixel as the cut is: 100.3 at
        // scale 2 becomes 100.5.
        const double x = std::round((course.left + u * k) * scale) / scale;
        EXPECT_TRUE(std::any_of(edges.begin(), edges.end(), [x](double e) { return std::abs(e - x) < 1e-6; }))
            << "no cut at the clip at " << x;
    }
}

TEST_F(NeonTest, TheTubeDetoursRoundTheNotchOnlyWithFortyUnitsOfTubeOnEitherSide) {
    const double W = 900, T = 32, hang = 31.5;  // k = 1
    struct Case {
        double x0, x1;
        bool detour;
    };
    // left ≈ 10…16; g0 = x0 − 14.4 − left, g1 = x1 + 14.4 − left.
    for (const Case c : {Case{350, 550, true}, Case{60, 260, false}, Case{650, 860, false}, Case{80, 280, true}}) {
        // At x0 = 60 the left piece is 29.6 to 35.6 units, below 40, while at 80 it is 49.6 to
        // 55.6. At x1 = 860 the notch's side ends at 874.4, leaving at most 25.6 before the bar's
        // end at 900.
        const NotchHug hug{.x0 = c.x0, .x1 = c.x1, .bottom = T - 0.5, .top = T + 37, .radius = 8};
        // A fresh generator for each case keeps the random margins equal, so only the notch
        // decides the outcome.
        SeededRandom rng(3);
        const auto course = DecorFX::neonCourse(W, T, hang, hug, std::nullopt, rng);
        EXPECT_EQ(course.detour, c.detour) << c.x0;
        // Checks the points themselves as well as the flag: the straight tube runs below T, so
        // only a detour climbs 10 points above it.
        const bool overTheBar = std::any_of(course.points.begin(), course.points.end(),
                                            [&](gfx::Point p) { return p.y > T + 10; });
        EXPECT_EQ(overTheBar, c.detour) << c.x0;
    }
    SeededRandom rng(3);
    const NotchHug narrowNotch{.x0 = 50, .x1 = 90, .bottom = T - 0.5, .top = T + 37, .radius = 8};
    EXPECT_FALSE(DecorFX::neonCourse(150, T, hang, narrowNotch, std::nullopt, rng).detour)
        << "a narrow bar ignores the notch";
}

TEST_F(NeonTest, APillBarCurlsTheTubeUpRoundBothEnds) {
    const PillCorners pill{.r = 12, .W = 800, .yb = 31.5};
    SeededRandom rng(3);
    const auto course = DecorFX::neonCourse(800, 32, 31.5, std::nullopt, pill, rng);
    EXPECT_TRUE(course.bentEnds);
    EXPECT_LT(course.points.front().x, 0);
    EXPECT_GT(course.points.back().x, 800);
    // The tube's line is at 32 − 6 = 26, so the end must rise above 36.
    EXPECT_GT(course.points.front().y, 32 - 6 + 10) << "the left end points upward";
}

TEST_F(NeonTest, TheSameGeometryGivesTheSameLayout) {
    const NotchHug hug{.x0 = 350, .x1 = 550, .bottom = 31.5, .top = 69, .radius = 8};
    SeededRandom a(9), b(9);
    const auto one = DecorFX::neonCourse(900, 32, 31.5, hug, std::nullopt, a);
    const auto two = DecorFX::neonCourse(900, 32, 31.5, hug, std::nullopt, b);
    EXPECT_EQ(one.points, two.points);
    EXPECT_EQ(one.clips, two.clips);
    EXPECT_EQ(one.paletteB, two.paletteB);
    // Each section carries both palettes, so two equal ones would make the change between them
    // invisible.
    EXPECT_NE(one.paletteA, one.paletteB);
}

TEST(NeonFlicker, ARunGrowsToThreeHundredUnitsRightThenLeftAndTheBuzzEndsDark) {
    const std::vector<std::pair<double, double>> sections{{0, 100}, {100, 200}, {200, 300}, {300, 400}};
    // The pair holds the first and last section, both included. From section 0 the run grows right
    // until 100 + 100 + 100 reaches 300.
    EXPECT_EQ(DecorFX::neonRun(sections, 0, 300), std::make_pair(0, 2));
    // Nothing lies to the right of section 3, so the run grows left to section 1.
    EXPECT_EQ(DecorFX::neonRun(sections, 3, 300), std::make_pair(1, 3));
    EXPECT_EQ(DecorFX::neonRun(sections, 1, 1000), std::make_pair(0, 3)) << "a short tube flickers whole";
    SeededRandom rng(8);
    const auto buzz = DecorFX::neonBuzz(rng);
    EXPECT_EQ(buzz.front(), std::make_pair(0.0, 0.0));
    EXPECT_EQ(buzz.back().second, 0);
    EXPECT_EQ(buzz[buzz.size() - 2].second, -1);
    // The last two steps together take 0.42, whatever was drawn for the steps before them.
    EXPECT_NEAR(buzz.back().first - buzz[buzz.size() - 3].first, 0.42, 1e-9);
    // Times rise strictly, so no two steps fall on the same moment.
    for (std::size_t i = 1; i < buzz.size(); ++i) EXPECT_GT(buzz[i].first, buzz[i - 1].first);
}

TEST_F(NeonTest, WithoutAnimationsOnlyTheUnlitTubeAndPaletteAShow) {
    // Set before the build, so that the builder runs with motion already reduced.
    DevSim::setReduceMotion(true);
    const auto host = build(BarDecor::neon, 900, 31.5);
    for (const auto& layer : all(*host)) EXPECT_FALSE(layer->hasAnimations());
    ASSERT_EQ(host->sublayers().size(), 5u);
    const auto& sections = host->sublayers()[2]->sublayers();
    ASSERT_FALSE(sections.empty());
    for (const auto& section : sections) {
        ASSERT_EQ(section->sublayers().size(), 2u);
        EXPECT_EQ(section->opacity(), 1);
        // With no animation running, a layer shows its own stored opacity, so these values alone
        // decide which palette is seen.
        EXPECT_EQ(section->sublayers()[0]->opacity(), 1) << "palette A";
        EXPECT_EQ(section->sublayers()[1]->opacity(), 0) << "palette B";
    }
    for (const auto& layer : all(*host->sublayers()[4]))
        if (layer->contents()) {
            EXPECT_EQ(layer->opacity(), 0) << "streaks, sparks and flashes stay unseen";
        }
    // The lit tube shows: bright pixels along the tube's line, 6 points under the bar.
    const auto image = picture(*host, 2, 0);
    // Image rows count down from the top while layer y counts up from the bottom, hence the
    // subtraction. A host 80 points high gives (80 − 26) × 2 = row 108.
    const int row = static_cast<int>(std::lround((host->bounds().height() - (32 - 6)) * 2));
    int bright = 0;
    for (int x = 0; x < image->width(); ++x) {
        const auto c = image->color(x, row);
        // The three channels sum to at most 3, so 1.8 means an average above 0.6.
        if (c.r + c.g + c.b > 1.8) ++bright;
    }
    // A third of the row is enough, because the figures take the tube away from this line in
    // places.
    EXPECT_GT(bright, image->width() / 3);
}

}  // namespace
}  // namespace tessaline::testing
