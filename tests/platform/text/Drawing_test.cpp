// Drawing text into contexts: glyphs land where the line says, upright in both origins.
#include <gtest/gtest.h>

#include "platform/gfx/ImageIO.h"
#include "platform/text/TextDrawing.h"
#include "tests/support/TestSupport.h"

using namespace text;

namespace {

int inkedPixels(const gfx::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += img.pixel(x, y).a > 64 ? 1 : 0;
    return n;
}

}  // namespace

TEST(TextDrawing, MenuTextInkStaysInsideItsBounds) {
    const Font font = Font::system(13, Weight::Semibold);
    const TextLine line = TextLine::make("Файл Правка Вид 中文", font);
    auto ctx = gfx::BitmapContext::make({line.width() + 8, 24}, 2);
    ASSERT_TRUE(ctx);
    ctx->setFillColor(gfx::Color::white());
    ctx->fillRect(ctx->bounds());
    ctx->setFillColor(gfx::Color::black());
    const gfx::Point origin{4, 7};
    drawLine(*ctx, line, origin);
    gfx::ImageRef img = ctx->makeImage();
    ASSERT_TRUE(gfx::writePNG(*img, testing_support::shotsDir("text") / "menu-text.png"));

    // Ink inside the ink bounds, none outside them.
    const gfx::Rect ink = line.inkBounds().offsetBy(origin.x, origin.y);
    const int px0 = static_cast<int>(ink.minX() * 2) - 1,
              px1 = static_cast<int>(ink.maxX() * 2) + 2;
    const int py0 = static_cast<int>((24 - ink.maxY()) * 2) - 1,
              py1 = static_cast<int>((24 - ink.minY()) * 2) + 2;
    auto dark = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += img->pixel(x, y).r < 128 ? 1 : 0;
        return n;
    };
    EXPECT_GT(dark(px0, py0, px1, py1), 300);
    EXPECT_EQ(dark(0, 0, img->width(), std::max(0, py0)), 0) << "nothing above the ascent";
    EXPECT_EQ(dark(0, py1, img->width(), img->height()), 0) << "nothing below the descent";
    // The CJK part drew real shapes, not empty boxes: its area holds plenty of ink.
    const double cjkStart = origin.x + line.offsetForIndex(16);
    EXPECT_GT(dark(static_cast<int>(cjkStart * 2), py0, px1, py1), 60);
}

TEST(TextDrawing, TopLeftContextsDrawTheSameUprightText) {
    const Font font = Font::system(20);
    auto up = gfx::BitmapContext::make({60, 30}, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                       gfx::Origin::BottomLeft);
    auto down = gfx::BitmapContext::make({60, 30}, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                         gfx::Origin::TopLeft);
    // The same baseline, 8 pt above the bottom edge, expressed in each context's coordinates.
    drawText(*up, "Ag", font, {5, 8}, gfx::Color::black());
    drawText(*down, "Ag", font, {5, 22}, gfx::Color::black());
    gfx::ImageRef a = up->makeImage();
    gfx::ImageRef b = down->makeImage();
    EXPECT_GT(inkedPixels(*a, 0, 0, 60, 30), 40);
    int differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) differing += a->pixel(x, y) == b->pixel(x, y) ? 0 : 1;
    EXPECT_EQ(differing, 0);
    // Upright: the "g" descender is below the baseline (rows 22..29 from the top).
    EXPECT_GT(inkedPixels(*a, 18, 23, 40, 30), 5);
}

TEST(TextDrawing, TextFollowsTheContextState) {
    const Font font = Font::system(30, Weight::Heavy);
    auto ctx = gfx::BitmapContext::make({60, 40}, 1);
    ctx->setShadow({{0, -6}, 0, gfx::Color::rgba(1, 0, 0, 1)});
    drawText(*ctx, "I", font, {10, 12}, gfx::Color::rgba(0, 0, 1, 1));
    gfx::ImageRef img = ctx->makeImage();
    ASSERT_TRUE(gfx::writePNG(*img, testing_support::shotsDir("text") / "shadowed.png"));
    // The stem of the I is blue; 6 pt below its foot the shadow shows red.
    const gfx::Rect stem = TextLine::make("I", font).inkBounds().offsetBy(10, 12);
    const int x = static_cast<int>(stem.midX());
    EXPECT_EQ(img->pixel(x, static_cast<int>(40 - stem.midY())).b, 255);
    EXPECT_EQ(img->pixel(x, static_cast<int>(40 - stem.minY() + 3)).r, 255);
}
