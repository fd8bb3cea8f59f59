// The presenter in a real X server (run under xvfb-run; skipped without a display): its
// windows show the compositor's pictures, through shared memory and through XPutImage; a change
// is shown by sending only its damage; lost pixels come back from the kept picture; started,
// it shows changes after the run loop's turn, sleeps while nothing moves, and hears clicks and
// the close request by itself; a click sent to a window reaches the desktop.
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "platform/base/RunLoop.h"
#include "platform/desk/HotKeys.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "platform/desktop/FramePacer.h"
#include "platform/desktop/Presenter.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"
#include "tests/platform/desktop/DesktopFixture.h"

// Xlib last: its macros (None, Bool ...) would break the headers above.
#include <X11/Xatom.h>
#include "tests/platform/desktop/XEvents.h"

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
    // The window manager's delete request for a window, as the server delivers it.
    void askToClose(::Window window) {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        ASSERT_NE(XSendEvent(display_, window, False, NoEventMask, &close), 0);
        XFlush(display_);
    }
    // What the server shows in a presenter window now, as an image.
    gfx::ImageRef grab(const desktop::Presenter& presenter, std::size_t index) {
        return xevents::grabWindow(display_, static_cast<::Window>(presenter.windowId(index)));
    }
    // The colour the server shows at a global point, and the compositor's full render there.
    static gfx::Color at(const gfx::ImageRef& image, const desktop::Presenter& presenter,
                         desk::Point p) {
        int x = 0, y = 0;
        presenter.toWindow(0, p, x, y);
        return image->color(x, y);
    }
    static void expectSame(const gfx::Color& got, const gfx::Color& want) {
        EXPECT_NEAR(got.r, want.r, 0.02);
        EXPECT_NEAR(got.g, want.g, 0.02);
        EXPECT_NEAR(got.b, want.b, 0.02);
    }
    // A window with a red box, as an application would show one.
    struct BoxWindow {
        std::shared_ptr<layers::Layer> root = std::make_shared<layers::Layer>();
        std::shared_ptr<layers::Layer> box = std::make_shared<layers::Layer>();
        desk::Window window{{300, 300, 300, 200}};
        BoxWindow() {
            root->setBounds({0, 0, 300, 200});
            box->setFrame({100, 60, 80, 60});
            box->setBackgroundColor(gfx::Color::rgba(0.9, 0.1, 0.1));
            root->addSublayer(box);
            window.setRootLayer(root);
            window.orderFront();
        }
        desk::Point centre() const {
            return {window.frame().minX() + 140, window.frame().minY() + 90};
        }
    };
    Display* display_ = nullptr;
};

// Both ways of sending pixels show the compositor's picture.
class PresenterTransportTest : public PresenterTest,
                               public testing::WithParamInterface<desktop::Presenter::Transport> {};

INSTANTIATE_TEST_SUITE_P(Transports, PresenterTransportTest,
                         testing::Values(desktop::Presenter::Transport::Best,
                                         desktop::Presenter::Transport::PutImage));

TEST_P(PresenterTransportTest, WindowShowsTheMenuBarAndAClickReachesTheDesktop) {
    auto& d = load("two-screens.json");
    auto item = desk::StatusBar::system().statusItem(desk::kVariableStatusItemLength);
    item->button()->setImage(gfx::Image::filled(36, 36, gfx::Color::black()), {18, 18}, true);
    int clicks = 0;
    item->button()->setAction([&] { ++clicks; });

    auto presenter = desktop::Presenter::open(d, 1000, GetParam());
    ASSERT_NE(presenter, nullptr);
    ASSERT_EQ(presenter->windowCount(), 2u);
    if (GetParam() == desktop::Presenter::Transport::PutImage) {
        EXPECT_FALSE(presenter->usesSharedMemory());
    }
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
    ASSERT_TRUE(xevents::sendClick(display_, window, x, y));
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
    ASSERT_TRUE(xevents::sendKey(display_, window, "b", ControlMask | Mod1Mask | Mod4Mask));
    for (int i = 0; i < 100 && presses == 0; ++i) {
        XSync(display_, False);
        presenter->pump();
        usleep(10000);
    }
    EXPECT_EQ(presses, 1);

    // Closing the window (the window manager's delete request) asks the caller to quit.
    askToClose(window);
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

// After the first picture only the damage is sent: a mark drawn into the window by someone
// else far from the change survives, while the change itself shows exactly as the compositor
// draws it. Pixels the server lost come back from the kept picture.
TEST_P(PresenterTransportTest, AChangeIsSentAsItsDamageAndLostPixelsComeBack) {
    auto& d = load("macbook-notch.json");
    BoxWindow content;
    auto presenter = desktop::Presenter::open(d, 600, GetParam());
    ASSERT_NE(presenter, nullptr);
    settle(*presenter);
    presenter->present(base::mediaTime());
    auto window = static_cast<::Window>(presenter->windowId(0));
    GC gc = XCreateGC(display_, window, 0, nullptr);
    XSetForeground(display_, gc, 0x00ff00);  // green, nowhere in the picture
    XFillRectangle(display_, window, gc, 10, 340, 20, 20);

    content.box->setBackgroundColor(gfx::Color::rgba(0.1, 0.2, 0.9));
    presenter->present(base::mediaTime());
    auto shown = grab(*presenter, 0);
    ASSERT_NE(shown, nullptr);
    desktop::Compositor compositor(d);
    auto expected = compositor.renderScreen(0, base::mediaTime(), presenter->scale(0));
    int x = 0, y = 0;
    presenter->toWindow(0, content.centre(), x, y);
    expectSame(shown->color(x, y), expected->color(x, y));
    EXPECT_GT(shown->color(x, y).b, 0.8) << "the new colour is shown";
    // The box's edge, where the redrawn area meets the kept picture.
    presenter->toWindow(0, {300 + 100.5, 300 + 90}, x, y);
    expectSame(shown->color(x, y), expected->color(x, y));
    gfx::Color mark = shown->color(20, 350);
    EXPECT_GT(mark.g, 0.95);
    EXPECT_LT(mark.r, 0.05) << "the rest of the window was not sent again";
    ASSERT_TRUE(
        gfx::writePNG(*shown, testing_support::shotsDir("desktop") / "presenter-damage.png").ok());

    // The server clears the marked area and asks for it again (an Expose): it comes back.
    XClearArea(display_, window, 0, 330, 60, 40, True);
    settle(*presenter);
    presenter->present(base::mediaTime());
    shown = grab(*presenter, 0);
    expectSame(shown->color(20, 350), expected->color(20, 350));
    XFreeGC(display_, gc);

    // A screen plugged in gets a window of its own, showing its picture.
    d.addScreen({.number = 2, .name = "Studio Display", .frame = {1512, 0, 1280, 720},
                 .menuBarHeight = 24, .scale = 1});
    presenter->present(base::mediaTime());
    ASSERT_EQ(presenter->windowCount(), 2u);
    settle(*presenter);
    presenter->present(base::mediaTime());
    shown = grab(*presenter, 1);
    ASSERT_NE(shown, nullptr);
    expected = compositor.renderScreen(1, base::mediaTime(), presenter->scale(1));
    for (auto [px, py] : {std::pair{300, 5}, std::pair{100, 200}}) {
        expectSame(shown->color(px, py), expected->color(px, py));
    }
}

// Started, the presenter needs nobody to call it: a change made by a task on the run loop is
// on screen after that turn; while nothing moves, its only wake-up is the clock's next minute;
// an animation wakes it at the stage's frame rate; clicks and the close request are heard as they
// come.
// What the server holds as a window's _NET_WM_ICON, as format-32 items (Xlib hands them back
// in longs, sign-extended: only the low 32 bits are the item).
std::vector<unsigned long> windowIcon(Display* display, ::Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) out.push_back(items[i] & 0xFFFFFFFFul);
    }
    if (data) XFree(data);
    return out;
}

// The frame trace reads the clock it was given around each stage: a clock that moves one tick
// a read gives each stage of a frame one tick, the composed pixels are the changed box's, and a
// frame with nothing changed composes nothing.
TEST_F(PresenterTest, TheFrameTraceTimesEachStageWithTheGivenClock) {
    auto& d = load("macbook-notch.json");
    BoxWindow content;
    auto presenter = desktop::Presenter::open(d, 600);
    ASSERT_NE(presenter, nullptr);
    settle(*presenter);
    presenter->present(base::mediaTime());
    EXPECT_EQ(presenter->lastFrameTrace().compose, 0) << "no clock, no times";
    double ticks = 0;
    presenter->setTraceClock([&ticks] { return ticks += 1; });

    content.box->setBackgroundColor(gfx::Color::rgba(0.1, 0.2, 0.9));
    presenter->present(base::mediaTime());
    const auto changed = presenter->lastFrameTrace();
    EXPECT_EQ(changed.damage, 1);
    EXPECT_EQ(changed.compose, 1);
    EXPECT_EQ(changed.send, 1);
    // The 80 × 60 pt box at the window's scale, snapped out to whole pixels.
    const double side = presenter->scale(0);
    EXPECT_GE(changed.composedPixels, static_cast<std::uint64_t>(80 * side * 60 * side));
    EXPECT_LE(changed.composedPixels, static_cast<std::uint64_t>((80 * side + 2) * (60 * side + 2)));

    presenter->present(base::mediaTime());
    EXPECT_EQ(presenter->lastFrameTrace().composedPixels, 0u);
}

TEST_F(PresenterTest, EveryWindowCarriesTheIconAlsoWindowsMadeLater) {
    auto& d = load("two-screens.json");
    auto presenter = desktop::Presenter::open(d, 1000);
    ASSERT_NE(presenter, nullptr);
    ASSERT_EQ(presenter->windowCount(), 2u);
    const std::vector<gfx::ImageRef> icon = {
        gfx::Image::filled(2, 1, gfx::Color::rgba(1, 0, 0)),
        gfx::Image::filled(1, 1, gfx::Color::rgba(0, 0, 1, 0.5))};
    const std::vector<unsigned long> expected = {2, 1, 0xFFFF0000, 0xFFFF0000, 1, 1, 0x800000FF};
    presenter->setIcon(icon);
    XSync(display_, False);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(windowIcon(display_, static_cast<::Window>(presenter->windowId(i))), expected)
            << "window " << i;
    }

    // A screen added later gets a window of its own, with the icon.
    d.addScreen({.number = 3, .name = "Projector", .frame = {3000, 0, 800, 600}, .scale = 1});
    presenter->present(base::mediaTime());
    XSync(display_, False);
    ASSERT_EQ(presenter->windowCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(windowIcon(display_, static_cast<::Window>(presenter->windowId(i))), expected)
            << "window " << i;
    }
}

TEST_F(PresenterTest, StartedItShowsChangesAfterTheTurnAndSleepsWhileNothingMoves) {
    auto& d = load("macbook-notch.json");
    BoxWindow content;
    auto& loop = base::RunLoop::main();
    auto presenter = desktop::Presenter::open(d, 600);
    ASSERT_NE(presenter, nullptr);
    int closed = 0;
    presenter->start([&] { ++closed; });
    settle(*presenter);
    // The events of mapping the window are handled as they come; then the loop falls quiet.
    for (int i = 0; i < 50 && loop.nextDeadline() < base::mediaTime() + 1; ++i) {
        usleep(5000);
        advance(0.02);
    }
    const double now = base::mediaTime();
    const double toMinute = 60 - std::fmod(base::wallTime(), 60.0);
    EXPECT_NEAR(loop.nextDeadline(), now + toMinute, 0.05) << "no frame timer while static";

    // Shown at the stage's next frame moment at the latest.
    loop.post([&] { content.box->setBackgroundColor(gfx::Color::rgba(0.1, 0.8, 0.1)); });
    advance(0.001);
    advance(1.0 / desktop::FramePacer::kStageRate);
    auto shown = grab(*presenter, 0);
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(at(shown, *presenter, content.centre()).g, 0.7);

    layers::KeyframeAnimation pulse("opacity");
    pulse.values = {1.0, 0.2};
    pulse.duration = 1;
    pulse.repeatCount = layers::kForever;
    loop.post([&] { content.box->add(pulse, "pulse"); });
    advance(0.001);
    EXPECT_LE(loop.nextDeadline() - base::mediaTime(), 1.0 / desktop::FramePacer::kStageRate + 1e-6);
    for (int frame = 0; frame < 15; ++frame) advance(1.0 / 60);  // the box is fading
    shown = grab(*presenter, 0);
    desktop::Compositor compositor(d);
    auto expected = compositor.renderScreen(0, base::mediaTime(), presenter->scale(0));
    expectSame(at(shown, *presenter, content.centre()),
               at(expected, *presenter, content.centre()));
    content.box->removeAllAnimations();

    // A click on the box's window and the window manager's close request, sent to the server.
    int clicks = 0;
    content.window.setAcceptsFirstMouse(true);
    content.window.setMouseHandler([&](const desk::Event& e) {
        if (e.type == desk::EventType::LeftMouseDown) ++clicks;
    });
    auto window = static_cast<::Window>(presenter->windowId(0));
    int x = 0, y = 0;
    presenter->toWindow(0, content.centre(), x, y);
    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.display = display_;
    press.xbutton.window = window;
    press.xbutton.x = x;
    press.xbutton.y = y;
    press.xbutton.button = Button1;
    press.xbutton.same_screen = True;
    ASSERT_NE(XSendEvent(display_, window, True, ButtonPressMask, &press), 0);
    XFlush(display_);
    EXPECT_TRUE(loop.runUntil([&] { return clicks == 1; }, 5));

    askToClose(window);
    EXPECT_TRUE(loop.runUntil([&] { return closed == 1; }, 5));
    presenter.reset();
}

// Three sources change the picture at moments of their own: a window whose owner recolours it
// 30 times a second, one recoloured 20 times a second (other phases), and an animation asking
// for 24 frames a second. The presenter still starts at most one frame in each period of the
// stage's frame rate, and what it shows at the end is the full render of that moment. The
// animation alone keeps its own rate.
TEST_F(PresenterTest, ThreeSourcesAtTheirOwnMomentsMakeAtMostTheStagesFrameRate) {
    auto& d = load("macbook-notch.json");
    BoxWindow cat, bar, decoration;
    bar.window.setFrame({700, 300, 300, 200});
    decoration.window.setFrame({300, 540, 300, 200});
    auto& loop = base::RunLoop::main();
    auto presenter = desktop::Presenter::open(d, 600);
    ASSERT_NE(presenter, nullptr);
    presenter->start([] {});
    settle(*presenter);
    advance(0.5);
    // Each deadline its own turn of the loop, as when the process runs by itself.
    auto runFor = [&](double seconds) {
        const double end = base::mediaTime() + seconds;
        while (base::mediaTime() < end - 1e-9) {
            advance(std::max(std::min(loop.nextDeadline(), end) - base::mediaTime(), 1e-6));
        }
    };

    layers::KeyframeAnimation slide("position.x");
    slide.values = {60.0, 240.0};
    slide.duration = 1.3;
    slide.repeatCount = layers::kForever;
    slide.preferredFrameRateRange = {.minimum = 8, .maximum = 24, .preferred = 24};
    loop.post([&] { decoration.box->add(slide, "slide"); });
    advance(0.001);
    const std::uint64_t alone = presenter->framesShown();
    runFor(1);
    const std::uint64_t aloneFrames = presenter->framesShown() - alone;
    EXPECT_GE(aloneFrames, 23u) << "the animation keeps its 24 frames a second";
    EXPECT_LE(aloneFrames, 25u);

    int ticks = 0;
    auto recolour = [&ticks](BoxWindow& w) {
        ++ticks;
        w.box->setBackgroundColor(gfx::Color::rgba(0.1 * (ticks % 10), 0.5, 0.9));
    };
    runFor(0.011);
    auto catTimer = loop.scheduleTimer(1.0 / 30, true, [&](base::Timer&) { recolour(cat); },
                                       base::RunLoopMode::Common);
    runFor(0.016);
    auto barTimer = loop.scheduleTimer(1.0 / 20, true, [&](base::Timer&) { recolour(bar); },
                                       base::RunLoopMode::Common);
    runFor(0.1);
    const std::uint64_t before = presenter->framesShown();
    const int ticksBefore = ticks;
    runFor(1);
    const std::uint64_t frames = presenter->framesShown() - before;
    EXPECT_GE(ticks - ticksBefore, 49) << "the sources ran";
    EXPECT_LE(frames, 31u) << "at most one frame a period of the stage's frame rate";
    EXPECT_GE(frames, 29u) << "every period has a change to show";
    catTimer->invalidate();
    barTimer->invalidate();
    decoration.box->removeAllAnimations();
    runFor(0.1);  // the last changes reach the next frame moment

    settle(*presenter);
    auto shown = grab(*presenter, 0);
    ASSERT_NE(shown, nullptr);
    desktop::Compositor compositor(d);
    auto expected = compositor.renderScreen(0, base::mediaTime(), presenter->scale(0));
    for (const BoxWindow* w : {&cat, &bar}) {
        expectSame(at(shown, *presenter, w->centre()), at(expected, *presenter, w->centre()));
    }
    presenter.reset();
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
