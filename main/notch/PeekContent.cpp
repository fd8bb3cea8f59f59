/*
 * Checks raw tab numbers before the cast and works out the playback position: started at 100, now
 * 130, gives 30.
 */
#include "main/notch/PeekContent.h"

#include <algorithm>

namespace tessaline {

std::optional<PeekContent::Tab> PeekContent::tabFromRaw(int raw) {
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<Tab>(raw);
}

std::optional<double> PeekContent::Music::position(double now) const {
    if (playing && start) return std::max(0.0, now - *start);
    return pos;
}

}  // namespace tessaline
