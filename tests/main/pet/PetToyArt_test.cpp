// The toys drawn in code: which kinds have drawn art, the colour helpers, the manifest a
// drawn strip carries, the gift's first frame, and the contact sheet (a picture to look at).
#include <gtest/gtest.h>

#include "main/pet/PetToyArt.h"
#include "main/pet/PetToyManifest.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/pet/ToyFixture.h"

namespace tessaline::testing {
namespace {

using Kind = PetToyKind;

TEST_F(ToyTest, OnlyTheGiftMouseGemWheelAndBellAreDrawn) {
    for (const Kind kind : kAllToyKinds) {
        const bool drawn = kind == Kind::gift || kind == Kind::mouse || kind == Kind::gem ||
                           kind == Kind::wheel || kind == Kind::bell;
        EXPECT_EQ(PetToyArt::make(kind, 0).has_value(), drawn) << rawValue(kind);
    }
}

struct ColourCase {
    const char* what;
    std::uint32_t rgb;
    double alpha, shade;
    gfx::Color expected;
};

class ToyColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ToyColour, ScalesEachChannelAndCapsIt) {
    const ColourCase& c = GetParam();
    const gfx::Color got = PetToyArt::color(c.rgb, c.alpha, c.shade);
    EXPECT_NEAR(got.r, c.expected.r, 1e-9) << c.what;
    EXPECT_NEAR(got.g, c.expected.g, 1e-9) << c.what;
    EXPECT_NEAR(got.b, c.expected.b, 1e-9) << c.what;
    EXPECT_NEAR(got.a, c.expected.a, 1e-9) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToyColour,
    ::testing::Values(
        ColourCase{"mid grey lightened twice comes out white", 0x808080, 1, 2, gfx::Color::white()},
        ColourCase{"pure red at half alpha stays red", 0xFF0000, 0.5, 1, {1, 0, 0, 0.5}},
        ColourCase{"darkened", 0x4080C0, 1, 0.5, {0x40 / 510.0, 0x80 / 510.0, 0xC0 / 510.0, 1}}));

// The default shade leaves the colour as it is: a default of 0 would paint every wheel and
// bell black.
TEST(ToyColourDefault, TheDefaultShadeKeepsTheColour) {
    const gfx::Color gold = PetToyArt::color(0xF2C14E);
    EXPECT_NEAR(gold.r, 0xF2 / 255.0, 1e-9);
    EXPECT_NEAR(gold.g, 0xC1 / 255.0, 1e-9);
    EXPECT_NEAR(gold.b, 0x4E / 255.0, 1e-9);
    EXPECT_EQ(gold.a, 1);
}

TEST(ToyTint, NamesTheGemColoursExactly) {
    ASSERT_TRUE(PetToyArt::tint("ruby"));
    EXPECT_EQ(*PetToyArt::tint("ruby"), gfx::Color::hex(0xE0245E));
    EXPECT_EQ(*PetToyArt::tint("topaz"), gfx::Color::hex(0xFFB020));
    EXPECT_FALSE(PetToyArt::tint("Ruby"));
    EXPECT_FALSE(PetToyArt::tint("berry"));
}

TEST_F(ToyTest, ADrawnStripCarriesAManifestTheToyReads) {
    const auto gift = PetToyArt::make(Kind::gift, 1);
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->strip->width(), 640);
    EXPECT_EQ(gift->strip->height(), 46);
    const auto manifest = PetToyManifest::fromJson(base::Value(gift->manifest));
    ASSERT_TRUE(manifest.ok()) << manifest.error();
    EXPECT_TRUE(manifest->problems.empty());
    const PetToySprite& roll = manifest->sprites.at("roll");
    EXPECT_EQ(roll.frames, 16);
    EXPECT_DOUBLE_EQ(roll.anchor.y, 40.0 / 46);
    EXPECT_EQ(roll.anchorPx, (gfx::Point{20, 40}));
    EXPECT_NEAR(roll.centerPx.y, 40 - 12.1, 1e-9);
    EXPECT_DOUBLE_EQ(manifest->radiusPt, 4.2);
    EXPECT_EQ(gift->tint, gfx::Color::hex(0x2F6FD6));
}

TEST_F(ToyTest, VariantsAreCachedUnderTheirOwnKeys) {
    int calls = 0;
    const auto first = PetToyArt::make(Kind::gem, std::nullopt, [&] { return ++calls, 0.5; });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->tint, gfx::Color::hex(0x2F6BFF));  // 0.5 × 5 picks variant 2
    const auto again = PetToyArt::make(Kind::gem, 2);
    EXPECT_EQ(again->strip, first->strip);
    // Gift variant 4 draws variant 1 but keeps its own entry.
    const auto four = PetToyArt::make(Kind::gift, 4);
    const auto one = PetToyArt::make(Kind::gift, 1);
    EXPECT_EQ(four->tint, one->tint);
    EXPECT_NE(four->strip, one->strip);
}

// Frame 0 shows the box square on: the front and the top, no side. A quarter-turn later the
// left side has come round.
TEST_F(ToyTest, TheGiftsFirstFrameShowsOnlyItsFrontAndTop) {
    const auto gift = PetToyArt::make(Kind::gift, 0);
    ASSERT_TRUE(gift);
    const gfx::Image& strip = *gift->strip;
    const int row = 46 - 15;  // 15 px above the frame's bottom, inside the box
    const gfx::Color front = strip.color(14, row);
    const gfx::Color box = PetToyArt::color(0xD7263D);
    EXPECT_GT(front.r, 0.5);
    EXPECT_LT(front.g, 0.3);
    // Left of the front face (x 9) there is no side face in frame 0 ...
    EXPECT_LT(strip.pixel(7, row).a, 40);
    EXPECT_EQ(strip.color(16, row), strip.color(23, row));
    // ... while frame 4 shows one there.
    const gfx::Color side = strip.color(4 * 40 + 8, row);
    EXPECT_GT(strip.pixel(4 * 40 + 8, row).a, 200);
    EXPECT_NEAR(side.r / side.b, box.r / box.b, 0.6);
    // The top face is lit more than the front.
    const gfx::Color top = strip.color(20, 46 - 33);
    EXPECT_GT(top.r + top.g, front.r + front.g);
}

TEST_F(ToyTest, TheSheetHoldsElevenArtsOnDarkAndLightRows) {
    const gfx::ImageRef sheet = PetToyArt::sheet();
    ASSERT_TRUE(sheet);
    // Three times the widest strip (the wheel, 960) by two rows of three times the tallest (60).
    EXPECT_EQ(sheet->width(), 2880);
    EXPECT_EQ(sheet->height(), 11 * 2 * 180);
    EXPECT_EQ(sheet->color(2870, 5), gfx::Color::rgba(27 / 255.0, 30 / 255.0, 43 / 255.0));
    EXPECT_EQ(sheet->pixel(2870, 185),
              gfx::PixelRGBA8::fromColor(gfx::Color::rgba(237 / 255.0, 231 / 255.0, 246 / 255.0)));
    const auto dir = testing_support::shotsDir("pet");
    ASSERT_TRUE(gfx::writePNG(*sheet, dir / "toy-art.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
