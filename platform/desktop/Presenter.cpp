#include "platform/desktop/Presenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/SystemLog.h"

namespace desktop {

namespace {

// How far one notch of the wheel scrolls, in points.
constexpr double kWheelNotch = 20;

struct ScreenWindow {
    ::Window window = 0;
    double scale = 1;
    int width = 0;
    int height = 0;
    desk::Rect frame;
};

desk::ModifierFlags modifiersOf(unsigned int state) {
    desk::ModifierFlags m = 0;
    if (state & ShiftMask) m |= desk::kShift;
    if (state & ControlMask) m |= desk::kControl;
    if (state & Mod1Mask) m |= desk::kOption;
    if (state & Mod4Mask) m |= desk::kCommand;
    return m;
}

}  // namespace

struct Presenter::Impl {
    Desktop& desktop;
    Compositor compositor{desktop};
    Display* display = nullptr;
    Atom deleteWindow = 0;
    std::vector<ScreenWindow> windows;
    bool buttonDown = false;

    explicit Impl(Desktop& d) : desktop(d) {}

    desk::Point toGlobal(const ScreenWindow& w, int x, int y) const {
        return {w.frame.minX() + x / w.scale, w.frame.maxY() - y / w.scale};
    }
    const ScreenWindow* find(::Window id) const {
        for (const auto& w : windows) {
            if (w.window == id) return &w;
        }
        return nullptr;
    }
};

Presenter::Presenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Presenter::~Presenter() {
    if (!impl_->display) return;
    for (const auto& w : impl_->windows) XDestroyWindow(impl_->display, w.window);
    XCloseDisplay(impl_->display);
}

std::unique_ptr<Presenter> Presenter::open(Desktop& desktop, int maxWidth) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        base::systemLog(std::string("presenter: cannot open display ") + name);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(desktop);
    impl->display = display;
    impl->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    int screen = DefaultScreen(display);
    int x = 0;
    for (const auto& spec : desktop.screenSpecs()) {
        ScreenWindow w;
        w.frame = spec.frame;
        w.scale = std::min(1.0, maxWidth / spec.frame.width());
        w.width = std::max(1, static_cast<int>(spec.frame.width() * w.scale));
        w.height = std::max(1, static_cast<int>(spec.frame.height() * w.scale));
        w.window =
            XCreateSimpleWindow(display, RootWindow(display, screen), x, 0,
                                static_cast<unsigned>(w.width), static_cast<unsigned>(w.height), 0,
                                BlackPixel(display, screen), BlackPixel(display, screen));
        x += w.width + 8;
        XStoreName(display, w.window, ("Tessaline — " + spec.name).c_str());
        XSelectInput(display, w.window,
                     ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                         KeyPressMask | StructureNotifyMask);
        XSetWMProtocols(display, w.window, &impl->deleteWindow, 1);
        XMapWindow(display, w.window);
        impl->windows.push_back(w);
    }
    XSync(display, False);
    return std::unique_ptr<Presenter>(new Presenter(std::move(impl)));
}

std::size_t Presenter::windowCount() const {
    return impl_->windows.size();
}
std::uint64_t Presenter::windowId(std::size_t index) const {
    return impl_->windows.at(index).window;
}
double Presenter::scale(std::size_t index) const {
    return impl_->windows.at(index).scale;
}

void Presenter::toWindow(std::size_t index, desk::Point global, int& x, int& y) const {
    const auto& w = impl_->windows.at(index);
    x = static_cast<int>((global.x - w.frame.minX()) * w.scale);
    y = static_cast<int>((w.frame.maxY() - global.y) * w.scale);
}

void Presenter::present(double mediaTime) {
    Display* d = impl_->display;
    Compositor& compositor = impl_->compositor;
    int screen = DefaultScreen(d);
    for (std::size_t i = 0; i < impl_->windows.size(); ++i) {
        const auto& w = impl_->windows[i];
        auto image = compositor.renderScreen(i, mediaTime, w.scale);
        if (!image) continue;
        // The picture's memory order (B, G, R, A words) is what a 24-bit TrueColor visual
        // takes; Xlib frees the copy with the XImage.
        int width = std::min(w.width, image->width());
        int height = std::min(w.height, image->height());
        std::size_t bytes =
            static_cast<std::size_t>(image->bytesPerRow()) * static_cast<std::size_t>(height);
        char* data = static_cast<char*>(std::malloc(bytes));
        if (!data) continue;
        std::memcpy(data, image->data(), bytes);
        XImage* ximage = XCreateImage(d, DefaultVisual(d, screen), 24, ZPixmap, 0, data,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height),
                                      32, image->bytesPerRow());
        if (!ximage) {
            std::free(data);
            continue;
        }
        XPutImage(d, w.window, DefaultGC(d, screen), ximage, 0, 0, 0, 0,
                  static_cast<unsigned>(width), static_cast<unsigned>(height));
        XDestroyImage(ximage);
    }
    XFlush(d);
}

bool Presenter::pump() {
    Display* d = impl_->display;
    bool open = true;
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        const ScreenWindow* w = impl_->find(event.xany.window);
        if (!w) continue;
        switch (event.type) {
            case ButtonPress:
            case ButtonRelease: {
                auto p = impl_->toGlobal(*w, event.xbutton.x, event.xbutton.y);
                // Buttons 4 and 5 are the wheel's notches up and down.
                if (event.xbutton.button == Button4 || event.xbutton.button == Button5) {
                    if (event.type != ButtonPress) break;
                    double notch = event.xbutton.button == Button4 ? kWheelNotch : -kWheelNotch;
                    impl_->desktop.scrollWheel(p, notch, modifiersOf(event.xbutton.state));
                    break;
                }
                if (event.xbutton.button != Button1 && event.xbutton.button != Button3) break;
                auto button =
                    event.xbutton.button == Button1 ? MouseButton::Left : MouseButton::Right;
                auto mods = modifiersOf(event.xbutton.state);
                if (event.type == ButtonPress) {
                    impl_->buttonDown = true;
                    impl_->desktop.mouseDown(p, button, mods);
                } else {
                    impl_->buttonDown = false;
                    impl_->desktop.mouseUp(p, button, mods);
                }
                break;
            }
            case MotionNotify: {
                auto p = impl_->toGlobal(*w, event.xmotion.x, event.xmotion.y);
                if (impl_->buttonDown) {
                    impl_->desktop.mouseDragged(p);
                } else {
                    impl_->desktop.moveMouse(p);
                }
                break;
            }
            case KeyPress: {
                KeySym sym = XLookupKeysym(&event.xkey, 0);
                int code = macKeyCode(sym);
                if (code >= 0) {
                    impl_->desktop.keyDown(static_cast<std::uint16_t>(code),
                                           modifiersOf(event.xkey.state));
                }
                break;
            }
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == impl_->deleteWindow) open = false;
                break;
            default:
                break;
        }
    }
    return open;
}

int macKeyCode(unsigned long keysym) {
    // ANSI key positions of the letters a...z.
    static const int letters[26] = {0,  11, 8,  2,  14, 3, 5,  4,  34, 38, 40, 37, 46,
                                    45, 31, 35, 12, 15, 1, 17, 32, 9,  13, 7,  16, 6};
    if (keysym >= XK_a && keysym <= XK_z) return letters[keysym - XK_a];
    if (keysym >= XK_A && keysym <= XK_Z) return letters[keysym - XK_A];
    static const int digits[10] = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
    if (keysym >= XK_0 && keysym <= XK_9) return digits[keysym - XK_0];
    switch (keysym) {
        case XK_Left:
            return 123;
        case XK_Right:
            return 124;
        case XK_Down:
            return 125;
        case XK_Up:
            return 126;
        case XK_Return:
            return 36;
        case XK_Tab:
            return 48;
        case XK_space:
            return 49;
        case XK_BackSpace:
            return 51;
        case XK_Escape:
            return 53;
        case XK_comma:
            return 43;
        case XK_period:
            return 47;
        default:
            return -1;
    }
}

}  // namespace desktop
