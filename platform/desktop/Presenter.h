// The presenter shows the simulated screens in real X11 windows, one per screen, scaled to fit,
// and feeds the pointer, clicks, the wheel and key presses back into the desktop as if they
// happened on the Mac. Closing a window asks the caller to quit. Only exists when a display is
// present.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/desktop/Compositor.h"
#include "platform/desktop/Desktop.h"

namespace desktop {

class Presenter {
  public:
    // Opens the windows; nullptr when no X display can be reached. `maxWidth` bounds each
    // window's width in pixels (screens wider than that are scaled down).
    static std::unique_ptr<Presenter> open(Desktop& desktop, int maxWidth = 1280);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Draws every screen as it looks at `mediaTime` into its window.
    void present(double mediaTime);
    // Handles the events that arrived; false once the user closed a window.
    bool pump();

    std::size_t windowCount() const;
    // The X window of a screen and its scale (window pixels per point).
    std::uint64_t windowId(std::size_t index) const;
    double scale(std::size_t index) const;
    // A window pixel of a screen for a global point.
    void toWindow(std::size_t index, desk::Point global, int& x, int& y) const;

  private:
    struct Impl;
    explicit Presenter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Mac virtual key codes (ANSI positions) for X key symbols; -1 for keys the desktop ignores.
int macKeyCode(unsigned long keysym);

}  // namespace desktop
