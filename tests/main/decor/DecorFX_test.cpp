// The drawing helpers the facade uses: the size factor of a hang and the painted layer, whose
// bitmap covers its rectangle on whole pixels and draws in the parent's coordinates.
#include <gtest/gtest.h>

#include <limits>

#include "main/decor/DecorFX.h"

namespace tessaline {
namespace {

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
        c.fillRect({12, 20, 2, 1});  // the lower right quarter, in the parent's points
    });
    ASSERT_EQ(parent.sublayers().size(), 1u);
    EXPECT_EQ(parent.sublayers()[0], layer);
    const gfx::Image& image = *layer->contents();
    EXPECT_EQ(image.pixel(7, 3).a, 255);  // lower right (rows from the top)
    EXPECT_EQ(image.pixel(1, 3).a, 0);    // lower left
    EXPECT_EQ(image.pixel(7, 0).a, 0);    // upper right
}

TEST(DecorFX, ARectangleThatIsNotFiniteGivesAnEmptyPixel) {
    const double inf = std::numeric_limits<double>::infinity();
    const auto layer = DecorFX::paint({0, 0, inf, 3}, 2, nullptr, [](gfx::BitmapContext&) {});
    ASSERT_TRUE(layer->contents());
    EXPECT_EQ(layer->contents()->width(), 1);
    EXPECT_EQ(layer->contents()->height(), 1);
}

TEST(DecorFX, NumbersReadAsThemselvesAndAnythingElseAsTheFallback) {
    const base::Value integer(3);
    const base::Value real(2.5);
    const base::Value text("4");
    EXPECT_DOUBLE_EQ(DecorFX::num(&integer, 1), 3);
    EXPECT_DOUBLE_EQ(DecorFX::num(&real, 1), 2.5);
    EXPECT_DOUBLE_EQ(DecorFX::num(&text, 1), 1);
    EXPECT_DOUBLE_EQ(DecorFX::num(nullptr, 7), 7);
}

}  // namespace
}  // namespace tessaline
