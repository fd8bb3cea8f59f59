// The presenter in a real X server (run under xvfb-run; skipped without a display): its
// windows show the compositor's pictures, and a click sent to a window reaches the desktop.
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "platform/desk/HotKeys.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "platform/desktop/Presenter.h"
#include "tests/platform/desktop/DesktopFixture.h"

// Xlib last: its macros (None, Bool ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

class PresenterTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // DISPLAY may be unset, empty (as in some remote shells) or name a server that is gone.
        const char* name = std::getenv("DISPLAY");
        display_ = XOpenDisplay(nullptr);
        if (!display_) {
            GTEST_SKIP() << "no X display can be opened (DISPLAY=\"" << (name ? name : "")
                         << "\"; run under xvfb-run)";
        }
    }
    void TearDown() override {
        if (display_) XCloseDisplay(display_);
        DesktopTest::TearDown();
    }
    // Lets the server map the windows and the presenter handle what arrived.
    void settle(desktop::Presenter& presenter) {
        for (int i = 0; i < 20; ++i) {
            XSync(display_, False);
            presenter.pump();
            usleep(10000);
        }
    }
    Display* display_ = nullptr;
};

TEST_F(PresenterTest, WindowShowsTheMenuBarAndAClickReachesTheDesktop) {
    auto& d = load("two-screens.json");
    auto item = desk::StatusBar::system().statusItem(desk::kVariableStatusItemLength);
    item->button()->setImage(gfx::Image::filled(36, 36, gfx::Color::black()), {18, 18}, true);
    int clicks = 0;
    item->button()->setAction([&] { ++clicks; });

    auto presenter = desktop::Presenter::open(d, 1000);
    ASSERT_NE(presenter, nullptr);
    ASSERT_EQ(presenter->windowCount(), 2u);
    settle(*presenter);
    presenter->present(base::mediaTime());
    XSync(display_, False);

    // The X window holds the compositor's picture: the menu bar's pixels included.
    double scale = presenter->scale(0);
    desktop::Compositor compositor(d);
    auto expected = compositor.renderScreen(0, base::mediaTime(), scale);
    auto window = static_cast<::Window>(presenter->windowId(0));
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display_, window, &attributes), 0);
    ASSERT_EQ(attributes.map_state, IsViewable);
    XImage* shot = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    auto layout = d.menuBarLayout(0);
    auto sample = [&](desk::Point p) {
        int x = 0, y = 0;
        presenter->toWindow(0, p, x, y);
        unsigned long pixel = XGetPixel(shot, x, y);
        return gfx::Color::rgba(((pixel >> 16) & 0xff) / 255.0, ((pixel >> 8) & 0xff) / 255.0,
                                (pixel & 0xff) / 255.0);
    };
    int inkPixels = 0;
    const desk::Rect name = layout.menus.front().frame;
    for (double x = name.minX(); x < name.maxX(); x += 1) {
        for (double y = name.minY() + 2; y < name.maxY() - 2; y += 1) {
            gfx::Color c = sample({x, y});
            if (c.r > 0.85 && c.g > 0.85 && c.b > 0.85) ++inkPixels;  // white menu text
        }
    }
    EXPECT_GT(inkPixels, 15);
    for (desk::Point p : {desk::Point{layout.menus.back().frame.maxX() + 20, layout.bar.midY()},
                          desk::Point{200, 500}}) {
        int x = 0, y = 0;
        presenter->toWindow(0, p, x, y);
        gfx::Color want = expected->color(x, y);
        gfx::Color got = sample(p);
        EXPECT_NEAR(got.r, want.r, 0.02);
        EXPECT_NEAR(got.g, want.g, 0.02);
        EXPECT_NEAR(got.b, want.b, 0.02);
    }
    XDestroyImage(shot);

    // A synthetic click on our status item, sent to the presenter's window.
    desk::Rect f = item->button()->window()->frame();
    int x = 0, y = 0;
    presenter->toWindow(0, {f.midX(), f.midY()}, x, y);
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display_;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(display_);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        long mask = type == ButtonPress ? ButtonPressMask : ButtonReleaseMask;
        ASSERT_NE(XSendEvent(display_, window, True, mask, &event), 0);
    }
    XFlush(display_);
    for (int i = 0; i < 100 && clicks == 0; ++i) {
        XSync(display_, False);
        presenter->pump();
        usleep(10000);
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(d.pointerLocation().x, x / scale, 1e-9);  // the first screen starts at x 0

    // Control-Option-Command-B typed into the window presses the hot key on the desktop.
    int presses = 0;
    auto hotKey = desk::registerHotKey(11, 6400, [&] { ++presses; });
    ASSERT_TRUE(hotKey.registered);
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.display = display_;
    key.xkey.window = window;
    key.xkey.root = DefaultRootWindow(display_);
    key.xkey.keycode = XKeysymToKeycode(display_, XStringToKeysym("b"));
    key.xkey.state = ControlMask | Mod1Mask | Mod4Mask;
    key.xkey.same_screen = True;
    ASSERT_NE(XSendEvent(display_, window, True, KeyPressMask, &key), 0);
    XFlush(display_);
    for (int i = 0; i < 100 && presses == 0; ++i) {
        XSync(display_, False);
        presenter->pump();
        usleep(10000);
    }
    EXPECT_EQ(presses, 1);

    // Closing the window (the window manager's delete request) asks the caller to quit.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    ASSERT_NE(XSendEvent(display_, window, False, NoEventMask, &close), 0);
    XFlush(display_);
    bool open = true;
    for (int i = 0; i < 100 && open; ++i) {
        XSync(display_, False);
        open = presenter->pump();
        usleep(10000);
    }
    EXPECT_FALSE(open);
    presenter.reset();
    item.reset();
}

TEST(PresenterKeys, KeySymbolsMapToMacKeyPositions) {
    struct Case {
        unsigned long sym;
        int code;
    };
    for (auto c : {Case{XStringToKeysym("b"), 11}, Case{XStringToKeysym("h"), 4},
                   Case{XStringToKeysym("p"), 35}, Case{XStringToKeysym("Right"), 124},
                   Case{XStringToKeysym("Left"), 123}, Case{XStringToKeysym("F13"), -1}}) {
        EXPECT_EQ(desktop::macKeyCode(c.sym), c.code) << c.sym;
    }
}

}  // namespace
