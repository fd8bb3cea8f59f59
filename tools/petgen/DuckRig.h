// The duck's rig (a white duck with an orange beak and feet) and the duckling's, which is the
// same bird drawn smaller, yellow and rounder. Parts: legs leg_near/leg_far, wings
// wing_near/wing_far, a two-segment "neck" chain with the "head" on it and a two-part beak
// (the lower half, "beak_low", opens to quack). Single thread, generator only.
#pragma once

#include "tools/petgen/Rig.h"

namespace petgen::duck {

Character character(bool baby);
Pose stand();
// Settled on the ground like a nesting bird, legs tucked away (a duckling has less to fold).
Pose sit(bool baby = false);

}  // namespace petgen::duck
