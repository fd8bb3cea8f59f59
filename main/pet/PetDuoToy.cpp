// Rumpelstiltskin's spinning wheel and Krampus's bell: their rounds of the toy game and their
// finales. Rumpelstiltskin mostly sits at the wheel and spins straw into gold (gold sparks on
// the main queue while the spin lasts), now and then pushes the wheel along; Krampus walks up
// to the bell and swats it up into the air with his switch or kicks it along, and it rings at
// every hit. The finales spin long with a burst of gold, or ring along with the bell, and end
// in a nap or a loaf.
#include "main/pet/PetBrain.h"
#include "main/sensing/DevSim.h"
#include "platform/base/DispatchQueue.h"

namespace tessaline {

void PetBrain::rumpelRound(PetToy& toy) {
    if (u() < 0.7) {
        add(PetStep::chase(roundApproach(0.75 * halfW() + toy.r(), false), 3 * tk(), 10));
        add(PetStep::act([this] {
            const PetToy* current = roundToy();
            if (current == nullptr) {
                toyPlay.reset();
                return;
            }
            strikeHit = true;  // the wheel always turns
            add(PetStep::face(current->x >= body->x()));
            const double s = Motion::reduced() ? 2.0 : uniform(3.0, 4.5);
            add(PetStep::loop("sit", 0.2));
            duoSpin(s);
            add(PetStep::loop(pick("spinning", "sit"), s));
            add(PetStep::emote("sparkle"));
            add(PetStep::act([this] { afterStrike(); }));
        }));
        return;
    }
    const double reach = this->reach("push", 9);
    add(PetStep::chase(roundApproach(reach + 0.8 * toy.r(), false), 3 * tk(), 10));
    roundStrike("push", pick("push", "idle"), [this, reach] {
        PetToy* current = roundToy();
        if (current == nullptr || !roundReaches(reach, 5 * tk() + 1.8 * current->r())) return;
        strikeHit = true;
        current->kick(body->dir() * 1.3 * current->U() * uniform(0.9, 1.1), 0, clock);
    });
}

// The switch lifts the bell; the kick sends it along with a small hop. Under Reduce Motion,
// or without the switch's clip, Krampus always kicks.
void PetBrain::krampusRound(PetToy& toy) {
    const bool swat = !Motion::reduced() && body->atlas->has("switch_swat") && u() < 0.45;
    const std::string clip = swat ? "switch_swat" : pick("kick", "switch_swat");
    const double reach = this->reach(clip, swat ? 16 : 9);
    add(PetStep::chase(roundApproach(reach + 0.8 * toy.r(), false), 3 * tk(), 12));
    roundStrike(clip, clip, [this, reach, swat] {
        PetToy* current = roundToy();
        if (current == nullptr || !roundReaches(reach, 5 * tk() + 1.9 * current->r())) return;
        strikeHit = true;
        const double U = current->U();
        const double dir = body->dir();
        if (swat) {
            current->kick(dir * 0.9 * U, 2.4 * U, clock);
        } else {
            current->kick(dir * 2 * U * uniform(0.9, 1.1), 0.6 * U, clock);
        }
        current->ring();
        effect("jingle");
        if (!hidden && onEmote) onEmote("bell", {current->x, 2 * current->r() + 2});
    });
}

void PetBrain::duoSpin(double seconds) {
    add(PetStep::act([this, seconds] {
        PetToy* current = roundToy();
        if (current == nullptr) return;
        current->spinWheel(seconds + 0.3, clock);
        duoGoldTicks(seconds);
    }));
}

// Gold every 0.8 s from 0.4 s on while the spin's clip plays, a sparkle over the wheel at every
// second one; a spin that was stopped makes no more gold.
void PetBrain::duoGoldTicks(double seconds) {
    const std::string spin = pick("spinning", "sit");
    for (int k = 0; 0.4 + 0.8 * k < seconds; ++k) {
        base::DispatchQueue::main().asyncAfter(
            0.4 + 0.8 * k, weak_.bind([spin, k](PetBrain& b) {
                if (b.body->clip() != spin || b.hidden) return;
                b.effect("gold");
                const PetToy* current = b.roundToy();
                if (k % 2 == 1 && current != nullptr && b.onEmote)
                    b.onEmote("sparkle", {current->x, 2.8 * current->r() + 2});
            }));
    }
}

void PetBrain::duoToyFinale(PetToy& toy) {
    const bool wheel = toy.kind == PetToy::Kind::wheel;
    const double d = wheel ? 0.75 * halfW() + toy.r() : 15 * tk();
    add(PetStep::chase(roundApproach(d, true), 3 * tk(), 6));
    add(PetStep::act([this, wheel] {
        const PetToy* current = roundToy();
        if (current == nullptr) return;
        add(PetStep::face(current->x >= body->x()));
        if (wheel) {
            const double s = Motion::reduced() ? 2.5 : 5.0;
            add(PetStep::loop("sit", 0.2));
            duoSpin(s);
            add(PetStep::loop(pick("spinning", "sit"), s));
            add(PetStep::act([this] { effect("goldburst"); }));
            playOnce(pick("giggle", "idle"));
            add(PetStep::emote("heart"));
            add(PetStep::loop("sit", 1.2));
            roundRest(14, 20, 5.0);
            return;
        }
        add(PetStep::act([this] {
            onHit("ring", [this] {
                effect("jingle");
                if (PetToy* bell = roundToy()) bell->ring();
            });
        }));
        playOnce(pick("ring", "idle"));
        add(PetStep::emote("bell"));
        playOnce(pick("tongue", "idle"));
        add(PetStep::loop("loaf", 3.0));
        roundRest(14, 22, 4.0);
    }));
}

}  // namespace tessaline
