// The first launch seen through the X11 presenter (run under xvfb-run; skipped without an X
// display), on a fresh home: the first click on our status item shows the welcome flow in the
// panel; clicks through its steps choose the fox and end on the panel's main page with the fox
// walking on the menu bar; the panel's settings button opens the application window at the
// settings page, and a click on one of its switches changes the setting. What the X server
// shows at each step goes to shots/app/presenter-welcome.png and
// shots/app/presenter-settings.png.
#include <functional>
#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "main/pet/PetOnStage.h"
#include "main/stage/PetKindInfo.h"
#include "main/stage/PetStage.h"
#include "main/themes/Welcome.h"
#include "main/window/AppWindow.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Popover.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Presenter.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"
#include "tests/main/app/AppFixture.h"

// Xlib last: its macros (None, Bool ...) would break the headers above.
#include "tests/main/app/PresenterFixture.h"

namespace tessaline::testing {
namespace {

class WelcomePresenterTest : public PresenterTest<AppTest> {
  protected:
    // The element of a host's accessibility tree with that label (and role, when given).
    static std::optional<views::Rect> frameIn(views::Host& host, const std::string& label,
                                              std::optional<views::AxRole> role = std::nullopt) {
        host.update();
        const views::AxElement tree = host.accessibility();
        std::optional<views::Rect> found;
        std::function<void(const views::AxElement&)> look = [&](const views::AxElement& e) {
            if (!found && e.label == label && (!role || e.role == *role)) found = e.frame;
            for (const auto& child : e.children) look(child);
        };
        look(tree);
        return found;
    }
    views::Host& panelHost() { return delegate_->panelHosting()->host(); }
    bool panelShows(const std::string& label) {
        return delegate_->popoverShown() && frameIn(panelHost(), label).has_value();
    }
    // A click sent to the presenter on the middle of the panel's element with that label.
    void clickInPanel(const std::string& label) {
        const auto frame = frameIn(panelHost(), label);
        ASSERT_TRUE(frame.has_value()) << label << "\n" << panelHost().accessibility().dump();
        const desk::Rect panel = delegate_->popover()->contentWindow()->frame();
        clickAt({panel.minX() + frame->midX(), panel.maxY() - frame->midY()});
    }
    // What the server shows of the right part of the screen: our item and the panel under it.
    gfx::ImageRef corner() {
        const desk::Rect bar = desktop_->menuBarLayout(0).bar;
        const desk::Rect item = delegate_->statusItem()->button()->window()->frame();
        int left = 0, top = 0, right = 0, bottom = 0;
        presenter_->toWindow(0, {item.midX() - 300, bar.maxY()}, left, top);
        presenter_->toWindow(0, {item.midX() + 250, bar.minY() - 760}, right, bottom);
        const auto all = shown();
        if (!all) return nullptr;
        left = std::max(0, left);
        right = std::min(all->width(), right);
        bottom = std::min(all->height(), bottom);
        return gfx::crop(*all, {left, 0, right - left, bottom});
    }
    // Pictures side by side, 8 px of grey between them; the error text, empty when written.
    static std::string writeRow(const std::vector<gfx::ImageRef>& parts, const std::string& name) {
        int width = 0, height = 0;
        for (const auto& p : parts) {
            width += p->width() + 8;
            height = std::max(height, p->height());
        }
        auto sheet = gfx::BitmapContext::makePixels(width, height, 1,
                                                    gfx::PixelFormat::RGBA8Premultiplied,
                                                    gfx::Origin::TopLeft);
        if (!sheet) return "no sheet";
        sheet->paint(gfx::Color::grey(0.5));
        double x = 0;
        for (const auto& p : parts) {
            sheet->drawImage(*p, {x, 0, static_cast<double>(p->width()),
                                  static_cast<double>(p->height())});
            x += p->width() + 8;
        }
        return gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("app") / name).error();
    }
};

TEST_F(WelcomePresenterTest, TheWelcomeOnAFreshHomeEndsWithThePetOnTheBarAndTheSettingsSwitchWorks) {
    usePetAtlases();
    load("macbook-notch.json");
    base::UserDefaults::standard().set("NSStatusItem Preferred Position tessaline.main",
                                       base::Value(1000.0));
    presenter_ = desktop::Presenter::open(*desktop_, 1600);
    ASSERT_NE(presenter_, nullptr);
    AppDelegate& app = makeDelegate();
    app.setPetFactory(PetOnStage::factory());
    PetOnStage::installHooks({});
    finishLaunching();
    run(0.4);
    BarModel& model = *app.model();
    ASSERT_TRUE(Welcome::pending()) << "a fresh home";
    ASSERT_EQ(model.pet(), PetKind::cat);
    const std::string fox = PetKindInfo::title(PetKind::fox);
    std::vector<gfx::ImageRef> steps;

    // The first click on our item: the welcome's first step.
    const desk::Rect item = app.statusItem()->button()->window()->frame();
    clickAt({item.midX(), item.midY()});
    ASSERT_TRUE(waitFor([&] { return panelShows(L("Шаг %lld из %lld", 1, 3)); })) << "no welcome after the click";
    EXPECT_TRUE(panelShows(tr("Ваша строка меню ожила")));
    run(0.7);
    steps.push_back(corner());

    clickInPanel(tr("Дальше"));
    ASSERT_TRUE(waitFor([&] { return panelShows(L("Шаг %lld из %lld", 2, 3)); }));
    run(0.3);
    clickInPanel(fox);
    ASSERT_TRUE(waitFor([&] { return model.pet() == PetKind::fox; })) << "the fox card";
    run(0.7);
    steps.push_back(corner());

    clickInPanel(tr("Дальше"));
    ASSERT_TRUE(waitFor([&] { return panelShows(L("Шаг %lld из %lld", 3, 3)); }));
    run(0.7);
    steps.push_back(corner());

    clickInPanel(tr("Начать"));
    ASSERT_TRUE(waitFor([&] { return !Welcome::pending(); })) << "the welcome did not end";
    ASSERT_TRUE(waitFor([&] { return panelShows(tr("Завершить Tessaline")); })) << "not the main page";
    EXPECT_EQ(logged("welcome done: "),
              std::vector<std::string>{"welcome done: pet=fox mode=theme preset=aiglow "
                                       "login=true festive=false"});
    run(1.5);  // the fox comes out on the bar
    ASSERT_FALSE(app.overlays().empty());
    PetStage* stage = app.overlays().at(0)->stage();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->kind(), PetKind::fox) << "the chosen pet lives on the menu bar";
    steps.push_back(corner());
    for (const auto& s : steps) ASSERT_NE(s, nullptr);
    EXPECT_EQ(writeRow(steps, "presenter-welcome.png"), "");

    // The panel's settings button: the application window at the settings page.
    clickInPanel(tr("Настройки"));
    ASSERT_TRUE(waitFor([&] { return AppWindow::window() && AppWindow::window()->isVisible(); }))
        << "no settings window";
    EXPECT_EQ(AppWindow::lastPage(), AppPage::settings);
    run(0.7);
    const std::string label = tr("Читаемость текста меню");
    ASSERT_TRUE(model.autoContrast());
    const auto toggle = frameIn(*AppWindow::host(), label, views::AxRole::Switch);
    ASSERT_TRUE(toggle.has_value()) << AppWindow::host()->accessibility().dump();
    const desk::Rect window = AppWindow::window()->frame();
    const auto windowShot = [&] {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        presenter_->toWindow(0, {window.minX(), window.maxY()}, x0, y0);
        presenter_->toWindow(0, {window.maxX(), window.minY()}, x1, y1);
        const auto all = shown();
        return all ? gfx::crop(*all, {x0, y0, x1 - x0, y1 - y0}) : nullptr;
    };
    const auto before = windowShot();
    clickAt({window.minX() + toggle->midX(), window.maxY() - toggle->midY()});
    ASSERT_TRUE(waitFor([&] { return !model.autoContrast(); })) << "the switch did not change it";
    EXPECT_EQ(base::UserDefaults::standard().boolValue("autoContrast"), false);
    run(0.5);
    const auto after = windowShot();
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(writeRow({before, after}, "presenter-settings.png"), "");
}

}  // namespace
}  // namespace tessaline::testing
