// End to end on the simulated desktop, through the X11 presenter (run under xvfb-run; skipped
// without a display): a small panel in a popover under a status item and in a window, changed
// by clicks and typing sent to the presenter's X window; a list whose rows have context menus,
// opened by a right click and chosen from, and scrolled by the wheel. Screenshots are written
// under build/<preset>/shots/views/.
#include <unistd.h>

#include <cstdlib>

#include "platform/base/Observation.h"
#include "platform/desk/Popover.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "platform/gfx/ImageIO.h"
#include "platform/desktop/Presenter.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Views.h"
#include "tests/platform/desktop/DesktopFixture.h"

// Xlib last: its macros (None, Bool ...) would break the headers above.
#include "tests/platform/desktop/XEvents.h"

namespace {

using namespace views;

// Observed like the application's model: views that read a value re-run when it changes.
struct Model {
    base::Observed<bool> barOn{false};
    base::Observed<std::string> banner;
    base::Observed<int> theme{0};
};

struct DemoPanel {
    Model* model;
    View body(Ctx<DemoPanel>&) const {
        Model* m = model;
        std::vector<View> rows;
        const char* themes[] = {"Neon city", "Aurora", "Sunset"};
        for (int i = 0; i < 3; ++i) {
            bool selected = m->theme.get() == i;
            rows.push_back(Button(HStack({Text(themes[i]), Spacer(), Text(selected ? "✓" : "")}).contentShape(Rectangle()), [m, i] { m->theme.setIfChanged(i); })
                               .padding(EdgeInsets::vertical(4)));
        }
        return VStack({Text("Tessaline").font(FontSpec::system(17, text::Weight::Bold)),
                       VStack(rows, HAlign::Leading, 2),
                       Divider(),
                       Toggle("Bar on", Binding<bool>([m] { return m->barOn.get(); }, [m](bool v) { m->barOn.setIfChanged(v); })),
                       TextField("Banner text", Binding<std::string>([m] { return m->banner.get(); }, [m](std::string v) { m->banner.setIfChanged(std::move(v)); })),
                       Text("Banner: " + m->banner.get()).foregroundStyle(SemanticColor::Secondary)},
                      HAlign::Leading, 10)
            .padding(14)
            .background(Fill(SemanticColor::Background));
    }
};

class DemoTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        if (display_) XCloseDisplay(display_);
        DesktopTest::TearDown();
    }
    void pump(int rounds = 20) {
        for (int i = 0; i < rounds; ++i) {
            XSync(display_, False);
            presenter_->pump();
            base::RunLoop::main().drain();
            usleep(5000);
        }
        presenter_->present(base::mediaTime());
    }
    ::Window xwindow() const { return static_cast<::Window>(presenter_->windowId(0)); }
    // Presses and releases an X button (1 left, 3 right, 4 and 5 the wheel) at a global point,
    // then lets the presenter and the main loop handle it.
    void click(desk::Point global, unsigned int button = Button1) {
        send(global, button);
        pump();
    }
    void send(desk::Point global, unsigned int button) {
        int x = 0, y = 0;
        presenter_->toWindow(0, global, x, y);
        xevents::sendClick(display_, xwindow(), x, y, button);
    }
    void type(const std::string& text) {
        for (char c : text) xevents::sendKey(display_, xwindow(), std::string(1, c).c_str());
        pump();
    }
    // The global point of an element of a hosted view (view space → window → screen).
    static desk::Point global(const desk::Window& w, const Rect& r) {
        return {w.frame().minX() + r.midX(), w.frame().maxY() - r.midY()};
    }
    void shot(const std::string& name) {
        desktop::Compositor compositor(*desktop_);
        auto image = compositor.renderScreen(0, base::mediaTime(), 1);
        ASSERT_TRUE(image);
        ASSERT_TRUE(gfx::writePNG(*image, testing_support::shotsDir("views") / (name + ".png")).ok());
    }

    Display* display_ = nullptr;
    std::unique_ptr<desktop::Presenter> presenter_;
};

TEST_F(DemoTest, ClicksAndTypingThroughThePresenterChangeThePanels) {
    auto& d = load("macbook-notch.json");
    Model popoverModel, windowModel;
    auto item = desk::StatusBar::system().statusItem(desk::kVariableStatusItemLength);
    item->button()->setImage(gfx::Image::filled(36, 36, gfx::Color::black()), {18, 18}, true);
    desk::Popover popover;
    PopoverHosting inPopover(popover, DemoPanel{&popoverModel}, 364);
    item->button()->setAction([&] { popover.show(item->button()->bounds(), *item->button(), desk::RectEdge::MinY); });

    desk::Window window({200, 200, 380, 300}, desk::kStyleTitled);
    window.setTitle("Demo");
    window.setAcceptsFirstMouse(true);
    WindowHosting inWindow(window, DemoPanel{&windowModel});
    window.orderFront();

    presenter_ = desktop::Presenter::open(d, 1600);
    ASSERT_NE(presenter_, nullptr);
    pump();
    shot("demo-before");

    // Open the popover from the status item and switch the bar on in it.
    desk::Rect b = item->button()->window()->frame();
    click({b.midX(), b.midY()});
    ASSERT_TRUE(popover.isShown());
    AxElement popoverTree = inPopover.host().accessibility();
    const AxElement* toggle = popoverTree.find("Bar on");
    ASSERT_NE(toggle, nullptr);
    click(global(*popover.contentWindow(), toggle->frame));
    EXPECT_TRUE(popoverModel.barOn.peek());
    EXPECT_EQ(inPopover.host().accessibility().find("Bar on")->value, "on");

    // Choose a theme and type a banner in the window.
    AxElement tree = inWindow.host().accessibility();
    click(global(window, tree.find("Aurora")->frame));
    EXPECT_EQ(windowModel.theme.peek(), 1);
    click(global(window, tree.find("Banner text")->frame));
    type("neon");
    EXPECT_EQ(windowModel.banner.peek(), "neon");
    EXPECT_NE(inWindow.host().accessibility().find("Banner: neon"), nullptr);
    shot("demo-after");
}

TEST_F(DemoTest, ARightClickMenuAndTheWheelThroughThePresenter) {
    auto& d = load("macbook-notch.json");
    std::vector<std::string> chosen;
    std::vector<View> rows;
    for (int i = 0; i < 12; ++i) {
        std::string name = "Theme " + std::to_string(i);
        rows.push_back(
            Text(name)
                .frame(FrameSpec{
                    .height = 30, .maxWidth = kInfinity, .alignment = Alignment::leading()})
                .padding(EdgeInsets::horizontal(12))
                .contentShape(Rectangle())
                .contextMenu(
                    {MenuEntry{
                         .title = "Duplicate",
                         .action = [&chosen, name] { chosen.push_back("Duplicate " + name); }},
                     MenuEntry{.title = "Delete",
                               .action = [&chosen, name] { chosen.push_back("Delete " + name); }}})
                .id("row" + std::to_string(i)));
    }
    desk::Window window({200, 300, 300, 200}, desk::kStyleTitled);
    window.setTitle("Themes");
    WindowHosting hosting(
        window,
        ScrollView(VStack(rows, HAlign::Leading, 0)).background(Fill(SemanticColor::Background)));
    window.orderFront();
    presenter_ = desktop::Presenter::open(d, 1600);
    ASSERT_NE(presenter_, nullptr);
    pump();

    // A right click on a row opens its menu; a click on "Delete" runs that row's action.
    AxElement tree = hosting.host().accessibility();
    click(global(window, tree.find("Theme 1")->frame), Button3);
    ASSERT_NE(d.openMenu(), nullptr);
    ASSERT_EQ(d.openMenu()->items().size(), 2u);
    shot("demo-context-menu");
    desk::Rect item = d.openMenuItemFrames().at(1);
    click({item.midX(), item.midY()});
    EXPECT_EQ(chosen, std::vector<std::string>{"Delete Theme 1"});
    EXPECT_EQ(d.openMenu(), nullptr);

    // The wheel: three notches down, one up, 20 pt each.
    desk::Point middle{window.frame().midX(), window.frame().midY()};
    for (unsigned int notch : {Button5, Button5, Button5, Button4}) send(middle, notch);
    pump();
    EXPECT_NEAR(hosting.host().frameOf("row0")->minY(), -40, 0.01);
    shot("demo-scrolled");
}

}  // namespace
