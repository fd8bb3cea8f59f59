#include "main/panel/NowShowcase.h"

#include <algorithm>
#include <cmath>

namespace tessaline {

gfx::Size NowShowcase::stripSize(double width, double height) {
    constexpr double kStep = 80, kLeast = 560, kMost = 1600, kSlack = 140;
    const double steps = std::ceil(std::max(width + kSlack, kLeast) / kStep);
    return {std::min(kMost, steps * kStep), height};
}

}  // namespace tessaline
