// The bar editor on the window's edit page, seen through the X11 presenter (run under
// xvfb-run; skipped without an X display): with the application launched, a click sent to the
// presenter's window on a theme tile puts that theme on the simulated menu bar (the bar's
// pixels before and after go to shots/app/bartab-tile-click.png), and a drag of the speed
// slider changes the value the slider shows. The window in the dark and the light panel look
// goes to shots/app/bartab-gallery.png.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/panel/PanelTab.h"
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

class BarTabPresenterTest : public PresenterTest<AppTest> {
  protected:
    void TearDown() override {
        AppWindow::resetForTesting();
        PresenterTest<AppTest>::TearDown();
    }
    // Runs the application's timers and frames for `seconds` of media time.
    void run(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            drain();
            advance(0.05);
        }
        drain();
    }
    // The notched MacBook in the presenter, past the welcome flow, the application launched and
    // its window opened at the edit page's bar tab.
    bool launchAtTheBarTab() {
        load("macbook-notch.json");
        base::UserDefaults::standard().set("welcomeDone", base::Value(true));
        presenter_ = desktop::Presenter::open(*desktop_, 1600);
        if (!presenter_) return false;
        makeDelegate();
        finishLaunching();
        run(0.4);
        AppWindow::show(*delegate_->model(), AppPage::edit, AppEditTab::bar);
        if (!waitFor([] { return AppWindow::window() && AppWindow::window()->isVisible(); }))
            return false;
        run(0.4);
        AppWindow::host()->update();
        return true;
    }
    // An element of the window's accessibility tree by label, depth first, of that role.
    static std::optional<views::AxElement> element(const std::string& label, views::AxRole role) {
        const views::AxElement tree = AppWindow::host()->accessibility();
        std::vector<const views::AxElement*> stack{&tree};
        while (!stack.empty()) {
            const views::AxElement* e = stack.back();
            stack.pop_back();
            if (e->label == label && e->role == role) return *e;
            for (auto it = e->children.rbegin(); it != e->children.rend(); ++it) stack.push_back(&*it);
        }
        return std::nullopt;
    }
    // A point of the window's view space as a pixel of the presenter's window.
    void toPixel(views::Point p, int& x, int& y) const {
        const desk::Rect window = AppWindow::window()->frame();
        presenter_->toWindow(0, {window.minX() + p.x, window.maxY() - p.y}, x, y);
    }
    gfx::PixelRect pixels(const desk::Rect& r) const {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        presenter_->toWindow(0, {r.minX(), r.maxY()}, x0, y0);
        presenter_->toWindow(0, {r.maxX(), r.minY()}, x1, y1);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Where the element labelled `label` lies in the window's content now.
    static std::optional<views::Rect> frameLabelled(const std::string& label) {
        AppWindow::host()->update();
        const views::AxElement tree = AppWindow::host()->accessibility();
        const views::AxElement* e = tree.find(label);
        return e ? std::optional<views::Rect>(e->frame) : std::nullopt;
    }
    // Turns the wheel over the page: down until the element labelled `label` lies whole inside
    // the window's content, or up until it stops moving (the top); false when it never does.
    bool scrollUntil(const std::string& label, bool down) {
        const double height = AppWindow::host()->size().height;
        int x = 0, y = 0;
        toPixel({AppWindow::host()->size().width / 2, height / 2}, x, y);
        std::optional<views::Rect> last = frameLabelled(label);
        for (int notch = 0; notch < 60 && last; ++notch) {
            if (down && last->minY() >= 0 && last->maxY() <= height - 10) return true;
            if (!xevents::sendClick(display_, xwindow(), x, y, down ? Button5 : Button4)) return false;
            waitFor([] { return true; });
            run(0.1);
            const std::optional<views::Rect> now = frameLabelled(label);
            if (!down && now && last && now->minY() == last->minY()) return true;
            last = now;
        }
        return false;
    }
    // The theme of the same shelf whose first colour lies farthest from `from`'s.
    static Preset farthestTheme(const Preset& from) {
        const auto distance = [&](const Preset& p) {
            const RGB& a = from.colors.front();
            const RGB& b = p.colors.front();
            return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
        };
        std::vector<Preset> shelf = Presets::list(Presets::category(from));
        return *std::max_element(shelf.begin(), shelf.end(), [&](const Preset& a, const Preset& b) {
            return distance(a) < distance(b);
        });
    }
    gfx::ImageRef windowShown() {
        const auto all = shown();
        return all ? gfx::crop(*all, pixels(AppWindow::window()->frame())) : nullptr;
    }
};

TEST_F(BarTabPresenterTest, AClickOnATileChangesTheBarAndADragChangesTheSpeed) {
    ASSERT_TRUE(launchAtTheBarTab());
    BarModel& model = *delegate_->model();
    ASSERT_NE(AppWindow::host()->frameOf("editPage.tab.bar"), std::nullopt);
    const desk::Rect bar = desktop_->menuBarLayout(0).bar;
    const auto before = shown();
    ASSERT_NE(before, nullptr);

    // A theme of the shelf on screen whose colours are far from the one on the bar.
    const std::string was = model.presetID();
    const Preset target = farthestTheme(model.preset());
    const auto tile = element(Presets::title(target, !model.lightText()), views::AxRole::Button);
    ASSERT_TRUE(tile) << AppWindow::host()->accessibility().dump();
    int x = 0, y = 0;
    toPixel(tile->frame.center(), x, y);
    ASSERT_TRUE(xevents::sendClick(display_, xwindow(), x, y));
    ASSERT_TRUE(waitFor([&] { return model.presetID() == target.id; }))
        << "the click did not pick " << target.id << " (still " << was << ")";
    run(0.7);
    const auto after = shown();
    ASSERT_NE(after, nullptr);
    EXPECT_GT(changed(*before, *after, pixels(bar)), 0.3) << "the bar shows the new theme";
    EXPECT_EQ(writeGrid({gfx::crop(*before, pixels(bar)), gfx::crop(*after, pixels(bar))}, 1, "app",
                        "bartab-tile-click.png"),
              "");

    // The window in the dark look, its top; then scrolled down with the wheel until the last
    // effect chip is in view (the speed slider above it), and that.
    const auto darkTop = windowShown();
    const std::string speedTitle = tr("Скорость");
    ASSERT_TRUE(scrollUntil(PanelTexts::effectTitle(Effect::react), true));
    ASSERT_TRUE(scrollUntil(speedTitle, true));
    const auto darkBottom = windowShown();
    // The speed slider, dragged from its knob to the right, shows a faster speed.
    const auto speed = element(speedTitle, views::AxRole::Adjustable);
    ASSERT_TRUE(speed) << AppWindow::host()->accessibility().dump();
    EXPECT_EQ(speed->value, "×1.0");
    const double knob = speed->frame.minX() + 10 + (model.speed() - 0.3) / 2.7 * (speed->frame.size.width - 20);
    toPixel({knob, speed->frame.midY()}, x, y);
    int x1 = 0, y1 = 0;
    toPixel({speed->frame.maxX() - 40, speed->frame.midY()}, x1, y1);
    ASSERT_TRUE(xevents::sendButton(display_, xwindow(), x, y, true));
    for (int step = 1; step <= 6; ++step)
        ASSERT_TRUE(xevents::sendMotion(display_, xwindow(), x + (x1 - x) * step / 6, y));
    ASSERT_TRUE(xevents::sendButton(display_, xwindow(), x1, y, false));
    ASSERT_TRUE(waitFor([&] {
        AppWindow::host()->update();
        const auto now = element(speedTitle, views::AxRole::Adjustable);
        return now && now->value != "×1.0";
    })) << "the drag did not change the speed shown";
    EXPECT_GT(model.speed(), 2.0);
    const auto shownSpeed = element(speedTitle, views::AxRole::Adjustable);
    char expected[16];
    std::snprintf(expected, sizeof expected, "×%.1f", model.speed());
    EXPECT_EQ(shownSpeed->value, expected);

    // The gallery: the same two views in the light look.
    base::UserDefaults::standard().set("panelLook", base::Value(std::string("light")));
    run(0.5);
    AppWindow::host()->update();
    const auto lightBottom = windowShown();
    ASSERT_TRUE(scrollUntil(tr("Темы"), false));
    const auto lightTop = windowShown();
    ASSERT_TRUE(darkTop && darkBottom && lightTop && lightBottom);
    EXPECT_GT(changed(*darkTop, *lightTop, {0, 0, darkTop->width(), darkTop->height()}), 0.3)
        << "the light look repaints the window";
    EXPECT_EQ(writeGrid({darkTop, darkBottom, lightTop, lightBottom}, 2, "app", "bartab-gallery.png"),
              "");
}

}  // namespace
}  // namespace tessaline::testing
