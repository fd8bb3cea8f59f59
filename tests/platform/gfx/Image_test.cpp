// Images: construction, pixel access, crop, scale, thumbnail and blur.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Image.h"
#include "tests/platform/gfx/GfxTestSupport.h"

using namespace gfx;
using gfx_test::near;
using gfx_test::rgba;

TEST(Image, FromRGBAConvertsAlphaModes) {
    const std::uint8_t px[4] = {200, 100, 50, 128};
    auto straight = Image::fromRGBA(1, 1, px, 4, AlphaMode::Straight);
    auto premul = Image::fromRGBA(1, 1, px, 4, AlphaMode::Premultiplied);
    auto opaque = Image::fromRGBA(1, 1, px, 4, AlphaMode::Ignored);
    EXPECT_TRUE(near(straight->pixel(0, 0), rgba(100, 50, 25, 128), 0));
    // Premultiplied input cannot exceed alpha: clamp instead of keeping an invalid pixel.
    EXPECT_TRUE(near(premul->pixel(0, 0), rgba(128, 100, 50, 128), 0));
    EXPECT_TRUE(near(opaque->pixel(0, 0), rgba(200, 100, 50, 255), 0));
    const Color c = straight->color(0, 0);
    EXPECT_NEAR(c.r, 200 / 255.0, 0.01);
    EXPECT_NEAR(c.a, 128 / 255.0, 1e-9);
    // Memory order is Cairo's: B, G, R, A bytes.
    EXPECT_EQ(straight->data()[0], 25);
    EXPECT_EQ(straight->data()[2], 100);
}

TEST(Image, FactoriesRejectBadInput) {
    std::vector<std::uint8_t> small(8);
    EXPECT_FALSE(Image::make(2, 2, small, 8));  // too few bytes for two rows
    EXPECT_FALSE(Image::make(2, 1, small, 4));  // row shorter than width × 4
    EXPECT_FALSE(Image::make(0, 1, small, 8));
    EXPECT_FALSE(Image::fromRGBA(1, 1, nullptr, 4, AlphaMode::Straight));
    EXPECT_FALSE(Image::filled(-1, 3, Color::black()));
    auto img = Image::filled(2, 2, Color::black());
    EXPECT_EQ(img->pixel(5, 5), PixelRGBA8{});  // outside reads clear
}

TEST(Image, CropClipsToTheImage) {
    auto ctx = BitmapContext::make({10, 10}, 1, PixelFormat::RGBA8Premultiplied, Origin::TopLeft);
    ctx->setFillColor(Color::rgba(1, 0, 0));
    ctx->fillRect({6, 6, 4, 4});
    ImageRef img = ctx->makeImage();
    ImageRef part = crop(*img, {6, 6, 10, 10});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->width(), 4);
    EXPECT_EQ(part->height(), 4);
    EXPECT_TRUE(near(part->pixel(0, 0), rgba(255, 0, 0), 0));
    EXPECT_FALSE(crop(*img, {20, 20, 5, 5}));
    EXPECT_FALSE(crop(*img, {0, 0, 0, 5}));
}

TEST(Image, ScaleNearestKeepsHardEdgesAndThumbnailKeepsAspect) {
    std::vector<std::uint8_t> bytes = {255, 0, 0, 255, 0, 0, 255, 255};
    ImageRef two = Image::fromRGBA(2, 1, bytes.data(), 8, AlphaMode::Straight);
    ImageRef wide = scale(*two, 8, 2, Interpolation::None);
    ASSERT_TRUE(wide);
    EXPECT_TRUE(near(wide->pixel(3, 1), rgba(255, 0, 0), 0));
    EXPECT_TRUE(near(wide->pixel(4, 1), rgba(0, 0, 255), 0));
    ImageRef big = Image::filled(1000, 250, Color::white());
    ImageRef t = thumbnail(*big, 360);
    EXPECT_EQ(t->width(), 360);
    EXPECT_EQ(t->height(), 90);
    EXPECT_TRUE(near(t->pixel(180, 45), rgba(255, 255, 255), 1));
    ImageRef same = thumbnail(*two, 360);  // never enlarged
    EXPECT_EQ(same->width(), 2);
}

TEST(Image, BlurMatchesAGaussianProfile) {
    // A white dot on clear: the blurred profile must fall off like exp(-d² / 2σ²).
    const int n = 61;
    const double sigma = 5;
    auto ctx = BitmapContext::make({double(n), double(n)}, 1, PixelFormat::RGBA8Premultiplied,
                                   Origin::TopLeft);
    ctx->setAntialias(false);
    ctx->setFillColor(Color::white());
    ctx->fillRect({28, 28, 5, 5});
    ImageRef blurred = gaussianBlur(*ctx->makeImage(), sigma);
    const double centre = blurred->pixel(30, 30).a;
    ASSERT_GT(centre, 10);
    const double atSigma = blurred->pixel(30 + 5, 30).a / centre;
    const double atTwoSigma = blurred->pixel(30 + 10, 30).a / centre;
    // A 5-px square blurred by σ = 5: expected ratios (computed from the exact convolution).
    EXPECT_NEAR(atSigma, 0.63, 0.06);
    EXPECT_NEAR(atTwoSigma, 0.16, 0.05);
    EXPECT_EQ(blurred->pixel(0, 0).a, 0);
    // Mass is kept (premultiplied channels blur alike).
    double total = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) total += blurred->pixel(x, y).a;
    EXPECT_NEAR(total / 255.0, 25.0, 1.5);
    EXPECT_EQ(blurred->pixel(30, 30).r, blurred->pixel(30, 30).a);
}

TEST(Image, BlurOfAStepCrossesHalfAtTheEdge) {
    // Tall enough that the middle row is far from the clear top and bottom edges.
    auto ctx = BitmapContext::make({40, 40}, 1, PixelFormat::RGBA8Premultiplied, Origin::TopLeft);
    ctx->paint(Color::black());
    ctx->setFillColor(Color::white());
    ctx->fillRect({20, 0, 20, 40});
    std::vector<std::uint8_t> px(ctx->data(), ctx->data() + ctx->bytesPerRow() * 40);
    blurARGB32(px.data(), 40, 40, ctx->bytesPerRow(), 3);
    auto red = [&](int x) {
        return px[static_cast<std::size_t>(20 * ctx->bytesPerRow() + x * 4 + 2)];
    };
    EXPECT_NEAR((red(19) + red(20)) / 2.0, 128, 6);
    EXPECT_LT(red(13), 12);   // 2σ before the edge: about 2%
    EXPECT_GT(red(26), 243);  // 2σ after
}

// Shrinking a picture far (30000 pixels to one, further than the sampler goes in one go) keeps
// its colour, along either axis and at every quality.
TEST(Image, ScaleShrinksAnyDistance) {
    const ImageRef row = Image::filled(30000, 3, Color::rgba(0, 0, 1));
    const ImageRef column = Image::filled(2, 30000, Color::rgba(0, 0, 1));
    ASSERT_TRUE(row && column);
    for (const ImageRef& picture : {row, column}) {
        for (Interpolation q : {Interpolation::None, Interpolation::Low, Interpolation::Medium,
                                Interpolation::High}) {
            const ImageRef one = scale(*picture, 1, 1, q);
            ASSERT_TRUE(one);
            EXPECT_TRUE(near(one->pixel(0, 0), rgba(0, 0, 255), 1))
                << picture->width() << " × " << picture->height() << ", quality " << int(q);
        }
    }
}
