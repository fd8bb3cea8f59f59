/*
 * Shows a desktop's screens as X11 windows and turns their events into the desktop's mouse and key
 * input. A frame has two steps: `collect` gathers changed areas into `pending`, rebuilding the
 * windows first if screens moved, and `draw` composes those areas, sends them and empties the
 * list. The owner can drive this with `present` and `pump`, or call `start`, after which a turn
 * observer, an input watcher and one timer drive `refresh` at the pacer's rate. These callbacks
 * hold weak references, so they do nothing once the presenter is gone.
 */
#include "platform/desktop/Presenter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SystemLog.h"
#include "platform/desktop/DesktopDamage.h"
#include "platform/desktop/FramePacer.h"
#include "platform/desktop/InputWatcher.h"
#include "platform/desktop/ScreenSurface.h"

// Xlib last: its macros (None, Bool, Status ...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace desktop {

namespace {

// How far one notch of the wheel scrolls, in points.
constexpr double kWheelNotch = 20;

// The windows show at most this many frames a second.
constexpr double kFrameRate = FramePacer::kStageRate;

desk::ModifierFlags modifiersOf(unsigned int state) {
    // Mod1 acts as Option and Mod4 as Command, so Shift with Mod4 gives kShift | kCommand. Other
    // state bits, such as Caps Lock or held buttons, are dropped.
    desk::ModifierFlags m = 0;
    if (state & ShiftMask) m |= desk::kShift;
    if (state & ControlMask) m |= desk::kControl;
    if (state & Mod1Mask) m |= desk::kOption;
    if (state & Mod4Mask) m |= desk::kCommand;
    return m;
}

// The rate a frame need asks for, within the windows'.
double frameRate(const layers::FrameRateRange& range) {
    // Falls back from the preferred rate to the maximum, then to the windows' own. A preferred
    // rate of 0.5 is raised to 1, and one above kFrameRate is lowered to it.
    double rate = range.preferred > 0 ? range.preferred : range.maximum;
    if (rate <= 0) rate = kFrameRate;
    return std::clamp(rate, 1.0, kFrameRate);
}

}  // namespace

struct Presenter::Impl : std::enable_shared_from_this<Impl> {
    // Declared first because the compositor and the damage tracker below are initialised from it,
    // and members are initialised in order of declaration.
    Desktop& desktop;
    Compositor compositor{desktop};
    DesktopDamage damage{desktop};
    Display* display = nullptr;
    Atom deleteWindow = 0;
    Atom wmIcon = 0;
    std::vector<unsigned long> icon;  // _NET_WM_ICON of every window; empty: none set
    int maxWidth = 1280;
    Transport transport = Transport::Best;
    std::vector<ScreenSpec> shownScreens;  // the screens when the windows were made
    std::vector<std::unique_ptr<ScreenSurface>> surfaces;
    // Parallel to `surfaces`. A screen that got no window is skipped, so the two indexes can
    // differ: if the second of three screens fails, this holds 0 and 2.
    std::vector<std::size_t> screenOf;  // each window's screen index
    std::vector<desk::Rect> pending;    // changed since the last drawing, global points
    bool buttonDown = false;

    // Running by itself (after start()).
    std::function<void()> onClose;
    bool closed = false;
    std::uint64_t observer = 0;
    std::unique_ptr<InputWatcher> watcher;
    // The single wake-up timer; `wakeAt` moves it while it is valid instead of adding another.
    base::TimerHandle wake;
    FramePacer pacer{kFrameRate};
    std::uint64_t frames = 0;
    // Set while `refresh` runs, so that a nested call returns at once.
    bool refreshing = false;
    std::function<double()> traceClock;
    FrameTrace trace;
    double traceNow() const { return traceClock ? traceClock() : 0; }

    explicit Impl(Desktop& d) : desktop(d) { compositor.usePresentationsOf(&damage); }
    ~Impl();

    desk::Point toGlobal(const ScreenSurface& w, int x, int y) const {
        // X counts rows down from the top, global points count up from the bottom. For a 1512 by
        // 982 screen at the origin and a scale of 0.8, pixel (400, 100) is point (500, 857).
        const desk::Rect& frame = w.screen().frame;
        return {frame.minX() + x / w.scale(), frame.maxY() - y / w.scale()};
    }
    ScreenSurface* find(::Window id) const {
        for (const auto& w : surfaces) {
            if (w->window() == id) return w.get();
        }
        return nullptr;
    }
    bool screensMoved() const;
    void makeWindows();
    void applyIcon(unsigned long window) const;
    // Notes what changed by `mediaTime`; draws and sends it with what the server lost.
    void collect(double mediaTime);
    bool draw(double mediaTime);
    void send();
    bool pump();
    void handle(const XEvent& event, ScreenSurface& w, bool& open);
    void handleInput();
    void refresh();
    void wakeAt(double mediaTime);
    bool awaitsNextFrame() const;
};

Presenter::Impl::~Impl() {
    // The sources of callbacks go first and the connection last, because the watcher and the
    // surfaces were made on it.
    if (observer) base::RunLoop::main().removeTurnObserver(observer);
    watcher.reset();
    if (wake) wake->invalidate();
    surfaces.clear();
    if (display) XCloseDisplay(display);
}

bool Presenter::Impl::screensMoved() const {
    const auto& specs = desktop.screenSpecs();
    // The four-iterator form also compares lengths, so an added or removed screen counts as moved.
    // Only frames are compared; a new wallpaper, for instance, does not rebuild the windows.
    return !std::equal(specs.begin(), specs.end(), shownScreens.begin(), shownScreens.end(),
                       [](const ScreenSpec& a, const ScreenSpec& b) { return a.frame == b.frame; });
}

void Presenter::Impl::makeWindows() {
    surfaces.clear();
    screenOf.clear();
    shownScreens = desktop.screenSpecs();
    // Windows are placed in a row with gaps of 8 pixels: after one 1280 wide, the next starts at
    // 1288. A screen that fails takes up no room.
    int x = 0;
    for (std::size_t index = 0; index < shownScreens.size(); ++index) {
        const ScreenSpec& spec = shownScreens[index];
        auto surface = ScreenSurface::make(display, spec,
                                           {.x = x,
                                            .maxWidth = maxWidth,
                                            .sharedMemory = transport == Transport::Best,
                                            .deleteWindow = deleteWindow});
        if (!surface) {
            base::systemLog("presenter: cannot show screen " + spec.name);
            continue;
        }
        x += surface->width() + 8;
        applyIcon(surface->window());
        surfaces.push_back(std::move(surface));
        screenOf.push_back(index);
    }
    // The new windows hold no picture yet, so what was shown in the old ones must not count as
    // shown.
    damage.invalidate();
    XSync(display, False);
}

void Presenter::Impl::applyIcon(unsigned long window) const {
    if (icon.empty()) return;
    // Xlib takes format-32 data as an array of longs, even where a long has 64 bits, which is why
    // the icon is stored as unsigned long. The last argument counts elements, not bytes.
    XChangeProperty(display, window, wmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()),
                    static_cast<int>(icon.size()));
}

void Presenter::Impl::collect(double mediaTime) {
    const double start = traceNow();
    // Comes first because `makeWindows` invalidates the damage, and the collection below should
    // already include that.
    if (screensMoved()) makeWindows();
    // Appended, not assigned: `refresh` may collect during a period in which it may not draw, and
    // those areas must last until the next `draw`.
    for (const auto& area : damage.collect(mediaTime)) pending.push_back(area);
    trace.damage = traceNow() - start;
}

bool Presenter::Impl::draw(double mediaTime) {
    const double start = traceNow();
    trace.composedPixels = 0;
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        trace.composedPixels += surfaces[i]->redraw(compositor, screenOf[i], mediaTime, pending);
    }
    const double composed = traceNow();
    trace.compose = composed - start;
    // Runs even when nothing is pending, since a window may still owe the server an area it lost.
    send();
    trace.send = traceNow() - composed;
    // Read before the list is cleared; it tells the callers whether this counts as a frame.
    const bool drew = !pending.empty();
    pending.clear();
    return drew;
}

void Presenter::Impl::send() {
    bool sent = false;
    bool shared = false;
    for (const auto& surface : surfaces) {
        if (surface->send()) {
            sent = true;
            // One sent window with shared pixels is enough to require the round trip below for
            // all.
            shared = shared || surface->usesSharedMemory();
        }
    }
    // The server must have read the shared pixels before they are drawn over again.
    if (shared) {
        XSync(display, False);
    } else if (sent) {
        // XPutImage copies the pixels into the request, so without shared memory it is enough to
        // push the requests out.
        XFlush(display);
    }
}

void Presenter::Impl::handleInput() {
    // `closed` lets `onClose` run at most once, and also stops `refresh`.
    if (!pump() && !closed) {
        closed = true;
        if (onClose) onClose();
    }
}

// After a turn of the run loop, at a wake-up, or when input was handled: shows what changed,
// at most once in each of the pacer's periods, and sleeps until the next change the layers know
// of.
void Presenter::Impl::refresh() {
    if (refreshing || closed) return;
    refreshing = true;
    const double now = base::mediaTime();
    if (!pacer.mayStart(now)) {
        // Drawn in this period already: what changes waits for the next grid moment. When that
        // wake-up is set, it looks at everything then; else a look tells whether one is needed.
        // What the server lost is sent at once.
        if (!awaitsNextFrame()) {
            collect(now);
            // The areas stay in `pending` and are drawn at the pacer's next start.
            if (!pending.empty()) wakeAt(pacer.nextStart());
        }
        send();
        refreshing = false;
        return;
    }
    collect(now);
    // The pacer is told only of real frames, so a look that finds nothing does not use up the
    // period and a change soon after can be shown without waiting.
    if (draw(now)) {
        pacer.started(now);
        ++frames;
    }
    const layers::FrameNeed need = damage.nextChange(now);
    // kForever means the layers foresee no change. The timer is then dropped, so it does not wake
    // an idle loop.
    if (need.time < layers::kForever) {
        wakeAt(pacer.wakeFor(need.time, frameRate(need.rate), now));
    } else if (wake) {
        wake->invalidate();
    }
    // Events that Xlib read while sending are already off the connection: the watcher will
    // not hear of them.
    if (XEventsQueued(display, QueuedAlready) > 0) {
        std::weak_ptr<Impl> weak = weak_from_this();
        base::RunLoop::main().post([weak] {
            if (auto self = weak.lock()) self->handleInput();
        });
    }
    refreshing = false;
}

bool Presenter::Impl::awaitsNextFrame() const {
    // A wake-up before the next start counts as well as one exactly on it; the small margin
    // absorbs rounding in the comparison.
    return wake && wake->isValid() && wake->fireDate() <= pacer.nextStart() + 1e-9;
}

void Presenter::Impl::wakeAt(double mediaTime) {
    if (wake && wake->isValid()) {
        // `setFireDate` takes the absolute media time, while `scheduleTimer` below takes a delay,
        // which is held at zero for moments already past.
        if (wake->fireDate() != mediaTime) wake->setFireDate(mediaTime);
        return;
    }
    // The timer only ends a turn: the turn observer then shows what is due.
    wake = base::RunLoop::main().scheduleTimer(
        std::max(mediaTime - base::mediaTime(), 0.0), false, [](base::Timer&) {},
        base::RunLoopMode::Common);
}

Presenter::Presenter(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

Presenter::~Presenter() = default;

std::unique_ptr<Presenter> Presenter::open(Desktop& desktop, int maxWidth, Transport transport) {
    const char* name = std::getenv("DISPLAY");
    // No DISPLAY, or an empty one, gives null without a log entry; a display that cannot be opened
    // is logged as well.
    if (!name || !*name) return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        base::systemLog(std::string("presenter: cannot open display ") + name);
        return nullptr;
    }
    auto impl = std::make_shared<Impl>(desktop);
    // From here the Impl owns the connection and closes it in its destructor.
    impl->display = display;
    impl->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    impl->wmIcon = XInternAtom(display, "_NET_WM_ICON", False);
    impl->maxWidth = maxWidth;
    impl->transport = transport;
    // Must follow the assignments above, as it uses the display, the atoms, the width limit and
    // the transport. The presenter is returned even if no screen got a window.
    impl->makeWindows();
    if (!impl->surfaces.empty()) {
        base::systemLog(impl->surfaces.front()->usesSharedMemory()
                            ? "presenter: pixels go through shared memory"
                            : "presenter: pixels go through XPutImage");
    }
    return std::unique_ptr<Presenter>(new Presenter(std::move(impl)));
}

void Presenter::setIcon(const std::vector<gfx::ImageRef>& sizes) {
    // Kept as well as applied, so that `makeWindows` can put the icon on windows it makes later.
    impl_->icon = wmIconCardinals(sizes);
    for (const auto& surface : impl_->surfaces) impl_->applyIcon(surface->window());
    // A round trip, not a flush: once this returns the server holds the icon, so a window manager
    // (or anyone) reading it on another connection sees it.
    XSync(impl_->display, False);
}

std::vector<unsigned long> wmIconCardinals(const std::vector<gfx::ImageRef>& sizes) {
    std::vector<unsigned long> out;
    auto byte = [](double channel) {
        // Clamping keeps a channel outside 0 to 1 from spilling into its neighbours when the bytes
        // are packed; 0.5 becomes 128.
        return static_cast<unsigned long>(std::lround(std::clamp(channel, 0.0, 1.0) * 255));
    };
    for (const auto& image : sizes) {
        if (!image || image->width() <= 0 || image->height() <= 0) continue;
        // Each image is its width, its height and then its pixels row by row, one ARGB value per
        // element. A 1 by 1 opaque red image gives 1, 1, 0xFFFF0000; null and empty images add
        // nothing.
        out.push_back(static_cast<unsigned long>(image->width()));
        out.push_back(static_cast<unsigned long>(image->height()));
        for (int y = 0; y < image->height(); ++y) {
            for (int x = 0; x < image->width(); ++x) {
                const gfx::Color c = image->color(x, y);
                out.push_back(byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b));
            }
        }
    }
    return out;
}

void Presenter::start(std::function<void()> onClose) {
    Impl& impl = *impl_;
    // The observer's id marks a running presenter, so a second call does nothing and the first
    // `onClose` stays.
    if (impl.observer) return;
    impl.onClose = std::move(onClose);
    // The watcher belongs to the Impl, so a strong reference in its callback would form a cycle
    // and the Impl would never be destroyed.
    std::weak_ptr<Impl> weak = impl_;
    impl.observer = base::RunLoop::main().addTurnObserver([weak] {
        if (auto self = weak.lock()) self->refresh();
    });
    impl.watcher = std::make_unique<InputWatcher>(ConnectionNumber(impl.display), [weak] {
        if (auto self = weak.lock()) self->handleInput();
    });
    // Shows the first frame at once, without waiting for a turn to end or for input.
    impl.refresh();
}

std::size_t Presenter::windowCount() const {
    return impl_->surfaces.size();
}
// The index counts windows, not screens, and `at` throws when it is out of range.
std::uint64_t Presenter::windowId(std::size_t index) const {
    return impl_->surfaces.at(index)->window();
}
double Presenter::scale(std::size_t index) const {
    return impl_->surfaces.at(index)->scale();
}
std::uint64_t Presenter::framesShown() const {
    return impl_->frames;
}
bool Presenter::usesSharedMemory() const {
    return !impl_->surfaces.empty() && impl_->surfaces.front()->usesSharedMemory();
}

void Presenter::toWindow(std::size_t index, desk::Point global, int& x, int& y) const {
    const auto& w = *impl_->surfaces.at(index);
    // The inverse of `toGlobal`, cut to whole pixels: with a 982-point-high screen at the origin
    // and a scale of 0.8, point (500, 857) gives pixel (400, 100).
    x = static_cast<int>((global.x - w.screen().frame.minX()) * w.scale());
    y = static_cast<int>((w.screen().frame.maxY() - global.y) * w.scale());
}

void Presenter::setTraceClock(std::function<double()> clock) {
    // Without a clock `traceNow` gives 0, so the traced times are all 0 while composed pixels are
    // still counted. Clearing the trace keeps times from two clocks apart.
    impl_->traceClock = std::move(clock);
    impl_->trace = {};
}

Presenter::FrameTrace Presenter::lastFrameTrace() const {
    return impl_->trace;
}

void Presenter::present(double mediaTime) {
    // Does not ask the pacer, so a caller can draw at any media time it chooses; only a draw with
    // changes adds to the frame count.
    impl_->collect(mediaTime);
    if (impl_->draw(mediaTime)) ++impl_->frames;
}

bool Presenter::pump() {
    return impl_->pump();
}

bool Presenter::Impl::pump() {
    bool open = true;
    // XPending does not block, and XNextEvent runs only when an event is waiting, so this never
    // waits for input.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // Events for a window that has since been replaced find no surface and are dropped. After
        // a close request the remaining events are still handled.
        if (ScreenSurface* w = find(event.xany.window)) handle(event, *w, open);
    }
    return open;
}

void Presenter::Impl::handle(const XEvent& event, ScreenSurface& w, bool& open) {
    switch (event.type) {
        case Expose:
            w.exposed(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
            break;
        case ButtonPress:
        case ButtonRelease: {
            auto p = toGlobal(w, event.xbutton.x, event.xbutton.y);
            // Buttons 4 and 5 are the wheel's notches up and down.
            if (event.xbutton.button == Button4 || event.xbutton.button == Button5) {
                // A notch arrives as a press and a release; counting only the press makes it one
                // scroll of 20 points, positive for button 4.
                if (event.type != ButtonPress) break;
                const double notch = event.xbutton.button == Button4 ? kWheelNotch : -kWheelNotch;
                desktop.scrollWheel(p, notch, modifiersOf(event.xbutton.state));
                break;
            }
            if (event.xbutton.button != Button1 && event.xbutton.button != Button3) break;
            auto button = event.xbutton.button == Button1 ? MouseButton::Left : MouseButton::Right;
            auto mods = modifiersOf(event.xbutton.state);
            if (event.type == ButtonPress) {
                // Remembered for MotionNotify, where it decides between a drag and a plain move.
                buttonDown = true;
                desktop.mouseDown(p, button, mods);
            } else {
                buttonDown = false;
                desktop.mouseUp(p, button, mods);
            }
            break;
        }
        case MotionNotify: {
            auto p = toGlobal(w, event.xmotion.x, event.xmotion.y);
            if (buttonDown) {
                desktop.mouseDragged(p);
            } else {
                desktop.moveMouse(p);
            }
            break;
        }
        case KeyPress: {
            // A copy, because XLookupKeysym wants a non-const event. Index 0 asks for the
            // unshifted symbol, and Shift travels in the modifiers: Shift+A is sent as code 0 with
            // kShift.
            XKeyEvent key = event.xkey;
            int code = macKeyCode(XLookupKeysym(&key, 0));
            if (code >= 0) {
                desktop.keyDown(static_cast<std::uint16_t>(code), modifiersOf(event.xkey.state));
            }
            break;
        }
        case ClientMessage:
            // The window is not destroyed here; `pump` returns false and the caller decides what
            // closing means.
            if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) open = false;
            break;
        default:
            break;
    }
}

// Translates X key symbols into Mac key codes, which follow key positions and not the alphabet,
// hence the tables. Upper and lower case share a code: q and Q both read entry 16, which is 12.
// Since 0 is the valid code of A, an unknown key gives -1 and callers must test for a negative
// value.
int macKeyCode(unsigned long keysym) {
    // ANSI key positions of the letters a...z.
    static const int letters[26] = {0,  11, 8,  2,  14, 3, 5,  4,  34, 38, 40, 37, 46,
                                    45, 31, 35, 12, 15, 1, 17, 32, 9,  13, 7,  16, 6};
    if (keysym >= XK_a && keysym <= XK_z) return letters[keysym - XK_a];
    if (keysym >= XK_A && keysym <= XK_Z) return letters[keysym - XK_A];
    // Indexed by the digit itself, starting with 0: 0 gives 29, 1 gives 18, and 5 and 6 give 23
    // and 22.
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
