// The extra characters' parts that the pet's brain holds (stand-ins): the robot's face and the
// alien's beam (made for those kinds only; they draw nothing yet). The door's state lives in
// PetDoorState.h. Owned by the brain; main thread only. The extra characters replace this
// file whole.
#pragma once

#include "main/pet/PetDoorState.h"
#include "main/stage/PetBody.h"

namespace tessaline {

class RobotFace {
  public:
    explicit RobotFace(const PetBody& body) : body_(&body) {}
    const PetBody& body() const { return *body_; }

  private:
    const PetBody* body_;
};

class AlienBeam {
  public:
    explicit AlienBeam(const PetBody& body) : body_(&body) {}
    const PetBody& body() const { return *body_; }

  private:
    const PetBody* body_;
};

}  // namespace tessaline
