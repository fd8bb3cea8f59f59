// Keys and the wheel on the simulated Mac: typed keys go to the application's key window (made
// key by a click or when asked, given up when it hides or another application is clicked),
// else to other applications; hot keys come first. The wheel goes to the window under the
// pointer, through click-through windows, and other applications hear it otherwise.
#include "platform/desk/HotKeys.h"
#include "platform/desk/Popover.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/gfx/Image.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace {

using namespace desk;

class KeysTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        load("macbook-notch.json");
        window_ = std::make_unique<Window>(Rect{200, 200, 300, 200}, kStyleTitled);
        window_->setKeyHandler([this](const Event& e) { windowKeys_.push_back(e); });
        window_->orderFront();
        monitor_ = addGlobalMonitor(maskFor(EventType::KeyDown) | maskFor(EventType::ScrollWheel),
                                    [this](const Event& e) { global_.push_back(e); });
    }
    void TearDown() override {
        monitor_.reset();
        window_.reset();
        DesktopTest::TearDown();
    }
    // Types the key "a" and tells who heard it.
    std::string typeA() {
        std::size_t w = windowKeys_.size(), g = global_.size();
        desktop_->keyDown(0);
        if (windowKeys_.size() > w) return "window";
        if (global_.size() > g) return "other application";
        return "nobody";
    }

    std::unique_ptr<Window> window_;
    std::vector<Event> windowKeys_;
    std::vector<Event> global_;
    MonitorToken monitor_;
};

TEST_F(KeysTest, TypedKeysGoToTheKeyWindowWhileItShows) {
    EXPECT_EQ(keyWindow(), nullptr);
    EXPECT_EQ(typeA(), "other application") << "no key window yet";
    desktop_->click({300, 300});
    EXPECT_TRUE(window_->isKeyWindow()) << "a click makes it key";
    EXPECT_EQ(typeA(), "window");
    EXPECT_EQ(windowKeys_.back().type, EventType::KeyDown);
    EXPECT_EQ(windowKeys_.back().keyCode, 0);
    EXPECT_EQ(windowKeys_.back().windowNumber, window_->windowNumber());

    // A panel that never takes focus keeps the key window as it is.
    Panel panel({600, 200, 100, 100}, kStyleNonactivatingPanel);
    panel.orderFront();
    desktop_->click({650, 250});
    EXPECT_TRUE(window_->isKeyWindow());
    EXPECT_FALSE(panel.isKeyWindow());

    // A hot key comes before the key window.
    int hot = 0;
    auto b = registerHotKey(11, kHotKeyCommand, [&] { ++hot; });
    ASSERT_TRUE(b.registered);
    std::size_t before = windowKeys_.size();
    desktop_->keyDown(11, kCommand);
    EXPECT_EQ(hot, 1);
    EXPECT_EQ(windowKeys_.size(), before);

    window_->orderOut();
    EXPECT_FALSE(window_->isKeyWindow()) << "hiding gives up key status";
    EXPECT_EQ(typeA(), "other application");
    window_->makeKeyAndOrderFront();
    EXPECT_EQ(typeA(), "window");
    desktop_->click({100, 100});  // the desktop: another application takes the keys
    EXPECT_EQ(keyWindow(), nullptr);
    EXPECT_EQ(typeA(), "other application");
}

TEST_F(KeysTest, AShownPopoverTakesTheKeysUntilItCloses) {
    auto item = StatusBar::system().statusItem(kVariableStatusItemLength);
    item->button()->setImage(gfx::Image::filled(36, 36, gfx::Color::black()), {18, 18}, true);
    window_->makeKeyWindow();
    Popover popover;
    std::vector<Event> typed;
    popover.contentWindow()->setKeyHandler([&](const Event& e) { typed.push_back(e); });
    popover.show(item->button()->bounds(), *item->button(), RectEdge::MinY);
    EXPECT_TRUE(popover.contentWindow()->isKeyWindow());
    EXPECT_FALSE(popover.contentWindow()->canBecomeMainWindow());
    desktop_->keyDown(0);
    EXPECT_EQ(typed.size(), 1u);
    popover.close();
    EXPECT_EQ(keyWindow(), nullptr);
    EXPECT_EQ(typeA(), "other application");
    EXPECT_EQ(typed.size(), 1u);
}

TEST_F(KeysTest, TheWheelGoesToTheWindowUnderThePointer) {
    std::vector<Event> wheel;
    window_->setMouseHandler([&](const Event& e) {
        if (e.type == EventType::ScrollWheel) wheel.push_back(e);
    });
    desktop_->scrollWheel({250, 260}, -20);
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(wheel[0].scrollingDeltaY, -20);
    EXPECT_EQ(wheel[0].locationInWindow, (Point{50, 60}));
    EXPECT_EQ(wheel[0].windowNumber, window_->windowNumber());
    EXPECT_FALSE(window_->isKeyWindow()) << "the wheel does not make a window key";
    EXPECT_TRUE(global_.empty());

    // Through a click-through window over it.
    Panel overlay({200, 200, 300, 200}, kStyleNonactivatingPanel);
    overlay.setLevel(level::kFloating);
    overlay.setIgnoresMouseEvents(true);
    overlay.orderFront();
    desktop_->scrollWheel({250, 260}, 20);
    EXPECT_EQ(wheel.size(), 2u);

    // Elsewhere another application hears it; a tracking menu swallows it.
    desktop_->scrollWheel({100, 100}, 20);
    ASSERT_EQ(global_.size(), 1u);
    EXPECT_EQ(global_[0].type, EventType::ScrollWheel);
    auto menu = std::make_shared<Menu>();
    menu->addItem({.title = "One"});
    popUpMenu(menu, {700, 700});
    desktop_->scrollWheel({250, 260}, 20);
    EXPECT_EQ(wheel.size(), 2u);
    EXPECT_EQ(global_.size(), 1u);
    desktop_->dismissMenu();
}

}  // namespace
