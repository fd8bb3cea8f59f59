// The application's mark: an arch over a short base line, 18 × 18 pt, drawn in code. It is the
// status item's template image (the desktop tints it to the menu-bar text colour) and serves
// the panel header and the welcome flow. Beside it, the application icon that the build draws
// into the bundle, for the windows the desktop shows. Any thread; the images are immutable.
#pragma once

#include <array>
#include <vector>

#include "platform/desk/Geometry.h"
#include "platform/gfx/Image.h"

namespace tessaline::TessalineIcon {

inline constexpr desk::Size kMenuBarSize{18, 18};

// The mark at `scale` pixels per point (black strokes on transparent, origin bottom left).
gfx::ImageRef menuBar(double scale = 2);

// The sizes of the application icon (pixels) that a window carries.
inline constexpr std::array<int, 4> kWindowIconSizes{16, 32, 64, 128};
// The bundle's application icon (Bundle::iconFile) in those sizes, smallest first;
// sizes the bundle lacks are left out (none at all without the build's icons).
std::vector<gfx::ImageRef> application();

}  // namespace tessaline::TessalineIcon
