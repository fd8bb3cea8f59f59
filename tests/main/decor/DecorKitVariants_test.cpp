// Derived sprites (rim, darkened copy, silhouette, glint star), the shedding emitter, and the
// sagging spans hanging strings are laid out in.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "main/decor/DecorKit.h"
#include "tests/main/decor/DecorFixture.h"

namespace tessaline {
namespace {

using testing::DecorTest;

// The size is 4 × 4 points whatever the picture measures, so tests can tell a size that was
// carried over from one worked out from pixels.
DecorSprite spriteOf(gfx::ImageRef image, int frames) {
    return DecorSprite{.image = std::move(image), .frames = frames, .sizePt = {4, 4}};
}

class DecorKitVariantsTest : public DecorTest {
  protected:
    void SetUp() override {
        DecorTest::SetUp();
        // The cache outlives a single test and answers by key alone. Without clearing it, a key
        // used in two tests would bring back the picture of the earlier one.
        DecorKit::rimCache().clear();
    }
    void TearDown() override {
        DecorKit::rimCache().clear();
        DecorTest::TearDown();
    }
};

TEST_F(DecorKitVariantsTest, ARimIsRefusedForStripsOfFourHundredThousandPixels) {
    struct Case {
        int w, h;
        bool made;
    };
    // 800 × 500 is exactly 400,000 pixels and already refused, while 799 × 500 = 399,500 passes.
    // The last case has no picture at all. The width is part of the key, so no case is answered
    // from the cache.
    for (const Case c : {Case{800, 500, false}, Case{799, 500, true}, Case{0, 5, false}}) {
        const auto image = c.w > 0 ? gfx::Image::filled(c.w, c.h, gfx::Color::clear()) : nullptr;
        const auto rim = DecorKit::rimmed(spriteOf(image, 1), "rim" + std::to_string(c.w), 1);
        EXPECT_EQ(rim.has_value(), c.made) << c.w << " × " << c.h;
    }
}

TEST_F(DecorKitVariantsTest, ARimOutlinesSolidPixelsOnlyWithinReachAndWithinTheFrame) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> solid;
        std::uint8_t solidAlpha;
        int frames, px;
        std::pair<int, int> probe;
        std::uint8_t alpha;
    };
    // At px 1 the reach includes the diagonal (distance about 1.41) but not 2; at px 2 it includes
    // (2, 1) at about 2.24 but not (2, 2) at about 2.83. With two frames the 10 columns split into
    // 0 to 4 and 5 to 9, so the solid pixel in column 5 gives column 4 no rim.
    const std::vector<Case> cases = {
        {"left of a solid pixel", {{5, 5}}, 255, 1, 1, {4, 5}, 204},  // 0.8 × 255
        {"the solid pixel itself", {{5, 5}}, 255, 1, 1, {5, 5}, 0},
        {"a diagonal at px 1", {{5, 5}}, 255, 1, 1, {4, 4}, 204},
        {"two across at px 1", {{5, 5}}, 255, 1, 1, {3, 5}, 0},
        {"(2, 1) away at px 2", {{5, 5}}, 255, 1, 2, {3, 4}, 204},
        {"(2, 2) away at px 2", {{5, 5}}, 255, 1, 2, {3, 3}, 0},
        {"across a frame border", {{5, 5}}, 255, 2, 1, {4, 5}, 0},  // frames 5 px wide
        {"next to a faint pixel", {{5, 5}}, 100, 1, 1, {4, 5}, 0},
    };
    for (const Case& c : cases) {
        const auto image = DecorTest::pixels(10, 10, c.solid, c.solidAlpha);
        // The description doubles as the cache key, so each case needs its own wording or it would
        // get an earlier case's rim.
        const auto rim = DecorKit::rimmed(spriteOf(image, c.frames), c.what, c.px);
        ASSERT_TRUE(rim) << c.what;
        EXPECT_EQ(rim->image->pixel(c.probe.first, c.probe.second).a, c.alpha) << c.what;
        EXPECT_EQ(rim->frames, c.frames);
    }
}

TEST_F(DecorKitVariantsTest, APixelOfAlpha230NeverGetsARimButItsClearNeighbourDoes) {
    // Two pixels of alpha 230 side by side: each is a solid neighbour of the other.
    const auto rim = DecorKit::rimmed(spriteOf(DecorTest::pixels(4, 1, {{1, 0}, {2, 0}}, 230), 1),
                                      "k", 1, 0.5);
    ASSERT_TRUE(rim);
    // The pixel at column 2 is solid and within reach, yet this one stays clear: being solid
    // itself rules it out.
    EXPECT_EQ(rim->image->pixel(1, 0).a, 0);
    EXPECT_EQ(rim->image->pixel(0, 0).a, 127);  // 0.5 of full, truncated
}

TEST_F(DecorKitVariantsTest, AVariantIsCachedUnderItsKeyWhateverIsAskedNext) {
    const auto sprite = spriteOf(DecorTest::pixels(6, 6, {{3, 3}}), 1);
    const auto rim = DecorKit::rimmed(sprite, "bulb", 1);
    // A different recipe under the same key gives back the stored rim, not a silhouette. Callers
    // therefore need a separate key for every variant of a sprite.
    const auto again = DecorKit::silhouette(sprite, "bulb", gfx::Color::white());
    ASSERT_TRUE(rim && again);
    // The picture itself is shared, not merely one that looks alike.
    EXPECT_EQ(again->image, rim->image);
    EXPECT_EQ(DecorKit::rimCache().size(), 1u);
}

TEST_F(DecorKitVariantsTest, ADarkenedCopyAndASilhouetteKeepOnlyTheFirstFrame) {
    const auto image = DecorTest::strip(4, 5, 6, [](gfx::BitmapContext& c, int frame) {
        c.setFillColor(gfx::Color::white());
        // The bar grows by a pixel with each frame, so in the first frame only the row at y = 1 is
        // filled.
        c.fillRect({1, 1, 2, static_cast<double>(frame + 1)});
    });
    DecorSprite sprite = spriteOf(image, 4);
    // A resting frame other than 0 is set on purpose: once a single frame is left, index 2 would
    // point past its end, so the variants must set it back to 0.
    sprite.restFrame = 2;
    const auto dark = DecorKit::dimmed(sprite, "dark", 0.5);
    const auto flat = DecorKit::silhouette(sprite, "flat", gfx::Color::rgba(1, 0, 0, 1));
    ASSERT_TRUE(dark && flat);
    for (const DecorSprite* s : {&*dark, &*flat}) {
        EXPECT_EQ(s->frames, 1);
        EXPECT_EQ(s->restFrame, 0);
        EXPECT_EQ(s->sizePt, sprite.sizePt);
        EXPECT_EQ(s->image->width(), 5);
        EXPECT_EQ(s->image->height(), 6);
    }
    const auto inside = dark->image->pixel(1, 4);  // rows from the top: y = 1 from the bottom
    EXPECT_EQ(inside.a, 255);
    EXPECT_LT(inside.r, 140);  // white darkened half way toward near-black
    EXPECT_EQ(dark->image->pixel(4, 0).a, 0);  // transparent stays transparent
    const auto red = flat->image->pixel(1, 4);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(flat->image->pixel(4, 0).a, 0);
    EXPECT_FALSE(DecorKit::dimmed(spriteOf(nullptr, 1), "none", 0.5));
    // A failure is not stored, so the same key can still succeed later with a usable picture.
    EXPECT_EQ(DecorKit::rimCache().count("none"), 0u);
}

TEST_F(DecorKitVariantsTest, TheGlintStarIsANinePointSpriteDrawnOnce) {
    const auto star = DecorKit::glintStar();
    ASSERT_TRUE(star);
    // 36 pixels for 9 points is 4 pixels a point, and pixel (18, 18) is the middle.
    EXPECT_EQ(star->image->width(), 36);
    EXPECT_EQ(star->sizePt, (gfx::Size{9, 9}));
    EXPECT_EQ(star->anchor, (gfx::Point{0.5, 0.5}));
    EXPECT_EQ(star->image->pixel(18, 18).a, 255);  // the white dot
    EXPECT_EQ(star->image->pixel(2, 2).a, 0);      // outside the glow and the rays
    EXPECT_GT(star->image->pixel(2, 18).a, 0);     // the horizontal ray reaches the edge
    // The second call returns the stored picture. The star shares the cache with the rims and
    // silhouettes, so "glint.star" must not be used as a key for anything else.
    EXPECT_EQ(DecorKit::glintStar()->image, star->image);
    EXPECT_EQ(DecorKit::rimCache().count("glint.star"), 1u);
}

TEST_F(DecorKitVariantsTest, TheEmitterShedsDownwardsAtItsRatePerThousandPoints) {
    const auto sprite = spriteOf(gfx::Image::filled(6, 6, gfx::Color::white()), 1);
    const auto layer = DecorKit::emitter(sprite, {.pxPerPt = 3, .width = 500, .top = 20, .k = 0.5,
                                                  .perThousandPt = 4, .lifetime = 0.2, .speed = 10,
                                                  .gravity = 6, .spinDeg = 90});
    // The emitter is centred over the width: 500 / 2 = 250.
    EXPECT_EQ(layer->emitterPosition(), (gfx::Point{250, 18.5}));
    EXPECT_EQ(layer->emitterShape(), layers::EmitterShape::Line);
    ASSERT_EQ(layer->cells().size(), 1u);
    const layers::EmitterCell& cell = layer->cells()[0];
    // The rate grows with the width: 4 per thousand points over 500 points is 2 a second.
    EXPECT_DOUBLE_EQ(cell.birthRate, 2);
    // The size factor shrinks the picture through its scale: 3 pixels a point / 0.5 = 6, so the
    // 6-pixel sprite is 1 point wide instead of 2.
    EXPECT_DOUBLE_EQ(cell.contentsScale, 6);
    // Speed and gravity are scaled by the same factor: 10 × 0.5 = 5 here and 6 × 0.5 = 3 below,
    // negative there because y points up.
    EXPECT_DOUBLE_EQ(cell.velocity, 5);
    EXPECT_DOUBLE_EQ(cell.velocityRange, 2);
    EXPECT_DOUBLE_EQ(cell.emissionLongitude, -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(cell.yAcceleration, -3);
    // The 90 degrees are turned into radians, π / 2, and then widened by 1.5.
    EXPECT_DOUBLE_EQ(cell.spinRange, 1.5 * std::numbers::pi / 2);
    // Fading over the lifetime itself would need −1 / 0.2 = −5; the fade time is held at 0.5 or
    // more, which gives −1 / 0.5 = −2.
    EXPECT_DOUBLE_EQ(cell.alphaSpeed, -2);  // a short life still fades over half a second
}

TEST_F(DecorKitVariantsTest, SpansCoverTheWidthWithoutGapsAndRepeatForTheSameSeed) {
    // Two generators with one seed are needed, because the first has already been used up to some
    // point when the comparison runs.
    SeededRandom a(42), b(42);
    const auto spans = DecorKit::spans(300, {40, 70}, {3, 8}, 0.8, a);
    EXPECT_EQ(spans, DecorKit::spans(300, {40, 70}, {3, 8}, 0.8, b));
    ASSERT_FALSE(spans.empty());
    // The row may start before 0 and end after the width, so the outer strings can be cut by the
    // edges.
    EXPECT_LE(spans.front().x0, 0);
    EXPECT_GE(spans.back().x1, 300);
    for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_DOUBLE_EQ(spans[i].x0, spans[i - 1].x1);
    for (const auto& s : spans) {
        // Both ranges are multiplied by the size factor: at 0.8 a span is at least 32 wide and
        // sags at most 6.4. The small allowance covers rounding when x0 is subtracted from x1.
        EXPECT_GE(s.x1 - s.x0, 40 * 0.8 - 1e-9);
        EXPECT_LE(s.sag, 8 * 0.8);
    }
    SeededRandom c(7);
    // A width of 0 still gets one span, so callers can rely on the list having a first element.
    EXPECT_EQ(DecorKit::spans(0, {40, 70}, {3, 8}, 1, c).size(), 1u);
}

TEST_F(DecorKitVariantsTest, SpansOfAZeroOrNegativeRangeStillMoveOnAndStop) {
    struct Case {
        const char* what;
        DecorKit::Range span;
        double width, k;
    };
    // The first three cases give a span width of 0 or less, which would never move on towards the
    // end; each span is therefore at least 1 point wide. The endless width can never be covered,
    // and there only the limit on the number of spans ends the work.
    const Case cases[] = {
        {"zero range", {0, 0}, 50, 1},
        {"negative range", {-10, -5}, 50, 1},
        {"zero size factor", {30, 40}, 50, 0},
        {"endless width", {0, 0}, std::numeric_limits<double>::infinity(), 1},
    };
    for (const Case& c : cases) {
        SeededRandom rng(3);
        const auto spans = DecorKit::spans(c.width, c.span, {2, 4}, c.k, rng);
        ASSERT_FALSE(spans.empty()) << c.what;
        EXPECT_LE(spans.size(), static_cast<std::size_t>(DecorKit::maxSpans)) << c.what;
        for (const auto& s : spans) EXPECT_GE(s.x1 - s.x0, 1 - 1e-9) << c.what;
        // Covering the width can only be asked of a finite one.
        if (std::isfinite(c.width)) {
            EXPECT_GE(spans.back().x1, c.width) << c.what;
        }
    }
}

TEST_F(DecorKitVariantsTest, APointOnASpanFollowsItsParabola) {
    const DecorKit::Span span{.x0 = 10, .x1 = 50, .sag = 6};
    struct Case {
        double x, y, angle;
    };
    // With t as the share of the span, the height is 20 − 4 × 6 × t × (1 − t): at x = 30, t = 0.5
    // and the result is 14. The slope at the ends is 4 × 6 / 40 = 0.6. At x = 60, t = 1.25 is not
    // held to the span, so the curve carries on upward to 27.5 with slope 0.9.
    for (const Case c : {Case{10, 20, std::atan(-0.6)}, Case{50, 20, std::atan(0.6)},
                         Case{30, 14, 0}, Case{60, 20 + 4 * 6 * 1.25 * 0.25, std::atan(0.6 * 1.5)}}) {
        const auto p = DecorKit::point(span, c.x, 20);
        EXPECT_DOUBLE_EQ(p.point.x, c.x);
        EXPECT_NEAR(p.point.y, c.y, 1e-12) << c.x;
        EXPECT_NEAR(p.angle, c.angle, 1e-12) << c.x;
    }
}

}  // namespace
}  // namespace tessaline
