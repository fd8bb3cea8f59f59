// Films of two moments that a still cannot show: the neon tube's first flicker (a stretch of
// it dies, sputters back and lights again, 4.5 s after the build) and the pixel rain's first
// wave (a rainbow bar appears 3.5 s after the build, shivers and lets go of its pixels from
// left to right). Ten frames each, top to bottom: shots/decor/neon-flicker-film.png and
// shots/decor/pixel-rain-film.png.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/Clock.h"
#include "tests/main/decor/ProceduralFixture.h"

namespace tessaline::testing {
namespace {

constexpr double kFilmScale = 2;

class ProceduralFilm : public ProceduralTest {};

// Bright pixels in one row of a picture.
int brightInRow(const gfx::Image& image, int row) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
        const auto c = image.color(x, row);
        if (c.r + c.g + c.b > 1.5) ++count;
    }
    return count;
}

int differing(const gfx::Image& a, const gfx::Image& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++count;
    return count;
}

TEST_F(ProceduralFilm, TheNeonTubesFirstFlickerDarkensAStretchAndLightsItAgain) {
    const double t0 = base::mediaTime();
    const auto host = build(BarDecor::neon, 640, 31.5, kFilmScale);
    const int row =
        static_cast<int>(std::lround((host->bounds().height() - (32 - 6)) * kFilmScale));
    std::vector<gfx::ImageRef> frames;
    std::vector<int> lit;
    for (int i = 0; i < 10; ++i) {
        frames.push_back(picture(*host, kFilmScale, t0 + 4.3 + 0.2 * i));
        lit.push_back(brightInRow(*frames.back(), row));
    }
    sheet(frames, "neon-flicker-film");
    // Before the event the whole tube is lit; during it a stretch of at least 300 points is
    // dark (600 pixels); after it the tube is lit again.
    EXPECT_GT(lit[0], 900);
    EXPECT_LT(*std::min_element(lit.begin() + 2, lit.begin() + 7), lit[0] - 500);
    EXPECT_GT(lit[9], lit[0] - 100);
}

TEST_F(ProceduralFilm, ThePixelRainsFirstWaveAppearsShiversAndFalls) {
    const double t0 = base::mediaTime();
    const auto host = build(BarDecor::pixels, 640, 31.5, kFilmScale);
    std::vector<gfx::ImageRef> frames;
    for (int i = 0; i < 10; ++i) frames.push_back(picture(*host, kFilmScale, t0 + 3.4 + 0.25 * i));
    sheet(frames, "pixel-rain-film");
    // The rainbow bar: twelve pixels 6 rows under the bar line, from 3.5 s.
    EXPECT_GT(differing(*frames[0], *frames[1]), 12 * 4 * 4);
    // Every quarter second something moves while the wave falls.
    for (int i = 1; i + 1 < 10; ++i) EXPECT_GT(differing(*frames[i], *frames[i + 1]), 0) << i;
}

}  // namespace
}  // namespace tessaline::testing
