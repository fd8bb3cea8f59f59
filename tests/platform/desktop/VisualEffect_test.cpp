// The visual-effect backdrop: the compositor blurs and tints what lies behind a window under
// the view's rounded rectangle, and leaves everything outside it alone. The scene is a window
// split black | white at x = 400, with a transparent window above it holding the backdrop.
#include <cmath>
#include <memory>

#include "platform/desk/VisualEffectView.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "platform/gfx/ImageIO.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace {

using desk::Rect;

class VisualEffectTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // A small screen keeps the pictures cheap.
        desktop::Scenario scenario;
        scenario.screens.push_back(
            {.number = 1, .name = "Small", .frame = {0, 0, 800, 600}, .menuBarHeight = 24, .scale = 1});
        install(scenario);
        // Below: black left of x = 400, white right of it.
        below_ = std::make_unique<desk::Window>(Rect{200, 300, 400, 200});
        auto root = std::make_shared<layers::Layer>();
        root->setFrame({0, 0, 400, 200});
        root->setBackgroundColor(gfx::Color::white());
        auto black = std::make_shared<layers::Layer>();
        black->setFrame({0, 0, 200, 200});
        black->setBackgroundColor(gfx::Color::black());
        root->addSublayer(black);
        below_->setRootLayer(root);
        below_->orderFront();
        // Above: transparent, with the backdrop in the middle of the top half.
        above_ = std::make_unique<desk::Window>(Rect{200, 300, 400, 200});
        above_->setOpaque(false);
        above_->setBackgroundColor(gfx::Color::clear());
        above_->setLevel(desk::level::kFloating);
        auto top = std::make_shared<layers::Layer>();
        top->setFrame({0, 0, 400, 200});
        effect_ = std::make_shared<desk::VisualEffectView>();
        effect_->setFrame({100, 100, 200, 80});
        effect_->setCornerRadius(20);
        top->addSublayer(effect_);
        above_->setRootLayer(top);
        above_->orderFront();
    }
    void TearDown() override {
        above_.reset();
        below_.reset();
        DesktopTest::TearDown();
    }
    gfx::ImageRef shoot(const std::string& name) {
        desktop::Compositor compositor(*desktop_);
        auto image = compositor.renderScreen(0, base::mediaTime(), 1);
        EXPECT_NE(image, nullptr);
        auto dir = testing_support::shotsDir("desktop");
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(gfx::writePNG(*image, dir / (name + ".png")).ok());
        return image;
    }
    // A pixel by global point (scale 1).
    gfx::Color at(const gfx::ImageRef& image, double x, double y) const {
        const Rect screen = desktop_->screenSpecs().at(0).frame;
        return image->color(static_cast<int>(x - screen.minX()),
                            static_cast<int>(screen.maxY() - y));
    }

    std::unique_ptr<desk::Window> below_;
    std::unique_ptr<desk::Window> above_;
    std::shared_ptr<desk::VisualEffectView> effect_;
};

TEST_F(VisualEffectTest, TheBackdropBlursTheEdgeBehindItAndTintsItByMaterial) {
    effect_->setMaterial(desk::VisualEffectMaterial::HUDWindow);
    auto hud = shoot("visual-effect-hud");
    // Inside the backdrop (global y 440), one point either side of the edge: mixed, not pure.
    const gfx::Color left = at(hud, 398.5, 440);
    const gfx::Color right = at(hud, 401.5, 440);
    EXPECT_GT(left.r, 0.1) << "the black side brightens near the edge";
    EXPECT_LT(right.r, 0.9) << "the white side darkens near the edge";
    // Far from the edge the HUD's smoke darkens the white: darker than white, still light.
    const gfx::Color smoked = at(hud, 480, 440);
    EXPECT_LT(smoked.r, 0.75);
    EXPECT_GT(smoked.r, 0.3);
    // Below the backdrop (global y 340) the edge stays sharp and the white pure.
    EXPECT_LT(at(hud, 398.5, 340).r, 0.02);
    EXPECT_GT(at(hud, 401.5, 340).r, 0.98);
    // The rounded corner leaves the corner pixel alone.
    EXPECT_GT(at(hud, 498.5, 479.5).r, 0.98);

    effect_->setMaterial(desk::VisualEffectMaterial::UnderWindowBackground);
    auto frost = shoot("visual-effect-under-window");
    // The frost lightens the black far from the edge.
    EXPECT_GT(at(frost, 320, 440).r, 0.2);
    EXPECT_GT(at(frost, 480, 440).r, 0.9);
}

TEST_F(VisualEffectTest, AnInvisibleOrHiddenBackdropChangesNothing) {
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "alpha 0" : "hidden");
        effect_->setAlphaValue(variant == 0 ? 0 : 1);
        effect_->setHidden(variant == 1);
        auto image = shoot("visual-effect-none");
        EXPECT_LT(at(image, 398.5, 440).r, 0.02);
        EXPECT_GT(at(image, 401.5, 440).r, 0.98);
    }
}

}  // namespace
