// The duo characters' art drawn in code: the spinning wheel's and the jingle bell's strips (their
// sizes and manifests, the bell's roll and glints) and the "shh" and "tongue" badges (their cache
// keys and canvases); with a sheet of the badges to look at.
#include <gtest/gtest.h>

#include "main/pet/PetFaceBadge.h"
#include "main/pet/PetToyArt.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/pet/ToyFixture.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

// Both keys must be present, since each lookup is followed straight on. The result refers into
// art's own manifest, so art has to outlive it.
const base::Dict& roll(const PetToyArt::Art& art) {
    return *art.manifest.find("sprites")->dict()->find("roll")->dict();
}

// Copies the array under key into doubles, so that a point can be compared with a plain vector in
// one check. The key must exist and hold nothing but numbers.
std::vector<double> numbers(const base::Dict& sprite, std::string_view key) {
    std::vector<double> out;
    for (const base::Value& v : *sprite.find(key)->array()) out.push_back(*v.asNumber());
    return out;
}

TEST_F(ToyTest, TheWheelAndBellStripsHaveTheirSizesAndPoints) {
    struct Case {
        const char* what;
        std::optional<PetToyArt::Art> art;
        int width, height;
        std::vector<double> anchorPx, centerPx;
    };
    // The widths are 16 square frames: 16 × 60 = 960 and 16 × 34 = 544. The points count down from
    // the top: the bell's centre at 19 is 34 - 19 = 15 up from the bottom, as the roll test has
    // it, and its anchor at 29 is 5 up, the lowest point of a ball of radius 10.
    const Case cases[] = {
        {"the wheel", PetToyArt::wheel(), 960, 60, {30, 56}, {30, 29}},
        {"the bell", PetToyArt::bell(), 544, 34, {17, 29}, {17, 19}},
    };
    for (const Case& c : cases) {
        // An assertion, because the next lines dereference the optional; a missing strip ends the
        // whole test here.
        ASSERT_TRUE(c.art) << c.what;
        EXPECT_EQ(c.art->strip->width(), c.width) << c.what;
        EXPECT_EQ(c.art->strip->height(), c.height) << c.what;
        EXPECT_EQ(numbers(roll(*c.art), "anchor_px"), c.anchorPx) << c.what;
        EXPECT_EQ(numbers(roll(*c.art), "center_px"), c.centerPx) << c.what;
    }
}

// The bell's strip read back as pixels (top-left origin).
class BellPixels {
  public:
    BellPixels() : art_(*PetToyArt::bell()) {
        // At scale 1 a strip pixel lands on one context pixel. Premultiplied colour makes an empty
        // pixel read as 0 in all channels, so it cannot pass for white.
        g_ = gfx::BitmapContext::makePixels(544, 34, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                            gfx::Origin::TopLeft);
        g_->drawImage(*art_.strip, {{0, 0}, {544, 34}});
    }
    // Frame n's pixel at (x, y) of the frame, y up from its bottom edge.
    gfx::PixelRGBA8 at(int n, double x, double y) const {
        // Fractions are cut off and y is turned over: frame 4 at (30.1, 15) reads column 34 × 4 +
        // 30 = 166, row 33 - 15 = 18. x must stay in 0 to below 34, or the pixel comes from a
        // neighbouring frame.
        return g_->pixel(34 * n + static_cast<int>(x), 33 - static_cast<int>(y));
    }

  private:
    PetToyArt::Art art_;
    std::unique_ptr<gfx::BitmapContext> g_;
};

TEST_F(ToyTest, TheBellRollsClockwiseWithItsLoopOnTheRightInFrame4) {
    const BellPixels bell;
    // The loop's ring: 11.2 from the ball's centre (17, 15), outside the ball (radius 10).
    const double ringRight = 17 + 11.2 + 2.4, ringTop = 15 + 11.2 + 2.4;
    // The ring's outer edge is at 30.6, so the sample lies half a pixel inside it. Above 128
    // leaves room for a softened edge, while the 0 below demands that nothing was drawn.
    EXPECT_GT(bell.at(4, ringRight - 0.5, 15).a, 128) << "frame 4: the loop on the right";
    EXPECT_EQ(bell.at(4, 17, ringTop - 0.5).a, 0) << "frame 4: nothing on top";
    EXPECT_GT(bell.at(0, 17, ringTop - 0.5).a, 128) << "frame 0: the loop on top";
    EXPECT_EQ(bell.at(0, ringRight - 0.5, 15).a, 0) << "frame 0: nothing on the right";
}

// The sample stays at (22.8, 20.8) in all 16 frames, so the glint keeps its place while the ball
// turns. Frames 0, 1, 4, 5, 8, 9, 12 and 13 show it.
TEST_F(ToyTest, TheBellGlintsOnlyOnTheFirstTwoFramesOfEveryFour) {
    const BellPixels bell;
    // The glint's centre: C + (0.58 R, 0.58 R).
    for (int n = 0; n < 16; ++n) {
        const gfx::PixelRGBA8 p = bell.at(n, 17 + 5.8, 15 + 5.8);
        const bool white = p.r > 235 && p.g > 225 && p.b > 205;
        EXPECT_EQ(white, n % 4 < 2) << "frame " << n << ": " << int(p.r) << "," << int(p.g)
                                    << "," << int(p.b);
    }
}

class FaceBadgeTest : public ::testing::Test {};

// The tenths are cut off, not rounded: 18.09 gives 180, where rounding would give 181 and a second
// drawing.
TEST_F(FaceBadgeTest, KeysShareATenthOfAPointAndNameTheScale) {
    struct Case {
        const char* what;
        bool tongue;
        double pt, scale;
        std::optional<std::string> key;
    };
    const Case cases[] = {
        {"tongue at 18.04", true, 18.04, 2, "t|180|2.0"},
        {"tongue at 18.09 shares it", true, 18.09, 2, "t|180|2.0"},
        {"18.1 is the next tenth", true, 18.1, 2, "t|181|2.0"},
        {"shh at scale 1.5", false, 9, 1.5, "s|90|1.5"},
        {"a non-finite point size gives no badge", true, std::nan(""), 2, std::nullopt},
        {"an infinite point size gives no badge", true, INFINITY, 2, std::nullopt},
        {"a huge point size gives no badge", false, 1e300, 2, std::nullopt},
        {"a zero scale gives no badge", false, 18, 0, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PetFaceBadge::key(c.tongue, c.pt, c.scale), c.key) << c.what;
}

TEST_F(FaceBadgeTest, OneDrawingPerTenthOfAPointAndScale) {
    const gfx::ImageRef first = PetFaceBadge::tongue(18.04, 2);
    ASSERT_TRUE(first);
    EXPECT_EQ(PetFaceBadge::tongue(18.09, 2), first) << "the same tenth: the cached image";
    EXPECT_NE(PetFaceBadge::tongue(18.1, 2), first) << "a new tenth draws anew";
    const gfx::ImageRef single = PetFaceBadge::tongue(18.04, 1);
    ASSERT_TRUE(single);
    // The canvas width is in points, so it is multiplied by the scale and rounded up to whole
    // pixels.
    EXPECT_EQ(first->width(), static_cast<int>(std::ceil(2 * PetFaceBadge::canvasWidth(18.04))));
    EXPECT_LT(single->width(), first->width()) << "scale 1 and 2: two bitmaps";
    EXPECT_FALSE(PetFaceBadge::shh(std::nan(""), 2));
    EXPECT_NEAR(PetFaceBadge::canvasWidth(5), 10.2, 1e-12) << "the margin is at least 2";
}

TEST_F(FaceBadgeTest, TheBadgesToLookAt) {
    auto sheet = gfx::BitmapContext::make({520, 180}, 1);
    sheet->paint(gfx::Color::rgba(0.93, 0.93, 0.95, 1));
    double x = 10;
    for (double pt : {12.0, 18.0, 36.0}) {
        for (bool tongue : {false, true}) {
            gfx::ImageRef badge = tongue ? PetFaceBadge::tongue(pt, 2) : PetFaceBadge::shh(pt, 2);
            ASSERT_TRUE(badge);
            // The badges are drawn at scale 2, so half their pixels are points. The sheet shows
            // them at 2 × w by 2 × h, one badge pixel to one sheet pixel, lined up on the edge y =
            // 170.
            const double w = badge->width() / 2.0, h = badge->height() / 2.0;
            sheet->drawImage(*badge, {{x, 170 - 2 * h}, {2 * w, 2 * h}});
            x += 2 * w + 10;
        }
    }
    EXPECT_TRUE(gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("pet") / "face_badges.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
