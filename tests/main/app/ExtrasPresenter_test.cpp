// The extras tab with the running application, seen through the X11 presenter (run under
// xvfb-run; skipped without an X display). The tab's decorations, hosted in a window of its
// own, take a click sent to the presenter on the garland's row: the garland then hangs under
// the simulated menu bar, where only wallpaper showed. The window's text page takes a click on
// the banner field and keys typed into the presenter: the banner stands in the menu bar's
// widest free stretch. Sheet: shots/app/presenter-extras.png (the menu bar and its hang before
// and after the choice, then after the typing, and the whole screen at the end).
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "main/app/AppDelegate.h"
#include "main/app/OverlayController.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Root.h"
#include "main/model/BarModel.h"
#include "main/panel/ExtrasTab.h"
#include "main/stage/PetStage.h"
#include "main/window/AppWindow.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Presenter.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "tests/main/app/AppFixture.h"
#include "tests/support/PictureRows.h"

// Xlib last: its macros (None, Bool ...) would break the headers above.
#include "tests/main/app/PresenterFixture.h"

namespace tessaline::testing {
namespace {

class ExtrasPresenterTest : public PresenterTest<AppTest> {
  protected:
    void TearDown() override {
        hosting_.reset();
        tabWindow_.reset();
        PresenterTest<AppTest>::TearDown();
    }
    void run(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            drain();
            advance(0.05);
        }
        drain();
    }
    // A rectangle of global points as window pixels (rows from the top).
    gfx::PixelRect pixels(const desk::Rect& r) const {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        presenter_->toWindow(0, {r.minX(), r.maxY()}, x0, y0);
        presenter_->toWindow(0, {r.maxX(), r.minY()}, x1, y1);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Clicks the centre of the view `id` of a host shown in `window`.
    void clickView(const desk::Window& window, views::Host& host, const std::string& id) {
        host.update();
        const auto frame = host.frameOf(id);
        ASSERT_TRUE(frame) << id;
        const desk::Rect w = window.frame();
        int x = 0, y = 0;
        presenter_->toWindow(0, {w.minX() + frame->midX(), w.maxY() - frame->midY()}, x, y);
        ASSERT_TRUE(xevents::sendClick(display_, xwindow(), x, y)) << id;
    }
    // The share of pixels of `area` that differ clearly between two pictures.
    static double changedShare(const gfx::Image& a, const gfx::Image& b,
                               const gfx::PixelRect& area) {
        int n = 0;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) {
                const gfx::Color p = a.color(x, y), q = b.color(x, y);
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.3) ++n;
            }
        return static_cast<double>(n) / (area.width * area.height);
    }
    // The share of near-white pixels of `area` (the banner's letters).
    static double whiteShare(const gfx::Image& image, const gfx::PixelRect& area) {
        int n = 0;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) {
                const gfx::Color p = image.color(x, y);
                if (p.r > 0.85 && p.g > 0.8 && p.b > 0.85) ++n;
            }
        return static_cast<double>(n) / (area.width * area.height);
    }

    std::unique_ptr<desk::Window> tabWindow_;
    std::unique_ptr<views::WindowHosting> hosting_;
};

TEST_F(ExtrasPresenterTest, AChosenDecorationHangsUnderTheBarAndTypedTextStandsInTheFreeStretch) {
    usePetAtlases();  // the build's resources: decoration packs and banner fonts
    load("macbook-notch.json");
    base::UserDefaults::standard().set("welcomeDone", base::Value(true));
    presenter_ = desktop::Presenter::open(*desktop_, 1600);
    ASSERT_NE(presenter_, nullptr);
    AppDelegate& app = makeDelegate();
    finishLaunching();
    run(0.4);
    BarModel& model = *app.model();
    const desk::Rect bar = desktop_->menuBarLayout(0).bar;

    // The decorations of the tab in a window of their own, under the menu bar on the left.
    tabWindow_ = std::make_unique<desk::Window>(
        desk::Rect{{bar.minX() + 40, bar.minY() - 60 - 560}, {460, 560}}, desk::kStyleTitled);
    hosting_ = std::make_unique<views::WindowHosting>(
        *tabWindow_,
        ui2Root(views::View(
                    ExtrasTab{.model = &model, .parts = {ExtrasTab::Part::decor}, .decorCols = 2})
                    .padding(12)
                    .background(views::Fill(UI2Colors(views::ColorScheme::Dark).solid())),
                model),
        views::Environment{}.with(views::env::colorScheme, views::ColorScheme::Dark));
    tabWindow_->makeKeyAndOrderFront();
    run(0.5);
    const auto before = shown();
    ASSERT_NE(before, nullptr);

    clickView(*tabWindow_, hosting_->host(), "decorRow.garland");
    ASSERT_TRUE(waitFor([&] { return model.decor() == BarDecor::garland; }))
        << "the click on the garland's row did not arrive";
    run(1.0);
    const auto hung = shown();
    ASSERT_NE(hung, nullptr);
    // The 24 pt under the menu bar, clear of the tab's window: wallpaper before, lamps now.
    const desk::Rect hang{{bar.minX(), bar.minY() - 24}, {bar.size.width, 24}};
    EXPECT_GT(changedShare(*before, *hung, pixels(hang)), 0.03) << "the garland hangs";
    const desk::Rect below{{bar.minX(), bar.minY() - 58}, {bar.size.width, 16}};
    EXPECT_LT(changedShare(*before, *hung, pixels(below)), 0.01) << "further down stays";

    // The window's text page: a click into the field and keys typed into the presenter.
    AppWindow::show(model, AppPage::text);
    ASSERT_TRUE(waitFor([] { return AppWindow::window() && AppWindow::window()->isVisible(); }));
    run(0.5);
    ASSERT_TRUE(waitFor([] {
        AppWindow::host()->update();
        return AppWindow::host()->frameOf("extras.bannerField").has_value();
    }));
    const auto beforeText = shown();
    clickView(*AppWindow::window(), *AppWindow::host(), "extras.bannerField");
    run(0.1);
    for (const char* key : {"h", "e", "l", "l", "o"}) {
        ASSERT_TRUE(xevents::sendKey(display_, xwindow(), key));
        run(0.05);
    }
    ASSERT_TRUE(waitFor([&] { return model.bannerText() == "hello"; }))
        << "typed: \"" << model.bannerText() << "\"";
    EXPECT_TRUE(model.bannerOn()) << "typing switched the banner on";
    run(2.0);
    const auto typed = shown();
    ASSERT_NE(typed, nullptr);

    PetStage* stage = app.overlays().front()->stage();
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(stage->bannerPlace());
    EXPECT_EQ(stage->bannerPlace()->text, "hello");
    const auto zone = stage->bannerPlace()->zone;
    const desk::Rect stretch{{bar.minX() + zone.lower, bar.minY()},
                             {zone.upper - zone.lower, bar.size.height}};
    EXPECT_GT(whiteShare(*typed, pixels(stretch)), whiteShare(*beforeText, pixels(stretch)) + 0.01)
        << "the letters stand in the free stretch";

    const gfx::PixelRect top =
        pixels({{bar.minX(), bar.minY() - 40}, {bar.size.width, bar.size.height + 40}});
    EXPECT_EQ(
        testing_support::writePictureRows(
            {{gfx::crop(*before, top)}, {gfx::crop(*hung, top)}, {gfx::crop(*typed, top)}, {typed}},
            testing_support::shotsDir("app") / "presenter-extras.png"),
        "");
}

}  // namespace
}  // namespace tessaline::testing
