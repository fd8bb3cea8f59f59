// The strongest colours of real images, drawn through the 24 x 24 census bitmap.
#include <gtest/gtest.h>

#include <vector>

#include "main/model/Palette.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/model/ColourExpect.h"
#include "tests/support/TestSupport.h"

namespace tessaline {
namespace {

// An image of vertical bands, each `weight` parts wide.
gfx::ImageRef bands(int width, int height, const std::vector<std::pair<RGB, int>>& parts) {
    auto context = gfx::BitmapContext::makePixels(width, height);
    int total = 0;
    for (const auto& part : parts) total += part.second;
    double x = 0;
    for (const auto& [colour, weight] : parts) {
        const double w = static_cast<double>(width) * weight / total;
        context->setFillColor(colour.color());
        context->fillRect({x, 0, w, static_cast<double>(height)});
        x += w;
    }
    return context->makeImage();
}

TEST(PaletteExtract, FlatGrey) {
    const auto image = gfx::Image::filled(300, 20, gfx::Color::grey(0.5));
    const double g = image->pixel(0, 0).r / 255.0;  // 0.5 as the bitmap stores it
    ASSERT_NEAR(g, 0.5, 1.0 / 255);
    const auto colours = Palette::extract(image);
    expectNear(colours, {{0.65 * g, 0.65 * g, 0.65 * g},
                         {g, g, g},
                         {g + 0.25 * (1 - g), g + 0.25 * (1 - g), g + 0.25 * (1 - g)}});
    expectNear(colours, {{0.325, 0.325, 0.325}, {0.5, 0.5, 0.5}, {0.625, 0.625, 0.625}}, 0.003);
}

TEST(PaletteExtract, FullyTransparentReadsAsBlack) {
    const auto colours = Palette::extract(gfx::Image::filled(40, 40, gfx::Color::clear()));
    EXPECT_EQ(colours, (std::vector<RGB>{RGB::black, RGB::black, {0.25, 0.25, 0.25}}));
}

TEST(PaletteExtract, NoImageGivesNoColours) {
    EXPECT_TRUE(Palette::extract(nullptr).empty());
}

TEST(PaletteExtract, StrongerHueFirstWhateverTheShape) {
    // A wide strip, squeezed: three quarters blue, a quarter red, nothing else.
    const RGB blue{0.1, 0.2, 0.9};
    const RGB red{0.9, 0.1, 0.1};
    const auto colours = Palette::extract(bands(960, 12, {{blue, 3}, {red, 1}}));
    ASSERT_EQ(colours.size(), 3u);
    // The saturation boost moves each a little away from grey, with the same hue and value.
    EXPECT_NEAR(colours[0].hsv().h, blue.hsv().h, 0.01);
    EXPECT_NEAR(colours[0].hsv().v, blue.hsv().v, 0.01);
    EXPECT_NEAR(colours[1].hsv().h, red.hsv().h, 0.01);
    EXPECT_NEAR(colours[1].hsv().s, std::min(1.0, red.hsv().s * 1.15), 0.01);
    expectNear(colours[2], colours[1].mix(RGB::black, 0.35));
}

TEST(PaletteExtract, SampleClosesTheLoop) {
    const auto colours = Palette::extract(
        bands(240, 24, {{{0.9, 0.2, 0.2}, 1}, {{0.2, 0.9, 0.2}, 1}, {{0.2, 0.2, 0.9}, 1}}));
    ASSERT_EQ(colours.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        expectNear(Palette::sample(colours, static_cast<double>(i) / 3), colours[i]);
    }
    expectNear(Palette::sample(colours, 1.0), colours[0]);
    expectNear(Palette::sample(colours, 5.0 / 6), colours[2].mix(colours[0], 0.5));

    // A picture to look at: the source bands above, the extracted swatches below.
    auto sheet = gfx::BitmapContext::makePixels(240, 48);
    sheet->drawImage(
        *bands(240, 24, {{{0.9, 0.2, 0.2}, 1}, {{0.2, 0.9, 0.2}, 1}, {{0.2, 0.2, 0.9}, 1}}),
        {0, 24, 240, 24});
    for (std::size_t i = 0; i < 3; ++i) {
        sheet->setFillColor(colours[i].color());
        sheet->fillRect({80.0 * static_cast<double>(i), 0, 80, 24});
    }
    EXPECT_TRUE(gfx::writePNG(*sheet->makeImage(),
                              testing_support::shotsDir("model") / "palette-extract.png")
                    .ok());
}

}  // namespace
}  // namespace tessaline
