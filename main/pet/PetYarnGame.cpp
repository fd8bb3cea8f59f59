// The cat's yarn beyond the ordinary rounds: landing on the thread the ball has laid (and
// getting tangled in it, once an hour at most), the tangled scene that leaves a pile of yarn
// behind, and the search for a ball lost under the camera notch, where the cat waits for it to
// roll back out or dives after it and comes out on either side.
#include <algorithm>
#include <cmath>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/pet/YarnStrand.h"
#include "platform/base/Clock.h"

namespace tessaline {

namespace {

// What a search for the lost ball fixes when it starts.
struct Search {
    double dir = 1;                             // the way from the cat to the notch
    double near = 0;                            // the notch edge on the cat's side
    double far = 0;                             // the other edge
    double startX = 0;                          // where the cat waits
    double intoX = 0;                           // where it dives to, under the notch
    double gap = 0;                             // from the near edge to the end of the cat's zone
    std::optional<BarGeometry::Range> farZone;  // a zone to come out into beyond the notch
    bool dive = false;
    double a = 0;  // the ball's sliding deceleration
    double tk = 1;
};

// The speed that lets the ball, slowing at a, slide d out from the notch edge.
double rollSpeed(double a, double d) {
    return std::sqrt(2 * a * std::max(0.0, d));
}

// The ball rolls out of the notch at `edge` towards `dir`, when the brain still has it.
void rollBallOut(PetBrain& brain, double edge, double dir, double v) {
    if (brain.toy && !brain.toy->gone) brain.toy->rollOut(edge, dir, v, brain.now());
}

// The cat watches the notch, and the ball rolls back out towards it.
void searchWaits(PetBrain& brain, const Search& s) {
    brain.add(PetStep::loop("hunt", 1.2));
    brain.add(PetStep::act([&brain, s] {
        if (brain.toy)
            rollBallOut(brain, s.near, -s.dir,
                        std::max(0.9 * brain.toy->U(), rollSpeed(s.a, s.gap + 10 * s.tk)));
    }));
    brain.add(PetStep::wait(0.3));
    brain.add(PetStep::emote("bang"));
}

// The cat dives under the notch and comes out with the ball on the far side (when a zone there
// has room, half of the time) or on its own side.
void searchDives(PetBrain& brain, const Search& s) {
    brain.add(PetStep::loop("hunt", 0.9));
    brain.add(PetStep::act([&brain] { brain.inDoor = true; }));
    brain.add(PetStep::play("pounce"));
    brain.add(PetStep::walk(s.intoX, "run"));
    brain.add(PetStep::act([&brain, s] {
        brain.hidden = true;
        if (brain.onNotchRun) brain.onNotchRun(s.near, (s.near + s.far) / 2, 0.6, false);
    }));
    brain.add(PetStep::wait(0.7));
    const double halfW = brain.halfW();
    const double out = 2.6 * halfW + 20 * s.tk;
    if (s.farZone && brain.u() < 0.5) {
        const BarGeometry::Range part = *brain.usable(*s.farZone);
        const double dest = s.dir > 0 ? std::min(part.lower + 1.5 * halfW, part.upper)
                                      : std::max(part.lower, part.upper - 1.5 * halfW);
        const double farGap = s.dir > 0 ? std::max(0.0, s.farZone->lower - s.far)
                                        : std::max(0.0, s.far - s.farZone->upper);
        brain.add(PetStep::act([&brain, s] {
            if (brain.onNotchRun) brain.onNotchRun((s.near + s.far) / 2, s.far, 0.45, false);
        }));
        brain.add(PetStep::wait(0.45));
        brain.add(PetStep::act([&brain, s, farGap, out] {
            rollBallOut(brain, s.far, s.dir, rollSpeed(s.a, farGap + out));
        }));
        brain.notchComeOut(s.far - 1.15 * halfW * s.dir, dest, s.dir > 0);
    } else {
        brain.add(PetStep::act(
            [&brain, s, out] { rollBallOut(brain, s.near, -s.dir, rollSpeed(s.a, s.gap + out)); }));
        brain.notchComeOut(s.intoX, s.startX, s.dir < 0);
    }
    brain.notchExitFlourish();
    brain.add(PetStep::act([&brain] { brain.doorDone(); }));
}

}  // namespace

void PetBrain::yarnPounced(double x, bool hit) {
    if (!toy || toy->kind != PetToy::Kind::yarn || toy->gone || toy->calm() || toy->tangleArmed ||
        toy->tangled())
        return;
    if (!PetToy::forceTangle) {
        const YarnStrand* strand = toy->strand.get();
        if (hit || !strand || strand->laid() < 10 * toy->U() || !strand->covers(x)) return;
        if (!(base::mediaTime() - PetToy::lastTangle > 3600)) return;
        if (!(u() < 0.35)) return;
    }
    PetToy::forceTangle = false;
    PetToy::lastTangle = base::mediaTime();
    toy->armTangle(x);
    emoteAtHead("bang");
    Log::write("pet: cat landed on the thread at x " + PetToy::logX(x) + " — tangled");
}

bool PetBrain::yarnTangle() {
    if (!toy || !toy->tangleArmed || toy->gone) return false;
    toy->tangleArmed = false;
    // The overlay follows the cat's sprite.
    toy->pet = body;
    toy->beginTangle();
    add(PetStep::loop("sit", 0.4));
    add(PetStep::emote("question"));
    add(PetStep::loop("sit", 1.6));
    add(PetStep::loop("look_up", 1.6));
    add(PetStep::play("shake"));
    add(PetStep::act([this] {
        if (toy) toy->endTangle();
    }));
    add(PetStep::loop("idle", 0.4));
    add(PetStep::act([this] { toyFinale(); }));
    return true;
}

void PetBrain::yarnSearch(PetToy& lost, const Range& notch) {
    const auto zone = currentZone();
    if (!zone || !usable(*zone)) {
        lost.lostHandled = false;
        return;
    }
    Search s{.tk = tk()};
    s.dir = (notch.lower + notch.upper) / 2 > body->x() ? 1 : -1;
    if (!isNotchEdge(*zone, s.dir)) {
        toyRollBack(lost, notch);
        return;
    }
    s.near = s.dir > 0 ? notch.lower : notch.upper;
    s.far = s.dir > 0 ? notch.upper : notch.lower;
    s.startX = clampToZones(s.near - (1.3 * halfW() + 2) * s.dir);
    s.intoX = s.near + 1.15 * halfW() * s.dir;
    s.gap = std::fabs(s.near - (s.dir > 0 ? zone->upper : zone->lower));
    for (const Range& other : env.zones) {
        if (other == *zone) continue;
        const double end = s.dir > 0 ? other.lower : other.upper;
        if (std::fabs(end - s.far) < 40 && usable(other)) {
            s.farZone = other;
            break;
        }
    }
    s.a = 1.25 * lost.U();
    s.dive = u() < 0.5;
    Log::write(std::string("pet: yarn lost under the notch — cat ") +
               (s.dive ? "dives after it" : "waits"));
    interrupt([this, s] {
        toyPlay = ToyPlay{.start = now(), .round = 1};
        const double x = body->x();
        add(PetStep::walk(s.startX, std::fabs(s.startX - x) > 45 ? "run" : "walk"));
        add(PetStep::face(s.dir > 0));
        add(PetStep::loop("look_up", 0.5));
        add(PetStep::emote("question"));
        add(PetStep::loop("look_up", 0.9));
        if (s.dive)
            searchDives(*this, s);
        else
            searchWaits(*this, s);
        add(PetStep::act([this] { toyRound(); }));
    });
}

}  // namespace tessaline
