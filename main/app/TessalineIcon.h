// The application's mark: an arch over a short base line, 18 × 18 pt, drawn in code. It is the
// status item's template image (the desktop tints it to the menu-bar text colour) and serves
// the panel header and the welcome flow. Any thread; the image is immutable.
#pragma once

#include "platform/desk/Geometry.h"
#include "platform/gfx/Image.h"

namespace tessaline::TessalineIcon {

inline constexpr desk::Size kMenuBarSize{18, 18};

// The mark at `scale` pixels per point (black strokes on transparent, origin bottom left).
gfx::ImageRef menuBar(double scale = 2);

}  // namespace tessaline::TessalineIcon
