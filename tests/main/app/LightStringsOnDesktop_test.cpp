// The lamp strings hung by the running application on the simulated desktop: a MacBook screen
// with a notch and an external display, the garland, the fairy lights and the Edison bulbs
// chosen one after another, each from the packs the build ships. The strip under each menu bar
// changes where the lamps hang, the wallpaper further down stays as it was, and the garland and
// the fairy lights ring the notch while the Edison bulbs hang straight past it.
// Sheet: shots/app/light-strings-on-desktop.png, per decoration the notched screen's menu bar
// and hang, the external screen's, and the notch's neighbourhood at twice the size.
#include <algorithm>
#include <cmath>
#include <functional>

#include "main/model/BarModel.h"
#include "main/stage/PetStage.h"
#include "platform/desktop/Compositor.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/ShapeLayer.h"
#include "tests/main/app/AppFixture.h"

namespace tessaline::testing {
namespace {

class LightStringsOnDesktopTest : public AppTest {
  protected:
    // The top `height` points of screen `index` at scale 1.
    gfx::ImageRef strip(std::size_t index, double height) {
        desktop::Compositor compositor(*desktop_);
        auto screen = compositor.renderScreen(index, base::mediaTime(), 1);
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        return gfx::crop(*screen, {0, 0, screen->width(), static_cast<int>(height)});
    }
    // Pixels of the rows from y0 to y1 (from the top) and columns x0 to x1 that differ clearly.
    static int changed(const gfx::Image& a, const gfx::Image& b, int y0, int y1, int x0 = 0,
                       int x1 = 1 << 20) {
        int n = 0;
        for (int y = y0; y < std::min(y1, a.height()); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, a.width()); ++x) {
                const gfx::Color p = a.color(x, y);
                const gfx::Color q = b.color(x, y);
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.2) ++n;
            }
        return n;
    }
    // The notch and its neighbourhood at twice the size, `rows` points from the top.
    gfx::ImageRef notchCloseUp(int x0, int x1, int rows) {
        desktop::Compositor compositor(*desktop_);
        auto screen = compositor.renderScreen(0, base::mediaTime(), 2);
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        return gfx::crop(*screen, {2 * x0, 0, 2 * (x1 - x0), 2 * rows});
    }
    // The highest point of the first wire stroke in the decoration host (the host's y is up).
    static double wireTop(const layers::Layer& host) {
        double top = -1;
        std::function<bool(const layers::Layer&)> find = [&](const layers::Layer& l) {
            if (const auto* shape = dynamic_cast<const layers::ShapeLayer*>(&l)) {
                top = shape->path().boundingBox().maxY();
                return true;
            }
            for (const auto& sub : l.sublayers())
                if (find(*sub)) return true;
            return false;
        };
        find(host);
        return top;
    }
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            drain();
            advance(0.05);
        }
    }
};

TEST_F(LightStringsOnDesktopTest, EachStringHangsUnderBothMenuBarsAndTheNotchedOneIsRinged) {
    usePetAtlases();  // the build's resources, with the decoration packs it draws
    load("two-screens.json");
    AppDelegate& app = makeDelegate();
    finishLaunching();
    run(5);  // past the control panel's prewarm
    const std::size_t screens = desktop_->screenSpecs().size();
    ASSERT_EQ(screens, 2u);
    std::vector<double> heights;
    std::vector<gfx::ImageRef> bare;
    for (std::size_t i = 0; i < screens; ++i) {
        heights.push_back(desktop_->screenSpecs()[i].menuBarHeight * 2 + 20);
        bare.push_back(strip(i, heights[i]));
    }
    const desk::Screen notched = desk::screens().front();
    ASSERT_TRUE(notched.auxiliaryTopLeftArea && notched.auxiliaryTopRightArea);
    const int notchX0 = static_cast<int>(notched.auxiliaryTopLeftArea->maxX());
    const int notchX1 = static_cast<int>(notched.auxiliaryTopRightArea->minX());
    const int barH = static_cast<int>(desktop_->screenSpecs()[0].menuBarHeight);

    std::vector<gfx::ImageRef> shots;
    for (BarDecor kind : {BarDecor(BarDecor::garland), BarDecor(BarDecor::fairy),
                          BarDecor(BarDecor::edison)}) {
        SCOPED_TRACE(std::string(kind.rawValue()));
        app.model()->setDecor(kind);
        run(2);
        for (std::size_t i = 0; i < screens; ++i) {
            const gfx::ImageRef now = strip(i, heights[i]);
            ASSERT_TRUE(now);
            const int bar = static_cast<int>(desktop_->screenSpecs()[i].menuBarHeight);
            EXPECT_GT(changed(*bare[i], *now, bar, 2 * bar), 200) << "lamps hang under bar " << i;
            EXPECT_EQ(changed(*bare[i], *now, 2 * bar + 8, static_cast<int>(heights[i])), 0)
                << "the wallpaper further down is untouched";
            shots.push_back(now);
        }
        // The garland and the fairy lights ring the notch: their wire climbs beside it into
        // the menu bar, and the notch glow waits for a notification; the Edison bulbs do not.
        const PetStage* stage = app.overlays().at(0)->stage();
        ASSERT_NE(stage, nullptr);
        const layers::LayerRef& host = stage->garland();
        const bool glow = std::any_of(host->sublayers().begin(), host->sublayers().end(),
                                      [](const auto& l) { return l->name() == "notchFlash"; });
        EXPECT_EQ(glow, kind != BarDecor::edison);
        if (kind != BarDecor::edison) {
            EXPECT_GT(wireTop(*host), host->bounds().height() - barH / 2.0);
        }
        shots.push_back(notchCloseUp(notchX0 - 100, notchX1 + 100, 2 * barH + 6));
    }
    int width = 0;
    double height = 0;
    for (const auto& s : shots) {
        width = std::max(width, s->width());
        height += s->height() + 6;
    }
    auto sheet = gfx::BitmapContext::makePixels(width, static_cast<int>(height), 1,
                                                gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    ASSERT_TRUE(sheet);
    sheet->paint(gfx::Color::grey(0.2));
    double y = 0;
    for (const auto& s : shots) {
        sheet->drawImage(*s, {0, y, static_cast<double>(s->width()), static_cast<double>(s->height())});
        y += s->height() + 6;
    }
    const auto written = gfx::writePNG(*sheet->makeImage(),
                                       testing_support::shotsDir("app") / "light-strings-on-desktop.png");
    EXPECT_TRUE(written.ok()) << written.error();
}

}  // namespace
}  // namespace tessaline::testing
