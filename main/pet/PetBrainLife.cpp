// The plain forms of the toy games of the extra characters, which keep the pet alive and
// correct until their full forms join the brain: the toy is left to its own physics and a
// round is the common chase.
#include "main/pet/PetBrain.h"

namespace tessaline {

bool PetBrain::trioToyStart(bool, const Range&) {
    return false;
}

void PetBrain::trioToyTick(PetToy& current) {
    toyGameTick(current, 60);
}

void PetBrain::trioToyRound() {
    toyRound();
}

}  // namespace tessaline
