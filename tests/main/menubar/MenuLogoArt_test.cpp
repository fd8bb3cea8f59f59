// The still art of the menu logos: the seeded tables, bitmap sizes at any scale, the still of an
// unknown logo, the flip-book drawings that repeat after a whole cycle, and pixel probes of
// each logo's still at the places a person would look first.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "main/menubar/MenuLogoArt.h"
#include "main/menubar/MenuLogos.h"

namespace tessaline {
namespace {

namespace Art = MenuLogoArt;

// The largest difference of any channel between two images of one size, in 8-bit steps.
int largestDifference(const gfx::Image& a, const gfx::Image& b) {
    // Both images must have the same size, as the loops follow the first alone. Alpha is compared
    // like the colours, so a shape that only fades is noticed too.
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const auto p = a.pixel(x, y);
            const auto q = b.pixel(x, y);
            for (int d : {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}) most = std::max(most, std::abs(d));
        }
    }
    return most;
}

TEST(MenuLogoArtTest, TheGeneratorWithSeed7StartsAsKnuthsMMIXSequenceDoes) {
    Art::LCG g{.s = 7};
    // The tolerance is half of the fourth decimal, the last one written here.
    EXPECT_NEAR(g.next(), 0.1312, 5e-5);
    EXPECT_NEAR(g.next(), 0.3244, 5e-5);
    EXPECT_NEAR(g.next(), 0.0417, 5e-5);
    // Each part takes a new generator, because next() moves the state on and g is already three
    // values further.
    Art::LCG h{.s = 7};
    for (int i = 0; i < 1000; ++i) {
        const double v = h.next();
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 1);
    }
    Art::LCG r{.s = 7};
    // range() maps the next value onto the interval: 10 + 10 × 0.1312 = 11.312.
    EXPECT_NEAR(r.range(10, 20), 11.312, 5e-4);
}

TEST(MenuLogoArtTest, TheFirstGlitterDotAndEveryDotInsideTheDisc) {
    const auto& dots = Art::glitterDots();
    ASSERT_EQ(dots.size(), 140u);
    // The numbers fit the first three values of seed 7. The angle is 0.1312 of a turn (47.2°) and
    // the distance 9.2 × √0.3244 = 5.24, which gives x 3.559 and y 3.846; the radius is 0.22 +
    // 0.33 × 0.0417 = 0.2338. The root spreads dots evenly over the area instead of crowding the
    // middle. A changed order of draws changes every dot.
    EXPECT_NEAR(dots[0].x, 3.5589, 5e-5);
    EXPECT_NEAR(dots[0].y, 3.8462, 5e-5);
    EXPECT_NEAR(dots[0].r, 0.2338, 5e-5);
    EXPECT_EQ(dots[0].color, (std::array<double, 3>{0.75, 0.9, 1.0})) << "colour entry 3";
    EXPECT_NEAR(dots[0].ph, 0.0966, 5e-5);
    // Only entries 0 and 3 are counted; the other two stay at 0.
    int colourUse[4] = {};
    for (const auto& d : dots) {
        // The slack allows for rounding when the point is computed from an angle and a distance.
        EXPECT_LE(std::hypot(d.x, d.y), 9.2 + 1e-9);
        EXPECT_GE(d.r, 0.22);
        EXPECT_LT(d.r, 0.55);
        if (d.color[2] == 1.0 && d.color[0] == 0.75) ++colourUse[3];
        if (d.color == std::array<double, 3>{1, 1, 1}) ++colourUse[0];
    }
    EXPECT_GT(colourUse[0], 10) << "the colours are spread over the dots";
    EXPECT_GT(colourUse[3], 10);
}

TEST(MenuLogoArtTest, TheFirstDiscoRowIsFiveGreysThenViolet) {
    const auto& tiles = Art::discoTiles();
    ASSERT_EQ(tiles.size(), 11u);
    // Blue is 1.06 times the grey, capped at 1: 0.6955 gives 0.737. The cap matters only for greys
    // above about 0.943, which none of these five reaches.
    const double greys[] = {0.6955, 0.4536, 0.5719, 0.6795, 0.8798};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto& c = tiles[0][static_cast<std::size_t>(i)];
        EXPECT_NEAR(c[0], greys[i], 5e-5);
        EXPECT_EQ(c[1], c[0]);
        EXPECT_DOUBLE_EQ(c[2], std::min(c[0] * 1.06, 1.0));
    }
    EXPECT_EQ(tiles[0][5], (std::array<double, 3>{0.8, 0.6, 1}));
}

TEST(MenuLogoArtTest, BitmapsAre22PointsAtTheScaleAndNeverBelowOnePixel) {
    const struct {
        double scale;
        int pixels;
    } cases[] = {{2, 44}, {1, 22}, {1.5, 33}, {3, 66}, {56.0 / 22 * 2, 112}, {0.04, 1}, {0.001, 1}};
    // The side is 22 × scale: 1.5 gives 33, and 56 / 22 × 2 gives 112. At 0.04 the product is 0.88
    // and at 0.001 it is 0.022; both are raised to one pixel, since a bitmap without pixels cannot
    // be made.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const auto image = Art::still("neon", c.scale);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), c.pixels);
        EXPECT_EQ(image->height(), c.pixels);
    }
    // A scale that gives no usable size returns null: not a number, zero, negative, or so large
    // that 22 × 1e9 exceeds a 32-bit int. Callers must check for it.
    EXPECT_EQ(Art::still("neon", std::nan("")), nullptr);
    EXPECT_EQ(Art::still("neon", 0), nullptr);
    EXPECT_EQ(Art::still("neon", -2), nullptr);
    EXPECT_EQ(Art::still("neon", 1e9), nullptr);
}

TEST(MenuLogoArtTest, AnUnknownLogoGivesATransparentImageNotNone) {
    // Identifiers are matched exactly, capitals included, so Neon is as unknown as the empty one.
    // The image has its normal size, so a caller can draw it without a special case.
    for (const char* id : {"", "Neon", "gold"}) {
        SCOPED_TRACE(id);
        const auto image = Art::still(id, 2);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), 44);
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 44; ++x) ASSERT_EQ(image->pixel(x, y).a, 0) << x << "," << y;
    }
}

TEST(MenuLogoArtTest, RetroStripesSkipTheOneAboveTheHorizonAndRepeatAfterAWholeCycle) {
    const auto at0 = Art::retroStripeRects(0);
    ASSERT_EQ(at0.size(), 6u);
    // The stripes lie 1.9 apart, and the phase moves them down by that share of 1.9.
    const double ys[] = {0.6, 2.5, 4.4, 6.3, 8.2, 10.1};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(at0[i].origin.y, ys[i], 1e-12) << i;
    EXPECT_NEAR(at0[0].size.height, 0.482, 1e-12);
    const auto at1 = Art::retroStripeRects(1);
    // All six have moved down by 1.9, to 2.5 up to 12.0, and a seventh has come in from above at
    // 0.6. Within the disc this is the picture of phase 0, so the cycle closes without a jump.
    ASSERT_EQ(at1.size(), 7u);
    EXPECT_NEAR(at1.back().origin.y, 12.0, 1e-12) << "outside the disc";
    const auto half = Art::retroStripeRects(0.5);
    // Half a cycle is 0.95, so the first stripe moves from 0.6 to 1.55.
    EXPECT_NEAR(half.front().origin.y, 1.55, 1e-12);
}

TEST(MenuLogoArtTest, FlipBookDrawingsAtPhase0AndPhase1GiveTheSamePixels) {
    const struct {
        const char* what;
        void (*draw)(Art::Ctx&, double);
        int tolerance;
    } cases[] = {{"retro", Art::retroStripes, 0},
                 {"disco", Art::discoTilesArt, 0},
                 // |sin(x + π)| and |sin x| may differ in the last bit of a double.
                 {"glitter", Art::glitterDotsArt, 1}};
    // After its last frame a flip-book goes back to the first, so phase 1 has to look like phase 0
    // or the loop would jerk.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto a = Art::image(2, [&](Art::Ctx& ctx) { c.draw(ctx, 0); });
        const auto b = Art::image(2, [&](Art::Ctx& ctx) { c.draw(ctx, 1); });
        const auto mid = Art::image(2, [&](Art::Ctx& ctx) { c.draw(ctx, 0.5); });
        ASSERT_TRUE(a && b && mid);
        EXPECT_LE(largestDifference(*a, *b), c.tolerance);
        // A drawing that ignored its phase would pass the comparison above; this one catches it.
        EXPECT_GT(largestDifference(*a, *mid), 40) << "half a cycle shows something else";
    }
}

// A probe: the colour at a drawing point of the still at scale 2.
gfx::Color probe(const gfx::Image& image, double x, double y) {
    // Drawing points run from −11 to 11 with y downwards, pixels from 0 to 43. The corner at −10.9
    // becomes 0.2 and so pixel 0, and 4.434 becomes 30.868 and so pixel 30. A coordinate of 11
    // would already lie outside.
    return image.color(static_cast<int>((x + 11) * 2), static_cast<int>((y + 11) * 2));
}

TEST(MenuLogoArtTest, EachStillShowsItsLogoWhereAPersonLooksFirst) {
    struct Probe {
        double x, y;
        bool (*looks)(const gfx::Color&);
        const char* what;
    };
    // The colours are given as ranges, because edges are smoothed and gradients shift the exact
    // values. These lambdas must not capture anything, or they would no longer convert to the
    // plain function pointer in Probe.
    auto clear = [](const gfx::Color& c) { return c.a < 0.01; };
    auto white = [](const gfx::Color& c) { return c.r > 0.9 && c.g > 0.9 && c.b > 0.9 && c.a > 0.9; };
    auto dark = [](const gfx::Color& c) { return c.r + c.g + c.b < 0.6 && c.a > 0.9; };
    auto red = [](const gfx::Color& c) { return c.r > 0.6 && c.g < 0.3 && c.b < 0.35 && c.a > 0.9; };
    auto gold = [](const gfx::Color& c) { return c.r > 0.8 && c.g > 0.55 && c.b < 0.6 && c.a > 0.9; };
    auto violet = [](const gfx::Color& c) { return c.b > 0.8 && c.r < 0.7 && c.a > 0.9; };
    auto yellow = [](const gfx::Color& c) { return c.r > 0.9 && c.g > 0.75 && c.b < 0.6; };
    auto cyan = [](const gfx::Color& c) { return c.g > 0.8 && c.b > 0.8 && c.r < 0.9; };
    auto pink = [](const gfx::Color& c) { return c.r > 0.8 && c.r > c.g + 0.15 && c.b > 0.5; };
    const struct {
        const char* id;
        std::vector<Probe> probes;
    } cases[] = {
        {"early", {{-10.9, -10.9, clear, "corner"}, {0, -5.3, white, "the star"},
                   {0, -1.2, white, "the top of the arch"}, {-6, -5, violet, "the disc's violet"}}},
        {"newyear", {{-10.9, 10.9, clear, "corner"}, {-5, 3, red, "the ball"},
                     {0, -8.6, gold, "the cap"}, {-5.2, 5.5, gold, "a large dot"}}},
        {"neon", {{0, -5, dark, "the dark sky over the arch"}, {-7.6, 0, pink, "the ring"},
                  {0, 4.434, cyan, "the horizon line"}}},
        {"retro", {{0, -6, yellow, "the sun's top"}, {0, 7.0, dark, "a stripe low down"},
                   {10.9, -10.9, clear, "corner"}}},
        {"disco", {{0, -10, [](const gfx::Color& c) { return c.a > 0.5 && c.r > 0.6; }, "the string"},
                   {-9, -9, clear, "beside the ball"}}},
    };
    for (const auto& c : cases) {
        const auto image = Art::still(c.id, 2);
        ASSERT_NE(image, nullptr);
        for (const auto& p : c.probes) {
            const gfx::Color got = probe(*image, p.x, p.y);
            EXPECT_TRUE(p.looks(got)) << c.id << ": " << p.what << " is " << got.r << " " << got.g
                                      << " " << got.b << " " << got.a;
        }
    }
}

TEST(MenuLogoArtTest, TheShineBandLeansRightAsItRises) {
    // Turned 25° clockwise on screen (the drawing space runs y downwards): its top lies to the
    // right of its bottom.
    const auto band = Art::image(2, Art::earlyShine);
    ASSERT_NE(band, nullptr);
    // Looks along one pixel row for the highest alpha and turns the column back into a drawing
    // coordinate. Among equal pixels the leftmost wins.
    auto brightestX = [&](double y) {
        int best = 0;
        for (int x = 0; x < 44; ++x) {
            if (band->pixel(x, static_cast<int>((y + 11) * 2)).a >
                band->pixel(best, static_cast<int>((y + 11) * 2)).a)
                best = x;
        }
        return best / 2.0 - 11;
    };
    // 0.4363 rad is 25°, and 8 × tan 25° = 3.73. The tolerance of 0.6 is a little more than one
    // pixel, which is half a point at this scale.
    EXPECT_NEAR(brightestX(-8), 8 * std::tan(0.4363323129985824), 0.6) << "the top, right";
    EXPECT_NEAR(brightestX(8), -8 * std::tan(0.4363323129985824), 0.6) << "the bottom, left";
}

TEST(MenuLogoArtTest, EveryLogoOfTheCatalogHasItsOwnStill) {
    std::vector<gfx::ImageRef> stills;
    for (const auto& item : MenuLogos::all()) {
        auto image = Art::still(item.id, 1);
        ASSERT_NE(image, nullptr) << item.id;
        // More than 200 of the 484 pixels must be nearly opaque, or what lies beneath would show
        // through.
        int covered = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 22; ++x) covered += image->pixel(x, y).a > 200;
        EXPECT_GT(covered, 200) << item.id << " covers the system logo";
        // Each still is compared with those before it, so every pair is met once. Two entries that
        // share a drawing would differ by 0.
        for (const auto& other : stills) EXPECT_GT(largestDifference(*image, *other), 60) << item.id;
        stills.push_back(image);
    }
}

}  // namespace
}  // namespace tessaline
