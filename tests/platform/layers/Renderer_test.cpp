// Pictures of layer trees, checked by a few pixel probes. Each scene is written as a PNG under
// the build tree's shots folder to be looked at.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/ImageIO.h"
#include "platform/layers/GradientLayer.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/layers/Renderer.h"
#include "platform/layers/ShapeLayer.h"
#include "tests/support/TestSupport.h"

namespace {

using layers::Layer;
using layers::LayerRef;

// The colour of frame i of the test strip: every frame differs in at least one channel by 60+.
gfx::Color frameColor(int i) {
    return gfx::Color::rgba((i % 2) * 0.9, ((i / 2) % 2) * 0.9, ((i / 4) % 2) * 0.9 + 0.05);
}

// An 8-frame strip, 10 × 10 pixels a frame.
gfx::ImageRef stripImage() {
    constexpr int frame = 10, frames = 8;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(frame * frames * frame * 4));
    for (int y = 0; y < frame; ++y) {
        for (int x = 0; x < frame * frames; ++x) {
            const gfx::Color c = frameColor(x / frame);
            auto* px = &rgba[static_cast<std::size_t>((y * frame * frames + x) * 4)];
            px[0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
            px[1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
            px[2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
            px[3] = 255;
        }
    }
    return gfx::Image::fromRGBA(frame * frames, frame, rgba.data(), frame * frames * 4,
                                gfx::AlphaMode::Straight);
}

void expectColor(const gfx::Image& image, int x, int y, const gfx::Color& want,
                 double tolerance = 0.03) {
    const gfx::Color got = image.color(x, y);
    EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.a, want.a, tolerance) << "at " << x << "," << y;
}

void save(const gfx::ImageRef& image, const std::string& name) {
    ASSERT_TRUE(image);
    EXPECT_TRUE(gfx::writePNG(*image, testing_support::shotsDir("layers") / name).ok());
}

class Rendering : public testing_support::ManualTimeTest {};

TEST_F(Rendering, SpriteStripShowsFrameFiveAtTimePoint55) {
    auto root = std::make_shared<Layer>();
    root->setBounds({0, 0, 40, 20});
    root->setBackgroundColor(gfx::Color::grey(0.5));
    auto sprite = std::make_shared<Layer>();
    sprite->setContents(stripImage());
    sprite->setBounds({0, 0, 20, 20});
    sprite->setPosition({10, 10});
    sprite->setContentsRect({0, 0, 1.0 / 8, 1});
    sprite->setMagnificationFilter(layers::ContentsFilter::Nearest);
    root->addSublayer(sprite);

    layers::KeyframeAnimation strip("contentsRect");
    strip.calculationMode = layers::CalculationMode::Discrete;
    for (int i = 0; i < 8; ++i) strip.values.push_back(gfx::Rect{i / 8.0, 0, 1.0 / 8, 1});
    strip.duration = 8 / 10.0;  // 10 frames a second
    strip.repeatCount = layers::kForever;
    sprite->add(strip, "strip");
    const double start = base::mediaTime();

    const struct {
        double t;
        int frame;
    } cases[] = {{0.0, 0}, {0.55, 5}, {0.05, 0}, {0.1, 1}, {0.79, 7}, {0.85, 0}, {1.35, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const auto image = layers::Renderer::renderImage(*root, 2, {start + c.t});
        ASSERT_TRUE(image);
        if (c.t == 0.55) save(image, "sprite-strip-0.55s.png");
        // Middle of the sprite, and near its corners: the whole layer shows one frame.
        expectColor(*image, 20, 20, frameColor(c.frame));
        expectColor(*image, 2, 2, frameColor(c.frame));
        expectColor(*image, 37, 37, frameColor(c.frame));
        // Beside the sprite the root's grey shows.
        expectColor(*image, 60, 20, gfx::Color::grey(0.5), 0.01);
    }
    // Without animations the model's first frame shows.
    const auto still = layers::Renderer::renderImage(*root, 2, {start + 0.55, false});
    expectColor(*still, 20, 20, frameColor(0));
}

// Shrunk smoothly, a frame of the strip shows only its own colour over its bounds, wherever
// it stands, whichever frame and size follow one another on the same layer.
TEST_F(Rendering, AShrunkSpriteFrameFillsItsBoundsWithItsOwnColour) {
    auto root = std::make_shared<Layer>();
    root->setBounds({0, 0, 40, 20});
    root->setBackgroundColor(gfx::Color::grey(0.5));
    auto sprite = std::make_shared<Layer>();
    sprite->setContents(stripImage());
    sprite->setMinificationFilter(layers::ContentsFilter::Trilinear);
    root->addSublayer(sprite);
    const struct {
        int frame;
        double size;  // points, at 1 pixel a point: the 10-pixel frame is shrunk
        gfx::Point position;
    } cases[] = {{5, 6, {10.3, 10.6}},
                 {2, 6, {10.3, 10.6}},
                 {2, 4.5, {25.75, 9.2}},
                 {7, 8, {20.5, 10.5}},
                 {5, 6, {10.3, 10.6}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        sprite->setContentsRect({c.frame / 8.0, 0, 1.0 / 8, 1});
        sprite->setBounds({0, 0, c.size, c.size});
        sprite->setPosition(c.position);
        const auto image = layers::Renderer::renderImage(*root, 1, {base::mediaTime()});
        ASSERT_TRUE(image);
        // Pixels wholly inside the sprite, rows counted from the picture's top.
        const double cx = c.position.x, cy = 20 - c.position.y, half = c.size / 2;
        const int x0 = static_cast<int>(std::ceil(cx - half)), x1 = static_cast<int>(cx + half) - 1;
        const int y0 = static_cast<int>(std::ceil(cy - half)), y1 = static_cast<int>(cy + half) - 1;
        for (int x : {x0, (x0 + x1) / 2, x1})
            for (int y : {y0, (y0 + y1) / 2, y1}) expectColor(*image, x, y, frameColor(c.frame));
        expectColor(*image, x1 + 3, (y0 + y1) / 2, gfx::Color::grey(0.5), 0.01);
        expectColor(*image, x0 - 3, (y0 + y1) / 2, gfx::Color::grey(0.5), 0.01);
        expectColor(*image, (x0 + x1) / 2, y0 - 3, gfx::Color::grey(0.5), 0.01);
    }
}

TEST_F(Rendering, DiscreteContentsAnimationStepsThroughImages) {
    auto layer = std::make_shared<Layer>();
    layer->setBounds({0, 0, 4, 4});
    const gfx::Color colors[] = {gfx::Color::rgba(1, 0, 0), gfx::Color::rgba(0, 1, 0),
                                 gfx::Color::rgba(0, 0, 1)};
    layers::KeyframeAnimation frames("contents");
    frames.calculationMode = layers::CalculationMode::Discrete;
    for (const auto& c : colors) frames.values.push_back(gfx::Image::filled(2, 2, c));
    frames.duration = 0.9;
    frames.repeatCount = layers::kForever;
    layer->setContents(std::get<gfx::ImageRef>(frames.values[0]));
    layer->add(frames, "frames");
    const double start = base::mediaTime();
    for (int i = 0; i < 3; ++i) {
        const auto image = layers::Renderer::renderImage(*layer, 1, {start + 0.3 * i + 0.1});
        expectColor(*image, 2, 2, colors[i]);
    }
}

LayerRef box(gfx::Rect frame, gfx::Color color) {
    auto l = std::make_shared<Layer>();
    l->setFrame(frame);
    l->setBackgroundColor(color);
    return l;
}

TEST_F(Rendering, SceneOfOrderOpacityClipsBordersShadowsAndMasks) {
    const gfx::Color red = gfx::Color::rgba(1, 0, 0), green = gfx::Color::rgba(0, 0.8, 0);
    const gfx::Color blue = gfx::Color::rgba(0, 0, 1), white = gfx::Color::white();
    auto root = std::make_shared<Layer>();
    root->setBounds({0, 0, 300, 60});
    root->setBackgroundColor(gfx::Color::black());

    // zPosition: green was added first but sits higher, so it covers red where they overlap.
    auto g = box({10, 10, 30, 30}, green);
    g->setZPosition(1);
    root->addSublayer(g);
    root->addSublayer(box({25, 20, 30, 30}, red));

    // Opacity multiplies down the tree: 0.5 × 0.5 of white over black.
    auto outer = box({70, 10, 30, 40}, gfx::Color::clear());
    outer->setOpacity(0.5);
    auto inner = box({0, 0, 30, 40}, white);
    inner->setOpacity(0.5);
    outer->addSublayer(inner);
    root->addSublayer(outer);

    // masksToBounds with a corner radius: a round clip of a larger child.
    auto clip = box({110, 10, 40, 40}, gfx::Color::clear());
    clip->setCornerRadius(20);
    clip->setMasksToBounds(true);
    clip->addSublayer(box({-20, -20, 80, 80}, green));
    root->addSublayer(clip);

    // A 4-point blue border around white.
    auto bordered = box({160, 10, 40, 40}, white);
    bordered->setBorderWidth(4);
    bordered->setBorderColor(blue);
    root->addSublayer(bordered);

    // A shadow falling 8 points below a white square.
    auto shadowed = box({210, 25, 30, 30}, white);
    shadowed->setShadowOpacity(1);
    shadowed->setShadowColor(gfx::Color::rgba(1, 0, 0));
    shadowed->setShadowRadius(1);
    shadowed->setShadowOffset({0, -8});
    root->addSublayer(shadowed);

    // A mask: a green square seen through a circle.
    auto masked = box({250, 10, 40, 40}, green);
    auto circle = std::make_shared<layers::ShapeLayer>();
    circle->setFrame({0, 0, 40, 40});
    circle->setPath(gfx::Path::circle({20, 20}, 20));
    masked->setMask(circle);
    root->addSublayer(masked);

    const auto image = layers::Renderer::renderImage(*root, 1, {base::mediaTime()});
    save(image, "scene.png");
    // Pixel rows count from the top: y = 60 − points.
    auto at = [&](double x, double y, gfx::Color c, double tol = 0.03) {
        expectColor(*image, static_cast<int>(x), static_cast<int>(60 - y), c, tol);
    };
    at(30, 30, green);  // overlap: green on top
    at(50, 45, red);
    at(85, 30, gfx::Color::grey(0.25), 0.02);
    at(112, 12, gfx::Color::black());  // outside the round corner
    at(130, 30, green);
    at(161, 30, blue);  // border
    at(180, 30, white);
    at(225, 20, gfx::Color::rgba(1, 0, 0), 0.2);  // shadow below the square
    at(225, 40, white);
    at(252, 12, gfx::Color::black());  // outside the circle mask
    at(270, 30, green);
}

TEST_F(Rendering, ShadowPathCastsOnlyItsShadowAndFadesWithTheLayer) {
    auto root = std::make_shared<Layer>();
    root->setBounds({0, 0, 60, 60});
    auto l = box({20, 30, 20, 20}, gfx::Color::clear());
    l->setShadowPath(gfx::Path::rect({0, 0, 20, 20}));
    l->setShadowOpacity(1);
    l->setShadowRadius(0.5);
    l->setShadowOffset({0, -25});
    l->setShadowColor(gfx::Color::rgba(0, 0, 1));
    root->addSublayer(l);
    auto image = layers::Renderer::renderImage(*root, 1, {base::mediaTime()});
    save(image, "shadow-path.png");
    expectColor(*image, 30, 60 - 15, gfx::Color::rgba(0, 0, 1), 0.1);  // the shadow, 25 below
    EXPECT_LT(image->color(30, 60 - 40).a, 0.05);                      // not the shape itself
    l->setOpacity(0.5);
    image = layers::Renderer::renderImage(*root, 1, {base::mediaTime()});
    EXPECT_NEAR(image->color(30, 60 - 15).a, 0.5, 0.06);
}

TEST_F(Rendering, GradientsAndShapes) {
    auto root = std::make_shared<Layer>();
    root->setBounds({0, 0, 100, 40});
    auto gradient = std::make_shared<layers::GradientLayer>();
    gradient->setFrame({0, 0, 50, 40});
    gradient->setColors({gfx::Color::black(), gfx::Color::white()});
    gradient->setStartPoint({0, 0.5});
    gradient->setEndPoint({1, 0.5});
    root->addSublayer(gradient);
    auto shape = std::make_shared<layers::ShapeLayer>();
    gfx::Path line;
    line.moveTo({50, 20});
    line.lineTo({100, 20});
    shape->setPath(line);
    shape->setFillColor(std::nullopt);
    shape->setStrokeColor(gfx::Color::rgba(1, 1, 0));
    shape->setLineWidth(6);
    shape->setStrokeEnd(0.5);
    root->addSublayer(shape);
    const auto image = layers::Renderer::renderImage(*root, 1, {base::mediaTime()});
    save(image, "gradient-shape.png");
    EXPECT_LT(image->color(2, 20).r, 0.1);
    EXPECT_GT(image->color(47, 20).r, 0.9);
    expectColor(*image, 60, 20, gfx::Color::rgba(1, 1, 0));  // first half stroked
    EXPECT_LT(image->color(90, 20).a, 0.05);                 // second half not
}

TEST_F(Rendering, NextFrameFollowsTheAnimations) {
    auto root = std::make_shared<Layer>();
    auto child = std::make_shared<Layer>();
    root->addSublayer(child);
    const double now = base::mediaTime();
    EXPECT_EQ(layers::Renderer::nextFrame(*root, now).time, layers::kForever);

    layers::BasicAnimation later("opacity");
    later.fromValue = 0.0;
    later.toValue = 1.0;
    later.duration = 1;
    later.beginTime = child->currentTime() + 2;
    later.preferredFrameRateRange = {8, 30, 24};
    child->add(later, "later");
    auto need = layers::Renderer::nextFrame(*root, now);
    EXPECT_NEAR(need.time, now + 2, 1e-9);
    EXPECT_TRUE(need.rate.isDefault()) << "waiting for its start, it sets no pace yet";
    need = layers::Renderer::nextFrame(*root, now + 2.5);
    EXPECT_EQ(need.time, now + 2.5);
    EXPECT_EQ(need.rate, (layers::FrameRateRange{8, 30, 24})) << "running, it sets the pace";
    EXPECT_EQ(layers::Renderer::nextFrame(*root, now + 3.5).time, layers::kForever);

    // A stopped subtree needs no frames.
    root->setSpeed(0);
    EXPECT_EQ(layers::Renderer::nextFrame(*root, now + 2.5).time, layers::kForever);
}

}  // namespace

namespace {

// A leaf that counts how often it is drawn.
class CountedLayer : public Layer {
  public:
    bool drawsContent() const override { return true; }
    void drawContent(gfx::BitmapContext& context, double) const override {
        ++draws;
        context.setFillColor(gfx::Color::rgba(0.2, 0.4, 0.9));
        context.fillRect(bounds());
    }
    mutable int draws = 0;
};

// Drawing only some areas of a tree (their union the clip): the leaves that reach none of them
// are skipped, even inside the areas' bounding box, and within the areas the picture is the
// full render's.
TEST_F(Rendering, LeavesOutsideEveryAreaDrawnAreSkipped) {
    auto root = std::make_shared<Layer>();
    root->setBounds({0, 0, 120, 40});
    root->setBackgroundColor(gfx::Color::rgba(1, 1, 1, 0.5));
    std::vector<std::shared_ptr<CountedLayer>> leaves;
    for (double x : {4.0, 50.0, 96.0}) {  // left area, between the areas, right area
        auto leaf = std::make_shared<CountedLayer>();
        leaf->setFrame({x, 12, 20, 16});
        root->addSublayer(leaf);
        leaves.push_back(leaf);
    }
    const std::vector<gfx::Rect> areas{{0, 0, 30, 40}, {90, 10, 30, 20}};
    auto full = gfx::BitmapContext::make({120, 40}, 2);
    auto part = gfx::BitmapContext::make({120, 40}, 2);
    ASSERT_TRUE(full && part);
    layers::Renderer::render(*root, *full, {.mediaTime = base::mediaTime()});
    gfx::Path region;
    for (const gfx::Rect& r : areas) region.addPath(gfx::Path::rect(r));
    part->clip(region);
    layers::Renderer::render(*root, *part, {.mediaTime = base::mediaTime(), .areas = areas});
    EXPECT_EQ(leaves[0]->draws, 2);
    EXPECT_EQ(leaves[1]->draws, 1) << "between the areas: drawn only by the full render";
    EXPECT_EQ(leaves[2]->draws, 2);
    auto fullImage = full->makeImage();
    auto partImage = part->makeImage();
    for (const auto& [x, y, inside] : std::vector<std::tuple<int, int, bool>>{
             {20, 40, true}, {200, 40, true}, {20, 70, true}, {110, 40, false}, {200, 5, false}}) {
        const gfx::Color want = inside ? fullImage->color(x, y) : gfx::Color::clear();
        expectColor(*partImage, x, y, want, 0.004);
    }
    save(partImage, "areas-drawn.png");
}

}  // namespace
