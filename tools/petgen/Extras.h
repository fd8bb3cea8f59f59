// Helpers the seven extra characters share while they put their atlases together: taking a
// clip out of a list by name, marking a clip's strike point from one of its poses and the
// grab point of its scruff clip, and the sprig of holly on a cap of their own. Single thread, generator only.
#pragma once

#include <string>
#include <vector>

#include "tools/petgen/Atlas.h"

namespace petgen {

// The clip of that name; throws when the list has none (a generator bug, found at once).
Clip clipNamed(const std::vector<Clip>& clips, const std::string& name);
// The clip, striking at `frame` at a point of a part of that frame's pose.
Clip striking(const Atlas& atlas, Clip clip, int frame, const std::string& part,
              gfx::Point local = {}, bool atEnd = false);
// The scruff clip's grab point: a point of a part in its first pose.
void grabAt(Atlas& atlas, const std::string& part, gfx::Point local);

// The festive touch for a character that wears its own cap: a sprig of holly, one unit across.
void drawHolly(Canvas& canvas);

}  // namespace petgen
