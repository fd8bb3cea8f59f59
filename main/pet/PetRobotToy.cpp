// The robot's nut: its rounds of the toy game and its finale. Rounds alternate with the count
// of rounds left: on an odd count the robot stands off and pulls the nut to its feet with a
// magnet (the developer's switch forces the next one), otherwise it walks up and kicks it along
// the bar. Under Reduce Motion, or without the magnet's clip, every round is a kick.
#include <algorithm>
#include <cmath>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/sensing/DevSim.h"

namespace tessaline {

namespace {

// Where a nut lying on the bar will stop sliding; where it is when it is not on the bar.
double restingX(const PetToy& nut) {
    if (!nut.onFloor()) return nut.x;
    return nut.x + nut.vx * std::fabs(nut.vx) / (2 * std::max(nut.slideFriction(), 0.01));
}

}  // namespace

void PetBrain::robotRound(PetToy& toy) {
    const bool odd = toyPlay && toyPlay->round % 2 != 0;
    const bool magnet =
        (RobotDev::forceMagnet || odd) && !Motion::reduced() && body->atlas->has("magnet");
    if (!magnet) {
        const double reach = this->reach("kick", 9);
        add(PetStep::chase(roundApproach(0.8 * toy.r() + reach, false), 3 * tk(), 12));
        roundStrike("kick", pick("kick", "idle"), [this, reach] {
            PetToy* nut = roundToy();
            if (nut == nullptr || !roundReaches(reach, 5 * tk() + 1.9 * nut->r())) return;
            strikeHit = true;
            const double U = nut->U();
            nut->kick(body->dir() * 2.4 * U * uniform(0.9, 1.1), 0.5 * U, clock);
            if (!hidden && onEmote) onEmote("sparkle", {nut->x, 2 * nut->r() + 2});
        });
        return;
    }
    RobotDev::forceMagnet = false;
    const double standoff = 0.9 * halfW() + toy.r();
    const double rest = restingX(toy);
    const double d = std::fabs(rest - body->x());
    if (d < 10 * tk() + standoff) {
        // Too close for the magnet: step back first.
        const double s = body->x() <= rest ? 1 : -1;
        const double target = clampToZones(rest - s * (46 * tk() + standoff));
        add(PetStep::walk(target,
                          std::fabs(target - body->x()) > 14 * tk() ? pick("run", "walk") : "walk"));
    } else if (d > 110 * tk()) {
        add(PetStep::chase(roundApproach(0.7 * 110 * tk(), false), 6 * tk(), 8));
    }
    roundStrike("magnet", "magnet", [this] {
        PetToy* nut = roundToy();
        if (nut == nullptr || !nut->onFloor()) return;
        const double dx = nut->x - body->x();
        const double gap = std::fabs(dx) - (0.9 * halfW() + nut->r());
        if (gap <= 2 * tk()) return;
        strikeHit = true;
        const double speed = std::sqrt(2 * nut->slideFriction() * gap);
        nut->kick(dx > 0 ? -speed : speed, 0, clock);
        if (!hidden && onEmote) onEmote("sparkle", {nut->x, 2 * nut->r() + 2});
        Log::write("pet: robot magnet pulls the nut " + PetToy::logX(gap) + " pt");
    });
}

void PetBrain::robotToyFinale(PetToy&) {
    add(PetStep::chase(roundApproach(15 * tk(), true), 3 * tk(), 6));
    add(PetStep::act([this] {
        const PetToy* nut = roundToy();
        if (nut == nullptr) return;
        add(PetStep::face(nut->x >= body->x()));
        playOnce(pick("beep", "wave"));
        add(PetStep::emote("heart"));
        add(PetStep::loop(pick("charge", "sit"), 3.0));
        roundRest(14, 22, 4.0);
    }));
}

}  // namespace tessaline
