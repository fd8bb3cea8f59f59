// The two emote badges of the duo characters drawn in code: "shh" (a round yellow face holding a
// raised finger before pursed lips) and "tongue" (a winking yellow face sticking its tongue
// out). Each drawing is kept for the life of the process, one per kind of badge, tenth of a
// point and screen scale. The stage's emote cache reaches them through PetHooks. Main thread.
#pragma once

#include <optional>
#include <string>

#include "platform/gfx/Image.h"

namespace tessaline::PetFaceBadge {

gfx::ImageRef shh(double pt, double scale);
gfx::ImageRef tongue(double pt, double scale);

// The cache key: "s" or "t", "|", the whole tenths of the point size, "|", the scale as a
// decimal with at least one fraction digit ("t|180|2.0"). None for a point size or scale that is
// not a positive finite number, or tenths beyond what a whole number holds: no badge then.
std::optional<std::string> key(bool tongue, double pt, double scale);
// The canvas width in points: two head radii and two margins.
double canvasWidth(double pt);
// Drawings made so far (tests).
std::size_t cachedCount();

}  // namespace tessaline::PetFaceBadge
