// A film of a neon letter knocked down and coming back home, as the pet's frames drive it:
// row 1, the letter falls and lies on the bar until the watchdog sends it home fast after 3 s;
// row 2, the game nudges it along and then calls it home with a bounce. Probes check that the
// letter's home is dark while it lies on the bar and lit again once it is back, and that the
// banner is merged back into one rendering at the end.
// Sheet: build/<preset>/shots/banner/knock-film.png (time in seconds under every frame).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/Renderer.h"
#include "platform/text/TextDrawing.h"
#include "tests/main/banner/BannerFixture.h"
#include "tests/main/banner/BannerLetterFixture.h"

namespace tessaline::testing {
namespace {

constexpr double kFilmScale = 2;
constexpr double kFrame = 1.0 / 30;

struct Shot {
    double t;
    gfx::ImageRef image;
};

class BannerKnockFilmTest : public BannerLetterTest {
  protected:
    // Runs the pet's frames, 30 a second with the watchdog on each, taking a picture at each of
    // `times` (seconds from now) and calling each cue at its time.
    std::vector<Shot> film(BannerLayer& layer, const std::vector<double>& times,
                           const std::vector<std::pair<double, std::function<void()>>>& cues) {
        std::vector<Shot> shots;
        std::size_t next = 0;
        std::size_t cue = 0;
        for (double t = 0; next < times.size(); t += kFrame) {
            while (cue < cues.size() && cues[cue].first <= t + 1e-9) cues[cue++].second();
            if (times[next] <= t + 1e-9) {
                shots.push_back(
                    {times[next], layers::Renderer::renderImage(layer, kFilmScale,
                                                                {.mediaTime = base::mediaTime()})});
                ++next;
            }
            advance(kFrame);
            layer.enforce(1);
        }
        return shots;
    }
};

// Bright pixels of the tube inside a rectangle of letter space.
int litIn(const gfx::Image& image, const gfx::Rect& rect, const BannerLayer& banner) {
    int count = 0;
    const double left = banner.frame().minX();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const gfx::Point p{left + (x + 0.5) / kFilmScale,
                               (image.height() - y - 0.5) / kFilmScale};
            if (!rect.contains(p)) continue;
            const gfx::Color c = image.color(x, y);
            if (c.a > 0.8 && (c.r + c.g + c.b) / 3 > 0.7) ++count;
        }
    return count;
}

// The films one after the other, four frames to a line, each film starting on a new line.
bool writeFilm(const std::vector<std::vector<Shot>>& films, const std::string& name) {
    constexpr std::size_t kColumns = 4;
    const int w = films[0][0].image->width();
    const int h = films[0][0].image->height();
    std::size_t lines = 0;
    for (const auto& film : films) lines += (film.size() + kColumns - 1) / kColumns;
    const double cellW = w / kFilmScale + 4;
    const double cellH = h / kFilmScale + 14;
    auto sheet = gfx::BitmapContext::make(
        {cellW * kColumns + 4, cellH * static_cast<double>(lines) + 4 * films.size()}, kFilmScale);
    if (!sheet) return false;
    sheet->setFillColor(gfx::Color::hex(0x6A6F7A));
    sheet->fillRect({{0, 0}, sheet->size()});
    const auto label = text::Font::system(8, text::Weight::Medium);
    double top = sheet->size().height - 4;
    for (const auto& film : films) {
        for (std::size_t k = 0; k < film.size(); ++k) {
            const double x = 4 + cellW * static_cast<double>(k % kColumns);
            const double y = top - cellH * static_cast<double>(k / kColumns);
            const gfx::Rect at{x, y - h / kFilmScale, w / kFilmScale, h / kFilmScale};
            sheet->setFillColor(gfx::Color::hex(0x1E2030));
            sheet->fillRect(at);
            sheet->drawImage(*film[k].image, at);
            char text[16];
            std::snprintf(text, sizeof text, "%.2f s", film[k].t);
            text::drawText(*sheet, text, label, {x + 2, at.minY() - 10}, gfx::Color::white());
        }
        top -= cellH * static_cast<double>((film.size() + kColumns - 1) / kColumns) + 4;
    }
    const auto image = sheet->makeImage();
    return image && gfx::writePNG(*image, testing_support::shotsDir("banner") / name).ok();
}

TEST_F(BannerKnockFilmTest, ALetterKnockedDownLiesOnTheBarAndComesBackHome) {
    auto watched = banner("Hello", BannerStyle::neon, 0.5, {0, 120});
    ASSERT_EQ(watched->actors().size(), 5u);
    const gfx::Rect home = watched->glyphs()[2].ink;
    const std::vector<double> times{0, 0.15, 0.3, 0.45, 0.6, 1.5, 3.0, 3.1, 3.2, 3.4, 3.6};
    const auto fallen = film(*watched, times,
                             {{0.01, [&] { ASSERT_TRUE(watched->knockFall(2, -1, 1)); }}});
    ASSERT_EQ(fallen.size(), times.size());
    const int lit = litIn(*fallen[0].image, home, *watched);
    ASSERT_GT(lit, 10);
    EXPECT_LT(litIn(*fallen[4].image, home, *watched), lit / 4) << "its home dark while it lies";
    EXPECT_GT(litIn(*fallen.back().image, home, *watched), lit * 3 / 4) << "home again";
    EXPECT_TRUE(watched->patches().empty()) << "merged back by the watchdog";
    EXPECT_EQ(watched->movedCount(), 0);

    auto called = banner("Hello", BannerStyle::neon, 1, {0, 120});
    const std::vector<double> later{0, 0.3, 0.6, 1.0, 1.2, 1.5, 1.65, 1.8, 1.95, 2.1, 2.4};
    const auto nudged = film(*called, later,
                             {{0.01, [&] { ASSERT_TRUE(called->knockFall(2, 1, 1)); }},
                              {1.0, [&] { called->knockNudge(2, 1, 1); }},
                              {1.5, [&] { called->knockHome(2, 1, false); }}});
    ASSERT_EQ(nudged.size(), later.size());
    EXPECT_LT(litIn(*nudged[3].image, home, *called), lit / 4);
    EXPECT_GT(litIn(*nudged.back().image, home, *called), lit * 3 / 4);
    EXPECT_TRUE(called->patches().empty());
    ASSERT_TRUE(writeFilm({fallen, nudged}, "knock-film.png"));
}

}  // namespace
}  // namespace tessaline::testing
