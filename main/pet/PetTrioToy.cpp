// The extra characters' toy game, the part every round shares: which character's round comes
// next, and what follows every strike — a cheer now and then after a hit, a puzzled look after
// a miss — before the next round.
#include "main/pet/PetBrain.h"
#include "main/pet/PetToy.h"

namespace tessaline {

void PetBrain::trioToyRound() {
    if (!toy || toy->gone || (toy->kind == PetToyKind::gift && toy->opened()) || !toyPlay) {
        toyPlay.reset();
        return;
    }
    if (toyPlay->round <= 0 || clock - toyPlay->start > 45) {
        trioToyFinale();
        return;
    }
    --toyPlay->round;
    PetToy& current = *toy;
    switch (current.kind) {
        case PetToyKind::gift: santaRound(current); break;
        case PetToyKind::mouse: foxRound(current); break;
        case PetToyKind::gem: dragonRound(current); break;
        case PetToyKind::wheel: rumpelRound(current); break;
        case PetToyKind::bell: krampusRound(current); break;
        case PetToyKind::nut: robotRound(current); break;
        case PetToyKind::orb: alienRound(current); break;
        default: toyPlay.reset(); break;
    }
}

void PetBrain::afterStrike() {
    if (!strikeHit) {
        add(PetStep::loop("look_up", 0.8));
        add(PetStep::emote("question"));
    } else if (u() < 0.35) {
        switch (sp.kind) {
            case PetKind::santa: add(PetStep::play("laugh")); break;
            case PetKind::fox: add(PetStep::loop(pick("listen", "idle"), 0.7)); break;
            case PetKind::rumpel: playOnce(pick("giggle", "idle")); break;
            case PetKind::krampus: playOnce(pick("tongue", "idle")); break;
            case PetKind::robot: robotBeep(); break;
            case PetKind::alien: alienBoop(); break;
            default: add(PetStep::loop("idle", 0.7)); break;
        }
    }
    add(PetStep::act([this] { trioToyRound(); }));
}

}  // namespace tessaline
