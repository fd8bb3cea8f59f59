// The plain forms of the travel the named events use (out through the door, the hide under
// the notch, the car, making room for a wide clip) and of the toy games of every kind, which
// keep the pet alive and correct until their full forms join the brain: each queues a short,
// fitting sequence or reports "not now".
#include <algorithm>
#include <cmath>

#include "main/banner/BannerLayer.h"
#include "main/pet/PetBrain.h"

namespace tessaline {

// ---- travel ----

// ---- the toy games ----

// The dandelion is watched over by its own tick; the other toys by their kind's tick.
bool PetBrain::toyHook(PetToy& current) {
    if (current.kind != PetToy::Kind::dandelion) return false;
    current.notch = env.notch;
    current.barH = body->s * body->atlas->manifest().pxPerBar / std::max(env.prefs.size, 0.5);
    dandelionTick(current);
    return true;
}

void PetBrain::yuzuEat() {
    if (!toy) return;
    toy->eat();
}

void PetBrain::yuzuEndCarry() {
    if (toy) toy->onHead = false;
}

// The toy rolls off the bar by the nearer end of the zones.
void PetBrain::toyFarewell() {
    if (!toy || env.zones.empty()) return;
    const double left = env.zones.front().lower;
    const double right = env.zones.back().upper;
    toy->exiting = true;
    toy->kick(toy->x - left < right - toy->x ? -toy->vmax() : toy->vmax(), 0, clock);
}

bool PetBrain::yuzuStart(bool, const Range&) {
    return false;
}

bool PetBrain::trioToyStart(bool, const Range&) {
    return false;
}

void PetBrain::trioToyTick(PetToy& current) {
    toyGameTick(current, 60);
}

void PetBrain::yarnGreet(bool right) {
    toyPlay = ToyPlay{.start = clock, .round = 0};
    add(PetStep::face(right));
    add(PetStep::emote("heart"));
}

void PetBrain::yarnRekindle(bool right) {
    toyPlay = ToyPlay{.start = clock, .round = 0};
    add(PetStep::face(right));
}

// One round: the pet goes after its toy and, for the yarn, swats it.
void PetBrain::toyRound() {
    if (!toy || !toyPlay) return;
    toyPlay->round = std::max(0, toyPlay->round - 1);
    add(PetStep::chase([this]() -> std::optional<double> {
        if (!toy || toy->gone) return std::nullopt;
        return toy->x;
    }, halfW(), 4));
    if (sp.kind == PetKind::cat) add(PetStep::play("swat"));
}

void PetBrain::yuzuRound() {
    toyRound();
}

void PetBrain::trioToyRound() {
    toyRound();
}

}  // namespace tessaline
