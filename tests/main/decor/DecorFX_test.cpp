// The drawing toolkit: the size factor of a hang, the painted layers, strips and sprites whose
// bitmaps cover their rectangles on whole pixels, the colour record, the path helpers, the
// stroke recipes and the seeded lightning.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/decor/DecorFX.h"

namespace tessaline {
namespace {

// The factor is the hang divided by 31.5 and held between 0.45 and 1.2. The limits are reached
// exactly at 14.175 (0.45 × 31.5) and 37.8 (1.2 × 31.5), so both of those hangs are probed beside
// one value beyond each.
TEST(DecorFX, TheSizeFactorFollowsTheHangWithinItsBounds) {
    struct Case {
        double hang, k;
    };
    for (const Case c : {Case{10, 0.45}, Case{14.175, 0.45}, Case{20, 20 / 31.5}, Case{31.5, 1},
                         Case{37.8, 1.2}, Case{60, 1.2}})
        EXPECT_DOUBLE_EQ(DecorFX::k(c.hang), c.k) << c.hang;
}

TEST(DecorFX, APaintedLayerCoversItsRectangleOnWholePixels) {
    struct Case {
        gfx::Rect rect;
        double scale;
        gfx::Rect frame;
        int pixelsWide, pixelsHigh;
    };
    // Edges move outward to the pixel grid: the near edge rounds down and the far edge up, both in
    // pixels. In the first case 0.3 × 2 = 0.6 becomes 0 and 10.3 × 2 = 20.6 becomes 21, so the
    // frame is 21 / 2 = 10.5 points wide. In the third, −3.2 goes to −4 and 0.8 to 1, which makes
    // 5 pixels.
    const Case cases[] = {
        {{0.3, 0.3, 10, 10}, 2, {0, 0, 10.5, 10.5}, 21, 21},
        {{5, 5, 0, 0}, 2, {5, 5, 0.5, 0.5}, 1, 1},  // empty: still one pixel
        {{-3.2, 7.1, 4, 2}, 1, {-4, 7, 5, 3}, 5, 3},
        {{1, 1, 2, 2}, 3, {1, 1, 2, 2}, 6, 6},
    };
    for (const Case& c : cases) {
        int calls = 0;
        const auto layer = DecorFX::paint(c.rect, c.scale, nullptr,
                                          [&](gfx::BitmapContext&) { ++calls; });
        ASSERT_TRUE(layer);
        // The painter runs once for the empty rectangle too, because that one still owns a pixel.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(layer->frame(), c.frame) << c.rect.minX() << "," << c.rect.minY();
        EXPECT_DOUBLE_EQ(layer->contentsScale(), c.scale);
        ASSERT_TRUE(layer->contents());
        EXPECT_EQ(layer->contents()->width(), c.pixelsWide);
        EXPECT_EQ(layer->contents()->height(), c.pixelsHigh);
    }
}

TEST(DecorFX, PaintingDrawsInTheParentsCoordinatesAndJoinsTheParent) {
    layers::Layer parent;
    const auto layer = DecorFX::paint({10, 20, 4, 2}, 2, &parent, [](gfx::BitmapContext& c) {
        c.setFillColor(gfx::Color::white());
        // The layer is 8 × 4 pixels. Measured from its origin (10, 20), this rectangle starts 2
        // points in and is 1 point high, so it fills columns 4 to 7 of the two bottom rows, 2 and
        // 3.
        c.fillRect({12, 20, 2, 1});  // the lower right quarter, in the parent's points
    });
    ASSERT_EQ(parent.sublayers().size(), 1u);
    // The parent holds the very layer that was returned, so a caller given a parent must not add
    // the layer again.
    EXPECT_EQ(parent.sublayers()[0], layer);
    const gfx::Image& image = *layer->contents();
    EXPECT_EQ(image.pixel(7, 3).a, 255);  // lower right (rows from the top)
    EXPECT_EQ(image.pixel(1, 3).a, 0);    // lower left
    EXPECT_EQ(image.pixel(7, 0).a, 0);    // upper right
}

TEST(DecorFX, ARectangleThatIsNotFiniteGivesAnEmptyPixel) {
    const double inf = std::numeric_limits<double>::infinity();
    // One endless side is enough to drop the whole size: the finite height of 3 would give 6
    // pixels at scale 2, yet the bitmap is 1 × 1.
    const auto layer = DecorFX::paint({0, 0, inf, 3}, 2, nullptr, [](gfx::BitmapContext&) {});
    ASSERT_TRUE(layer->contents());
    EXPECT_EQ(layer->contents()->width(), 1);
    EXPECT_EQ(layer->contents()->height(), 1);
}

TEST(DecorFX, NumbersReadAsThemselvesAndAnythingElseAsTheFallback) {
    const base::Value integer(3);
    const base::Value real(2.5);
    // Text is not parsed, even when it spells a number: the result has to be the fallback 1, not
    // 4.
    const base::Value text("4");
    EXPECT_DOUBLE_EQ(DecorFX::num(&integer, 1), 3);
    EXPECT_DOUBLE_EQ(DecorFX::num(&real, 1), 2.5);
    EXPECT_DOUBLE_EQ(DecorFX::num(&text, 1), 1);
    EXPECT_DOUBLE_EQ(DecorFX::num(nullptr, 7), 7);
}

TEST(DecorFX, ColoursComeFromHexAndMixTowardAnother) {
    // Each byte is divided by 255, for example 0x33 = 51 and 51 / 255 = 0.2.
    const auto c = DecorFX::RGB::hex(0x336699);  // 51, 102, 153
    EXPECT_DOUBLE_EQ(c.r, 0.2);
    EXPECT_DOUBLE_EQ(c.g, 0.4);
    EXPECT_DOUBLE_EQ(c.b, 0.6);
    // The ends of the mix are compared exactly, so a share of 0 or 1 must give back one of the two
    // colours without rounding error.
    EXPECT_EQ(c.mix(DecorFX::RGB::white(), 0), c);
    EXPECT_EQ(c.mix(DecorFX::RGB::white(), 1), DecorFX::RGB::white());
    EXPECT_DOUBLE_EQ(c.mix(DecorFX::RGB::black(), 0.5).b, 0.3);
    EXPECT_EQ(c.cg(0.5), gfx::Color::rgba(0.2, 0.4, 0.6, 0.5));
}

TEST(DecorFX, APaintedStripHoldsEachFrameSideBySideAndShowsTheFirst) {
    layers::Layer parent;
    const auto layer =
        DecorFX::paintStrip({0, 0, 4, 2}, 3, 2, parent, [](gfx::BitmapContext& c, int frame) {
            // Every frame is painted in the same rectangle coordinates; the strip does the
            // shifting. The painter therefore never adds an offset for its frame number.
            c.setFillColor(gfx::Color::white());
            c.fillRect({static_cast<double>(frame), 0, 1, 2});  // column `frame` of each frame
            // Frame 1 sits 4 points to the right, so without the clip this rectangle would cover
            // −6 to 3 of the strip and blot out columns of frame 0.
            c.fillRect({-10, 0, 9, 2});  // outside the rectangle: clipped away
        });
    ASSERT_EQ(parent.sublayers().size(), 1u);
    EXPECT_EQ(layer->frame(), (gfx::Rect{0, 0, 4, 2}));
    // The visible part is given in shares of the bitmap, not in points: one frame of three is a
    // third of the width.
    EXPECT_EQ(layer->contentsRect(), (gfx::Rect{0, 0, 1 / 3.0, 1}));
    // Three frames of 4 points at scale 2 make 24 pixels across, and 2 points make 4 pixels down.
    const gfx::Image& image = *layer->contents();
    EXPECT_EQ(image.width(), 24);
    EXPECT_EQ(image.height(), 4);
    // A frame is 8 pixels wide and a column 2, so frame 1, column 1 is read at pixel 10. Only the
    // column with the frame's own number may be painted, which also shows that no frame leaks into
    // its neighbour.
    for (int frame = 0; frame < 3; ++frame)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(image.pixel(frame * 8 + column * 2, 1).a, column == frame ? 255 : 0)
                << frame << " " << column;
}

TEST(DecorFX, ASquareSpriteIsAtLeastTwoPixelsAndDrawnAroundItsCentre) {
    struct Case {
        double size, scale;
        int pixels;
    };
    // A size of 0.5 at scale 2 is a single pixel and is raised to 2; 3.3 at scale 3 is 9.9 pixels
    // and becomes 10.
    for (const Case c : {Case{0.5, 2, 2}, Case{0, 1, 2}, Case{10, 2, 20}, Case{3.3, 3, 10}}) {
        gfx::Point centre;
        const auto image =
            DecorFX::sprite(c.size, c.scale, [&](gfx::BitmapContext&, gfx::Point p) { centre = p; });
        ASSERT_TRUE(image) << c.size;
        EXPECT_EQ(image->width(), c.pixels);
        // The centre comes from the final pixel count, not from the size asked for: 3.3 at scale 3
        // gives 10 / 3 / 2 ≈ 1.667 and not 1.65.
        EXPECT_DOUBLE_EQ(centre.x, c.pixels / c.scale / 2);
    }
    const auto glow = DecorFX::blob(DecorFX::RGB::hex(0xFF3300), 20, 3, 2);
    ASSERT_TRUE(glow);
    EXPECT_GE(glow->pixel(20, 20).a, 254);  // the white-hot core
    // The colour's own green is only 0x33 = 51, so a value above 240 proves that the core is white
    // and not tinted.
    EXPECT_GT(glow->pixel(20, 20).g, 240);
    EXPECT_EQ(glow->pixel(0, 0).a, 0);  // beyond the glow's radius
}

TEST(DecorFX, PolylinesAndTheirLengths) {
    const std::vector<gfx::Point> points{{0, 0}, {3, 4}, {3, 10}};
    // The sides are 5 (a 3-4-5 triangle) and 6. A single point has no side, hence 0 below.
    EXPECT_DOUBLE_EQ(DecorFX::length(points), 11);
    EXPECT_DOUBLE_EQ(DecorFX::length({{1, 1}}), 0);
    // Asking for a closed path without points must not leave a lone close element behind.
    EXPECT_TRUE(DecorFX::polyPath({}, true).isEmpty());
    EXPECT_EQ(DecorFX::polyPath(points, true).elements().size(), 4u);  // move, 2 lines, close
    EXPECT_EQ(DecorFX::polyPath(points, false).elements().size(), 3u);
}

TEST(DecorFX, ABoltHas33PointsEndsInPlaceAndSagsInTheMiddle) {
    struct Case {
        double jag, sag;
    };
    // With no jag the points lie evenly at steps of 100 / 32, so exact places can be checked;
    // point 16 is the middle of the 32 steps and hangs lowest, by the full sag.
    for (const Case c : {Case{0, 0}, Case{0, 10}, Case{8, 10}}) {
        SeededRandom rng(9);
        const auto points = DecorFX::boltPoints({0, 0}, {100, 0}, c.jag, c.sag, rng);
        ASSERT_EQ(points.size(), 33u);
        EXPECT_EQ(points.front(), (gfx::Point{0, 0}));
        // This also holds for the jagged case: the sideways jitter has died away at the end of the
        // bolt.
        EXPECT_NEAR(points.back().y, 0, 1e-9);
        if (c.jag == 0) {
            EXPECT_NEAR(points[16].y, -c.sag, 1e-9);
            for (std::size_t i = 0; i < 33; ++i) EXPECT_NEAR(points[i].x, i * 100 / 32.0, 1e-9);
        }
        // A second generator with the same seed is needed, since the first one may have moved on
        // while drawing the bolt.
        SeededRandom again(9);
        EXPECT_EQ(DecorFX::boltPoints({0, 0}, {100, 0}, c.jag, c.sag, again), points);
    }
}

TEST(DecorFX, ASpotOfASpriteLandsRelativeToItsAnchor) {
    const DecorSprite sprite{.anchor = {0.5, 0}, .sizePt = {10, 20}};
    const std::vector<double> bottomRight{1, 1}, one{0.5};
    // The spot is a share of the sprite measured from its top left. Across, (1 − 0.5) × 10 × 2 =
    // 10 is added to 100; down, (1 − 0) × 20 × 2 = 40 is taken from 50 because y points up.
    EXPECT_EQ(DecorFX::spot(sprite, &bottomRight, {100, 50}, 2), (gfx::Point{110, 10}));
    // A spot needs both coordinates; a list of one counts as no spot, just like a null list.
    EXPECT_FALSE(DecorFX::spot(sprite, &one, {100, 50}, 2));
    EXPECT_FALSE(DecorFX::spot(sprite, nullptr, {100, 50}, 2));
}

TEST(DecorFX, PickingFromAListNeverReachesPastItsEndAndAnEmptyListGivesNothing) {
    SeededRandom rng(5);
    EXPECT_EQ(DecorFX::pick(std::vector<int>{7}, rng), 7);
    const std::vector<int> list{1, 2, 3};
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(DecorFX::pick(list, rng).has_value());
    // The generator's state is kept so the test can tell that an empty list leaves later random
    // choices unchanged.
    const auto before = rng.s;
    EXPECT_FALSE(DecorFX::pick(std::vector<int>{}, rng));
    EXPECT_EQ(rng.s, before);  // no draw
}

TEST(DecorFX, StrokeRecipesDrawAlongThePathOnly) {
    using Recipe = std::function<void(gfx::BitmapContext&, const gfx::Path&)>;
    const auto red = DecorFX::RGB::hex(0xFF2020);
    // The rod and the bolt take points instead of a path, so they ignore the shared line and
    // repeat its two ends. Keep those in step with the line, or the common probes below miss them.
    const std::vector<std::pair<const char*, Recipe>> recipes = {
        {"tube", [&](auto& c, const auto& p) { DecorFX::tube(c, p, red, 2, 1, 2); }},
        {"gradient tube",
         [&](auto& c, const auto& p) {
             DecorFX::gradientTube(c, p, {red, DecorFX::RGB::hex(0x2020FF)}, {0, 0, 40, 20}, 2, 1,
                                   2);
         }},
        {"glass", [&](auto& c, const auto& p) { DecorFX::glass(c, p, red, 2, 1); }},
        {"rod", [&](auto& c, const auto&) { DecorFX::rod(c, {2, 10}, {38, 10}, 2, 1); }},
        {"bolt", [&](auto& c, const auto&) { DecorFX::drawBolt(c, {{2, 10}, {38, 10}}, red, 1, 2); }},
    };
    for (const auto& entry : recipes) {
        const char* name = entry.first;
        const Recipe& recipe = entry.second;
        const auto line = DecorFX::polyPath({{2, 10}, {38, 10}}, false);
        const auto painted = DecorFX::bitmap({0, 0, 40, 60}, 2, [&](gfx::BitmapContext& c) {
            recipe(c, line);
        });
        ASSERT_TRUE(painted.image) << name;
        // The bitmap is 80 × 120 pixels. The line at y = 10 lies 20 pixels above the bottom, which
        // is row 100; row 10 is 45 points higher, beyond the reach of any recipe's glow.
        EXPECT_GT(painted.image->pixel(40, 100).a, 100) << name;  // on the line (rows from the top)
        EXPECT_EQ(painted.image->pixel(40, 10).a, 0) << name;     // far above it
    }
}

}  // namespace
}  // namespace tessaline
