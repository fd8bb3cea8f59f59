// The alien's orb: its round of the toy game, in which it walks up to the orb and pushes it
// along the bar (the orb glints when the push lands), and its finale, in which it lets the orb
// glint once more, boops and settles down for a rest or a nap.
#include "main/pet/PetBrain.h"

namespace tessaline {

void PetBrain::alienRound(PetToy& toy) {
    const double reach = this->reach("push", 9);
    add(PetStep::chase(roundApproach(0.8 * toy.r() + reach, false), 3 * tk(), 12));
    roundStrike("push", pick("push", "idle"), [this, reach] {
        PetToy* orb = roundToy();
        if (orb == nullptr || !roundReaches(reach, 5 * tk() + 1.9 * orb->r())) return;
        strikeHit = true;
        orb->kick(body->dir() * 2.2 * orb->U() * uniform(0.9, 1.1), 0.3 * orb->U(), clock);
        orb->flare();
    });
}

void PetBrain::alienToyFinale(PetToy&) {
    add(PetStep::chase(roundApproach(15 * tk(), true), 3 * tk(), 6));
    add(PetStep::act([this] {
        const PetToy* orb = roundToy();
        if (orb == nullptr) return;
        add(PetStep::face(orb->x >= body->x()));
        add(PetStep::act([this] {
            if (PetToy* current = roundToy()) current->flare();
        }));
        playOnce(pick("boop", "wave"));
        add(PetStep::emote("sparkle"));
        add(PetStep::loop("loaf", 3.0));
        roundRest(14, 22, 4.0);
    }));
}

}  // namespace tessaline
