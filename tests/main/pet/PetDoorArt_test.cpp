// The door art: which boxes are drawn, the key text, the cache's limit, the saucer's empty
// frame, the canvas and anchor of each style, the mirrored leaf, the easing functions, pixel
// probes of the pictures, and the contact sheets: shots/pet/door-art.png (the developer sheet at
// scale 1), door-art-close.png (every style at frames 0, 6 and 12, plain then festive, at scale
// 3) and door-art-1x.png (the same at scale 1, as small as on a menu bar), pictures to look at.
#include <gtest/gtest.h>

#include "main/pet/PetDoorArt.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Style = PetDoorStyle;

// The door sizes of a pet of reference size on a 24 pt bar.
std::vector<std::pair<Style, gfx::Size>> doorSizesOnABar() {
    return {{Style::portal, {14, 23}}, {Style::door, {15, 23}},    {Style::garage, {40, 23}},
            {Style::sack, {18, 20}},   {Style::burrow, {32, 10}},  {Style::egg, {16, 21}},
            {Style::crack, {34, 9}},   {Style::chimney, {13, 21}}, {Style::hatch, {21, 21}}};
}

class PetDoorArtTest : public ::testing::Test {
  protected:
    // The cache is static, so it is emptied before each test for the counts to start at 0, and
    // again afterwards so that no picture is left for later tests.
    void SetUp() override { PetDoorArt::resetForTesting(); }
    void TearDown() override { PetDoorArt::resetForTesting(); }

    static std::vector<std::pair<Style, gfx::Size>> barSizes() { return doorSizesOnABar(); }
    static double alpha(const gfx::Image& image, int x, int y) { return image.color(x, y).a; }
    // The share of opaque pixels of an image.
    static double coverage(const gfx::Image& image) {
        // Counts the pixels of more than half alpha. The cast makes the division a real one;
        // between integers it would give 0 for an image that is not fully covered.
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y).a > 128;
        return static_cast<double>(n) / (image.width() * image.height());
    }
};

TEST_F(PetDoorArtTest, ABoxOfTwoPointsOrLessIsNotDrawnNorCached) {
    // The limit holds for either side on its own, and 2 itself is refused while 2.5 is drawn. The
    // count of 0 shows that a refused box leaves no empty entry in the cache.
    EXPECT_FALSE(PetDoorArt::art(Style::door, 0, {2, 30}, false, false, 2));
    EXPECT_FALSE(PetDoorArt::art(Style::door, 0, {30, 2}, false, false, 2));
    EXPECT_EQ(PetDoorArt::cacheSize(), 0u);
    const auto frame = PetDoorArt::art(Style::door, 0, {2.5, 30}, false, false, 2);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->image);
    EXPECT_EQ(PetDoorArt::cacheSize(), 1u);
}

TEST_F(PetDoorArtTest, TheKeyNamesEveryInput) {
    // Inputs that draw different pictures must give different texts, or one door would be shown
    // with the other's cached picture. Whole numbers keep one decimal, so 20 is written 20.0. The
    // two flags are the hinge on the right, then festive.
    EXPECT_EQ(PetDoorArt::key(Style::door, 0, {20, 30}, false, false, 2),
              "door|0|20.0x30.0|false|false|2.0");
    EXPECT_EQ(PetDoorArt::key(Style::portal, 17, {12.5, 23}, true, true, 1),
              "portal|17|12.5x23.0|true|true|1.0");
    EXPECT_EQ(doorArtKey(StagePet::DoorStyle::hatch, 3, {0.1, 21}, false, true, 1.5),
              "hatch|3|0.1x21.0|false|true|1.5")
        << "the stage writes the same text";
}

TEST_F(PetDoorArtTest, AtTheLimitTheCacheIsFlushedWhole) {
    // The widths 3, 4, 5 and so on each make a new key, so the cache grows by one a round until it
    // holds 240.
    for (int i = 0; static_cast<int>(PetDoorArt::cacheSize()) < 240; ++i)
        ASSERT_TRUE(PetDoorArt::art(Style::saucer, 0, {3.0 + i, 4}, false, false, 1));
    const auto first = PetDoorArt::art(Style::saucer, 0, {3, 4}, false, false, 1);
    EXPECT_EQ(PetDoorArt::cacheSize(), 240u) << "a cached frame is returned as it is";
    // The limit is checked before a frame is added. 240 is not over it, so this frame makes 241;
    // the next one finds 241, empties the cache and is then the only entry.
    ASSERT_TRUE(PetDoorArt::art(Style::door, 0, {20, 30}, false, false, 1));
    EXPECT_EQ(PetDoorArt::cacheSize(), 241u) << "at 240 a new frame is simply added";
    ASSERT_TRUE(PetDoorArt::art(Style::door, 1, {20, 30}, false, false, 1));
    EXPECT_EQ(PetDoorArt::cacheSize(), 1u) << "beyond 240 the cache is emptied first";
    const auto again = PetDoorArt::art(Style::saucer, 0, {3, 4}, false, false, 1);
    ASSERT_TRUE(first && again);
    EXPECT_NE(first->image, again->image) << "drawn anew";
}

TEST_F(PetDoorArtTest, TheSaucerIsATransparentFrameAroundItsBox) {
    const auto frame = PetDoorArt::art(Style::saucer, 12, {60, 4}, false, false, 1.5);
    ASSERT_TRUE(frame);
    // The box has 1 pt around it on each side, which makes 60 + 2 by 4 + 2 pt.
    EXPECT_EQ(frame->image->width(), 93) << "ceil(62 × 1.5)";
    EXPECT_EQ(frame->image->height(), 9) << "ceil(6 × 1.5)";
    EXPECT_EQ(coverage(*frame->image), 0);
    // coverage passes over pixels of alpha 128 or less, so this probe in the middle of the 93 × 9
    // picture looks for a faint tint there.
    EXPECT_EQ(alpha(*frame->image, 46, 4), 0);
    EXPECT_DOUBLE_EQ(frame->anchor.x, 0.5);
    EXPECT_DOUBLE_EQ(frame->anchor.y, 1 / frame->size.height) << "1 pt above the lower edge";
    EXPECT_EQ(frame->lift, 0);
}

TEST_F(PetDoorArtTest, EachStyleSitsOnItsBaseLineAndThePortalOnItsMiddle) {
    struct Case {
        Style style;
        gfx::Size size;
        gfx::Size points;  // the canvas: the box and its margins
        double below;      // the margin under the box
        double lift;
    };
    // The portal is anchored at the middle of its box: the lift is 23 / 2 = 11.5, the canvas is 23
    // + 16 = 39 high, and the anchor is (11.5 + 8) / 39 = 0.5. The door stands on its base line:
    // with lift 0 and a canvas 33 high the anchor is 4 / 33.
    const Case cases[] = {
        {Style::portal, {14, 23}, {14 + 2 * 12, 23 + 2 * 8}, 8, 11.5},
        {Style::door, {15, 23}, {15 + 2 * 8, 23 + 4 + 6}, 4, 0},
        {Style::garage, {40, 23}, {40 + 2 * 9, 23 + 2 + 8}, 2, 0},
        {Style::crack, {34, 9}, {34 + 2 * 13, 9 + 2 + 14}, 2, 0},
        {Style::hatch, {21, 21}, {21 + 2 * 6, 21 + 6 + 5}, 6, 0},
    };
    for (const auto& c : cases) {
        const auto frame = PetDoorArt::art(c.style, 0, c.size, false, false, 2);
        ASSERT_TRUE(frame);
        const std::string name = PetDoorArt::key(c.style, 0, c.size, false, false, 2);
        EXPECT_EQ(frame->size, c.points) << name;
        EXPECT_EQ(frame->image->width(), static_cast<int>(2 * c.points.width)) << name;
        EXPECT_EQ(frame->lift, c.lift) << name;
        EXPECT_DOUBLE_EQ(frame->anchor.x, 0.5) << name << ": the margins are even";
        EXPECT_DOUBLE_EQ(frame->anchor.y, (c.lift + c.below) / c.points.height) << name;
    }
}

TEST_F(PetDoorArtTest, TheHingeOnTheRightMirrorsTheLeaf) {
    const auto left = PetDoorArt::art(Style::door, 6, {15, 23}, false, false, 2);
    const auto right = PetDoorArt::art(Style::door, 6, {15, 23}, true, false, 2);
    ASSERT_TRUE(left && right);
    const gfx::Image& a = *left->image;
    const gfx::Image& b = *right->image;
    ASSERT_EQ(a.width(), b.width());
    double mirrored = 0;
    double straight = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const gfx::Color p = a.color(x, y);
            const gfx::Color m = b.color(a.width() - 1 - x, y);
            const gfx::Color s = b.color(x, y);
            mirrored += std::fabs(p.r - m.r) + std::fabs(p.g - m.g) + std::fabs(p.b - m.b);
            straight += std::fabs(p.r - s.r) + std::fabs(p.g - s.g) + std::fabs(p.b - s.b);
        }
    }
    // Both sums take in three colour channels and are averaged per pixel. The second check is
    // needed because a symmetric picture would pass the first one even with the leaf left
    // unmirrored.
    const double n = a.width() * a.height();
    EXPECT_LT(mirrored / n, 0.01) << "the picture is its mirror image";
    EXPECT_GT(straight / n, 0.05) << "half open, the two leaves differ";
}

TEST_F(PetDoorArtTest, TheEasingsAndTheStep) {
    // The step of 0.8 is longer than the 0.5 left, so it ends on the target; 0.5 + 0.2 stays short
    // of 1, so that step is taken in full.
    EXPECT_EQ(PetDoorState::toward(0.5, 0, 0.8), 0) << "never past the target";
    EXPECT_DOUBLE_EQ(PetDoorState::toward(0.5, 1, 0.2), 0.7);
    EXPECT_EQ(petSmooth(-1), 0);
    EXPECT_EQ(petSmooth(std::nan("")), 0);
    EXPECT_EQ(petSmooth(2), 1);
    EXPECT_DOUBLE_EQ(petSmooth(0.5), 0.5);
    EXPECT_EQ(petBackOut(1), 1);
    EXPECT_EQ(petBackOut(-0.5), 0);
    EXPECT_EQ(petBackOut(0), 0);
    EXPECT_NEAR(petBackOut(0.59), 1.09, 0.01) << "it overshoots";
}

// Probes at points of the door box (points from its lower-left corner, y up).
TEST_F(PetDoorArtTest, ThePicturesShowWhatTheyShouldWhereTheyShould) {
    struct Case {
        const char* sentence;
        Style style;
        int frame;
        gfx::Point at;
        double r, g, b;  // the colour expected there, within 0.2 per component
    };
    const gfx::Size box{20, 30};
    const Case cases[] = {
        {"the shut door's round window glows amber", Style::door, 0, {11.2, 21.4}, 1, 0.82, 0.48},
        {"the open door shows a lamp-lit room", Style::door, 12, {10, 3}, 1, 0.85, 0.6},
        {"the shut garage door is steel", Style::garage, 0, {10, 10}, 0.7, 0.75, 0.8},
        {"the chimney's bricks are red", Style::chimney, 0, {8, 4}, 0.6, 0.25, 0.17},
        {"the egg's shell is cream", Style::egg, 0, {10, 5}, 0.93, 0.87, 0.74},
    };
    for (const auto& c : cases) {
        const auto frame = PetDoorArt::art(c.style, c.frame, box, false, false, 2);
        ASSERT_TRUE(frame) << c.sentence;
        // ox and oy are the margins left of and below the box. The door's canvas is 36 × 40 pt
        // with the anchor at (0.5, 0.1), so ox = 18 - 10 = 8 and oy = 4. Its first probe lands at
        // px 2 × 19.2, cut to 38, and py 2 × (40 - 4 - 21.4), cut to 29. y is turned over because
        // pixel rows count from the top.
        const double ox = frame->anchor.x * frame->size.width - box.width / 2;
        const double oy = frame->anchor.y * frame->size.height - frame->lift;
        const int px = static_cast<int>(2 * (ox + c.at.x));
        const int py = static_cast<int>(2 * (frame->size.height - oy - c.at.y));
        const gfx::Color got = frame->image->color(px, py);
        EXPECT_NEAR(got.a, 1, 0.05) << c.sentence;
        EXPECT_NEAR(got.r, c.r, 0.2) << c.sentence;
        EXPECT_NEAR(got.g, c.g, 0.2) << c.sentence;
        EXPECT_NEAR(got.b, c.b, 0.2) << c.sentence;
    }
}

// Every style at frames 0, 6 and 12, plain then festive, on a dark and a light band.
gfx::ImageRef closeUp(double scale, std::size_t from = 0, std::size_t count = 9) {
    constexpr double cellW = 64;
    constexpr double cellH = 50;
    auto sizes = doorSizesOnABar();
    // The braces build a new vector before the assignment, so sizes can be cut down from its own
    // elements. The end is held to the list's length, but from must not lie beyond it.
    sizes = {sizes.begin() + from, sizes.begin() + std::min(sizes.size(), from + count)};
    auto ctx =
        gfx::BitmapContext::make({6 * cellW, 2 * cellH * static_cast<double>(sizes.size())}, scale);
    for (std::size_t r = 0; r < sizes.size(); ++r) {
        // A style takes two rows, one for each band: style 1 on the light band starts at (2 × 1 +
        // 1) × 50 = 150. Along a row i % 3 gives the frames 0, 6 and 12 twice, the second time
        // festive.
        for (int band = 0; band < 2; ++band) {
            const double y = (2.0 * static_cast<double>(r) + band) * cellH;
            ctx->setFillColor(PetDoorArt::rgb(band == 0 ? 0x1B1E2B : 0xEDE7F6));
            ctx->fillRect({0, y, 6 * cellW, cellH});
            for (int i = 0; i < 6; ++i) {
                const auto& [style, size] = sizes[r];
                const auto f = PetDoorArt::art(style, 6 * (i % 3), size, false, i >= 3, scale);
                if (!f) continue;
                const double x = (i + 0.5) * cellW - f->anchor.x * f->size.width;
                // Puts the lower edge of the box 8 pt above the band's edge whatever the margins
                // are. The door's canvas starts at 8 - 4 = 4, the portal's at 8 + 11.5 - 19.5 = 0.
                const double base = y + 8 + f->lift - f->anchor.y * f->size.height;
                ctx->drawImage(*f->image, {x, base, f->size.width, f->size.height});
            }
        }
    }
    return ctx->makeImage();
}

TEST_F(PetDoorArtTest, TheContactSheetShowsEveryStylePlainAndFestive) {
    const auto sheet = PetDoorArt::sheet(doorSizesOnABar(), 1);
    ASSERT_TRUE(sheet);
    // 9 styles × plain and festive × a dark and a light band; the longest row is the portal's
    // 19 frames.
    double cellH = 0;
    double cellW = 0;
    // One cell size serves the whole sheet, so it takes the largest height and the largest width,
    // which may come from different styles.
    for (const auto& [style, size] : doorSizesOnABar()) {
        const auto f = PetDoorArt::art(style, 0, size, false, false, 1);
        cellH = std::max(cellH, f->size.height);
        cellW = std::max(cellW, f->size.width);
    }
    EXPECT_EQ(sheet->height(), static_cast<int>(std::ceil(36 * cellH)));
    EXPECT_EQ(sheet->width(), static_cast<int>(std::ceil(19 * cellW)));
    const auto dir = testing_support::shotsDir("pet");
    ASSERT_TRUE(gfx::writePNG(*sheet, dir / "door-art.png").ok());
    ASSERT_TRUE(gfx::writePNG(*closeUp(3), dir / "door-art-close.png").ok());
    ASSERT_TRUE(gfx::writePNG(*closeUp(1), dir / "door-art-1x.png").ok());
    EXPECT_NE(PetDoorArt::sheet({}, 2), nullptr) << "an empty sheet is one blank cell";
}

}  // namespace
}  // namespace tessaline::testing
