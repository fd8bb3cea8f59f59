// Which piece of the card lies under a point, and the slide's tucked width.
#include "main/notch/PeekCardHit.h"

#include <algorithm>

namespace tessaline::PeekCardHit {

namespace {

bool inGrown(const gfx::Rect& r, double dx, double dy, gfx::Point p) {
    return r.insetBy(-dx, -dy).contains(p);
}

}  // namespace

// The first match wins, so where grown areas overlap the order of the tests decides. Layout
// rectangles are relative to the body, hence the shift by its origin.
std::optional<PeekHit> at(const PeekArt::Layout& layout, const gfx::Rect& body, gfx::Point point) {
    const gfx::Point p{point.x - body.minX(), point.y - body.minY()};
    for (std::size_t i = 0; i < layout.buttons.size(); ++i)
        if (inGrown(layout.buttons[i], 0, 3, p)) return PeekHit::button(static_cast<int>(i));
    if (layout.petButton && inGrown(*layout.petButton, 2, 4, p)) return PeekHit::pet();
    for (std::size_t i = 0; i < layout.tabs.size(); ++i)
        if (inGrown(layout.tabs[i], 0, 3, p)) return PeekHit::tab(static_cast<int>(i));
    // Picture and name are joined into one rectangle, gap included; the smaller count keeps both
    // indexes in range.
    const std::size_t chips = std::min(layout.chips.size(), layout.names.size());
    for (std::size_t k = 0; k < chips; ++k)
        if (inGrown(layout.chips[k].unionWith(layout.names[k]), 2, 3, p))
            return PeekHit::chip(static_cast<int>(k));
    return std::nullopt;
}

// A 168 pt notch gives 0.5; an 80 pt one gives 0.24, raised to 0.3.
double tuckedScale(double notchWidth) {
    return std::clamp(notchWidth / PeekArt::width, 0.3, 1.0);
}

}  // namespace tessaline::PeekCardHit
