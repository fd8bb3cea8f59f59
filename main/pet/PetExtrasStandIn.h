// The extra characters' parts that the pet's brain holds (stand-ins): the door art's state
// (`PetDoorState`, which the brain advances every frame and the stage will draw); the robot's
// face and the alien's beam have their own files. Owned by the brain; main thread only. The
// extra characters replace this file whole.
#pragma once

#include <algorithm>

#include "main/pet/AlienBeam.h"
#include "main/pet/RobotFace.h"
#include "main/stage/PetBody.h"

namespace tessaline {

enum class PetDoorStyle { portal, door, garage, sack, burrow, egg, crack, chimney, hatch, saucer };

struct PetDoorState {
    PetDoorStyle style = PetDoorStyle::door;
    double x = 0;
    double size = 0;
    bool hingeRight = false;
    double shown = 0;
    double shownTo = 0;
    double open = 0;
    double openTo = 0;

    // Seconds for the door to open fully, by style.
    static double openingTime(PetDoorStyle style) {
        constexpr double times[] = {0.6, 0.36, 0.55, 0.45, 0.3, 0.45, 0.35, 0.45, 0.4, 0.05};
        return times[static_cast<int>(style)];
    }
    // Moves `shown` and `open` linearly towards their targets (a full appearance in 0.24 s,
    // a full opening in the style's time), stopping exactly there.
    void step(double dt) {
        shown = towards(shown, shownTo, dt / 0.24);
        open = towards(open, openTo, dt / openingTime(style));
    }

  private:
    static double towards(double value, double target, double by) {
        return value < target ? std::min(target, value + by) : std::max(target, value - by);
    }
};

}  // namespace tessaline
