// The capybara's clips: the everyday ones and its outings (the car, the bath, the bird).
#pragma once

#include <vector>

#include "tools/petgen/Atlas.h"

namespace petgen::capy {

std::vector<Clip> everydayClips();
std::vector<Clip> outingClips();
// Where the capybara is held by the scruff, in sprite pixels (y from the top).
gfx::Point scruffGrab(const Atlas& atlas);

}  // namespace petgen::capy
