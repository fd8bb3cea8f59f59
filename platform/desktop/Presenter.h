// The presenter shows the simulated screens in real X11 windows, one per screen, scaled to fit,
// and feeds the pointer, clicks, the wheel and key presses back into the desktop as if they
// happened on the Mac. Closing a window asks the caller to quit. Only exists when a display is present.
//
// It shows only what changed: the desktop's damage is redrawn into a picture kept for each
// window and only those pixels are sent (through shared memory where the server offers it).
// Once started it needs no frame timer of its own: it looks after every turn of the main run
// loop (what the turn changed), wakes when the layers' next change or the menu-bar clock falls
// due, and hears input as it arrives; while nothing moves the process sleeps. Its frames lie
// on the stage's frame grid, at most one a period, however many sources change the picture at
// moments of their own (see FramePacer). Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/desktop/Compositor.h"
#include "platform/desktop/Desktop.h"
#include "platform/gfx/Image.h"

namespace desktop {

class Presenter {
  public:
    // How the pixels reach the X server.
    enum class Transport {
        Best,      // shared memory (MIT-SHM) where the server offers it, else XPutImage
        PutImage,  // always XPutImage
    };
    // Opens the windows; nullptr when no X display can be reached. `maxWidth` bounds each
    // window's width in pixels (screens wider than that are scaled down).
    static std::unique_ptr<Presenter> open(Desktop& desktop, int maxWidth = 1280,
                                           Transport transport = Transport::Best);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // From now on shows the desktop by itself, driven by the main run loop as described above;
    // `onClose` runs once when the user closes a window.
    void start(std::function<void()> onClose);

    // Shows every screen as it looks at `mediaTime`: what changed since the previous call
    // (everything the first time) is redrawn and sent, with what the server asked to be shown
    // again. Windows follow screens that were added, removed or resized.
    void present(double mediaTime);
    // Handles the events that arrived; false once the user closed a window.
    bool pump();

    std::size_t windowCount() const;
    // The X window of a screen and its scale (window pixels per point).
    std::uint64_t windowId(std::size_t index) const;
    double scale(std::size_t index) const;
    // A window pixel of a screen for a global point.
    void toWindow(std::size_t index, desk::Point global, int& x, int& y) const;
    // The frames drawn and sent since start() (and by present()).
    std::uint64_t framesShown() const;
    // Where the last frame's time went, for a developer's trace of one frame: finding what
    // changed, composing it into the kept pictures, sending it to the server (and waiting for
    // it to read shared memory), in seconds of the trace clock (zero without one), and how
    // many pixels were composed.
    struct FrameTrace {
        double damage = 0;
        double compose = 0;
        double send = 0;
        std::uint64_t composedPixels = 0;
    };
    // The clock the trace reads (a thread's processor time or a monotonic clock; nothing: no
    // tracing).
    void setTraceClock(std::function<double()> clock);
    FrameTrace lastFrameTrace() const;
    // Whether pixels go through shared memory.
    bool usesSharedMemory() const;

    // The application icon in several sizes: set on every window, now and as windows are made
    // (the window manager's _NET_WM_ICON, which docks, task bars and switchers show).
    void setIcon(const std::vector<gfx::ImageRef>& sizes);

  private:
    struct Impl;
    explicit Presenter(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

// The _NET_WM_ICON value of icons in several sizes: for each, its width, its height, then its
// pixels row by row from the top as non-premultiplied 0xAARRGGBB, one per element (Xlib's
// format-32 data is an array of longs). Missing or empty images are left out.
std::vector<unsigned long> wmIconCardinals(const std::vector<gfx::ImageRef>& sizes);

// Mac virtual key codes (ANSI positions) for X key symbols; -1 for keys the desktop ignores.
int macKeyCode(unsigned long keysym);

}  // namespace desktop
