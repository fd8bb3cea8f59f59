// How the banner's text fits its zone: the starting size from the bar height, shrinking to 9
// points, the "…" cut, meme's room for its outline, and the pixel style's block size.
#include <gtest/gtest.h>

#include <string>

#include "main/banner/BannerFit.h"
#include "main/banner/BannerStyles.h"
#include "main/banner/BannerText.h"
#include "tests/main/banner/BannerFixture.h"

namespace tessaline::testing {
namespace {

using namespace BannerArt;

struct StyleSizeRow {
    const char* sentence;
    BannerStyle style;
    double barHeight;
    double size;
};

TEST(BannerFit, TheStyleStartsAtBarHeightTimesItsFactorRounded) {
    const StyleSizeRow rows[] = {
        {"a bar 24 high starts neon at 16 (15.84 rounded)", BannerStyle::neon, 24, 16},
        {"a bar 37 high starts neon at 24 (24.42)", BannerStyle::neon, 37, 24},
        {"rainbow on 24 starts at 15 (14.88)", BannerStyle::rainbow, 24, 15},
        {"hand on 24 starts at 16 (15.6)", BannerStyle::hand, 24, 16},
        {"chrome on 25 starts at 14 (14.0)", BannerStyle::chrome, 25, 14},
        {"meme on 37 starts at 24 (24.42)", BannerStyle::meme, 37, 24},
    };
    // The two neon rows pin both the factor and the rounding: 15.84 / 24 = 0.66, and 37 × 0.66 =
    // 24.42. Cutting down would give 15 for the first and rounding up 25 for the second.
    for (const StyleSizeRow& row : rows)
        EXPECT_DOUBLE_EQ(startSize(row.style, row.barHeight), row.size) << row.sentence;
}

TEST(BannerFit, AShortTextKeepsItsStartingSizeInAWideZone) {
    const Fit f = fit(BannerStyle::neon, "Hi", 24, 300, 2);
    EXPECT_EQ(f.shown, "Hi");
    EXPECT_DOUBLE_EQ(f.font.size(), 16);
    EXPECT_EQ(f.font.postScriptName(), BannerStyles::fontNames(BannerStyle::neon).front());
    EXPECT_DOUBLE_EQ(f.kern, 0);
    EXPECT_DOUBLE_EQ(f.magnification, 1);
}

TEST(BannerFit, AWideTextShrinksUntilItFitsTheZoneLessEightPointsEachSide) {
    const std::string text = "Tessaline on the bar";
    const double zone = 150;
    const Fit f = fit(BannerStyle::neon, text, 37, zone, 2);
    EXPECT_EQ(f.shown, text) << "no cut needed";
    EXPECT_LT(f.font.size(), 24);
    EXPECT_GT(f.font.size(), 9);
    // The limit is 150 − 2 × 8 = 134 points. The check after it needs the size to be below the
    // starting 24, because at the starting size one point more might fit as well.
    EXPECT_LE(attributed(text, f.font).width(), zone - 16);
    EXPECT_GT(attributed(text, f.font.withSize(f.font.size() + 1)).width(), zone - 16)
        << "one point larger would not fit";
}

TEST(BannerFit, ALongTextInANarrowZoneShrinksToNineThenIsCutWithAnEllipsis) {
    const Fit f = fit(BannerStyle::chrome, "A banner far too long for this zone", 24, 90, 2);
    EXPECT_DOUBLE_EQ(f.font.size(), 9);
    // The ellipsis is three bytes in UTF-8, so four bytes mean that some text is left before it.
    // Stopping here on a shorter string also keeps size() − 4 below from wrapping round to a huge
    // index.
    ASSERT_GE(f.shown.size(), 4u);
    EXPECT_EQ(f.shown.substr(f.shown.size() - 3), "…");
    EXPECT_NE(f.shown[f.shown.size() - 4], ' ') << "no blank before the ellipsis: " << f.shown;
    EXPECT_LE(attributed(f.shown, f.font).width(), 90 - 16) << f.shown;
    EXPECT_EQ(std::string("A banner far too long for this zone").rfind(
                  f.shown.substr(0, f.shown.size() - 3), 0),
              0u)
        << "the start of the text is kept: " << f.shown;
}

TEST(BannerFit, TheEllipsisNeverLeavesLessThanOneCharacter) {
    // A zone of 31 leaves 31 − 16 = 15 points for the text. Ж takes two bytes in UTF-8, so the cut
    // expected below must count characters: a cut by bytes could leave half a letter.
    const Fit one = fit(BannerStyle::neon, "Ж", 24, 31, 2);
    EXPECT_EQ(one.shown, "Ж") << "a letter that fits needs no ellipsis";
    const Fit wide = fit(BannerStyle::neon, "ЖЖЖЖЖЖЖЖ", 24, 31, 2);
    EXPECT_EQ(wide.shown, "Ж…");
}

TEST(BannerFit, MemeWidensWordGapsAndKeepsRoomForItsOutline) {
    const Fit f = fit(BannerStyle::meme, "HI THERE", 24, 300, 2);
    // The outline is 0.11 of the type size, at least 1, taken twice. At 16 points that is 1.76 × 2
    // = 3.52 and the kern is 1.28 + 3.52 = 4.8; at 9 points 0.99 is raised to 1 and the stroke is
    // 2.
    const double s = std::max(f.font.size() * 0.11, 1.0) * 2;
    EXPECT_DOUBLE_EQ(f.stroke, s);
    EXPECT_DOUBLE_EQ(f.kern, f.font.size() * 0.08 + s);
    EXPECT_LE(ink(f.shown, f.font, f.kern).height() + s, 24 - 4) << "ink and outline fit the bar";
}

struct BlockRow {
    const char* sentence;
    double barHeight;
    double size;
};

TEST(BannerFit, PixelStyleWithoutItsGridFontUsesTenOrEightPointsInBlocksOfTwo) {
    const BlockRow rows[] = {
        {"a bar of 29 points takes size 10", 29, 10},
        {"a bar of 37 points takes size 10", 37, 10},
        {"a bar of 28 points takes size 8", 28, 8},
        {"a bar of 24 points takes size 8", 24, 8},
    };
    for (const BlockRow& row : rows) {
        // The font is passed at 12 points, yet the expected size of 10 or 8 follows from the bar
        // height; the rows at 29 and 28 stand on either side of the switch.
        const PixelBlock block = pixelBlock(dejaVu(12), row.barHeight, 2);
        EXPECT_DOUBLE_EQ(block.size, row.size) << row.sentence;
        EXPECT_DOUBLE_EQ(block.block, 2) << row.sentence;
        EXPECT_DOUBLE_EQ(block.floor, 2) << row.sentence;
    }
}

TEST(BannerFit, ThePixelFontStandsInWholeDevicePixelsAndLeavesThreePointsAboveAndBelow) {
    for (const double bar : {24.0, 30.0, 37.0}) {
        const text::Font font = BannerStyles::font(BannerStyle::pixel, 10, "H");
        const auto grid = BannerStyles::pixelGrid(font);
        ASSERT_TRUE(grid) << "the shipped pixel font has a grid";
        const PixelBlock block = pixelBlock(font, bar, 2);
        EXPECT_DOUBLE_EQ(block.size, *grid);
        EXPECT_DOUBLE_EQ(block.step, 0.5);
        // At scale 2 a device pixel is half a point, hence the step of 0.5. A block of 1.5 is 3
        // device pixels and passes; 1.3 would be 2.6 and fail.
        EXPECT_DOUBLE_EQ(block.block * 2, std::round(block.block * 2)) << "whole device pixels";
        const double hH = std::max(ink("H", font.withSize(block.size)).height(), 3.0);
        // A bar of 24 leaves 24 − 6 = 18 points for the H. A block of 1 is accepted even when the
        // H is taller than that.
        EXPECT_TRUE(hH * block.block <= bar - 6 || block.block == 1) << "bar " << bar;
    }
}

TEST(BannerFit, PixelBlocksShrinkByDevicePixelsBeforeTheTextIsCut) {
    const Fit roomy = fit(BannerStyle::pixel, "PIXEL", 37, 400, 2);
    const Fit tight = fit(BannerStyle::pixel, "PIXEL", 37, 50, 2);
    EXPECT_LT(tight.magnification, roomy.magnification);
    EXPECT_GE(tight.magnification, 1);
    EXPECT_DOUBLE_EQ(tight.font.size(), roomy.font.size()) << "the type keeps its grid size";
}

}  // namespace
}  // namespace tessaline::testing
