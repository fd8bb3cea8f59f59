// Whole pixels of a screen's context (its user space the screen's points, rows from the top):
// the compositor keeps pictures of windows and banners on that pixel grid, so that compositing
// them is a copy. Header only; any thread.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/desk/Geometry.h"
#include "platform/gfx/BitmapContext.h"

namespace desktop::grid {

// A pixel edge within this of a whole pixel counts as on it (rounding in the conversions).
inline constexpr double kPixelSlack = 1e-6;

// Whole pixels of a context (rows from the top) covering `global` on the screen at `screen`.
inline gfx::PixelRect pixelsOver(const gfx::BitmapContext& context, const desk::Rect& screen,
                                 const desk::Rect& global) {
    const double s = context.scale();
    const int h = context.pixelHeight();
    const desk::Rect r = global.offsetBy(-screen.minX(), -screen.minY());
    const int x0 = std::max(0, static_cast<int>(std::floor(r.minX() * s + kPixelSlack)));
    const int x1 =
        std::min(context.pixelWidth(), static_cast<int>(std::ceil(r.maxX() * s - kPixelSlack)));
    const int y0 = std::max(0, static_cast<int>(std::floor(h - r.maxY() * s + kPixelSlack)));
    const int y1 = std::min(h, static_cast<int>(std::ceil(h - r.minY() * s - kPixelSlack)));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Back from pixels of such a context to global points.
inline desk::Rect pointsOf(const gfx::BitmapContext& context, const desk::Rect& screen,
                           const gfx::PixelRect& px) {
    const double s = context.scale();
    return {px.x / s + screen.minX(), (context.pixelHeight() - px.y - px.height) / s + screen.minY(),
            px.width / s, px.height / s};
}

}  // namespace desktop::grid
