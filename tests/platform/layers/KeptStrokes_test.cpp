// Stroked shapes kept as pictures: the renderer rasterizes a stroke that was drawn the same way
// twice in a row once, then copies it, and what it draws is, pixel for pixel, what stroking the
// shape directly draws, wherever the shape moves by whole pixels; a move by a fraction of a pixel
// or a new look is stroked directly again until it repeats.
#include <gtest/gtest.h>

#include "platform/gfx/ImageIO.h"
#include "platform/layers/KeptStrokes.h"
#include "platform/layers/Layer.h"
#include "platform/layers/Renderer.h"
#include "platform/layers/ShapeLayer.h"
#include "tests/support/TestSupport.h"

namespace {

using layers::Layer;
using layers::ShapeLayer;

constexpr double kTwineWidth = 300, kTwineHeight = 40;

// A sagging twine in three spans with a dashed thread along it, as a decoration hangs one.
std::shared_ptr<ShapeLayer> dashedTwine() {
    gfx::Path path;
    for (double x0 : {6.0, 100.0, 200.0}) {
        path.moveTo({x0, 30});
        path.quadTo({x0 + 47, 18}, {x0 + 94, 30});
    }
    auto twine = std::make_shared<ShapeLayer>();
    twine->setFrame({0, 0, kTwineWidth, kTwineHeight});
    twine->setPath(path);
    twine->setFillColor(std::nullopt);
    twine->setStrokeColor(gfx::Color::rgba(0.77, 0.64, 0.42, 0.9));
    twine->setLineWidth(0.9);
    twine->setLineJoin(gfx::LineJoin::Round);
    twine->setLineDashPattern({1.2, 0.9});
    return twine;
}

// A context over a backdrop that is not plain, so that blending shows.
std::unique_ptr<gfx::BitmapContext> backdrop(double scale) {
    auto context = gfx::BitmapContext::make({kTwineWidth, kTwineHeight}, scale);
    for (int i = 0; i < 6; ++i) {
        context->setFillColor(gfx::Color::rgba(0.1 * i, 0.5, 1 - 0.15 * i, 0.5 + 0.1 * i));
        context->fillRect({i * 50.0, 0, 50, kTwineHeight});
    }
    return context;
}

int differingPixels(const gfx::BitmapContext& a, const gfx::BitmapContext& b) {
    int count = 0;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        const std::uint8_t* p = a.data() + static_cast<std::ptrdiff_t>(y) * a.bytesPerRow();
        const std::uint8_t* q = b.data() + static_cast<std::ptrdiff_t>(y) * b.bytesPerRow();
        for (int x = 0; x < a.pixelWidth() * 4; x += 4) {
            count += std::equal(p + x, p + x + 4, q + x) ? 0 : 1;
        }
    }
    return count;
}

struct Step {
    const char* what;
    double dx;         // where the holder puts the twine, in points
    double lineWidth;  // the twine's look
    bool rasterized;   // a picture of the twine was made for this drawing
    bool copied;       // the drawing copied a kept picture
};

class KeptStrokesTest : public testing_support::ManualTimeTest {};

TEST_F(KeptStrokesTest, AStillStrokeIsCopiedWithTheSamePixelsAsStrokingIt) {
    // At 2 pixels a point a whole pixel is half a point.
    const double scale = 2;
    const Step steps[] = {
        {"seen the first time: stroked directly", 0, 0.9, false, false},
        {"seen again the same way: rasterized and copied", 0, 0.9, true, true},
        {"still: only copied", 0, 0.9, false, true},
        {"moved by one pixel: the same picture, one pixel over", 0.5, 0.9, false, true},
        {"moved by seven pixels", 3.5, 0.9, false, true},
        {"moved by a fraction of a pixel: stroked directly", 3.7, 0.9, false, false},
        {"there again: rasterized on the new grid", 3.7, 0.9, true, true},
        {"a pixel on from there", 4.2, 0.9, false, true},
        {"a new width: stroked directly", 4.2, 1.4, false, false},
        {"the new width again: rasterized", 4.2, 1.4, true, true},
        {"a width every drawing: never kept", 4.2, 1.5, false, false},
        {"", 4.2, 1.6, false, false},
    };
    auto root = std::make_shared<Layer>();
    root->setBounds({0, 0, kTwineWidth, kTwineHeight});
    auto holder = std::make_shared<Layer>();
    holder->setFrame(root->bounds());
    root->addSublayer(holder);
    auto twine = dashedTwine();
    holder->addSublayer(twine);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        holder->setPosition({kTwineWidth / 2 + step.dx, kTwineHeight / 2});
        twine->setLineWidth(step.lineWidth);
        const auto before = layers::detail::keptStrokeCounts();
        auto rendered = backdrop(scale);
        layers::Renderer::render(*root, *rendered, {.mediaTime = base::mediaTime()});
        const auto after = layers::detail::keptStrokeCounts();
        EXPECT_EQ(after.rasterized - before.rasterized, step.rasterized ? 1u : 0u);
        EXPECT_EQ(after.copied - before.copied, step.copied ? 1u : 0u);
        auto direct = backdrop(scale);
        direct->translate(step.dx, 0);
        twine->drawContent(*direct, 0);
        EXPECT_EQ(differingPixels(*rendered, *direct), 0);
        if (step.dx == 3.7 && step.rasterized) {
            EXPECT_TRUE(gfx::writePNG(*rendered->makeImage(),
                                      testing_support::shotsDir("layers") / "kept-stroke.png")
                            .ok());
        }
        advance(0.05);
    }
}

// Under a clip on whole pixels (the damage being redrawn, as the presenter snaps it) the copy
// shows the same pixels as the whole stroke there, so that a picture redrawn in parts equals one
// drawn at once.
TEST_F(KeptStrokesTest, ACopyUnderAClipMatchesTheStrokeThere) {
    const double scale = 0.846;  // a screen scaled down into a window
    auto root = std::make_shared<Layer>();
    root->setBounds({0, 0, kTwineWidth, kTwineHeight});
    auto twine = dashedTwine();
    root->addSublayer(twine);
    const gfx::Rect clip{31 / scale, 8 / scale, 102 / scale, 21 / scale};
    for (int drawing = 0; drawing < 3; ++drawing) {
        SCOPED_TRACE(drawing);
        auto rendered = backdrop(scale);
        rendered->clip(clip);
        layers::Renderer::render(*root, *rendered, {.mediaTime = base::mediaTime()});
        auto direct = backdrop(scale);
        direct->clip(clip);
        twine->drawContent(*direct, 0);
        EXPECT_EQ(differingPixels(*rendered, *direct), 0);
    }
}

// The picture reaches as far as the stroke does: a sharp zigzag's mitred points, square caps
// and a thick line lose nothing to its edges.
TEST_F(KeptStrokesTest, APictureHoldsMitredPointsAndSquareCaps) {
    gfx::Path zigzag;
    zigzag.moveTo({20, 8});
    for (int i = 1; i < 12; ++i) zigzag.lineTo({20.0 + i * 22, i % 2 ? 34.0 : 8.0});
    auto root = std::make_shared<Layer>();
    root->setBounds({0, 0, kTwineWidth, kTwineHeight});
    auto shape = std::make_shared<ShapeLayer>();
    shape->setFrame(root->bounds());
    shape->setPath(zigzag);
    shape->setFillColor(std::nullopt);
    shape->setStrokeColor(gfx::Color::rgba(0.2, 0.1, 0.5, 0.8));
    shape->setLineWidth(5);
    shape->setLineCap(gfx::LineCap::Square);
    shape->setLineJoin(gfx::LineJoin::Miter);
    shape->setMiterLimit(10);
    root->addSublayer(shape);
    const auto before = layers::detail::keptStrokeCounts();
    for (int drawing = 0; drawing < 3; ++drawing) {
        SCOPED_TRACE(drawing);
        auto rendered = backdrop(1.5);
        layers::Renderer::render(*root, *rendered, {.mediaTime = base::mediaTime()});
        auto direct = backdrop(1.5);
        shape->drawContent(*direct, 0);
        EXPECT_EQ(differingPixels(*rendered, *direct), 0);
    }
    EXPECT_EQ(layers::detail::keptStrokeCounts().copied - before.copied, 2u);
}

}  // namespace
