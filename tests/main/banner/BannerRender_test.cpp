// The banner's raster primitive: bitmap size, fill, outline (with holes stroked thinner or not
// at all), glow with a crisp face on top, hard pixels without antialiasing, and the halo's
// subset drawing, which matches a whole rendering when it keeps every glyph.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/banner/BannerRender.h"
#include "main/banner/BannerText.h"
#include "tests/main/banner/BannerFixture.h"

namespace tessaline::testing {
namespace {

using namespace BannerArt;
using gfx::Color;

const Color kRed = Color::rgba(1, 0, 0);
const Color kBlue = Color::rgba(0, 0, 1);

// Pixel column of an art x, row of an art y, for an image at `scale` pixels per point.
int col(double x, double scale) { return static_cast<int>(std::floor(x * scale)); }
int row(const gfx::Image& image, double y, double scale) {
    return image.height() - 1 - static_cast<int>(std::floor(y * scale));
}

TEST(BannerRender, BitmapIsTheTypographicBoxPlusPadAtTheScale) {
    const text::Font font = dejaVu(20);
    const text::TextLine line = attributed("Hi", font);
    for (double scale : {1.0, 2.0}) {
        const auto image = render("Hi", font, scale, {.fill = kRed, .pad = 8});
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), static_cast<int>(std::ceil(line.width() + 16) * scale));
        EXPECT_EQ(image->height(),
                  static_cast<int>(std::ceil(line.ascent() + line.descent() + 16) * scale));
        const PixelSize size = bitmapSize("Hi", font, scale, 8, 0);
        EXPECT_EQ(size.width, image->width());
        EXPECT_EQ(size.height, image->height());
    }
    EXPECT_EQ(render("", font, 1, {.pad = 0}), nullptr) << "nothing to draw in: no bitmap";
}

// H's left stem starts at the pad; the baseline is at descent + pad.
TEST(BannerRender, FillDrawsTheLettersAtTheBaselineOrigin) {
    const text::Font font = dejaVu(40, true);
    const double scale = 2;
    const auto image = render("H", font, scale, {.fill = kRed, .pad = 8});
    ASSERT_TRUE(image);
    const gfx::Rect h = ink("H", font).offsetBy(8, font.descent() + 8);
    const gfx::Color inside =
        image->color(col(h.minX() + 2, scale), row(*image, h.minY() + 5, scale));
    EXPECT_NEAR(inside.r, 1, 0.01);
    EXPECT_NEAR(inside.a, 1, 0.01);
    EXPECT_EQ(alphaAt(*image, col(h.minX() - 2, scale), row(*image, h.midY(), scale)), 0);
    EXPECT_EQ(alphaAt(*image, col(h.midX(), scale), row(*image, h.minY() - 2, scale)), 0);
}

// With a fill, the outline is stroked twice as wide under the fill: one stroke width shows
// outside the letter, in the stroke colour.
TEST(BannerRender, StrokeUnderAFillShowsOneWidthOutside) {
    const text::Font font = dejaVu(40, true);
    const double scale = 2;
    const auto image =
        render("I", font, scale, {.fill = kRed, .stroke = Stroke{.color = kBlue, .width = 3}});
    ASSERT_TRUE(image);
    const gfx::Rect i = ink("I", font).offsetBy(8, font.descent() + 8);
    const int y = row(*image, i.midY(), scale);
    const Color outside = image->color(col(i.minX() - 1.5, scale), y);
    EXPECT_NEAR(outside.b, 1, 0.01);
    EXPECT_NEAR(outside.a, 1, 0.01);
    const Color face = image->color(col(i.midX(), scale), y);
    EXPECT_NEAR(face.r, 1, 0.01);
    EXPECT_NEAR(face.b, 0, 0.01);
    EXPECT_EQ(alphaAt(*image, col(i.minX() - 4, scale), y), 0);
}

// Stroked without a fill: holes 1 strokes every contour alike, 0.4 strokes the counters thinner,
// 0 leaves them bare; the outer outline is the same in all three.
TEST(BannerRender, HolesAreStrokedAtTheirShareOfTheWidth) {
    const text::Font font = dejaVu(60, true);
    const auto inked = [&](double holes) {
        const auto image =
            render("O8", font, 2, {.stroke = Stroke{.color = kBlue, .width = 2}, .holes = holes});
        return image ? inkedPixels(*image, 127) : -1;
    };
    const int all = inked(1);
    const int thinner = inked(0.4);
    const int bare = inked(0);
    EXPECT_GT(all, thinner);
    EXPECT_GT(thinner, bare);
    EXPECT_GT(bare, 0);
    // The counters of O and 8 together run about as long as their outer outlines: at 0.4 of
    // the width they add roughly 0.4 of what they add at the full width.
    EXPECT_NEAR(static_cast<double>(thinner - bare) / (all - bare), 0.4, 0.12);
}

// Glow and stroke without fill: the glow spreads beyond the outline, and a crisp face in the
// stroke colour is drawn over it.
TEST(BannerRender, GlowEndsWithACrispFaceInTheForeground) {
    const text::Font font = dejaVu(40, true);
    const double scale = 2;
    const auto image = render("I", font, scale,
                              {.stroke = Stroke{.color = kBlue, .width = 1},
                               .holes = 1,
                               .glow = Glow{.color = kRed, .radius = 6}});
    ASSERT_TRUE(image);
    const gfx::Rect i = ink("I", font).offsetBy(8, font.descent() + 8);
    const int y = row(*image, i.midY(), scale);
    const Color face = image->color(col(i.midX(), scale), y);
    EXPECT_NEAR(face.b, 1, 0.01) << "filled in the stroke colour";
    EXPECT_NEAR(face.a, 1, 0.01);
    const Color halo = image->color(col(i.minX() - 3, scale), y);
    EXPECT_GT(halo.a, 0.05) << "the glow reaches past the outline";
    EXPECT_GT(halo.r, halo.b) << "in the glow colour";
    // Without the glow nothing reaches that far.
    const auto plain =
        render("I", font, scale, {.stroke = Stroke{.color = kBlue, .width = 1}, .holes = 1});
    EXPECT_EQ(alphaAt(*plain, col(i.minX() - 3, scale), y), 0);
}

TEST(BannerRender, WithoutAntialiasingPixelsAreHard) {
    const text::Font font = dejaVu(10);
    const auto hard = render("Ой!", font, 1, {.fill = kRed, .antialias = false});
    const auto soft = render("Ой!", font, 1, {.fill = kRed});
    ASSERT_TRUE(hard && soft);
    const auto partial = [](const gfx::Image& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const auto a = image.pixel(x, y).a;
                n += a != 0 && a != 255;
            }
        return n;
    };
    EXPECT_EQ(partial(*hard), 0);
    EXPECT_GT(partial(*soft), 10);
    EXPECT_GT(inkedPixels(*hard), 20);
}

TEST(BannerRender, SubsetOfEveryGlyphMatchesTheWholeRendering) {
    const text::Font font = dejaVu(24);
    const Glow glow{.color = kRed, .radius = 4};
    const auto whole = render("Ab c", font, 2, {.fill = kBlue, .pad = 12, .glow = glow});
    const auto subset = renderSubset("Ab c", font, 2, 12, 0, {{.fill = kBlue, .glow = glow}}, {});
    ASSERT_TRUE(whole);
    ASSERT_EQ(subset.size(), 1u);
    ASSERT_EQ(subset[0]->width(), whole->width());
    ASSERT_EQ(subset[0]->height(), whole->height());
    EXPECT_EQ(subset[0]->rgbaBytes(), whole->rgbaBytes());
}

// Skipping a glyph clears its place; keeping one alone clears the others. Glyphs are counted
// as the raw glyphs are: the space is not one.
TEST(BannerRender, SubsetLeavesOutOrKeepsOneGlyph) {
    const text::Font font = dejaVu(24);
    const double scale = 2;
    const std::vector<HaloPlane> planes = {{.fill = kBlue, .glow = {.color = kRed, .radius = 1}},
                                           {.fill = kRed, .glow = {.color = kRed, .radius = 1}}};
    const auto glyphs = rawGlyphs("Ab c", font, {8, font.descent() + 8}, 1, 0);
    ASSERT_EQ(glyphs.size(), 3u);
    // Inked pixels well inside a glyph's ink box, out of reach of its neighbours' glow.
    const auto at = [&](const gfx::ImageRef& image, const RawGlyph& g) {
        const gfx::Rect inner = g.ink.insetBy(2, 2);
        int n = 0;
        for (double x = inner.minX(); x < inner.maxX(); x += 0.5)
            for (double y = inner.minY(); y < inner.maxY(); y += 0.5)
                n += alphaAt(*image, col(x, scale), row(*image, y, scale)) > 0;
        return n;
    };
    const auto withoutB = renderSubset("Ab c", font, scale, 8, 0, planes, {.skip = 1});
    ASSERT_EQ(withoutB.size(), 2u) << "one image per plane";
    for (const auto& image : withoutB) {
        EXPECT_GT(at(image, glyphs[0]), 0);
        EXPECT_EQ(at(image, glyphs[1]), 0);
        EXPECT_GT(at(image, glyphs[2]), 0);
    }
    const auto onlyC = renderSubset("Ab c", font, scale, 8, 0, planes, {.only = 2});
    EXPECT_EQ(at(onlyC[0], glyphs[0]), 0);
    EXPECT_EQ(at(onlyC[0], glyphs[1]), 0);
    EXPECT_GT(at(onlyC[0], glyphs[2]), 0);
    const auto none = renderSubset("Ab c", font, scale, 8, 0, planes, {.skip = 2, .only = 2});
    EXPECT_EQ(inkedPixels(*none[1]), 0);
}

}  // namespace
}  // namespace tessaline::testing
