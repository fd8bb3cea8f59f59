// The five procedural decorations on the simulated desktop, hung the way the stage window
// hangs them: a click-through panel over the menu bar of a screen with a camera notch. Neon,
// cables ring the notch, the pixel rain sends pixels down beside it now and then, plasma and
// scanner run straight under it.
// Sheet: build/<preset>/shots/decor/procedural-on-desktop.png, one strip per decoration (neon,
// cables, plasma, scanner, pixels, and the cables again on a pill-shaped bar).
#include <gtest/gtest.h>

#include <cmath>

#include "main/decor/DecorPack.h"
#include "platform/base/Clock.h"
#include "platform/desk/Application.h"
#include "platform/desk/Backend.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "platform/desktop/Desktop.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/decor/ProceduralFixture.h"

namespace tessaline::testing {
namespace {

constexpr double kProceduralBarH = 37;
constexpr double kProceduralHang = 32;
constexpr double kWidth = 860;

class ProceduralOnDesktop : public ProceduralTest {
  protected:
    void SetUp() override {
        ProceduralTest::SetUp();
        desktop_ = std::make_shared<desktop::Desktop>();
        desktop::ScreenSpec screen;
        screen.frame = {0, 0, kWidth, 160};
        screen.notchWidth = 160;
        screen.menuBarHeight = kProceduralBarH;
        desktop_->setScreens({screen});
        desktop::Desktop::install(desktop_);
        screen_ = desk::screens().front();
        const double height = kProceduralBarH + kProceduralHang;
        root_ = std::make_shared<layers::Layer>();
        root_->setFrame({0, 0, kWidth, height});
        host_ = std::make_shared<layers::Layer>();
        host_->setFrame({0, 0, kWidth, height});
        root_->addSublayer(host_);
        panel_ = std::make_unique<desk::Panel>(desk::Rect{0, screen_.frame.maxY() - height, kWidth, height},
                                               desk::kStyleNonactivatingPanel);
        panel_->setLevel(26);
        panel_->setOpaque(false);
        panel_->setBackgroundColor(desk::Color::clear());
        panel_->setIgnoresMouseEvents(true);
        panel_->setRootLayer(root_);
        panel_->orderFrontRegardless();
    }
    void TearDown() override {
        panel_.reset();
        desk::installBackend(nullptr);
        desktop_.reset();
        desk::Application::shared().resetForTesting();
        ProceduralTest::TearDown();
    }

    gfx::ImageRef shot() const {
        desktop::Compositor compositor(*desktop_);
        return compositor.renderScreen(0, base::mediaTime(), 1);
    }

    // Pixels that differ clearly between two pictures in a band of rows and columns.
    static int changed(const gfx::Image& a, const gfx::Image& b, gfx::PixelRect r) {
        int count = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                const gfx::Color p = a.color(x, y), q = b.color(x, y);
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.3) ++count;
            }
        return count;
    }

    std::shared_ptr<desktop::Desktop> desktop_;
    desk::Screen screen_;
    layers::LayerRef root_, host_;
    std::unique_ptr<desk::Panel> panel_;
};

TEST_F(ProceduralOnDesktop, EachDecorationHangsUnderTheBarAndTheHuggingOnesRingTheNotch) {
    const gfx::ImageRef bare = shot();
    ASSERT_TRUE(bare);
    const double x0 = screen_.auxiliaryTopLeftArea->maxX(), x1 = screen_.auxiliaryTopRightArea->minX();
    const auto hug =
        Decor::hugSpec(BarGeometry::Range{x0, x1}, true, kProceduralBarH, kProceduralHang, screen_);
    ASSERT_TRUE(hug);
    struct Case {
        BarDecor kind;
        std::optional<double> pill;
        std::optional<bool> ringsNotch;  // pixels only slide down beside it now and then
    };
    const std::vector<Case> cases{{BarDecor::neon, std::nullopt, true},    {BarDecor::cables, std::nullopt, true},
                                  {BarDecor::plasma, std::nullopt, false}, {BarDecor::scanner, std::nullopt, false},
                                  {BarDecor::pixels, std::nullopt, std::nullopt},  {BarDecor::cables, 10.0, true}};
    std::vector<gfx::ImageRef> strips;
    const int w = bare->width();
    const gfx::PixelRect under{0, static_cast<int>(kProceduralBarH) + 1, w,
                               static_cast<int>(kProceduralHang) - 2};
    const gfx::PixelRect below{0, static_cast<int>(kProceduralBarH + kProceduralHang) + 2, w, 40};
    // Beside the notch, over the bar: only a decoration that rings the notch draws there.
    const gfx::PixelRect beside{static_cast<int>(x0) - 14, 4, 12,
                                static_cast<int>(kProceduralBarH) - 8};
    for (const Case& c : cases) {
        DecorPack::live = std::string(c.kind.rawValue());
        ASSERT_TRUE(Decor::build(c.kind, host_, kWidth, kProceduralHang + 0.5, kProceduralHang,
                                 screen_.backingScaleFactor, hug, c.pill))
            << c.kind.rawValue();
        advance(4.4);  // lit, and the first events under way
        const gfx::ImageRef running = shot();
        EXPECT_GT(changed(*bare, *running, under), 500) << c.kind.rawValue();
        EXPECT_EQ(changed(*bare, *running, below), 0) << c.kind.rawValue();
        if (c.ringsNotch) {
            EXPECT_EQ(changed(*bare, *running, beside) > 0, *c.ringsNotch) << c.kind.rawValue();
        }
        strips.push_back(gfx::crop(
            *running, {0, 0, w, static_cast<int>(kProceduralBarH + kProceduralHang) + 6}));
    }
    sheet(strips, "procedural-on-desktop");
}

}  // namespace
}  // namespace tessaline::testing
