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

// The dandelion is watched over by its own tick; the other toys by their kind's tick.
bool PetBrain::toyHook(PetToy& current) {
    if (current.kind != PetToy::Kind::dandelion) return false;
    current.notch = env.notch;
    current.barH = body->s * body->atlas->manifest().pxPerBar / std::max(env.prefs.size, 0.5);
    dandelionTick(current);
    return true;
}

// The toy rolls off the bar by the nearer end of the zones.
void PetBrain::toyFarewell() {
    if (!toy || env.zones.empty()) return;
    const double left = env.zones.front().lower;
    const double right = env.zones.back().upper;
    toy->exiting = true;
    toy->kick(toy->x - left < right - toy->x ? -toy->vmax() : toy->vmax(), 0, clock);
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

// The game is over: the record goes and the pet faces its toy.
void PetBrain::toyFinale() {
    toyPlay.reset();
    lastToyEnd = clock;
    if (!toy || toy->gone) return;
    add(PetStep::face(toy->x >= body->x()));
}

// A toy lost under the notch rolls back out onto the side that has a zone by the notch (the
// right one when the toy lies right of the middle and both have), or fades.
void PetBrain::toyRollBack(PetToy& current, const Range& notch) {
    const auto by = [&](bool right) {
        return std::find_if(env.zones.begin(), env.zones.end(), [&](const Range& z) {
            return right ? std::fabs(z.lower - notch.upper) < 40
                         : std::fabs(z.upper - notch.lower) < 40;
        });
    };
    const auto left = by(false), right = by(true);
    const bool hasLeft = left != env.zones.end(), hasRight = right != env.zones.end();
    if (!hasLeft && !hasRight) {
        current.fadeOut();
        return;
    }
    const bool toRight =
        hasLeft && hasRight ? current.x > (notch.lower + notch.upper) / 2 : hasRight;
    const double gap = toRight ? right->lower - notch.upper : notch.lower - left->upper;
    const double a = current.U() * (current.kind == PetToy::Kind::yarn ? 1.25 : 1.6);
    const double v =
        std::max(0.9 * current.U(), std::sqrt((14 * tk() + std::max(gap, 0.0)) * 2 * a));
    current.rollOut(toRight ? notch.upper : notch.lower, toRight ? 1 : -1, v, clock);
    Log::write("pet: toy rolls back out from under the notch");
}

void PetBrain::trioToyRound() {
    toyRound();
}

// The user's click on the toy and the developer's kick toward the notch come with the toy
// supervision; until then the toy is left as it lies.
void PetBrain::toyPoked(double) {}

void PetBrain::toyToNotch(bool) {}

}  // namespace tessaline
