// The banner on the simulated desktop, hosted the way the stage window hosts it: a click-through
// panel over the menu bar of a screen with a camera notch, the banner laid by update() into the
// widest free stretch between the application's menus and the status items, on the screen's
// backing scale. Two styles, neon and rainbow; the letters stand inside the free stretch and
// leave the menus, the notch and the status items untouched.
// Sheet: build/<preset>/shots/banner/on-desktop.png (the top of the screen without a banner,
// then with neon, then with rainbow) and on-desktop-screen.png (the whole screen, neon).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "main/banner/BannerLayer.h"
#include "main/infra/Log.h"
#include "main/sensing/DevSim.h"
#include "platform/desk/Application.h"
#include "platform/desk/Backend.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "platform/desktop/Desktop.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/banner/BannerFixture.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

constexpr double kStageLevel = 26;

class BannerOnDesktopTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        Log::reloadForTesting();
        BannerLayer::devIgnite() = false;  // the letters lit from the start
        desktop_ = std::make_shared<desktop::Desktop>();
        desktop::ScreenSpec screen;
        screen.frame = {0, 0, 1280, 200};  // small enough to composite quickly
        screen.notchWidth = 180;
        desktop_->setScreens({screen});
        desktop::Desktop::install(desktop_);
        makeStage();
    }
    void TearDown() override {
        panel_.reset();
        desk::installBackend(nullptr);
        desktop_.reset();
        desk::Application::shared().resetForTesting();
        BannerLayer::devIgnite() = true;
        ManualTimeTest::TearDown();
        Log::reloadForTesting();
    }

    // The stage stand-in: a panel as tall as the menu bar, over it, holding the banner.
    void makeStage() {
        screen_ = desk::screens().front();
        barH_ = screen_.menuBarHeight();
        const double width = screen_.frame.width();
        root_ = std::make_shared<layers::Layer>();
        root_->setFrame({0, 0, width, barH_});
        root_->addSublayer(banner_);
        panel_ = std::make_unique<desk::Panel>(
            desk::Rect{0, screen_.frame.maxY() - barH_, width, barH_},
            desk::kStyleNonactivatingPanel);
        panel_->setLevel(static_cast<int>(kStageLevel));
        panel_->setOpaque(false);
        panel_->setBackgroundColor(desk::Color::clear());
        panel_->setIgnoresMouseEvents(true);
        panel_->setRootLayer(root_);
        panel_->orderFrontRegardless();
    }

    // The widest free stretch of the bar: after the menus up to the notch, or after the notch
    // (and the menus moved past it) up to the first status item (x from the screen's left).
    BannerLayer::Range freeZone() const {
        const auto layout = desktop_->menuBarLayout(0);
        const double notchMin = layout.notch->minX();
        const double notchMax = layout.notch->maxX();
        double leftEnd = 0;
        double rightStart = notchMax;
        for (const auto& menu : layout.menus) {
            if (menu.frame.maxX() <= notchMin) leftEnd = std::max(leftEnd, menu.frame.maxX());
            else rightStart = std::max(rightStart, menu.frame.maxX());
        }
        const double iconsStart = layout.statusItems.back().frame.minX() - 8;
        const BannerLayer::Range left{leftEnd + 6, std::max(leftEnd + 6, notchMin - 6)};
        const BannerLayer::Range right{std::min(rightStart + 6, iconsStart), iconsStart};
        return left.width() >= right.width() ? left : right;
    }

    gfx::ImageRef shot(double scale) const {
        desktop::Compositor compositor(*desktop_);
        return compositor.renderScreen(0, base::mediaTime(), scale);
    }

    std::shared_ptr<desktop::Desktop> desktop_;
    desk::Screen screen_;
    double barH_ = 0;
    layers::LayerRef root_;
    std::shared_ptr<BannerLayer> banner_ = std::make_shared<BannerLayer>();
    std::unique_ptr<desk::Panel> panel_;
};

// Device columns of the bar's rows (from the top) where two pictures differ clearly.
std::vector<int> changedColumns(const gfx::Image& a, const gfx::Image& b, int rows) {
    std::vector<int> columns;
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < rows; ++y) {
            const gfx::Color p = a.color(x, y);
            const gfx::Color q = b.color(x, y);
            if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.25) {
                columns.push_back(x);
                break;
            }
        }
    return columns;
}

TEST_F(BannerOnDesktopTest, TheBannerStandsInTheFreeStretchOfTheMenuBarInTwoStyles) {
    const double scale = screen_.backingScaleFactor;
    const BannerLayer::Range zone = freeZone();
    ASSERT_GT(zone.width(), 150) << "room for the banner";
    advance(0.5);
    const gfx::ImageRef bare = shot(scale);
    ASSERT_TRUE(bare);
    const bool lightBar = !desktop_->menuBarTextLight(0);
    const int rows = static_cast<int>(barH_ * scale);
    std::vector<gfx::ImageRef> strips{gfx::crop(*bare, {0, 0, bare->width(), rows + 20})};
    gfx::ImageRef whole;
    for (const BannerStyle style : {BannerStyle::neon, BannerStyle::rainbow}) {
        banner_->update("Привет, утята!", style, zone, 0, barH_, scale, false, lightBar);
        ASSERT_EQ(banner_->actors().size(), 13u) << style.id() << ": cut into letters";
        advance(1.2);
        const gfx::ImageRef screen = shot(scale);
        ASSERT_TRUE(screen);
        if (!whole) whole = screen;
        strips.push_back(gfx::crop(*screen, {0, 0, screen->width(), rows + 20}));

        const auto columns = changedColumns(*bare, *screen, rows);
        ASSERT_GT(columns.size(), 200u) << style.id() << " draws on the bar";
        const auto ink = banner_->inkRange();
        ASSERT_TRUE(ink);
        EXPECT_GE(ink->lower, zone.lower) << style.id();
        EXPECT_LE(ink->upper, zone.upper) << style.id();
        // The neon's shade may spread a few points beyond its letters, never past the zone.
        EXPECT_GE(columns.front() / scale, zone.lower - 1) << style.id();
        EXPECT_LE(columns.back() / scale, zone.upper + 1) << style.id();
        EXPECT_EQ(changedColumns(*bare, *screen, static_cast<int>(screen->height()))
                      .size(),
                  columns.size())
            << style.id() << ": nothing below the menu bar changes";
    }

    auto sheet = gfx::BitmapContext::makePixels(strips[0]->width(),
                                                 strips[0]->height() * 3 + 2 * 6);
    ASSERT_TRUE(sheet);
    sheet->setFillColor(gfx::Color::hex(0xff00ff));
    sheet->fillRect(sheet->bounds());
    for (std::size_t i = 0; i < strips.size(); ++i) {
        const double h = strips[i]->height();
        sheet->drawImage(*strips[i], {0, sheet->size().height - (h + 6) * static_cast<double>(i) - h,
                                      static_cast<double>(strips[i]->width()), h});
    }
    ASSERT_TRUE(gfx::writePNG(*sheet->makeImage(),
                              testing_support::shotsDir("banner") / "on-desktop.png"));
    ASSERT_TRUE(gfx::writePNG(*whole, testing_support::shotsDir("banner") / "on-desktop-screen.png"));
}

}  // namespace
}  // namespace tessaline::testing
