// The theme editor end to end, seen through the X11 presenter (run under xvfb-run; skipped
// without an X display): on the application window's edit page a click on the bar editor's
// "own theme" button opens the editor on a copy of the current theme; picked colours change its
// live preview; "Поделиться" puts the link on the desktop's pasteboard and "Сохранить" puts the
// theme on the bar of the simulated menu bar; the link opened with the application through the
// open-URL path imports the same theme. Every click and wheel turn goes to the presenter's
// window. Sheet: shots/app/presenter-theme-editor.png (the editor before and after the colours,
// then the menu bar before saving, after saving and after the import).
#include <cmath>
#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/themes/ThemeLink.h"
#include "main/window/AppWindow.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Presenter.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/Host.h"
#include "tests/main/app/AppFixture.h"

// Xlib last: its macros (None, Bool ...) would break the headers above.
#include "tests/main/app/PresenterFixture.h"

namespace tessaline::testing {
namespace {

class ThemeEditorPresenterTest : public PresenterTest<AppTest> {
  protected:
    // Points one notch of the presenter's wheel scrolls.
    static constexpr double kNotch = 20;

    void run(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            drain();
            advance(0.05);
        }
        drain();
    }
    // A view of the application window in global points (views count y down from the top).
    static desk::Rect globalFrame(const std::string& id) {
        const desk::Rect w = AppWindow::window()->frame();
        AppWindow::host()->update();
        const auto f = AppWindow::host()->frameOf(id);
        if (!f) return {};
        return {w.minX() + f->minX(), w.maxY() - f->maxY(), f->size.width, f->size.height};
    }
    bool clickAt(desk::Point global) {
        int x = 0, y = 0;
        presenter_->toWindow(0, global, x, y);
        return xevents::sendClick(display_, xwindow(), x, y);
    }
    // `notches` of the wheel over the middle of the window, down (the content moves up) or up;
    // waits until the view `id` has moved by all of them.
    void turnWheel(bool down, int notches, const std::string& id) {
        const desk::Rect w = AppWindow::window()->frame();
        int x = 0, y = 0;
        presenter_->toWindow(0, {w.midX(), w.midY()}, x, y);
        const double before = globalFrame(id).minY();
        for (int i = 0; i < notches; ++i)
            xevents::sendClick(display_, xwindow(), x, y, down ? Button5 : Button4);
        waitFor([&] { return std::fabs(globalFrame(id).minY() - before) >= notches * kNotch - 0.5; });
    }
    // Turns the wheel until the view lies inside the window, 40 pt clear of its edges where the
    // content lets it; false when it cannot be brought inside at all.
    bool bringIntoView(const std::string& id) {
        const desk::Rect w = AppWindow::window()->frame();
        for (int turn = 0; turn < 20; ++turn) {
            const desk::Rect f = globalFrame(id);
            if (f.height() <= 0) return false;
            const double below = w.minY() + 40 - f.minY(), above = f.maxY() - (w.maxY() - 40);
            if (below <= 0 && above <= 0) return true;
            const double distance = below > 0 ? below : above;
            turnWheel(below > 0, std::min(30, static_cast<int>(std::ceil(distance / kNotch))), id);
            if (globalFrame(id).minY() == f.minY()) break;  // the content ends here
        }
        const desk::Rect f = globalFrame(id);
        return f.minY() >= w.minY() && f.maxY() <= w.maxY();
    }
    // Clicks the element of the window with that accessibility label.
    bool pressLabelled(const std::string& label) {
        AppWindow::host()->update();
        const views::AxElement tree = AppWindow::host()->accessibility();
        const views::AxElement* e = tree.find(label);
        if (!e) return false;
        const desk::Rect w = AppWindow::window()->frame();
        if (!clickAt({w.minX() + e->frame.center().x, w.maxY() - e->frame.center().y})) return false;
        waitFor([] { return true; });
        run(0.3);
        return true;
    }
    // Clicks the view at a fraction of its width, then lets the window show the change.
    bool press(const std::string& id, double atX = 0.5) {
        if (!bringIntoView(id)) return false;
        const desk::Rect f = globalFrame(id);
        if (!clickAt({f.minX() + f.width() * atX, f.midY()})) return false;
        waitFor([] { return true; });  // the server has passed the click on and it was handled
        run(0.3);
        return true;
    }
    gfx::PixelRect pixels(const desk::Rect& r) const {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        presenter_->toWindow(0, {r.minX(), r.maxY()}, x0, y0);
        presenter_->toWindow(0, {r.maxX(), r.minY()}, x1, y1);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // The share of pixels inside `area` that differ by more than 0.1 on a channel.
    static double changedShare(const gfx::Image& a, const gfx::Image& b, const gfx::PixelRect& area) {
        int n = 0;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) {
                const gfx::Color p = a.color(x, y), q = b.color(x, y);
                if (std::fabs(p.r - q.r) > 0.1 || std::fabs(p.g - q.g) > 0.1 || std::fabs(p.b - q.b) > 0.1)
                    ++n;
            }
        return static_cast<double>(n) / std::max(1, area.width * area.height);
    }
    // Pictures one above the other on grey; the error text, empty when written.
    static std::string writeEditorSheet(const std::vector<gfx::ImageRef>& parts) {
        int width = 0, height = 0;
        for (const auto& p : parts) {
            width = std::max(width, p->width());
            height += p->height() + 8;
        }
        auto sheet = gfx::BitmapContext::makePixels(width, height, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                                    gfx::Origin::TopLeft);
        if (!sheet) return "no sheet";
        sheet->paint(gfx::Color::grey(0.5));
        double y = 0;
        for (const auto& p : parts) {
            sheet->drawImage(*p, {0, y, static_cast<double>(p->width()), static_cast<double>(p->height())});
            y += p->height() + 8;
        }
        return gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("app") / "presenter-theme-editor.png")
            .error();
    }
};

TEST_F(ThemeEditorPresenterTest, AColourChangesThePreviewThenTheBarAndTheSharedLinkComesBack) {
    load("macbook-notch.json");
    base::UserDefaults::standard().set("welcomeDone", base::Value(true));
    presenter_ = desktop::Presenter::open(*desktop_, 1600);
    ASSERT_NE(presenter_, nullptr);
    makeDelegate();
    finishLaunching();
    run(0.4);
    BarModel& model = *delegate_->model();
    const desk::Rect bar = desktop_->menuBarLayout(0).bar;
    const gfx::PixelRect strip = pixels(bar);

    model.select(Presets::byID("gr-orange"));
    run(1.5);  // the bar's cross-fade
    AppWindow::show(model, AppPage::edit, AppEditTab::bar);
    ASSERT_TRUE(waitFor([] { return AppWindow::window() && AppWindow::window()->isVisible(); }));
    run(0.3);
    // The bar editor's "own theme" button: the editor on a copy of the current theme.
    ASSERT_TRUE(pressLabelled(tr("Своя тема"))) << AppWindow::host()->accessibility().dump();
    ASSERT_TRUE(waitFor([] { return globalFrame("themeEditor.preview").height() > 0; }));
    run(0.5);
    const desk::Rect preview = globalFrame("themeEditor.preview");
    const auto editorBefore = shown();
    ASSERT_NE(editorBefore, nullptr);

    // Every colour of the theme's orange gradient to the same blue, each in its well's picker.
    const std::size_t colours = model.preset().colors.size();
    ASSERT_GE(colours, 2u);
    for (std::size_t i = 0; i < colours; ++i) {
        const std::string well = "themeEditor.well." + std::to_string(i);
        ASSERT_TRUE(press(well));
        ASSERT_TRUE(waitFor([&] { return globalFrame("themeEditor.picker." + std::to_string(i)).height() > 0; }))
            << "no picker for " << well;
        ASSERT_TRUE(press("themeEditor.picker.Тон", 0.68));
    }
    ASSERT_TRUE(bringIntoView("themeEditor.preview")) << "back up to the preview";
    run(0.5);
    const desk::Rect previewAfter = globalFrame("themeEditor.preview");
    const auto editorAfter = shown();
    ASSERT_NE(editorAfter, nullptr);
    const auto previewShownBefore = gfx::crop(*editorBefore, pixels(preview));
    const auto previewShownAfter = gfx::crop(*editorAfter, pixels(previewAfter));
    ASSERT_TRUE(previewShownBefore && previewShownAfter);
    ASSERT_EQ(previewShownBefore->width(), previewShownAfter->width());
    EXPECT_GT(changedShare(*previewShownBefore, *previewShownAfter,
                           {0, 0, previewShownBefore->width(),
                            std::min(previewShownBefore->height(), previewShownAfter->height())}),
              0.3)
        << "the live preview follows the colour";

    // Share, then save: the bar on the menu bar takes the theme.
    const auto barBefore = shown();
    ASSERT_TRUE(press("themeEditor.share"));
    ASSERT_TRUE(waitFor([&] { return desktop_->pasteboard().has_value(); }));
    const std::string link = desktop_->pasteboard().value_or("");
    ASSERT_TRUE(link.starts_with("tessaline://theme/")) << link;
    ASSERT_TRUE(press("themeEditor.save"));
    ASSERT_TRUE(waitFor([&] { return !model.customThemes().empty(); })) << "not saved";
    const Preset saved = model.customThemes().front();
    EXPECT_EQ(model.presetID(), saved.id);
    run(1.5);  // the bar's cross-fade
    const auto barAfter = shown();
    ASSERT_NE(barAfter, nullptr);
    EXPECT_GT(changedShare(*barBefore, *barAfter, strip), 0.3) << "the bar shows the new theme";

    // The shared link, opened with the application, comes back as the same theme.
    desktop_->openWithApplication({link});
    run(0.7);
    ASSERT_EQ(model.customThemes().size(), 2u);
    const Preset imported = model.customThemes().front();
    EXPECT_NE(imported.id, saved.id);
    EXPECT_EQ(imported.name, saved.name);
    EXPECT_EQ(imported.style, saved.style);
    EXPECT_EQ(imported.speed, saved.speed);
    EXPECT_EQ(imported.effects, saved.effects);
    ASSERT_EQ(imported.colors.size(), saved.colors.size());
    for (std::size_t i = 0; i < saved.colors.size(); ++i)
        EXPECT_EQ(imported.colors[i].hex(), saved.colors[i].hex()) << i;
    EXPECT_EQ(model.presetID(), imported.id);
    EXPECT_EQ(logged("theme imported from link: "),
              std::vector<std::string>{"theme imported from link: " + saved.name});
    const auto afterImport = shown();
    ASSERT_NE(afterImport, nullptr);

    const desk::Rect w = AppWindow::window()->frame();
    const gfx::PixelRect window = pixels({w.minX() + 241, w.minY(), w.width() - 241, w.height()});
    EXPECT_EQ(writeEditorSheet({gfx::crop(*editorBefore, window), gfx::crop(*editorAfter, window),
                                gfx::crop(*barBefore, strip), gfx::crop(*barAfter, strip),
                                gfx::crop(*afterImport, strip)}),
              "");
}

}  // namespace
}  // namespace tessaline::testing
