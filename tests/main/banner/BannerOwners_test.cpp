// The owner grid: each pixel belongs to exactly one letter. A later letter takes what it shares
// with an earlier one, a letter that only grazes its pixels still claims them, everything else
// goes to the nearest letter; and cropping an image to the pixels of some letters.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "main/banner/BannerOwners.h"
#include "main/banner/BannerText.h"
#include "tests/main/banner/BannerFixture.h"

namespace tessaline::testing {
namespace {

using namespace BannerArt;

RawGlyph box(const gfx::Rect& r) {
    return {.character = "x", .ink = r, .path = gfx::Path::rect(r)};
}

// Owner of column x, row y from the top.
std::int32_t ownerAt(const std::vector<std::int32_t>& lab, int W, int x, int y) {
    return lab[static_cast<std::size_t>(y) * W + x];
}

// A 40 × 20 grid at one pixel per point, art y = 20 − row − 0.5 at a pixel's centre.
constexpr int W = 40;
constexpr int H = 20;

TEST(BannerOwners, TheLaterGlyphOwnsAnOverlap) {
    const auto lab = owners({box({4, 4, 12, 12}), box({12, 4, 12, 12})}, W, H, 1);
    ASSERT_EQ(lab.size(), std::size_t{W * H});
    struct Probe {
        int x;
        std::int32_t owner;
        const char* why;
    };
    const Probe probes[] = {
        {6, 0, "inside the first glyph only"},
        {13, 1, "in the overlap: the later glyph"},
        {15, 1, "in the overlap: the later glyph"},
        {20, 1, "inside the second glyph only"},
        {0, 0, "left of both: nearer the first"},
        {39, 1, "right of both: nearer the second"},
    };
    for (const Probe& p : probes) EXPECT_EQ(ownerAt(lab, W, p.x, 10), p.owner) << p.why;
    // Reversed order, reversed overlap.
    const auto swapped = owners({box({12, 4, 12, 12}), box({4, 4, 12, 12})}, W, H, 1);
    EXPECT_EQ(ownerAt(swapped, W, 13, 10), 1);
    EXPECT_EQ(ownerAt(swapped, W, 20, 10), 0);
}

// A sliver 0.3 pixel wide paints only faint pixels (below half coverage); they are still its.
TEST(BannerOwners, AGlyphWithOnlyFaintPixelsStillClaimsThem) {
    const std::vector<RawGlyph> glyphs = {box({4, 4, 12, 12}), box({30.2, 4, 0.3, 12})};
    const auto lab = owners(glyphs, W, H, 1);
    for (int row = 5; row <= 14; ++row) EXPECT_EQ(ownerAt(lab, W, 30, row), 1) << row;
    EXPECT_EQ(ownerAt(lab, W, 33, 10), 1) << "nearer the sliver than the box";
    EXPECT_EQ(ownerAt(lab, W, 22, 10), 0) << "nearer the box than the sliver";
}

TEST(BannerOwners, NoPixelIsLeftUnowned) {
    const text::Font font = dejaVu(22);
    const double g = 2;
    const auto glyphs = rawGlyphs("Ой, 8!", font, {8, font.descent() + 8}, 1, 0);
    ASSERT_EQ(glyphs.size(), 5u);
    const int w = 2 * 100;
    const int h = 2 * 44;
    const auto lab = owners(glyphs, w, h, g);
    std::set<std::int32_t> seen;
    for (std::int32_t o : lab) {
        ASSERT_GE(o, 0);
        ASSERT_LT(o, 5);
        seen.insert(o);
    }
    EXPECT_EQ(seen.size(), 5u) << "every letter owns pixels";
    // The middle of each letter's ink (the counter of O and 8 included) is that letter's.
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const gfx::Point c = glyphs[i].ink.center();
        const int x = static_cast<int>(c.x * g);
        const int y = static_cast<int>((h / g - c.y) * g);
        EXPECT_EQ(ownerAt(lab, w, x, y), static_cast<std::int32_t>(i)) << glyphs[i].character;
    }
}

TEST(BannerOwners, NothingDrawnLeavesEveryPixelWithoutOwner) {
    for (const auto& glyphs :
         {std::vector<RawGlyph>{}, std::vector<RawGlyph>{box({100, 100, 5, 5})}}) {
        const auto lab = owners(glyphs, W, H, 1);
        ASSERT_EQ(lab.size(), std::size_t{W * H});
        for (std::int32_t o : lab) ASSERT_EQ(o, -1);
    }
    EXPECT_TRUE(owners({box({1, 1, 2, 2})}, 0, H, 1).empty());
}

// A colour glyph (no outline) owns the pixels of its ink rectangle.
TEST(BannerOwners, AGlyphWithoutOutlineOwnsItsRectangle) {
    RawGlyph emoji{.character = "🙂", .ink = {20, 4, 10, 12}, .path = std::nullopt};
    const auto lab = owners({box({4, 4, 8, 12}), emoji}, W, H, 1);
    EXPECT_EQ(ownerAt(lab, W, 25, 10), 1);
    EXPECT_EQ(ownerAt(lab, W, 6, 10), 0);
}

class CropOwned : public ::testing::Test {
  protected:
    void SetUp() override {
        halo.lab = owners({box({4, 4, 12, 12}), box({24, 4, 12, 12})}, W, H, 1);
        halo.W = W;
        halo.H = H;
        halo.g = 1;
        halo.frame = {0, 0, W, H};
        // Opaque only where the two boxes are.
        std::vector<std::uint8_t> rgba(W * H * 4, 0);
        for (int y = 4; y < 16; ++y)
            for (int x : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31,
                          32, 33, 34, 35})
                for (int k = 0; k < 4; ++k) rgba[(y * W + x) * 4 + k] = 255;
        image = gfx::Image::fromRGBA(W, H, rgba.data(), W * 4, gfx::AlphaMode::Premultiplied);
    }
    Halo halo;
    gfx::ImageRef image;
};

TEST_F(CropOwned, KeepsOnlyTheChosenLettersPixels) {
    const auto second = cropOwned(image, halo, std::set<int>{1});
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->first->width(), 12);
    EXPECT_EQ(second->first->height(), 12);
    EXPECT_EQ(second->second, gfx::Rect(24, 4, 12, 12)) << "in art points, y up";
    EXPECT_EQ(inkedPixels(*second->first), 144);

    const auto all = cropOwned(image, halo, std::nullopt);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->second, gfx::Rect(4, 4, 32, 12));
    EXPECT_EQ(inkedPixels(*all->first), 288) << "the gap between the letters stays clear";
}

TEST_F(CropOwned, GivesNothingWithoutOwnedVisiblePixels) {
    EXPECT_FALSE(cropOwned(image, halo, std::set<int>{2}).has_value()) << "no such letter";
    EXPECT_FALSE(cropOwned(image, halo, std::set<int>{}).has_value());
    const auto small = gfx::Image::filled(W - 1, H, gfx::Color::white());
    EXPECT_FALSE(cropOwned(small, halo, std::nullopt).has_value()) << "not the halo's size";
    EXPECT_FALSE(cropOwned(nullptr, halo, std::nullopt).has_value());
    // The first letter's pixels cleared: it owns no visible pixel any more.
    std::vector<std::uint8_t> rgba = image->rgbaBytes();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < 20; ++x) rgba[(y * W + x) * 4 + 3] = 0;
    const auto half = gfx::Image::fromRGBA(W, H, rgba.data(), W * 4, gfx::AlphaMode::Premultiplied);
    EXPECT_FALSE(cropOwned(half, halo, std::set<int>{0}).has_value());
}

TEST(BannerPixels, ReadsAnImagesBytesInRGBAOrder) {
    const auto image = gfx::Image::filled(3, 2, gfx::Color::rgba(1, 0, 0, 0.5));
    const auto pixels = Pixels::of(image);
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->w, 3);
    EXPECT_EQ(pixels->h, 2);
    EXPECT_EQ(pixels->bpr, 12);
    ASSERT_EQ(pixels->data.size(), 24u);
    EXPECT_NEAR(pixels->data[0], 128, 1) << "premultiplied red";
    EXPECT_EQ(pixels->data[1], 0);
    EXPECT_NEAR(pixels->alpha(2, 1), 128, 1);
    EXPECT_FALSE(Pixels::of(nullptr).has_value());
}

}  // namespace
}  // namespace tessaline::testing
