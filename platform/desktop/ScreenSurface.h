// ScreenSurface: one simulated screen shown in an X window. It keeps the screen's picture beside
// the window (a ScreenPicture: the compositor redraws it only where something changed) and sends
// the changed pixels to the X server: through shared memory (MIT-SHM) where the server offers it on this
// machine, else with XPutImage. Private to the presenter; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/Compositor.h"
#include "platform/desktop/ScreenPicture.h"

// Xlib's own types, declared here so that its macros stay out of every header.
struct _XDisplay;
struct _XGC;
struct _XImage;

namespace desktop {

class ScreenSurface {
  public:
    struct Placement {
        int x = 0;                       // the window's position on the X screen
        int maxWidth = 1280;             // wider screens are scaled down to this many pixels
        bool sharedMemory = true;        // false: always XPutImage
        unsigned long deleteWindow = 0;  // the atom of the window manager's close request
    };
    // The window, mapped; nullptr when no picture of that size can be made.
    static std::unique_ptr<ScreenSurface> make(_XDisplay* display, const ScreenSpec& screen,
                                               const Placement& placement);
    ~ScreenSurface();
    ScreenSurface(const ScreenSurface&) = delete;
    ScreenSurface& operator=(const ScreenSurface&) = delete;

    unsigned long window() const { return window_; }
    const ScreenSpec& screen() const { return picture_->screen(); }
    double scale() const { return picture_->scale(); }
    int width() const { return picture_->width(); }
    int height() const { return picture_->height(); }
    bool usesSharedMemory() const { return shm_ != nullptr; }

    // Redraws the kept picture where `damage` (global points) meets the screen, snapped out to
    // whole pixels so the result equals a full render, and notes those pixels for sending. Gives
    // how many pixels it drew (the drawing is finished by then).
    std::uint64_t redraw(const Compositor& compositor, std::size_t index, double mediaTime,
                const std::vector<desk::Rect>& damage);
    // Notes window pixels the server lost (it asked for them again) for sending.
    void exposed(int x, int y, int width, int height);
    // Sends what was redrawn or exposed since the last call; false when nothing was pending.
    bool send();

  private:
    struct Shared;
    ScreenSurface() = default;
    bool attachSharedMemory();
    void noteForSending(const gfx::Rect& pixels);
    void put(const gfx::Rect& pixels);

    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    _XGC* gc_ = nullptr;
    std::unique_ptr<ScreenPicture> picture_;
    _XImage* image_ = nullptr;  // the XPutImage path: a view of the picture's own pixels
    std::unique_ptr<Shared> shm_;
    std::vector<gfx::Rect> pending_;  // window pixels, rows from the top
};

}  // namespace desktop
