// PeekCardHit: the card view's geometry that needs no window — which piece of the card lies
// under a point, and how narrow the slide starts when it comes out of the notch. Stateless
// functions; any thread.
#pragma once

#include <optional>

#include "main/notch/PeekArt.h"
#include "platform/gfx/Geometry.h"

namespace tessaline::PeekCardHit {

// The piece under `point` (in the view's coordinates) of a card whose body lies at `body`:
// transport buttons first, then the pet's button, the tabs and the chips (picture and name),
// each grown a little so that a near miss still counts; none elsewhere.
std::optional<PeekHit> at(const PeekArt::Layout& layout, const gfx::Rect& body, gfx::Point point);

// The slide's width factor while tucked into a notch of `notchWidth`: the notch over the
// body's 336 pt, kept within 0.3…1.
double tuckedScale(double notchWidth);

}  // namespace tessaline::PeekCardHit
