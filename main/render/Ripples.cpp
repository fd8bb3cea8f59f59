/*
 * Keeps clicks in arrival order, so the oldest is at the front for eviction and packing.
 */
#include "main/render/Ripples.h"

#include <algorithm>

namespace tessaline {

void Ripples::add(double x, double now) {
    if (ripples_.size() >= kMax) ripples_.erase(ripples_.begin());
    ripples_.push_back({x, now});
}

std::array<float, 8> Ripples::pack(double now) {
    std::erase_if(ripples_, [now](const Ripple& r) { return now - r.start > kLifetime; });
    std::array<float, 8> lanes;
    // With two ripples, places 0 to 3 are filled and 4 to 7 stay at −1.
    lanes.fill(-1.0f);
    const size_t shown = std::min<size_t>(ripples_.size(), kMax);
    for (size_t i = 0; i < shown; ++i) {
        lanes[2 * i] = static_cast<float>(ripples_[i].x);
        lanes[2 * i + 1] = static_cast<float>(now - ripples_[i].start);
    }
    return lanes;
}

}  // namespace tessaline
