// The chosen menu logo on the simulated MacBook: the overlay controller shows its window over
// the system logo while the bar is on, visible and a claimed logo is chosen, with the still
// pose under reduce motion or a pause, falls back to the overlay's height when the screen
// reports no menu bar, and closes the window when the logo goes. Leaves
// shots/app/menu-logo-on-desktop.png: the left end of the menu bar without a logo (the
// system's mark) and with each logo in place, at scale 2, with a close-up beside each.
#include <cmath>

#include "main/app/OverlayController.h"
#include "main/menubar/MenuLogoArt.h"
#include "main/menubar/MenuLogos.h"
#include "main/model/BarModel.h"
#include "main/model/MenuLogoCatalog.h"
#include "platform/base/Clock.h"
#include "platform/desktop/Compositor.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/app/AppFixture.h"

namespace tessaline::testing {
namespace {

class MenuLogoOnDesktopTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        load("macbook-notch.json");
        MenuLogos::installInModel();
        model_ = std::make_unique<BarModel>();
        for (const auto& item : MenuLogos::all()) model_->claimLogo(item.id);
    }
    void TearDown() override {
        compositor_.reset();
        overlay_.reset();
        model_.reset();
        MenuLogoCatalog::install({});
        AppTest::TearDown();
    }
    OverlayController& make() {
        overlay_ = OverlayController::make(desk::screens().at(0), *model_, nullptr);
        drain();
        return *overlay_;
    }
    // The left end of the first screen's menu bar at scale 2: `width` points, the bar's height.
    gfx::ImageRef leftEnd(double width) {
        // One compositor for all: it draws the wallpaper once.
        if (!compositor_) compositor_ = std::make_unique<desktop::Compositor>(*desktop_);
        auto context = gfx::BitmapContext::make({width, 37}, 2);
        EXPECT_NE(context, nullptr);
        if (!context) return nullptr;
        context->translate(0, 37 - 982);
        compositor_->drawScreen(*context, 0, base::mediaTime());
        return context->makeImage();
    }
    std::unique_ptr<BarModel> model_;
    std::unique_ptr<OverlayController> overlay_;
    std::unique_ptr<desktop::Compositor> compositor_;
};

TEST_F(MenuLogoOnDesktopTest, AChosenClaimedLogoLiesOverTheSystemLogoAndGoesWithIt) {
    OverlayController& overlay = make();
    EXPECT_EQ(overlay.logo(), nullptr) << "no logo chosen";
    model_->setMenuLogo("neon");
    drain();
    ASSERT_NE(overlay.logo(), nullptr);
    EXPECT_TRUE(overlay.logo()->panel().isVisible());
    EXPECT_EQ(overlay.logo()->panel().frame(), (desk::Rect{16, 953, 22, 22}));
    EXPECT_TRUE(overlay.logo()->art()->animating());
    EXPECT_EQ(logged("menu logo: "),
              (std::vector<std::string>{"menu logo: claimed neon", "menu logo: claimed retro",
                                        "menu logo: claimed glitter", "menu logo: claimed disco",
                                        "menu logo: claimed early", "menu logo: claimed newyear",
                                        "menu logo: neon on Built-in Retina Display at 16,953 "
                                        "(apple x 27.1)"}));
    model_->setEnabled(false);
    drain();
    EXPECT_EQ(overlay.logo(), nullptr) << "the bar switched off takes the logo away";
    model_->setEnabled(true);
    drain();
    ASSERT_NE(overlay.logo(), nullptr);
    model_->setMenuLogo("gold");
    drain();
    EXPECT_EQ(overlay.logo(), nullptr) << "an unknown logo is never shown";
    model_->setClaimedLogos({"neon"});
    model_->setMenuLogo("retro");
    drain();
    EXPECT_EQ(overlay.logo(), nullptr) << "nor one not claimed";
}

TEST_F(MenuLogoOnDesktopTest, ReduceMotionOrAPauseShowTheStillPoseWithoutRebuilding) {
    model_->setMenuLogo("glitter");
    OverlayController& overlay = make();
    ASSERT_NE(overlay.logo(), nullptr);
    const MenuLogoArtwork* art = overlay.logo()->art();
    EXPECT_TRUE(art->animating());
    model_->setReduceMotion(true);
    drain();
    EXPECT_FALSE(art->animating());
    model_->setReduceMotion(false);
    drain();
    EXPECT_TRUE(art->animating());
    model_->setManualPause(true);
    drain();
    EXPECT_FALSE(art->animating());
    model_->setManualPause(false);
    drain();
    EXPECT_EQ(overlay.logo()->art(), art);
    EXPECT_TRUE(art->animating());
    EXPECT_EQ(logged("menu logo: glitter").size(), 1u);
}

TEST_F(MenuLogoOnDesktopTest, AScreenReportingNoMenuBarPlacesTheLogoByTheOverlaysHeight) {
    model_->setMenuLogo("disco");
    OverlayController& overlay = make();
    ASSERT_NE(overlay.logo(), nullptr);
    auto specs = desktop_->screenSpecs();
    specs[0].menuBarHidden = true;
    desktop_->setScreens(specs);
    model_->setMenuLogo("retro");  // any change the synchronisation reads brings it round
    drain();
    ASSERT_NE(overlay.logo(), nullptr);
    const double h = overlay.targetFrame().height();
    ASSERT_GT(h, 0.5);
    const double y = std::round(982 - (h * 0.5 - 0.6) - 11);
    EXPECT_EQ(overlay.logo()->panel().frame(), (desk::Rect{16, y, 22, 22}));
}

TEST_F(MenuLogoOnDesktopTest, SheetOfEachLogoOnTheMenuBar) {
    OverlayController& overlay = make();
    std::vector<gfx::ImageRef> rows{leftEnd(240)};
    ASSERT_NE(rows.front(), nullptr);
    for (const auto& item : MenuLogos::all()) {
        model_->setMenuLogo(item.id);
        drain();
        ASSERT_NE(overlay.logo(), nullptr);
        rows.push_back(leftEnd(240));
        ASSERT_NE(rows.back(), nullptr);
        // Beside the window nothing changed; at its centre the logo's own art shows.
        const gfx::Color beside = rows.back()->color(2 * 60, 37);
        const gfx::Color before = rows.front()->color(2 * 60, 37);
        EXPECT_NEAR(beside.r, before.r, 0.02) << item.id;
        const auto still = MenuLogoArt::still(item.id, 2);
        // Drawing point (0, 6) of the logo: the window's top left is (16, 953), the bar's top
        // is 982, so it lies at x 27, 11 + 6 points below the window's top.
        const gfx::Color art = still->color(22, 34);
        const gfx::Color shown = rows.back()->color(2 * 27, 2 * (982 - 975) + 34);
        if (item.id != "glitter" && item.id != "disco") {  // their dots and tiles move
            EXPECT_NEAR(shown.r, art.r, 0.15) << item.id;
            EXPECT_NEAR(shown.g, art.g, 0.15) << item.id;
            EXPECT_NEAR(shown.b, art.b, 0.15) << item.id;
        }
    }
    constexpr int kZoom = 3, kClose = 60 * 2;  // a close-up of the first 60 points
    const int rowWidth = rows.front()->width() + 12 + kClose * kZoom;
    const int rowHeight = rows.front()->height() * kZoom;
    auto sheet = gfx::BitmapContext::makePixels(rowWidth + 12, (rowHeight + 8) * 7 + 8, 1,
                                                gfx::PixelFormat::RGBA8Premultiplied,
                                                gfx::Origin::TopLeft);
    ASSERT_NE(sheet, nullptr);
    sheet->setFillColor(gfx::Color::grey(0.2));
    sheet->fillRect(sheet->bounds());
    double y = 8;
    for (const auto& row : rows) {
        sheet->drawImage(*row, {6, y + (rowHeight - row->height()) / 2.0,
                                static_cast<double>(row->width()),
                                static_cast<double>(row->height())});
        sheet->save();
        sheet->setInterpolation(gfx::Interpolation::None);
        sheet->drawImage(*row, {6.0 + row->width() + 12, y, kClose * kZoom * 1.0, rowHeight * 1.0},
                         {0, 0, kClose, row->height()});
        sheet->restore();
        y += rowHeight + 8;
    }
    const auto written = gfx::writePNG(*sheet->makeImage(),
                                       testing_support::shotsDir("app") / "menu-logo-on-desktop.png");
    EXPECT_TRUE(written.ok()) << written.error();
}

}  // namespace
}  // namespace tessaline::testing
