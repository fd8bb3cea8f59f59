// The ducks' dandelion game: a dandelion grows a short walk from the mother duck; she notices
// it, calls the ducklings round it and pecks the stem so that the seed head flies. While it
// floats she follows it and, near the end of her stretch, flaps it back toward the middle; the
// ducklings hop under it and knock it up until one of them pops it. Then the popper tumbles,
// the others chase a seed each and one pecks the fallen bald head. A head nobody pops drifts
// off the bar and the ducks see it off at the edge. A click pops the standing flower or gusts
// the flying head.
//
// Here: the start, the mother's sequences (finding and plucking, following and flapping, the
// pop reaction, the farewell), the ducklings' aims (the squad's steering function), a hop's
// effect on the head and the user's click. The frame-by-frame supervision that decides when
// the ducklings hop, peck and chase is the dandelion tick of the toy supervision.
#include <algorithm>
#include <cmath>

#include "main/banner/BannerLayer.h"
#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/pet/PetDandelion.h"
#include "main/pet/PetNumbers.h"

namespace tessaline {

namespace {

using Phase = PetDandelion::Phase;

// The row of a per-duckling table; ducklings past the third take the last column.
double column(const double (&row)[3], int i) {
    return row[std::clamp(i, 0, 2)];
}

}  // namespace

PetDandelion* PetBrain::dandIn(const std::weak_ptr<PetToy>& which) const {
    const std::shared_ptr<PetToy> held = which.lock();
    if (!held || held != toy || held->gone) return nullptr;
    return held->dand.get();
}

PetDandelion* PetBrain::liveDand() const {
    return dandIn(toy);
}

void PetBrain::recordToyGame() {
    toyPlay = ToyPlay{.start = now(), .round = 0};
}

void PetBrain::endToyGame() {
    toyPlay.reset();
    lastToyEnd = now();
}

// ---- starting ----

bool PetBrain::dandelionStart(bool forced, const Range& zone) {
    if (toy && !toy->gone) {
        PetDandelion* d = toy->dand.get();
        if (d == nullptr || !d->onStem()) return false;
        interrupt([this, which = std::weak_ptr<PetToy>(toy)] { dandFound(which); });
        return true;
    }
    if (!forced && squadSize == 0) return false;
    const std::optional<double> spot = dandSpot(forced, zone);
    if (!spot) {
        Log::write("pet: dandelion — no spot (zone " + petWhole(zone.lower) + "–" +
                   petWhole(zone.upper) + ")");
        return false;
    }
    auto made = PetToy::make(PetToy::Kind::dandelion, tk(), *spot, toyScale, [ref = weak_.weak()] {
        PetBrain* brain = ref.get();
        return brain ? brain->u() : 0.5;
    });
    if (!made) {
        Log::write("pet: toy art missing (dandelion)");
        return false;
    }
    made->lastTouch = now();
    toy = made;
    toyTimes.push_back(now());
    toyGap = uniform(720, 1500);
    if (auto ducklings = squad.lock()) ducklings->steer = duckSteer();
    Log::write("pet: dandelion grows at x " + petWhole(*spot) + " (duck at " + petWhole(body->x()) +
               ")");
    interrupt([this, which = std::weak_ptr<PetToy>(made)] {
        recordToyGame();
        add(PetStep::wait(0.6));
        add(PetStep::act([this, which] { dandFound(which); }));
    });
    return true;
}

// Where the dandelion grows: a few steps in front of the mother, else behind her, never in the
// banner's letters; failing those the nearest of a few farther places.
std::optional<double> PetBrain::dandSpot(bool forced, const Range& zone) {
    const double k = tk();
    const double lo = zone.lower + 12 * k + 6;
    const double hi = zone.upper - 12 * k - 6;
    if (hi <= lo) return std::nullopt;
    const double clear = 6 * k + 8;
    const auto good = [&](double x) {
        if (x < lo || x > hi) return false;
        return !bannerInk || x <= bannerInk->lower - clear || x >= bannerInk->upper + clear;
    };
    const double bx = body->x();
    const double facing = body->dir();
    for (const double side : {facing, -facing}) {
        for (int i = 0; i < 6; ++i) {
            const double x = bx + uniform(30, 45) * k * side;
            if (good(x)) return x;
        }
    }
    std::vector<double> candidates{bx + 60 * k * facing, bx - 60 * k * facing};
    if (bannerInk) {
        const double d1 = uniform(4, 14);
        const double d2 = uniform(4, 14);
        candidates.push_back(bannerInk->lower - clear - d1 * k);
        candidates.push_back(bannerInk->upper + clear + d2 * k);
    }
    std::optional<double> best;
    for (const double x : candidates)
        if (good(x) && (!best || std::fabs(x - bx) < std::fabs(*best - bx))) best = x;
    if (best) {
        if (forced || std::fabs(*best - bx) < 140 * k) return best;
        return std::nullopt;
    }
    if (!forced) return std::nullopt;
    for (int i = 0; i < 24; ++i) {
        const double x = uniform(lo, hi);
        if (good(x)) return x;
    }
    return std::clamp(bx + 36 * k * facing, lo, hi);
}

// ---- the mother's sequences ----

void PetBrain::dandFound(const std::weak_ptr<PetToy>& which) {
    PetDandelion* d = dandIn(which);
    if (d == nullptr || !d->onStem()) return;
    recordToyGame();
    const bool right = d->x0 >= body->x();
    add(PetStep::face(right));
    add(PetStep::loop("look_up", 0.5));
    add(PetStep::emote("question"));
    add(PetStep::loop("look_up", 1.0));
    add(PetStep::act([this, which] {
        PetDandelion* plant = dandIn(which);
        if (plant == nullptr) return;
        plant->gather = true;
        if (squadHop) squadHop();
    }));
    const double to = d->x0 + (right ? -11.3 : 11.3) * tk();
    add(PetStep::walk(to, std::fabs(to - body->x()) > 70 * tk() ? "run" : "walk"));
    add(PetStep::face(right));
    add(PetStep::loop("idle", squadSize == 0 ? 0.6 : 1.8));
    add(PetStep::act([this, which] { cue("peck", 5, [this, which] { dandPluck(which); }); }));
    add(PetStep::play("peck"));
    add(PetStep::loop("idle", 0.6));
    add(PetStep::act([this] { dandFollow(); }));
}

// The mother's peck at the stem: the head flies.
void PetBrain::dandPluck(const std::weak_ptr<PetToy>& which) {
    PetDandelion* d = dandIn(which);
    if (d == nullptr || !d->onStem()) return;
    d->pluck(body->dir() * 0.3 * toy->U(), toy->U());
    d->gather = false;
    toy->lastTouch = now();
    Log::write("pet: dandelion plucked — the puff flies");
}

void PetBrain::dandFollow() {
    PetDandelion* d = liveDand();
    if (d == nullptr || !d->flying()) return;
    if (!toyPlay) recordToyGame();
    const double k = tk();
    const std::weak_ptr<PetToy> which = toy;
    // The head's x while it flies, kept inside the free zones.
    const auto near = [this, which](double offset) {
        return [this, which, offset]() -> std::optional<double> {
            PetDandelion* plant = dandIn(which);
            if (plant == nullptr || !plant->flying()) return std::nullopt;
            return toyClamp(plant->x + offset);
        };
    };
    std::optional<Range> zone = zoneOf(d->x);
    if (!zone) zone = currentZone();
    const bool nearEnd = zone && std::min(d->x - zone->lower, zone->upper - d->x) < 20 * k + d->R;
    if (!d->leaving && now() - d->lastFlap > 3.5 && nearEnd) {
        const double side = d->x - zone->lower < zone->upper - d->x ? -1 : 1;
        d->lastFlap = now();
        add(PetStep::chase(near(side * 14 * k), 5 * k, 2.5));
        add(PetStep::act([this, which] { dandFlap(which); }));
        return;
    }
    const double offset = d->x >= body->x() ? -24 * k : 24 * k;
    add(PetStep::chase(near(offset), 6 * k, 2));
    add(PetStep::act([this, which] {
        PetDandelion* plant = dandIn(which);
        if (plant == nullptr || !plant->flying()) return;
        add(PetStep::face(plant->x >= body->x()));
        add(PetStep::loop("idle", 0.5));
        add(PetStep::act([this] { dandFollow(); }));
    }));
}

// Between the head and the end of her stretch, the mother flaps it back.
void PetBrain::dandFlap(const std::weak_ptr<PetToy>& which) {
    PetDandelion* d = dandIn(which);
    if (d == nullptr) return;
    add(PetStep::face(d->x >= body->x()));
    cue("flap", 4, [this, which] {
        if (PetDandelion* plant = dandIn(which)) plant->flapPush(body->x());
    });
    add(PetStep::play("flap"));
    add(PetStep::act([this] { dandFollow(); }));
}

void PetBrain::dandFarewell(double edge, double k) {
    recordToyGame();
    const double x = body->x();
    const double target = clampToZones(x <= edge ? edge - 30 * k : edge + 30 * k);
    const double distance = std::fabs(target - x);
    if (distance > 4) add(PetStep::walk(target, distance > 60 ? "run" : "walk"));
    add(PetStep::face(edge >= x));
    add(PetStep::loop("look_up", 1.2));
    add(PetStep::play("quack"));
    add(PetStep::emote("quack"));
    add(PetStep::act([this] { endToyGame(); }));
}

// ---- the ducklings ----

std::optional<DucklingSquad::Steer> PetBrain::duckAim(int i) const {
    const PetDandelion* d = liveDand();
    if (d == nullptr) return std::nullopt;
    const double k = tk();
    switch (d->phase) {
        case Phase::grow:
        case Phase::stand: {
            if (!d->gather) return std::nullopt;
            static constexpr double kGather[3] = {6, 13, 20};
            const double side = d->x0 >= body->x() ? 1 : -1;
            return DucklingSquad::Steer{.x = d->x0 + side * k * column(kGather, i), .look = d->x0};
        }
        case Phase::fly: {
            static constexpr double kSlots[3] = {0, 7, -7};
            const long long n = static_cast<long long>(std::floor(now() / 1.6));
            const int slot = static_cast<int>((n % 3 + std::clamp(i, 0, 2)) % 3);
            return DucklingSquad::Steer{.x = d->x + k * kSlots[slot], .look = d->x};
        }
        case Phase::pop:
            return popAim(*d, i);
        case Phase::away: {
            static constexpr double kRow[3] = {10, 17, 24};
            const double e = d->awayEdge;
            const double c = column(kRow, i) * k;
            return DucklingSquad::Steer{.x = body->x() <= e ? e - c : e + c, .look = e};
        }
        case Phase::done:
            return std::nullopt;
    }
    return std::nullopt;
}

// After the pop: the pecker goes to the side of the bald head it comes from, the others chase
// their seeds while the chase lasts and, before it, stand and watch.
std::optional<DucklingSquad::Steer> PetBrain::popAim(const PetDandelion& d, int i) const {
    double base = d.x;
    const auto ducklings = squad.lock();
    if (ducklings && i >= 0 && i < static_cast<int>(ducklings->bodies().size()))
        base = ducklings->bodies()[static_cast<std::size_t>(i)]->x();
    if (d.pecker == i && !d.baldOnStem && !d.baldGone) {
        const double off = 4.6 * tk();
        return DucklingSquad::Steer{.x = d.x >= base ? d.x - off : d.x + off, .look = d.x};
    }
    const auto pick = d.seedPick.find(i);
    if (now() >= d.chaseFrom && now() < d.chaseUntil && pick != d.seedPick.end()) {
        const std::vector<double> xs = d.seedXs();
        if (xs.empty()) return std::nullopt;
        const double x =
            xs[std::min<std::size_t>(static_cast<std::size_t>(pick->second), xs.size() - 1)];
        return DucklingSquad::Steer{.x = x, .look = x};
    }
    if (now() < d.chaseFrom) return DucklingSquad::Steer{.x = base, .look = d.x};
    return std::nullopt;
}

std::function<std::optional<DucklingSquad::Steer>(int)> PetBrain::duckSteer() {
    return [ref = weak_.weak()](int i) -> std::optional<DucklingSquad::Steer> {
        const PetBrain* brain = ref.get();
        return brain ? brain->duckAim(i) : std::nullopt;
    };
}

std::function<void()> PetBrain::duckHops(base::WeakRef<PetBrain> brainRef,
                                         std::weak_ptr<DucklingSquad> squadRef, int i, double k) {
    return [brainRef, squadRef, i, k] {
        PetBrain* brain = brainRef.get();
        const auto ducklings = squadRef.lock();
        if (brain == nullptr || !ducklings) return;
        PetDandelion* d = brain->liveDand();
        if (d == nullptr || !d->flying()) return;
        if (i < 0 || i >= static_cast<int>(ducklings->bodies().size())) return;
        const double x = ducklings->bodies()[static_cast<std::size_t>(i)]->x();
        if (std::fabs(x - d->x) >= 6 * k || d->y - d->R > 16.6 * k + 1) return;
        if (d->flyT > d->teaseUntil && brain->u() < 0.5)
            brain->dandPop(i, std::nullopt);
        else
            d->bump(x);
    };
}

// ---- popping and the user's click ----

void PetBrain::dandPop(std::optional<int> by, std::optional<double> fromX) {
    PetDandelion* d = liveDand();
    if (d == nullptr || !(d->onStem() || d->flying())) return;
    const bool wasFlying = d->flying();
    d->pop(fromX);
    d->gather = false;
    d->peckFrom = now() + 1;
    d->chaseFrom = now() + (wasFlying ? 0.7 : 0.25);
    d->chaseUntil = d->chaseFrom + 1.5 + uniform(0, 1);
    toy->lastTouch = now();
    std::string line = "pet: dandelion popped";
    if (by)
        line += " by duckling " + std::to_string(*by);
    else if (fromX)
        line += " — blown by the cursor";
    Log::write(line);
    if (const auto ducklings = squad.lock()) {
        const int n = static_cast<int>(ducklings->bodies().size());
        for (int i = 0; i < n; ++i) {
            if (by && *by == i) {
                ducklings->perform(i, "tumble");
                continue;
            }
            d->pendingHop[i] = now() + 0.1 + 0.12 * i;
            d->seedPick[i] = std::min(15, static_cast<int>(u() * 16));
        }
    }
    interrupt([this, which = std::weak_ptr<PetToy>(toy), wasFlying] {
        recordToyGame();
        if (PetDandelion* plant = dandIn(which)) add(PetStep::face(plant->x >= body->x()));
        if (!wasFlying) add(PetStep::emote("bang"));
        add(PetStep::play("quack"));
        add(PetStep::emote("quack"));
        add(PetStep::loop("idle", 1.4));
        add(PetStep::act([this] { endToyGame(); }));
    });
}

void PetBrain::dandelionPoked(PetToy& poked, double from) {
    PetDandelion* d = poked.dand.get();
    if (d == nullptr) return;
    poked.lastTouch = now();
    if (d->onStem()) {
        dandPop(std::nullopt, from);
    } else if (d->flying()) {
        d->gust(from);
        Log::write("pet: dandelion — gust from the cursor");
    }
}

}  // namespace tessaline
