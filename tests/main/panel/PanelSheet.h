// What the panel's picture sheets share in their probes: how far apart two colours are.
#pragma once

#include <cmath>

#include "platform/gfx/Color.h"

namespace panel_sheet {

// The sum of the channel differences of two colours, alpha left out.
inline double colourGap(gfx::Color a, gfx::Color b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

}  // namespace panel_sheet
