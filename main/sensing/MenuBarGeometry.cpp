/*
 * Filters the platform's menu-bar height so that out-of-range values read as no bar.
 */
#include "main/sensing/MenuBarGeometry.h"

namespace tessaline {

std::optional<double> MenuBarGeometry::height(const desk::Screen& screen) {
    const double h = screen.menuBarHeight();
    if (h > 0.5 && h < 80) return h;
    return std::nullopt;
}

}  // namespace tessaline
