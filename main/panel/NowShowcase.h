// NowShowcase: the control panel's card that shows in miniature what the menu bar shows now.
// This header holds its measures: the hero's height, the strip's height under a decoration and
// the render size asked for a strip shown at a given width (a multiple of 80 between 560 and
// 1600 points, so that nearby widths share one render). Plain values; any thread.
#pragma once

#include "platform/gfx/Geometry.h"

namespace tessaline {

struct NowShowcase {
    // The hero, and the strip when no decoration is shown.
    static constexpr double heroHeight = 76;
    // The strip when a decoration hangs in the 24 pt below it.
    static constexpr double heroBar = 52;

    // The render size of a strip shown `width` points wide.
    static gfx::Size stripSize(double width, double height = heroHeight);
};

}  // namespace tessaline
