// The desk adapter: a popover takes the host's ideal height at its fixed width and grows with
// its content; a window proposes its content size and routes mouse events in view space. On the
// simulated desktop: keys reach only the key window's host, the wheel scrolls the scroll view
// under the pointer, a right click opens the view's menu through desk, and the tooltip shows in
// a window of its own below the pointer until a click or the pointer leaving; a popover's
// backdrop and its content's colour scheme follow the popover's appearance, else the system's;
// a popover's host is made in one pass, in the popover's look and at its size.
#include "platform/views/DeskHosting.h"
#include "platform/desk/Popover.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "tests/platform/desktop/DesktopFixture.h"
#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

struct Rows {
    struct State {
        int rows = 2;
    };
    View body(Ctx<Rows>& ctx) const {
        auto h = ctx.handle();
        std::vector<int> ids;
        for (int i = 0; i < ctx.state().rows; ++i) ids.push_back(i);
        return VStack({Button("add", [h] { h.update([](State& s) { ++s.rows; }); }).frame(FrameSpec{.height = 30}),
                       ForEach(ids, [](int i) { return i; }, [](int i) { return Text("row " + std::to_string(i)).frame(FrameSpec{.height = 40}); })},
                      HAlign::Center, 10)
            .padding(12);
    }
};

TEST_F(ViewTest, APopoverRootGets364ByItsIdealHeightAndGrowsWhenARowAppears) {
    desk::Popover popover;
    PopoverHosting hosting(popover, Rows{}, 364);
    // 12 + 30 + 2 × (10 + 40) + 12
    EXPECT_EQ(popover.contentSize(), (Size{364, 154}));
    EXPECT_EQ(hosting.host().size(), (Size{364, 154}));
    EXPECT_EQ(popover.contentWindow()->rootLayer(), hosting.host().contentLayer());
    // A click through the popover's window: y up in the window, so the top row is high up.
    desk::Event down{.type = desk::EventType::LeftMouseDown, .locationInWindow = {182, 154 - 27}};
    desk::Event up = down;
    up.type = desk::EventType::LeftMouseUp;
    popover.contentWindow()->deliverMouse(down);
    popover.contentWindow()->deliverMouse(up);
    settle();
    EXPECT_EQ(popover.contentSize(), (Size{364, 204}));
    EXPECT_EQ(hosting.host().size(), (Size{364, 204}));
}

// Its body counted and its text naming the scheme it was made in.
struct SchemeNamed {
    View body(Ctx<SchemeNamed>& ctx) const {
        counted("SchemeNamed");
        const bool dark = ctx.env(env::colorScheme) == ColorScheme::Dark;
        return Text(dark ? "dark" : "light").padding(10);
    }
};

TEST_F(ViewTest, APopoversHostIsMadeInOnePassInThePopoversLookAtItsSize) {
    desk::Popover popover;
    popover.setAppearance(desk::kAppearanceDarkAqua);
    PopoverHosting hosting(popover, SchemeNamed{}, 200);
    Host& host = hosting.host();
    EXPECT_EQ(host.passCount(), 1) << "no pass at the window's own size or in the other look";
    EXPECT_EQ(bodyCount("SchemeNamed"), 1);
    EXPECT_FALSE(host.needsUpdate());
    EXPECT_EQ(host.environment().get(env::colorScheme), ColorScheme::Dark);
    EXPECT_EQ(host.size(), popover.contentSize());
    EXPECT_EQ(host.size().width, 200);
    EXPECT_NE(host.accessibility().find("dark"), nullptr);
    EXPECT_EQ(bodyCount("SchemeNamed"), 1);
}

TEST_F(ViewTest, AWindowProposesItsContentSize) {
    desk::Window window({100, 100, 300, 200});
    int taps = 0;
    WindowHosting hosting(window, Fill(gfx::Color::black()).onTapGesture([&] { ++taps; }));
    EXPECT_EQ(hosting.host().size(), (Size{300, 200}));
    window.setFrame({100, 100, 400, 250});
    hosting.windowResized();
    settle();
    EXPECT_EQ(hosting.host().size(), (Size{400, 250}));
    desk::Event down{.type = desk::EventType::LeftMouseDown, .locationInWindow = {10, 10}};
    desk::Event up = down;
    up.type = desk::EventType::LeftMouseUp;
    window.deliverMouse(down);
    window.deliverMouse(up);
    EXPECT_EQ(taps, 1);
}

TEST_F(ViewTest, DeskKeysBecomeViewKeys) {
    struct Row {
        std::uint16_t code;
        desk::ModifierFlags mods;
        Key key;
        std::string chars;
        Modifiers want;
    } rows[] = {
        {0, 0, Key::Character, "a", 0},
        {0, desk::kShift, Key::Character, "A", 0},
        {18, desk::kShift, Key::Character, "!", kShiftKey},
        {9, desk::kCommand, Key::Character, "v", kCommandKey},
        {36, 0, Key::Return, "", 0},
        {53, 0, Key::Escape, "", 0},
        {51, 0, Key::Backspace, "", 0},
        {123, desk::kShift, Key::Left, "", kShiftKey},
    };
    for (auto& r : rows) {
        auto k = keyPressFor({.type = desk::EventType::KeyDown, .modifiers = r.mods, .keyCode = r.code});
        ASSERT_TRUE(k) << r.code;
        EXPECT_EQ(k->key, r.key) << r.code;
        EXPECT_EQ(k->characters, r.chars) << r.code;
        EXPECT_EQ(k->modifiers, r.want) << r.code;
    }
    EXPECT_FALSE(keyPressFor({.type = desk::EventType::KeyDown, .keyCode = 122}));
}

// A window of views on the simulated desktop; points are given in the window's view space.
class DeskViewsTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        load("macbook-notch.json");
    }
    void TearDown() override {
        hostings_.clear();
        windows_.clear();
        DesktopTest::TearDown();
    }
    WindowHosting& show(View root, desk::Rect frame) {
        windows_.push_back(std::make_unique<desk::Window>(frame, desk::kStyleTitled));
        hostings_.push_back(std::make_unique<WindowHosting>(*windows_.back(), std::move(root)));
        windows_.back()->orderFront();
        return *hostings_.back();
    }
    static desk::Point global(WindowHosting& h, const desk::Window& w, const std::string& label) {
        AxElement tree = h.host().accessibility();
        const AxElement* e = tree.find(label);
        EXPECT_NE(e, nullptr) << label;
        Rect r = e ? e->frame : Rect{};
        return {w.frame().minX() + r.midX(), w.frame().maxY() - r.midY()};
    }
    void settle() { base::RunLoop::main().drain(); }

    std::vector<std::unique_ptr<desk::Window>> windows_;
    std::vector<std::unique_ptr<WindowHosting>> hostings_;
};

TEST_F(DeskViewsTest, KeysReachOnlyTheKeyWindowsHost) {
    std::string a, b;
    auto field = [](std::string& s) {
        return TextField("Name", Binding<std::string>([&s] { return s; },
                                                      [&s](std::string v) { s = std::move(v); }))
            .padding(10);
    };
    auto& first = show(field(a), {100, 100, 300, 60});
    auto& second = show(field(b), {100, 300, 300, 60});
    desktop_->click(global(first, *windows_[0], "Name"));
    settle();
    desktop_->keyDown(0);  // "a"
    settle();
    EXPECT_EQ(a, "a");
    EXPECT_EQ(b, "") << "the other window is not key";
    desktop_->click(global(second, *windows_[1], "Name"));
    settle();
    desktop_->keyDown(11);  // "b"
    settle();
    EXPECT_EQ(a, "a");
    EXPECT_EQ(b, "b");
    windows_[1]->orderOut();
    desktop_->keyDown(11);
    settle();
    EXPECT_EQ(b, "b") << "a hidden window hears nothing";
}

TEST_F(DeskViewsTest, TheWheelScrollsTheScrollViewUnderThePointer) {
    std::vector<View> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back(Text("row " + std::to_string(i))
                           .frame(FrameSpec{.height = 20})
                           .id("row" + std::to_string(i)));
    auto& h = show(HStack({ScrollView(VStack(rows, HAlign::Leading, 0)), Fill(gfx::Color::white())},
                          VAlign::Center, 0),
                   {100, 100, 200, 100});
    desk::Rect f = windows_[0]->frame();
    // The wheel turned towards the user scrolls down: the content moves up.
    desktop_->scrollWheel({f.minX() + 50, f.midY()}, -30);
    settle();
    EXPECT_NEAR(h.host().frameOf("row0")->minY(), -30, 0.01);
    desktop_->scrollWheel({f.minX() + 50, f.midY()}, 10);
    settle();
    EXPECT_NEAR(h.host().frameOf("row0")->minY(), -20, 0.01);
    desktop_->scrollWheel({f.minX() + 150, f.midY()}, -30);  // beside the scroll view
    settle();
    EXPECT_NEAR(h.host().frameOf("row0")->minY(), -20, 0.01);
}

TEST_F(DeskViewsTest, ARightClickOpensTheViewsMenuAndAChoiceRunsItsAction) {
    std::vector<std::string> chosen;
    auto& h = show(
        VStack({Text("Theme").contextMenu(
                    {MenuEntry{.title = "Rename", .action = [&] { chosen.push_back("Rename"); }},
                     MenuEntry{.title = "Delete", .action = [&] { chosen.push_back("Delete"); }}}),
                Text("Other")},
               HAlign::Center, 20)
            .padding(10),
        {100, 100, 200, 120});
    desk::Point at = global(h, *windows_[0], "Theme");
    desktop_->click(at, desktop::MouseButton::Right);
    ASSERT_NE(desktop_->openMenu(), nullptr);
    EXPECT_EQ(desktop_->openMenuLocation(), at);
    ASSERT_EQ(desktop_->openMenuItemFrames().size(), 2u);
    desk::Rect row = desktop_->openMenuItemFrames()[1];
    desktop_->click({row.midX(), row.midY()});
    EXPECT_EQ(chosen, std::vector<std::string>{"Delete"});
    EXPECT_EQ(desktop_->openMenu(), nullptr);
    // Control-click is a right click; on a view without a menu nothing opens.
    desktop_->click(at, desktop::MouseButton::Left, desk::kControl);
    ASSERT_NE(desktop_->openMenu(), nullptr);
    ASSERT_TRUE(desktop_->chooseMenuItem("Rename"));
    EXPECT_EQ(chosen, (std::vector<std::string>{"Delete", "Rename"}));
    desktop_->click(global(h, *windows_[0], "Other"), desktop::MouseButton::Right);
    EXPECT_EQ(desktop_->openMenu(), nullptr);
}

TEST_F(DeskViewsTest, TheTooltipShowsBelowThePointerUntilAClickOrLeaving) {
    auto& h = show(Fill(gfx::Color::white()).help("Quit Tessaline").onTapGesture([] {}),
                   {100, 100, 300, 200});
    desk::Point rest{250, 200};
    desktop_->moveMouse(rest);
    settle();
    EXPECT_EQ(h.tooltipWindow(), nullptr);
    advance(1.1);
    const desk::Window* tip = h.tooltipWindow();
    ASSERT_NE(tip, nullptr);
    desk::Rect f = tip->frame();
    EXPECT_NEAR(f.minX(), rest.x, 0.01);
    EXPECT_NEAR(f.maxY(), rest.y - 20, 0.01) << "hanging below the pointer";
    EXPECT_GT(f.width(), 40);
    EXPECT_TRUE(tip->ignoresMouseEvents());
    EXPECT_GE(tip->level(), desk::level::kPopUpMenu);
    // On screen: the tooltip's background with dark text in it, over the white window.
    desktop::Compositor compositor(*desktop_);
    auto screen = compositor.renderScreen(0, base::mediaTime(), 1);
    ASSERT_TRUE(screen);
    double screenTop = desktop_->screenSpecs()[0].frame.maxY();
    auto at = [&](double x, double y) {
        return screen->pixel(static_cast<int>(x), static_cast<int>(screenTop - y));
    };
    EXPECT_EQ(at(f.minX() + 3, f.maxY() - 3), (gfx::PixelRGBA8{0xec, 0xec, 0xec, 255}));
    int dark = 0;
    for (double x = f.minX(); x < f.maxX(); ++x) dark += at(x, f.midY()).r < 100;
    EXPECT_GT(dark, 5) << "the text is drawn";
    ASSERT_TRUE(gfx::writePNG(*screen, testing_support::shotsDir("views") / "tooltip.png").ok());

    desktop_->click(rest);
    settle();
    EXPECT_EQ(h.tooltipWindow(), nullptr) << "a click takes it away";
    desktop_->moveMouse({rest.x + 1, rest.y});
    advance(1.1);
    ASSERT_NE(h.tooltipWindow(), nullptr);
    desktop_->moveMouse({20, 20});  // out of the window
    settle();
    EXPECT_EQ(h.tooltipWindow(), nullptr) << "leaving takes it away";
}

// Dark text on a light popover, light text on a dark one: the content reads the popover's look.
TEST_F(DeskViewsTest, APopoversBackdropAndContentFollowItsAppearanceElseTheSystems) {
    desk::Popover popover;
    PopoverHosting hosting(popover, Text("Aurora").padding(10), 200);
    struct Case {
        const char* what;
        std::optional<std::string> appearance;
        bool systemDark;
        bool dark;
    };
    const Case cases[] = {
        {"none, light system", std::nullopt, false, false},
        {"dark aqua", desk::kAppearanceDarkAqua, false, true},
        {"aqua on a dark system", desk::kAppearanceAqua, true, false},
        {"vibrant dark", desk::kAppearanceVibrantDark, false, true},
        {"none, dark system: taken when shown", std::nullopt, true, true},
    };
    auto item = desk::StatusBar::system().statusItem(desk::kVariableStatusItemLength);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desktop_->setDarkAppearance(c.systemDark);
        popover.setAppearance(c.appearance);
        popover.show(item->button()->bounds(), *item->button(), desk::RectEdge::MinY);
        settle();
        hosting.host().update();
        EXPECT_EQ(popover.drawsDark(), c.dark);
        const gfx::Color backdrop = popover.contentWindow()->backgroundColor();
        EXPECT_EQ(backdrop.r < 0.5, c.dark);
        EXPECT_EQ(hosting.host().environment().get(env::colorScheme),
                  c.dark ? ColorScheme::Dark : ColorScheme::Light);
        // The text's ink in the host's own picture: the brightest or darkest pixel of it.
        const auto picture = hosting.host().render(1);
        ASSERT_NE(picture, nullptr);
        double lo = 1, hi = 0;
        for (int y = 0; y < picture->height(); ++y) {
            for (int x = 0; x < picture->width(); ++x) {
                const gfx::Color p = picture->color(x, y);
                if (p.a < 0.5) continue;
                lo = std::min(lo, p.r);
                hi = std::max(hi, p.r);
            }
        }
        if (c.dark) {
            EXPECT_GT(lo, 0.8) << "light ink";
        } else {
            EXPECT_LT(hi, 0.2) << "dark ink";
        }
        popover.close();
    }
}


// A timeline of ten steps a second that counts the steps it drew.
View countingTimeline(int& steps) {
    return TimelineView(0.1, [&steps](double) {
        ++steps;
        return Fill(gfx::Color::black());
    });
}

// A window shown only invisibly (at alpha 0, as the control panel is warmed up) and closed again
// never changed from unseen: its host is hidden all the same, and its animations stop asking for
// frames. A window made visible shows them again.
TEST_F(DeskViewsTest, AWindowThatWasNeverSeenLeavesItsHostHidden) {
    int steps = 0;
    desk::Window window({100, 100, 200, 100}, desk::kStyleTitled);
    window.setAlphaValue(0);
    WindowHosting hosting(window, countingTimeline(steps));
    EXPECT_FALSE(hosting.host().visible()) << "not shown yet";
    window.orderFront();
    settle();
    EXPECT_FALSE(hosting.host().visible()) << "shown at alpha 0";
    window.orderOut();
    window.setAlphaValue(1);
    settle();
    const int closed = steps;
    advance(2);
    settle();
    EXPECT_FALSE(hosting.host().visible());
    EXPECT_EQ(steps, closed) << "a closed window's timeline kept drawing";
    window.orderFront();
    settle();
    EXPECT_TRUE(hosting.host().visible());
    advance(1);
    settle();
    EXPECT_GE(steps - closed, 8) << "shown, the timeline steps again";
}

// Without a desktop nothing ever tells a window whether it can be seen: its host stays visible.
TEST_F(ViewTest, AWindowWithoutADesktopKeepsItsHostVisible) {
    int steps = 0;
    desk::Window window({100, 100, 200, 100});
    WindowHosting hosting(window, countingTimeline(steps));
    EXPECT_TRUE(hosting.host().visible());
}

}  // namespace
}  // namespace views_test
