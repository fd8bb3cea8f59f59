// The dandelion's frame-by-frame supervision: the ducklings peck round the standing flower,
// hop at the flying head, take their queued hops after a pop, hop at the seeds they chase and
// peck the fallen bald head; a forgotten flower is taken by the wind, a head not caught in
// 25 s drifts away, and a head that left the bar is seen off before the toy goes. Also the
// clamp that keeps the toy games' targets inside the free zones.
#include <algorithm>
#include <cmath>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/pet/PetDandelion.h"
#include "main/pet/PetNumbers.h"

namespace tessaline {

namespace {

using Phase = PetDandelion::Phase;

// Whether duckling i stands within `slack` of its aim.
bool atAim(const PetBrain& brain, const DucklingSquad& squad, int i, double slack) {
    const auto aim = brain.duckAim(i);
    return aim && std::fabs(squad.bodies()[static_cast<std::size_t>(i)]->x() - aim->x) <= slack;
}

}  // namespace

void PetBrain::dandelionTick(PetToy& current) {
    PetDandelion* d = current.dand.get();
    if (d == nullptr) return;
    const auto ducklings = squad.lock();
    if (ducklings && !ducklings->steer) ducklings->steer = duckSteer();
    if (toyPlay && mode == Mode::ambient) endToyGame();
    const bool busy =
        mode != Mode::ambient || sleeping() || hidden || inDoor || posture == PetPosture::air;
    const int count = ducklings ? static_cast<int>(ducklings->bodies().size()) : 0;
    const int first = std::min(count, 3);
    const double k = tk();
    switch (d->phase) {
        case Phase::grow:
        case Phase::stand:
            if (d->gather)
                for (int i = 0; i < first; ++i) {
                    if (ducklings->busy(i) || now() < d->nextPeck[i] ||
                        !atAim(*this, *ducklings, i, 3))
                        continue;
                    d->nextPeck[i] = now() + 1 + 1.2 * u();
                    ducklings->perform(i, "peck");
                }
            if (!toyPlay) d->gather = false;
            if (d->phase == Phase::stand && !toyPlay && now() - current.lastTouch > 600) {
                d->leave();
                current.lastTouch = now();
                Log::write("pet: dandelion — the wind takes it");
            }
            return;
        case Phase::fly:
            current.lastTouch = now();
            if (ducklings && !d->leaving)
                for (int i = 0; i < first; ++i) {
                    const double x = ducklings->bodies()[static_cast<std::size_t>(i)]->x();
                    if (ducklings->busy(i) || d->flyT <= 1 || std::fabs(x - d->x) >= 5 * k ||
                        d->y - d->R > 16.1 * k + 1 || now() - d->lastHop[i] < 1.2)
                        continue;
                    d->lastHop[i] = now();
                    ducklings->perform(
                        i, "hop",
                        DucklingSquad::Cue{.frame = 2,
                                           .action = duckHops(weak_.weak(), ducklings, i, k)});
                }
            if (d->flyT > 25 && !d->leaving) {
                d->leave();
                Log::write("pet: dandelion not caught in 25 s — drifts away");
            }
            if (!toyPlay && !busy) interrupt([this] { dandFollow(); });
            return;
        case Phase::pop:
            dandelionPopTick(*d, ducklings.get());
            return;
        case Phase::away:
            if (!d->awayHandled) {
                d->awayHandled = true;
                d->awayUntil = now() + 3.6;
                Log::write("pet: dandelion flew away at x " + petWhole(d->awayEdge));
                interrupt([this, edge = d->awayEdge, k] { dandFarewell(edge, k); });
            } else if (now() > d->awayUntil) {
                d->finish();
            }
            return;
        case Phase::done:
            return;
    }
}

// After the pop: the queued hops, one hop at each duckling's seed while the chase lasts, and the
// pecker's two pecks at the resting bald head before it fades.
void PetBrain::dandelionPopTick(PetDandelion& d, DucklingSquad* ducklings) {
    const int count = ducklings ? static_cast<int>(ducklings->bodies().size()) : 0;
    const double k = tk();
    if (count == 0) {
        if (d.baldResting && now() >= d.peckFrom + 1) d.startFade();
        return;
    }
    std::erase_if(d.pendingHop, [&](const auto& entry) {
        if (entry.second > now()) return false;
        ducklings->perform(entry.first, "hop");
        return true;
    });
    if (now() >= d.chaseFrom && d.chaseUntil > now())
        for (int i = 0; i < count; ++i) {
            if (d.pecker == i || d.seedHopped.contains(i) || ducklings->busy(i) ||
                !atAim(*this, *ducklings, i, 3 * k))
                continue;
            d.seedHopped.insert(i);
            ducklings->perform(i, "hop");
        }
    if (!d.baldResting || d.baldGone || d.fading() || now() < d.peckFrom) return;
    if (!d.pecker) d.pecker = ducklings->nearest(d.x).value_or(0);
    const int p = *d.pecker;
    if (!ducklings->busy(p) && atAim(*this, *ducklings, p, 2)) {
        if (d.pecks > 1) {
            d.startFade();
        } else {
            ++d.pecks;
            ducklings->perform(p, "peck");
        }
    } else if (now() > d.peckFrom + 6) {
        d.startFade();
    }
}

}  // namespace tessaline
