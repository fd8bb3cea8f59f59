// Glows and cards: the corner a halo follows, where the halo picture goes (grown by twice the
// radius, moved down on screen), a halo drawn around a hosted element, the card's edge in
// each contrast and lifted, the top highlight clear of the corners, and ui2Hex.
#include <gtest/gtest.h>

#include "main/kit/UI2Glow.h"
#include "main/kit/UI2GlowCache.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;

TEST(UI2GlowGeometryTest, TheHaloFollowsTheElementsCornerAndSitsLowerOnScreen) {
    EXPECT_EQ(UI2Glow::effectiveCorner(14, {60, 20}), 10) << "half the height";
    EXPECT_EQ(UI2Glow::effectiveCorner(14, {12, 40}), 6) << "half the width";
    EXPECT_EQ(UI2Glow::effectiveCorner(14, {80, 40}), 14);
    EXPECT_EQ(UI2Glow::effectiveCorner(14, {0, 0}), 0) << "an element of no size";

    const gfx::Rect element{10, 10, 40, 20};
    EXPECT_EQ(UI2Glow::haloFrame(element, 8, 0, false), (gfx::Rect{-6, -6, 72, 52}))
        << "centred with no offset";
    // Layer space counts y upwards: lower on screen is a smaller y, unless the view is flipped.
    EXPECT_EQ(UI2Glow::haloFrame(element, 8, 5, false), (gfx::Rect{-6, -11, 72, 52}));
    EXPECT_EQ(UI2Glow::haloFrame(element, 8, 5, true), (gfx::Rect{-6, -1, 72, 52}));
    EXPECT_EQ(UI2Glow::haloFrame({5, 5, 0, 0}, 10, 0, false), (gfx::Rect{-15, -15, 40, 40}))
        << "no size: 4 × radius each way";
}

TEST(UI2HexTest, BytesOverTwoHundredFiftyFive) {
    EXPECT_EQ(ui2Hex(0x7B6BFF), gfx::Color::rgba(123 / 255.0, 107 / 255.0, 1, 1));
}

class UI2SurfaceTest : public testing_support::ManualTimeTest {
  protected:
    void TearDown() override {
        UI2GlowCache::resetForTesting();
        ManualTimeTest::TearDown();
    }
    static gfx::ImageRef render(views::View v, views::Size size, views::ColorScheme scheme,
                                views::Contrast contrast = views::Contrast::Standard) {
        views::Host host(v.frame(size.width, size.height),
                         views::HostOptions{.environment = views::Environment{}
                                                               .with(views::env::colorScheme, scheme)
                                                               .with(views::env::contrast, contrast)});
        host.setSize(size);
        host.update();
        return host.render(2);
    }
};

TEST_F(UI2SurfaceTest, AGlowHaloesItsElementMostlyBelowIt) {
    // A 40 × 20 element in the middle of a 100 × 80 host, a red halo 5 points lower.
    views::View element = views::Capsule().fill(gfx::Color::rgba(0, 0, 0, 0)).frame(40, 20).background(
        views::View(UI2Glow{.color = RGB{1, 0, 0}, .radius = 8, .corner = 10, .opacity = 0.9, .y = 5}));
    const auto picture = render(element, {100, 80}, views::ColorScheme::Dark);
    const auto alphaAt = [&](double x, double y) {
        return picture->color(static_cast<int>(x * 2), static_cast<int>(y * 2)).a;
    };
    // The element spans x 30…70, y 30…50.
    EXPECT_LT(alphaAt(50, 40), 0.05) << "clear inside the element";
    EXPECT_GT(alphaAt(50, 56), 0.2) << "below it";
    EXPECT_GT(alphaAt(50, 56), alphaAt(50, 24) + 0.1) << "more below than above";
    EXPECT_GT(picture->color(100, 112).r, 0.9) << "in the glow's colour";
    EXPECT_LT(alphaAt(50, 77), 0.02) << "fading out 2 × radius beyond";
    EXPECT_GT(alphaAt(25, 40), 0.03) << "beside it";
}

TEST_F(UI2SurfaceTest, TheCardsEdgeIsStrongerWithContrastAndLifted) {
    const auto edgeAlpha = [&](bool lifted, views::Contrast contrast) {
        const auto picture = render(ui2Card(views::Spacer(), 20, lifted), {100, 60},
                                    views::ColorScheme::Dark, contrast);
        // The left edge, halfway down: hairline over card fill.
        return picture->color(0, 60).a - picture->color(20, 60).a;
    };
    const double plain = edgeAlpha(false, views::Contrast::Standard);
    EXPECT_NEAR(plain, 0.1, 0.02);
    EXPECT_NEAR(edgeAlpha(true, views::Contrast::Standard), 1.4 * plain, 0.02);
    EXPECT_GT(edgeAlpha(false, views::Contrast::Increased), 2 * plain);
    EXPECT_NEAR(edgeAlpha(true, views::Contrast::Increased), 1.4 * edgeAlpha(false, views::Contrast::Increased), 0.03);
}

TEST_F(UI2SurfaceTest, TheTopHighlightStartsElevenPointsInFromEachSideOfARadius20Card) {
    const auto picture =
        render(views::View(UI2TopHighlight{20}), {200, 40}, views::ColorScheme::Light);
    int first = -1, last = -1;
    for (int x = 0; x < picture->width(); ++x) {
        if (picture->color(x, 2).a > 0.001) {
            if (first < 0) first = x;
            last = x;
        }
    }
    EXPECT_GE(first, 22) << "pixels at scale 2";
    EXPECT_LE(first, 24);
    EXPECT_LE(last, 400 - 22);
    EXPECT_GE(last, 400 - 25);
    EXPECT_NEAR(picture->color(200, 2).a, 0.9, 0.05) << "the light look's highlight in the middle";
    EXPECT_LT(picture->color(200, 6).a, 0.01) << "one point high";
}

}  // namespace
