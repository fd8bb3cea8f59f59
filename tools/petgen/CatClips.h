// The cat's clips, in two groups: the everyday ones (standing, walking, sitting, lying,
// sleeping and the reactions every pet has) and its tricks and dances.
#pragma once

#include <vector>

#include "tools/petgen/Atlas.h"

namespace petgen::cat {

std::vector<Clip> everydayClips();
std::vector<Clip> trickClips(const Atlas& atlas);
std::vector<Clip> danceClips();
// Where the cat is held by the scruff, in sprite pixels (y from the top).
gfx::Point scruffGrab(const Atlas& atlas);

}  // namespace petgen::cat
