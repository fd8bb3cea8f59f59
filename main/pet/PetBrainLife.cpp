// The plain forms of the toy games of the extra characters, which keep the pet alive and
// correct until their full forms join the brain: no toy comes onto the bar, a round is a look
// at the toy, and the finale ends the game.
#include "main/pet/PetBrain.h"

namespace tessaline {

// Wheel and bell.
void PetBrain::rumpelRound(PetToy&) {
    add(PetStep::act([this] { afterStrike(); }));
}
void PetBrain::krampusRound(PetToy&) {
    add(PetStep::act([this] { afterStrike(); }));
}
void PetBrain::duoToyFinale(PetToy&) {}
void PetBrain::duoSpin(double) {}
void PetBrain::duoGoldTicks(double) {}

// Nut and orb.
void PetBrain::robotRound(PetToy&) {
    add(PetStep::act([this] { afterStrike(); }));
}
void PetBrain::robotToyFinale(PetToy&) {}
void PetBrain::alienRound(PetToy&) {
    add(PetStep::act([this] { afterStrike(); }));
}
void PetBrain::alienToyFinale(PetToy&) {}

}  // namespace tessaline
