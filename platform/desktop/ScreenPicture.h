// ScreenPicture: the kept picture of one simulated screen at a fixed scale. Each redraw repaints
// only where the desktop's damage meets the screen, snapped out to whole pixels, so the picture
// always equals a full render of the screen at that moment. The presenter's windows show it
// (ScreenSurface sends its changed pixels); the compositing benchmark runs it without a window.
// Owned by its user; main thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/desktop/Compositor.h"
#include "platform/gfx/BitmapContext.h"

namespace desktop {

class ScreenPicture {
  public:
    // A picture of `screen` at most `maxWidth` pixels wide (wider screens are scaled down, never
    // up); nullptr when no picture of that size can be made.
    static std::unique_ptr<ScreenPicture> make(const ScreenSpec& screen, int maxWidth);

    const ScreenSpec& screen() const { return screen_; }
    double scale() const { return scale_; }
    // The shown part in whole pixels (the context may hold a fraction of a pixel more).
    int width() const { return width_; }
    int height() const { return height_; }
    gfx::BitmapContext& context() { return *context_; }
    const gfx::BitmapContext& context() const { return *context_; }

    // Redraws the picture where `damage` (global points) meets the screen and returns the pixel
    // rectangles redrawn (rows from the top).
    std::vector<gfx::Rect> redraw(const Compositor& compositor, std::size_t index,
                                  double mediaTime, const std::vector<desk::Rect>& damage);

  private:
    ScreenPicture() = default;
    gfx::Rect pixelsOf(const desk::Rect& local) const;

    ScreenSpec screen_;
    double scale_ = 1;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<gfx::BitmapContext> context_;
};

}  // namespace desktop
