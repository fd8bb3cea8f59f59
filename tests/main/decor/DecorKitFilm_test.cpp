// A film of a small test decoration that uses each toolkit: a pendant swinging in the breeze
// and one rocking on its swing, a string of lamps playing a light programme, and a drawn
// lightning bolt that crackles through its painted frames. Ten moments a quarter of a second
// apart go into one sheet (left to right, then down) for a person to look at; probes check that
// the motion shows from frame to frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "main/decor/DecorBuild.h"
#include "main/decor/DecorFX.h"
#include "main/decor/DecorKit.h"
#include "main/decor/LightShow.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/Renderer.h"
#include "tests/support/TestSupport.h"

namespace tessaline {
namespace {

constexpr double kNow = 1000;
constexpr double kKitFilmScale = 1.5;
const DecorFX::RGB kGold = DecorFX::RGB::hex(0xFFC400);

// A thread of `length` points hanging from the anchor layer, a gold bob at its end.
layers::LayerRef pendant(layers::Layer& host, gfx::Point at, double length) {
    const layers::LayerRef anchor = DecorBuild::zeroLayer(at);
    host.addSublayer(anchor);
    DecorFX::paint({-8, -length - 8, 16, length + 8}, kKitFilmScale, anchor.get(),
                   [length](gfx::BitmapContext& c) {
                       DecorFX::rod(c, {0, 0}, {0, -length}, 1.5);
                       c.setFillColor(kGold.cg());
                       c.fillEllipse({-6, -length - 6, 12, 12});
                   });
    return anchor;
}

layers::LayerRef filmDecoration() {
    auto host = std::make_shared<layers::Layer>();
    host->setBounds({0, 0, 400, 90});
    host->setBackgroundColor(gfx::Color::rgba(0.08, 0.08, 0.12, 1));
    const DecorKit::Uniform fixed = [](double lo, double hi) { return lo + 0.5 * (hi - lo); };
    DecorKit::pendulum(*pendant(*host, {40, 85}, 40), 40, 28, 0, 70, kNow, fixed);
    DecorBuild::swing(*pendant(*host, {100, 85}, 28), 0, 20, 1.2, 0, 0.3, kNow, fixed);
    // The lamps hang along a wire; the programme starts with a chase (two steps a second).
    std::vector<LightShow::Lamp> lamps;
    const gfx::ImageRef glow = DecorFX::blob(DecorFX::RGB::hex(0xFF3344), 16, 3, kKitFilmScale);
    for (int i = 0; i < 10; ++i) {
        const gfx::Point at{150 + 24.0 * i, 74};
        lamps.push_back({.layer = DecorFX::spriteLayer(glow, 16, at, kKitFilmScale), .x = at.x});
        host->addSublayer(lamps.back().layer);
    }
    SeededRandom rng(21);
    LightShow::run(lamps, {LightShow::Mode::chase, LightShow::Mode::wave}, 0.1, 400, 8, rng, kNow,
                   "blink");
    // Three painted bolts, crackling at 6 frames a second.
    const layers::LayerRef bolt = DecorFX::paintStrip(
        {150, 10, 240, 46}, 3, kKitFilmScale, *host, [&rng](gfx::BitmapContext& c, int) {
            const auto points = DecorFX::boltPoints({155, 40}, {385, 40}, 14, 10, rng);
            DecorFX::drawBolt(c, points, DecorFX::RGB::hex(0x66AAFF), 1.2, kKitFilmScale);
        });
    DecorFX::crackle(*bolt, 3, 6, 0, kNow);
    return host;
}

// The mean column of the gold bob's pixels left of `limitX`, or −1 when none shows.
double bobColumn(const gfx::Image& frame, int limitX) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < limitX; ++x) {
            const auto p = frame.pixel(x, y);
            if (p.r > 200 && p.g > 150 && p.b < 60) {
                sum += x;
                ++count;
            }
        }
    return count ? sum / count : -1;
}

bool regionDiffers(const gfx::Image& a, const gfx::Image& b, gfx::PixelRect r) {
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return true;
    return false;
}

TEST(DecorKitFilm, TenMomentsOfATestDecorationShowItsMotion) {
    const layers::LayerRef host = filmDecoration();
    std::vector<gfx::ImageRef> frames;
    for (int i = 0; i < 10; ++i)
        frames.push_back(
            layers::Renderer::renderImage(*host, kKitFilmScale, {.mediaTime = kNow + 0.25 * i}));
    const int w = frames[0]->width(), h = frames[0]->height();
    auto sheet = gfx::BitmapContext::makePixels(2 * w + 6, 5 * (h + 6));
    ASSERT_TRUE(sheet);
    sheet->setFillColor(gfx::Color::white());
    sheet->fillRect(sheet->bounds());
    for (int i = 0; i < 10; ++i) {
        const double x = (i % 2) * (w + 6);
        const double y = (4 - i / 2) * (h + 6);  // y up: the first row at the top
        sheet->drawImage(*frames[i], {x, y, static_cast<double>(w), static_cast<double>(h)});
    }
    const auto path = testing_support::shotsDir("decor") / "toolkit-film.png";
    ASSERT_TRUE(gfx::writePNG(*sheet->makeImage(), path).ok()) << path;

    // The breeze pendant (left of x = 70 pt) swings across its rest position.
    double lo = 1e9, hi = -1;
    for (const auto& f : frames) {
        const double column = bobColumn(*f, static_cast<int>(70 * kKitFilmScale));
        ASSERT_GE(column, 0);
        lo = std::min(lo, column);
        hi = std::max(hi, column);
    }
    EXPECT_GT(hi - lo, 15);
    // The rocking pendant, the lamps and the bolt change between frames half a second apart.
    const gfx::PixelRect rocking{static_cast<int>(70 * kKitFilmScale), 0,
                                 static_cast<int>(60 * kKitFilmScale), h};
    const gfx::PixelRect lamps{static_cast<int>(140 * kKitFilmScale), 0,
                               static_cast<int>(250 * kKitFilmScale),
                               static_cast<int>(25 * kKitFilmScale)};
    const gfx::PixelRect bolt{
        static_cast<int>(150 * kKitFilmScale), static_cast<int>(40 * kKitFilmScale),
        static_cast<int>(240 * kKitFilmScale), static_cast<int>(40 * kKitFilmScale)};
    for (int i = 0; i + 2 < 10; i += 2) {
        EXPECT_TRUE(regionDiffers(*frames[i], *frames[i + 2], rocking)) << i;
        EXPECT_TRUE(regionDiffers(*frames[i], *frames[i + 2], lamps)) << i;
        EXPECT_TRUE(regionDiffers(*frames[i], *frames[i + 1], bolt)) << i;
    }
}

}  // namespace
}  // namespace tessaline
