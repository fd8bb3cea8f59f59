// RGB conversions, hex text, hashing, palette sampling and the strongest-colour analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "main/model/Hash01.h"
#include "main/model/OKLab.h"
#include "main/model/Palette.h"
#include "main/model/RGB.h"
#include "tests/main/model/ColourExpect.h"

namespace tessaline {
namespace {

// Allowance for hue, saturation and value, which come out of divisions such as 5/6 and are not
// exact in binary.
constexpr double kEps = 1e-12;

// Only the low 24 bits count, so 0xAAFF8000 and 0xFF8000 give the same colour. Exact comparison
// works because the expected green is the same quotient, byte 0x80 = 128 over 255.
TEST(RGB, FromHexIgnoresTopByte) {
    const RGB orange{1, 128 / 255.0, 0};
    EXPECT_EQ(RGB::fromHex(0xFF8000), orange);
    EXPECT_EQ(RGB::fromHex(0xAAFF8000), orange);
    EXPECT_EQ(RGB::fromHex(0x000000), RGB::black);
    EXPECT_EQ(RGB::fromHex(0xFFFFFF), RGB::white);
}

// A difference of 1e-10 already makes two colours unequal, which is why blended colours are
// compared with expectNear instead.
TEST(RGB, EqualityIsExact) {
    EXPECT_NE((RGB{0.5, 0.5, 0.5}), (RGB{0.5, 0.5, 0.5000000001}));
}

// Hue is a fraction of a full turn and wraps both ways: 1.25 acts as 0.25 and -0.25 as 0.75. For
// 0.25, six sectors give 1.5, halfway from yellow to green, hence red 0.5 and green 1. With
// saturation 0 the hue has no influence.
TEST(RGB, FromHSVWrapsHue) {
    struct Case {
        double h, s, v;
        RGB expected;
    };
    const std::vector<Case> cases{
        {0.0, 1, 1, {1, 0, 0}},    {0.25, 1, 1, {0.5, 1, 0}},  {1.25, 1, 1, {0.5, 1, 0}},
        {0.75, 1, 1, {0.5, 0, 1}}, {-0.25, 1, 1, {0.5, 0, 1}}, {0.5, 0, 0.4, {0.4, 0.4, 0.4}},
        {1.0, 1, 1, {1, 0, 0}},    {5.0 / 6, 1, 1, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        expectNear(RGB::fromHSV(c.h, c.s, c.v), c.expected);
    }
}

// NaN and the infinities have no fractional part to wrap to, so they must take the same path as
// hue 0 and match it exactly.
TEST(RGB, NonFiniteHueCountsAsZero) {
    const RGB red = RGB::fromHSV(0, 1, 1);
    for (double h :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(RGB::fromHSV(h, 1, 1), red);
    }
}

// Grey and black have no hue, and black would divide by a zero maximum, so both report 0. For (1,
// 0, 0.5) the sector offset is (0 - 0.5) / 1 = -0.5, or -1/12 of a turn, which wraps to 11/12.
TEST(RGB, HSVOfColours) {
    struct Case {
        RGB c;
        double h, s, v;
    };
    const std::vector<Case> cases{
        {{0.5, 0.5, 0.5}, 0, 0, 0.5},   {{0, 0, 0}, 0, 0, 0},       {{1, 0, 1}, 5.0 / 6, 1, 1},
        {{1, 0, 0.5}, 11.0 / 12, 1, 1}, {{0, 1, 0}, 1.0 / 3, 1, 1}, {{0, 0.5, 1}, 7.0 / 12, 1, 1},
    };
    for (const Case& c : cases) {
        const HSV hsv = c.c.hsv();
        EXPECT_NEAR(hsv.h, c.h, kEps);
        EXPECT_NEAR(hsv.s, c.s, kEps);
        EXPECT_NEAR(hsv.v, c.v, kEps);
        // Only coloured rows are converted back; in the grey rows hue 0 is a convention and not a
        // measured value.
        if (c.s > 0) expectNear(RGB::fromHSV(hsv.h, hsv.s, hsv.v), c.c);
    }
}

// Amounts outside 0 to 1 return an end colour exactly, without overshoot. At 0.5 the channels are
// midpoints, such as (0.2 + 1) / 2 = 0.6.
TEST(RGB, MixClampsAmount) {
    const RGB a{0.2, 0.4, 0.6};
    const RGB b{1, 0, 0.5};
    EXPECT_EQ(a.mix(b, 2), b);
    EXPECT_EQ(a.mix(b, -1), a);
    expectNear(a.mix(b, 0.5), {0.6, 0.2, 0.55});
}

// The text is written with a leading # and upper-case digits, although fromHexString also reads
// lower case and a missing #.
TEST(RGB, HexText) {
    EXPECT_EQ(RGB::fromHex(0x4F8BFF).hex(), "#4F8BFF");
    EXPECT_EQ((RGB{0.5, 0.5, 0.5}).hex(), "#808080");  // 127.5 rounds away from zero
}

// Without clamping, 1.4 x 255 = 357 would need three hex digits, and fromHexString rejects a text
// of seven. NaN becomes 0. Reading back gives the clamped colour, not the original one.
TEST(RGB, HexClampsOutOfRangeChannelsSoTheTextReadsBack) {
    const RGB bright{1.4, -0.2, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(bright.hex(), "#FF0000");
    ASSERT_TRUE(RGB::fromHexString(bright.hex()).has_value());
    EXPECT_EQ(*RGB::fromHexString(bright.hex()), RGB::fromHex(0xFF0000));
}

// Accepts surrounding spaces and tabs, at most one #, then exactly six hex digits. Line feeds are
// not trimmed. "+FFFFF" and "0x4F8B" are six characters long and would pass a plain length check
// followed by a lenient number parser, so each character has to be a digit.
TEST(RGB, FromHexString) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> hex;
    };
    const std::vector<Case> cases{
        {"#4F8BFF", 0x4F8BFF},
        {"4f8bff", 0x4F8BFF},
        {" #0A84FF ", 0x0A84FF},
        {" \t#0A84FF \t", 0x0A84FF},
        {"#abcdef", 0xABCDEF},
        {"#0A84FF\n", std::nullopt},
        {"\n#0A84FF", std::nullopt},
        {"+FFFFF", std::nullopt},
        {"-00000", std::nullopt},
        {"##0A84FF", std::nullopt},
        {"##4F8BF", std::nullopt},
        {"#4F8BF", std::nullopt},
        {"#4F8BFF0", std::nullopt},
        {"#4G8BFF", std::nullopt},
        {"#GGGGGG", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"# 4F8BF", std::nullopt},
        {"0x4F8B", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto colour = RGB::fromHexString(c.text);
        // Stops here when only one side has a value, so the dereference below cannot touch an
        // empty result.
        ASSERT_EQ(colour.has_value(), c.hex.has_value());
        if (c.hex) {
            EXPECT_EQ(*colour, RGB::fromHex(*c.hex));
        }
    }
}

// Fixes the exact output of the hash, so a change to its arithmetic fails here. A negative
// coordinate still gives a result that is not negative.
TEST(Hash01, KnownValues) {
    struct Case {
        std::int64_t x, y, z;
        double expected;
    };
    const std::vector<Case> cases{
        {0, 0, 0, 0.0}, {1, 0, 0, 0.77617}, {1, 2, 3, 0.63787}, {-1, 5, 7, 0.0793}};
    for (const Case& c : cases) {
        EXPECT_NEAR(hash01(c.x, c.y, c.z), c.expected, 1e-12) << c.x << "," << c.y << "," << c.z;
    }
}

// Signed overflow is undefined in C++, and the smallest 64-bit integer has no positive
// counterpart, so the arithmetic must cope with both. The upper bound stays below 1.
TEST(Hash01, StaysInRangeAtExtremes) {
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    const std::int64_t small = std::numeric_limits<std::int64_t>::min();
    for (double h : {hash01(big, small, big), hash01(small, small, small), hash01(7, -9, big)}) {
        EXPECT_GE(h, 0.0);
        EXPECT_LE(h, 0.99999);
    }
    EXPECT_EQ(hash01(12, 34, 56), hash01(12, 34, 56));
}

// The palette is a closed ring. With three colours each step takes a third of a turn, so 5/6 x 3 =
// 2.5 lies halfway from the last colour back to the first. Whole turns drop out, and a non-finite
// position counts as 0.
TEST(PaletteSample, LoopsThroughThePalette) {
    const std::vector<RGB> colours{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const RGB& a = colours[0];
    const RGB& b = colours[1];
    const RGB& c = colours[2];
    struct Case {
        double t;
        RGB expected;
    };
    const std::vector<Case> cases{
        {0, a},
        {1.0 / 3, b},
        {0.5, b.mix(c, 0.5)},
        {5.0 / 6, c.mix(a, 0.5)},
        {1, a},
        {2.5, b.mix(c, 0.5)},
        {-0.25, Palette::sample(colours, 0.75)},
        {std::numeric_limits<double>::quiet_NaN(), a},
        {std::numeric_limits<double>::infinity(), a},
        {-std::numeric_limits<double>::infinity(), a},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.t);
        // The tolerance is wider because positions such as 1.0 / 3 are already rounded before
        // sampling starts.
        expectNear(Palette::sample(colours, k.t), k.expected, 1e-9);
    }
}

// An empty palette gives black instead of reading a missing element, and a single colour comes
// back exactly at any position.
TEST(PaletteSample, EmptyAndSingle) {
    EXPECT_EQ(Palette::sample({}, 0.3), RGB::black);
    const std::vector<RGB> one{{0.1, 0.2, 0.3}};
    for (double t : {-3.0, 0.0, 0.4, 0.99, 7.0}) EXPECT_EQ(Palette::sample(one, t), one[0]);
}

TEST(PaletteSample, SmoothstepBetweenNeighbours) {
    // A quarter of the way from black to white the smoothstep gives 0.15625.
    const std::vector<RGB> pair{RGB::black, RGB::white};
    // With two colours, 0.125 x 2 = 0.25 of the first step; smoothstep then gives 0.25 x 0.25 x (3
    // - 0.5) = 0.15625.
    expectNear(Palette::sample(pair, 0.125), {0.15625, 0.15625, 0.15625});
}

// 24 x 24 pixels of one RGBA colour.
std::vector<std::uint8_t> flat(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    std::vector<std::uint8_t> bytes;
    // Appends four bytes for each of the 576 pixels, so byte 0 is the red of the first pixel; the
    // threshold test relies on that.
    for (int i = 0; i < 24 * 24; ++i) bytes.insert(bytes.end(), {r, g, b, a});
    return bytes;
}

// Without any saturated pixel the result is built from the average: 65 % of it, the average
// itself, and a quarter of the way to white. For 200 that is about 0.51, 0.784 and 0.838.
TEST(PaletteStrongest, GreyGivesShadeOfAverage) {
    const double g = 200 / 255.0;
    const auto result = Palette::strongest(flat(200, 200, 200, 255));
    ASSERT_EQ(result.size(), 3u);
    expectNear(result[0], {0.65 * g, 0.65 * g, 0.65 * g});
    expectNear(result[1], {g, g, g});
    const double light = g + (1 - g) * 0.25;
    expectNear(result[2], {light, light, light});
}

TEST(PaletteStrongest, OneSaturatedColour) {
    // (200, 100, 100): s = 0.5, boosted to 0.575.
    const RGB boosted = RGB::fromHSV(0, 0.575, 200 / 255.0);
    const auto result = Palette::strongest(flat(200, 100, 100, 255));
    ASSERT_EQ(result.size(), 3u);
    expectNear(result[0], boosted);
    // A single hue still has to yield three colours, so each missing one is the previous one
    // darkened by 35 %.
    expectNear(result[1], boosted.mix(RGB::black, 0.35));
    expectNear(result[2], boosted.mix(RGB::black, 0.35).mix(RGB::black, 0.35));
    expectNear(result[2], {boosted.r * 0.4225, boosted.g * 0.4225, boosted.b * 0.4225}, 1e-9);
}

// Red comes first in the buffer but covers only 192 of 576 pixels, so blue leads by weight. The
// third colour is darkened from the last one found, red, and not from the strongest.
TEST(PaletteStrongest, TwoHuesHeavierFirst) {
    // Two thirds blue, one third red (both fully saturated).
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 24 * 24; ++i) {
        if (i % 3 == 0) {
            bytes.insert(bytes.end(), {255, 0, 0, 255});
        } else {
            bytes.insert(bytes.end(), {0, 0, 255, 255});
        }
    }
    const auto result = Palette::strongest(bytes);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0], (RGB{0, 0, 1}));
    EXPECT_EQ(result[1], (RGB{1, 0, 0}));
    expectNear(result[2], {0.65, 0, 0});
}

// Each hue covers 144 pixels. The ranking must keep tied hues in hue order, and blue, the last of
// them, falls off the end.
TEST(PaletteStrongest, EqualWeightsKeepHueOrderAndStopAtThree) {
    // Four equal hues: red, yellow, green, blue; the heaviest three in hue order win.
    std::vector<std::uint8_t> bytes;
    const std::uint8_t hues[4][3] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 24 * 24; ++i) {
        const auto& h = hues[i % 4];
        bytes.insert(bytes.end(), {h[0], h[1], h[2], 255});
    }
    const auto result = Palette::strongest(bytes);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0], (RGB{1, 0, 0}));
    EXPECT_EQ(result[1], (RGB{1, 1, 0}));
    EXPECT_EQ(result[2], (RGB{0, 1, 0}));
}

TEST(PaletteStrongest, BrightnessThresholdSeparatesDullFromHue) {
    // A pure red pixel just below 0.12 brightness is dull: the result is the average of all.
    auto dim = flat(0, 0, 0, 0);
    // 30 / 255 is about 0.118. The pixel keeps alpha 0 and is still expected to count, so alpha
    // has no say here.
    dim[0] = 30;
    const auto dull = Palette::strongest(dim);
    // The average runs over all 576 pixels, the black ones included, which makes it tiny.
    const double avg = 30 / 255.0 / 576;
    expectNear(dull[0], {avg * 0.65, 0, 0});
    expectNear(dull[1], {avg, 0, 0});
    // At 40 it weighs (0.157 + 0.4) x 1 > 0.5 and alone makes a bin.
    auto lit = flat(0, 0, 0, 0);
    lit[0] = 40;
    const auto hue = Palette::strongest(lit);
    expectNear(hue[0], {40 / 255.0, 0, 0});
}

TEST(OKLab, WorkedValues) {
    const OKLab white = OKLab::from(RGB::white);
    EXPECT_NEAR(white.L, 1, 1e-8);
    EXPECT_NEAR(white.a, 0, 1e-7);
    EXPECT_NEAR(white.b, 0, 1e-7);
    const OKLab black = OKLab::from(RGB::black);
    EXPECT_EQ(black.L, 0);
    EXPECT_EQ(black.a, 0);
    EXPECT_EQ(black.b, 0);
    // For a grey, lightness is the cube root of the linear value: 0.5 to the power 2.2 is about
    // 0.2176, and its cube root about 0.6015.
    EXPECT_NEAR(OKLab::from({0.5, 0.5, 0.5}).L, 0.6015, 5e-5);
    // A negative component counts as 0.
    const OKLab negative = OKLab::from({-0.3, 0.5, 0.2});
    const OKLab zero = OKLab::from({0, 0.5, 0.2});
    // A negative base with the exponent 2.2 gives NaN, which equals nothing, so these checks need
    // the component raised to 0 first.
    EXPECT_EQ(negative.L, zero.L);
    EXPECT_EQ(negative.a, zero.a);
    EXPECT_EQ(negative.b, zero.b);
    // Pure red of the published transform, with the plain power curve (1^2.2 = 1).
    const OKLab red = OKLab::from({1, 0, 0});
    EXPECT_NEAR(red.L, 0.627955, 1e-5);
    EXPECT_NEAR(red.a, 0.224863, 1e-5);
    EXPECT_NEAR(red.b, 0.125846, 1e-5);
}

}  // namespace
}  // namespace tessaline
