// The plain forms of the toy games of the extra characters, which keep the pet alive and
// correct until their full forms join the brain: no toy comes onto the bar, a round is a look
// at the toy, and the finale ends the game.
#include "main/pet/PetBrain.h"

namespace tessaline {

bool PetBrain::trioToyStart(bool, const Range&) {
    return false;
}

void PetBrain::trioToyTick(PetToy& current) {
    toyGameTick(current, 60);
}

void PetBrain::trioToyFinale() {
    toyPlay.reset();
    lastToyEnd = clock;
}

void PetBrain::trioFarewell() {}

// Gift, mouse and gem.
void PetBrain::santaRound(PetToy&) {
    add(PetStep::act([this] { afterStrike(); }));
}
void PetBrain::foxRound(PetToy&) {
    add(PetStep::act([this] { afterStrike(); }));
}
void PetBrain::dragonRound(PetToy&) {
    add(PetStep::act([this] { afterStrike(); }));
}

}  // namespace tessaline
