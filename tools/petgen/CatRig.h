// The cat's rig and the base poses its clips start from (standing, sitting, loafing and the
// hunting crouch). Single thread, generator only.
#pragma once

#include <vector>

#include "tools/petgen/Rig.h"

namespace petgen::cat {

Character character();
extern const std::vector<double> kHind;  // the hind legs' resting zig (thigh forward, hock back)
Pose stand();
Pose sit();
Pose loaf();
Pose crouch();

}  // namespace petgen::cat
