// How far apart two colours are, for pixel probes of pictures: the sum of the channel
// differences, alpha left out. Pure; any thread.
#pragma once

#include <cmath>

#include "platform/gfx/Color.h"

namespace testing_support {

inline double colourGap(const gfx::Color& a, const gfx::Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

}  // namespace testing_support
