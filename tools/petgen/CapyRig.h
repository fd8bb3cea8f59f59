// The capybara's rig, its props (the car, the bath tub, the little bird, a grass blade) and
// the base poses its clips start from. Single thread, generator only.
#pragma once

#include "tools/petgen/Rig.h"

namespace petgen::capy {

Character character();
Pose stand();
Pose sit();
Pose lie();
// Sitting in the car: legs hidden below the door, the car shown around the body.
Pose inCar(double wheelTurn);

}  // namespace petgen::capy
