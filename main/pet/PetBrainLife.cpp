// The plain forms of the travel the named events use (out through the door, the hide under
// the notch, the car, making room for a wide clip) and of the toy games of every kind, which
// keep the pet alive and correct until their full forms join the brain: each queues a short,
// fitting sequence or reports "not now".
#include <algorithm>
#include <cmath>

#include "main/banner/BannerLayer.h"
#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"

namespace tessaline {

// ---- travel ----

// ---- the toy games ----

bool PetBrain::dandelionStart(bool, const Range&) {
    return false;
}

bool PetBrain::trioToyStart(bool, const Range&) {
    return false;
}

void PetBrain::trioToyTick(PetToy& current) {
    toyGameTick(current, 60);
}

void PetBrain::trioToyRound() {
    toyRound();
}

// The dandelion stands where it grew; a click on it changes nothing.
void PetBrain::dandelionTick(PetToy&) {}

void PetBrain::dandelionPoked(PetToy& current, double) {
    current.lastTouch = clock;
}

// The cat never lands on the thread and never gets tangled.
void PetBrain::yarnPounced(double, bool) {}

bool PetBrain::yarnTangle() {
    return false;
}

// The cat walks up to the notch, looks for its yarn and waits: the ball rolls back out towards
// it and the game goes on.
void PetBrain::yarnSearch(PetToy& lost, const Range& notch) {
    const double dir = (notch.lower + notch.upper) / 2 > body->x() ? 1 : -1;
    const double near = dir > 0 ? notch.lower : notch.upper;
    const double startX = clampToZones(near - (1.3 * halfW() + 2) * dir);
    const bool dive = u() < 0.5;
    Log::write(std::string("pet: yarn lost under the notch — cat ") +
               (dive ? "dives after it" : "waits"));
    const auto zone = currentZone();
    const double gap = zone ? std::fabs(near - (dir > 0 ? zone->upper : zone->lower)) : 0;
    const double speed =
        std::max(0.9 * lost.U(), std::sqrt(2 * 1.25 * lost.U() * (gap + 10 * tk())));
    interrupt([this, dir, near, startX, speed] {
        toyPlay = ToyPlay{.start = clock, .round = 1};
        add(PetStep::walk(startX, gait(body->x(), startX, 45)));
        add(PetStep::face(dir > 0));
        add(PetStep::loop("look_up", 0.9));
        add(PetStep::emote("question"));
        add(PetStep::act([this, dir, near, speed] {
            if (toy && !toy->gone) toy->rollOut(near, -dir, speed, clock);
        }));
        add(PetStep::act([this] { toyRound(); }));
    });
}

}  // namespace tessaline
