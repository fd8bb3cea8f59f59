// The extra characters' parts that the pet's brain holds: the door's state (PetDoorState.h),
// the robot's face (RobotFace.h) and the alien's beam (AlienBeam.h), the last two made for
// those kinds only, and the robot's developer switch. Owned by the brain; main thread only.
#pragma once

#include "main/pet/AlienBeam.h"
#include "main/pet/PetDoorState.h"
#include "main/pet/RobotFace.h"
#include "main/stage/PetBody.h"

namespace tessaline {

// The robot's developer switch: its toy rounds are always magnet rounds.
struct RobotDev {
    static inline bool forceMagnet = false;
};

}  // namespace tessaline
