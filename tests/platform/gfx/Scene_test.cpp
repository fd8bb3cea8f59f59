// The reference scene: every basic operation drawn once into a 200 × 48 pt context at scale 2,
// written as a PNG, read back and probed where each operation must show.
#include <gtest/gtest.h>

#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "tests/platform/gfx/GfxTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace gfx;
using gfx_test::near;
using gfx_test::rgba;

namespace {

constexpr double kH = 48;
constexpr double kScale = 2;

ImageRef drawScene() {
    auto ctx = BitmapContext::make({200, kH}, kScale);
    if (!ctx) return nullptr;
    ctx->setFillColor(Color::white());
    ctx->fillRect(ctx->bounds());

    // Filled rounded rectangle, continuous corners.
    ctx->setFillColor(Color::hex(0x2060d0));
    ctx->fill(Path::roundedRect({6, 8, 40, 32}, 10, CornerStyle::Continuous));

    // Dashed stroke: 6 on, 4 off, butt caps, along y = 24 from x = 52.
    ctx->save();
    ctx->setStrokeColor(Color::hex(0x108040));
    ctx->setLineWidth(6);
    ctx->setLineCap(LineCap::Butt);
    ctx->setLineDash(0, {6, 4});
    Path dash;
    dash.moveTo({52, 24});
    dash.lineTo({92, 24});
    ctx->stroke(dash);
    ctx->restore();

    // Linear gradient from black (left) to white (right), clipped to its rectangle.
    ctx->save();
    ctx->clip(Rect{98, 4, 30, 40});
    ctx->drawLinearGradient(Gradient::evenlySpaced({Color::black(), Color::white()}), {98, 24},
                            {128, 24});
    ctx->restore();

    // Radial gradient: yellow centre to magenta rim, not extended beyond the rim.
    ctx->drawRadialGradient(Gradient::evenlySpaced({Color::hex(0xffff00), Color::hex(0xff00ff)}),
                            {148, 24}, 0, {148, 24}, 14);

    // A circle with a shadow cast 8 pt below it.
    ctx->save();
    ctx->setShadow({{0, -8}, 2, Color::rgba(0, 0, 0, 0.8)});
    ctx->setFillColor(Color::hex(0x00c0c0));
    ctx->fill(Path::circle({182, 30}, 8));
    ctx->restore();
    return ctx->makeImage();
}

}  // namespace

TEST(Scene, EveryOperationShowsWherePainted) {
    ImageRef drawn = drawScene();
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->width(), 400);
    ASSERT_EQ(drawn->height(), 96);
    const auto file = testing_support::shotsDir("gfx") / "scene.png";
    ASSERT_TRUE(writePNG(*drawn, file));
    auto read = readPNG(file);
    ASSERT_TRUE(read) << read.error();
    const Image& img = **read;
    auto p = [&](double x, double y) { return gfx_test::at(img, x, y, kH, kScale); };
    const auto white = rgba(255, 255, 255);

    // Rounded rectangle: inside, outside, and the cut-away corner.
    EXPECT_TRUE(near(p(26, 24), rgba(0x20, 0x60, 0xd0), 1));
    EXPECT_TRUE(near(p(3, 24), white, 1));
    EXPECT_TRUE(near(p(6.6, 8.6), white, 1)) << "corner should be rounded away";
    EXPECT_TRUE(near(p(26, 39.2), rgba(0x20, 0x60, 0xd0), 1)) << "top edge is straight mid-way";

    // Dash: on at 52..58, off at 58..62, on at 62..68; nothing above the line.
    EXPECT_TRUE(near(p(55, 24), rgba(0x10, 0x80, 0x40), 1));
    EXPECT_TRUE(near(p(60, 24), white, 1)) << "dash gap";
    EXPECT_TRUE(near(p(65, 24), rgba(0x10, 0x80, 0x40), 1));
    EXPECT_TRUE(near(p(55, 28.5), white, 1));

    // Linear gradient: dark at the start, light at the end, mid-grey half way, clipped.
    EXPECT_LT(p(98.5, 24).r, 15);
    EXPECT_GT(p(127.5, 24).r, 240);
    EXPECT_NEAR(p(113, 24).r, 128, 8);
    EXPECT_TRUE(near(p(113, 46), white, 1)) << "clipped above";

    // Radial gradient: yellow centre, magenta near the rim, untouched outside.
    EXPECT_TRUE(near(p(148, 24), rgba(255, 255, 0), 6));
    const auto rim = p(148 + 13.2, 24);
    EXPECT_GT(rim.r, 240);
    EXPECT_LT(rim.g, 40);
    EXPECT_TRUE(near(p(148 + 15.5, 24), white, 1)) << "no extension beyond the end circle";

    // Shadowed circle: cyan inside, a dark shadow below it, nothing above it.
    EXPECT_TRUE(near(p(182, 30), rgba(0, 0xc0, 0xc0), 1));
    EXPECT_LT(p(182, 16).r, 120) << "shadow below the circle";
    EXPECT_TRUE(near(p(182, 44), white, 2)) << "no shadow above";
    EXPECT_TRUE(near(p(168, 14), white, 8)) << "shadow is limited to its blur";
}
