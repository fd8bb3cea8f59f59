// Emote badges drawn from the bundle's symbol artwork: names match exactly, the halo's size,
// the cache keys per size and scale, and the bell's count bubble (pixel probes).
#include "main/stage/PetEmote.h"

#include <gtest/gtest.h>

#include <cmath>

#include "main/stage/PetHooks.h"
#include "tests/main/stage/StageFixture.h"

namespace tessaline::testing {
namespace {

class PetEmoteTest : public StageTest {
  protected:
    // The badges are drawn from the project's real symbol files, linked into the test's resource
    // folder. The cache is shared by the whole process, so it is emptied here and again in
    // TearDown; badges left from another test would upset the checks of its size.
    void SetUp() override {
        StageTest::SetUp();
        std::filesystem::create_directory_symlink(testing_support::sourceDir() / "Resources" /
                                                      "Symbols",
                                                  resources() / "Symbols");
        PetEmote::cache().clear();
    }
    void TearDown() override {
        PetEmote::cache().clear();
        StageTest::TearDown();
    }
    // The sizes are compared first because equal bytes alone do not prove equal pictures: 2 by 8
    // and 4 by 4 pixels take the same number of bytes.
    static bool samePixels(const gfx::Image& a, const gfx::Image& b) {
        return a.width() == b.width() && a.height() == b.height() &&
               a.rgbaBytes() == b.rgbaBytes();
    }
};

TEST_F(PetEmoteTest, EveryTableEmoteHasABadgeInItsTintWithADarkHalo) {
    ASSERT_EQ(PetEmote::names().size(), 16u);
    for (const std::string& name : PetEmote::names()) {
        const gfx::ImageRef badge = PetEmote::image(name, 10, 2);
        ASSERT_NE(badge, nullptr) << name;
        // The name comes from the table itself, so look() has an entry to dereference.
        const gfx::Color tint = PetEmote::look(name)->tint;
        bool tinted = false;
        bool halo = false;
        for (int y = 0; y < badge->height(); ++y)
            for (int x = 0; x < badge->width(); ++x) {
                const gfx::PixelRGBA8 p = badge->pixel(x, y);
                const gfx::Color c = p.toColor();
                // Only fully opaque pixels are compared with the tint, since those at the edges
                // are blended with the halo. The tolerance of 0.04 allows for rounding to 8 bits
                // and small drawing differences.
                if (p.a == 255 && std::fabs(c.r - tint.r) < 0.04 &&
                    std::fabs(c.g - tint.g) < 0.04 && std::fabs(c.b - tint.b) < 0.04)
                    tinted = true;
                // The halo is recognised as dark and partly transparent. The bounds on alpha leave
                // out nearly clear pixels, whose colour says little, and solid ones, which could
                // belong to the symbol.
                if (p.a > 20 && p.a < 250 && c.r < 0.15 && c.g < 0.15 && c.b < 0.15) halo = true;
            }
        EXPECT_TRUE(tinted) << name << ": drawn in its tint";
        EXPECT_TRUE(halo) << name << ": with a dark soft halo";
        EXPECT_EQ(badge->pixel(0, 0).a, 0) << name << ": the corner stays clear";
    }
}

// A name without a badge gives null rather than a similar one. The name shh is passed on to a
// hook, so it has no picture until that hook is set.
TEST_F(PetEmoteTest, NamesMatchExactly) {
    EXPECT_EQ(PetEmote::image("Heart", 10, 2), nullptr) << "letter case counts";
    EXPECT_EQ(PetEmote::image("hearts", 10, 2), nullptr);
    EXPECT_EQ(PetEmote::image("shh", 10, 2), nullptr) << "drawn by the characters, not here";
    PetHooks::shared().shhBadge = [](double pt, double scale) {
        // The width depends on both arguments, so the 20 pixels checked below, 10 * 2, show that
        // size and scale reach the hook unchanged.
        return gfx::Image::filled(static_cast<int>(pt * scale), 4, gfx::Color::white());
    };
    const gfx::ImageRef shh = PetEmote::image("shh", 10, 2);
    ASSERT_NE(shh, nullptr);
    EXPECT_EQ(shh->width(), 20);
    // The refused names above must leave no entries either.
    EXPECT_TRUE(PetEmote::cache().empty()) << "the characters' badges are not cached here";
}

TEST_F(PetEmoteTest, HaloSizesAndCacheKeys) {
    EXPECT_DOUBLE_EQ(PetEmote::pad(10), 3);
    EXPECT_DOUBLE_EQ(PetEmote::haloBlur(10), 2);
    EXPECT_DOUBLE_EQ(PetEmote::pad(5), 2);
    EXPECT_DOUBLE_EQ(PetEmote::haloBlur(5), 1.2);
    // The key holds the size in whole tenths of a point, so 7.25 becomes 72 and sizes closer than
    // a tenth may share one badge. The scale is part of the key because the same size needs more
    // pixels on a sharper screen.
    EXPECT_EQ(PetEmote::cacheKey("heart", 7.25, 2), "heart|72|2.0");
    EXPECT_EQ(PetEmote::cacheKey("zz", 11.1, 1.5), "zz|111|1.5");

    const gfx::ImageRef sharp = PetEmote::image("heart", 7, 2);
    const gfx::ImageRef plain = PetEmote::image("heart", 7, 1);
    ASSERT_NE(sharp, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(PetEmote::cache().size(), 2u);
    EXPECT_TRUE(PetEmote::cache().contains("heart|70|2.0"));
    EXPECT_TRUE(PetEmote::cache().contains("heart|70|1.0"));
    // Each width is a whole number of pixels, so the sharper badge need not be exactly twice as
    // wide.
    EXPECT_NEAR(sharp->width(), 2 * plain->width(), 2) << "about twice the pixels";
    // Comparing the references shows that the same image came back, not an equal one drawn again.
    EXPECT_EQ(PetEmote::image("heart", 7, 2), sharp) << "the cached badge";
}

// The part after the colon is the count. Text that is no number, or none at all, reads as 2, and
// 12 is written as 9+ so that the bubble stays small.
TEST_F(PetEmoteTest, TheBellCarriesARedBubbleWithItsCount) {
    EXPECT_EQ(PetEmote::bellText(3), "3");
    EXPECT_EQ(PetEmote::bellText(12), "9+");
    EXPECT_EQ(PetEmote::bellCount(""), 2);
    EXPECT_EQ(PetEmote::bellCount("abc"), 2);
    EXPECT_EQ(PetEmote::bellCount("12"), 12);

    const double pt = 12;
    const double scale = 2;
    const gfx::ImageRef twelve = PetEmote::image("bell:12", pt, scale);
    const gfx::ImageRef ninetyNine = PetEmote::image("bell:99", pt, scale);
    const gfx::ImageRef three = PetEmote::image("bell:3", pt, scale);
    const gfx::ImageRef bare = PetEmote::image("bell:", pt, scale);
    const gfx::ImageRef two = PetEmote::image("bell:2", pt, scale);
    const gfx::ImageRef bell = PetEmote::image("bell", pt, scale);
    ASSERT_TRUE(twelve && ninetyNine && three && bare && two && bell);
    // The counts differ but the text drawn is the same, so the pictures must match byte for byte.
    EXPECT_TRUE(samePixels(*twelve, *ninetyNine)) << "both show 9+";
    EXPECT_FALSE(samePixels(*twelve, *three));
    EXPECT_TRUE(samePixels(*bare, *two)) << "no count reads as 2";
    EXPECT_TRUE(samePixels(*PetEmote::image("bell:x1", pt, scale), *two));
    EXPECT_GT(twelve->width(), bell->width()) << "room for the bubble";
    // The key is built by the same function the cache uses, so a change to the key format cannot
    // make this check pass by accident.
    EXPECT_FALSE(PetEmote::cache().contains(PetEmote::cacheKey("bell:12", pt, scale)))
        << "count badges are drawn anew";

    // The bubble: radius r at the top-right corner; red near its top, white text inside it.
    const double r = std::max(0.42 * pt, 4.5);
    const double width = twelve->width() / scale;
    // The probe sits on the bubble's vertical middle line, at row 0.2 * 5.04 * 2, cut to 2. That
    // is inside the red rim and above the digits, which would otherwise turn the probe white.
    const gfx::Color top = twelve->color(static_cast<int>((width - r) * scale),
                                         static_cast<int>(0.2 * r * scale));
    EXPECT_GT(top.r, 0.85);
    EXPECT_LT(top.g, 0.35);
    bool whiteInside = false;
    // The scan covers the square around the bubble, 2 * 5.04 * 2 = 20 rows down from the top and
    // the matching columns at the right edge, so white elsewhere in the badge cannot count as
    // text.
    for (int y = 0; y < static_cast<int>(2 * r * scale); ++y)
        for (int x = static_cast<int>((width - 2 * r) * scale); x < twelve->width(); ++x) {
            const gfx::Color c = twelve->color(x, y);
            if (c.a > 0.95 && c.r > 0.9 && c.g > 0.9 && c.b > 0.9) whiteInside = true;
        }
    EXPECT_TRUE(whiteInside) << "the count is written in white on the bubble";
}

}  // namespace
}  // namespace tessaline::testing
