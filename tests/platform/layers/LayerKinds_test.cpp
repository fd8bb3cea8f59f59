// Layers that draw their own content: a draw function kept until marked for display, text, and
// a subtree drawn inline by a host (the view layer hosting layer-backed views).
#include <gtest/gtest.h>

#include "platform/layers/Layer.h"
#include "platform/layers/Renderer.h"
#include "platform/layers/TextLayer.h"
#include "tests/support/TestSupport.h"

namespace {

using layers::Layer;

// Checks three ways layer content reaches pixels: a callback whose drawing is reused, text, and a
// subtree drawn straight into a context the caller made. The first two go through renderImage,
// which returns a picture; the third leaves its result in the caller's bitmap, so the test takes
// the image from there afterwards.
class LayerKinds : public testing_support::ManualTimeTest {};

TEST_F(LayerKinds, DrawFunctionRedrawsOnlyWhenMarked) {
    auto layer = std::make_shared<Layer>();
    layer->setBounds({0, 0, 10, 10});
    int draws = 0;
    gfx::Color color = gfx::Color::rgba(1, 0, 0);
    // The lambda refers to color by reference, but a new colour shows only once the function runs
    // again.
    layer->setDrawFunction([&](gfx::BitmapContext& c, const Layer& l) {
        ++draws;
        c.setFillColor(color);
        c.fillRect(l.bounds());
    });
    auto image = layers::Renderer::renderImage(*layer, 2, {base::mediaTime()});
    EXPECT_EQ(image->color(10, 10), gfx::Color::rgba(1, 0, 0));
    layers::Renderer::renderImage(*layer, 2, {base::mediaTime()});
    EXPECT_EQ(draws, 1);
    color = gfx::Color::rgba(0, 0, 1);
    layer->setNeedsDisplay();
    image = layers::Renderer::renderImage(*layer, 2, {base::mediaTime()});
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(image->color(10, 10), gfx::Color::rgba(0, 0, 1));
}

TEST_F(LayerKinds, TextLayerDrawsFromTheTop) {
    auto layer = std::make_shared<layers::TextLayer>();
    layer->setBounds({0, 0, 80, 40});
    layer->setBackgroundColor(gfx::Color::black());
    layer->setString("HH");
    layer->setFontSize(16);
    layer->setForegroundColor(gfx::Color::white());
    const auto image = layers::Renderer::renderImage(*layer, 1, {base::mediaTime()});
    ASSERT_TRUE(image);
    int top = 0, bottom = 0;
    for (int y = 0; y < 40; ++y) {
        // Rows 0 to 19 count as top; a 16-point line starting there leaves rows 20 to 39 black.
        for (int x = 0; x < 80; ++x) (y < 20 ? top : bottom) += image->color(x, y).r > 0.5;
    }
    EXPECT_GT(top, 20);
    EXPECT_EQ(bottom, 0);
}

TEST_F(LayerKinds, HostedSubtreeDrawsInlineWithTransformAndClip) {
    auto hosted = std::make_shared<Layer>();
    hosted->setBounds({0, 0, 20, 20});
    hosted->setBackgroundColor(gfx::Color::rgba(0, 1, 0));
    auto context = gfx::BitmapContext::make({40, 40}, 1);
    // The translation moves the layer to 10–30 on both axes and the clip ends at x = 20, so green
    // remains only at x 10–20, y 10–30.
    layers::Renderer::renderHosted(*hosted, *context, {base::mediaTime()},
                                   gfx::AffineTransform::translation(10, 10),
                                   gfx::Rect{0, 0, 20, 40});
    const auto image = context->makeImage();
    // Rows count from the top: y = 40 − points.
    EXPECT_EQ(image->color(15, 25), gfx::Color::rgba(0, 1, 0));
    EXPECT_EQ(image->color(25, 25).a, 0);  // clipped
    EXPECT_EQ(image->color(5, 35).a, 0);   // outside the moved layer
}

}  // namespace
