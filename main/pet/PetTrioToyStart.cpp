// The extra characters' toy game, its beginning and its watch: a start request puts the pet's
// own toy on the bar (Santa's gift always drops out of the sky beside him; the other toys roll
// in from the nearer end of the pet's stretch, or drop too when no end suits), or nudges the
// toy already out toward the pet; the pet turns to it, reacts in its own way and plays a few
// rounds. Every frame the watch ends a game whose chain broke, draws the fox after its running
// mouse, and sends a toy nobody touched for ten minutes off the bar.
#include <algorithm>
#include <cmath>
#include <vector>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/pet/PetNumbers.h"

namespace tessaline {

namespace {

// A zone end a toy may roll in from, and its distance from the pet.
struct Edge {
    double x = 0;
    double distance = 0;
};

// The zone ends that lie neither nearer than `nearest` nor farther than 260 pt, nearest first.
std::vector<Edge> rollInEdges(const BarGeometry::Range& zone, double x, double nearest) {
    std::vector<Edge> edges;
    for (const double end : {zone.lower, zone.upper}) {
        const double d = std::fabs(end - x);
        if (nearest <= d && d <= 260) edges.push_back({.x = end, .distance = d});
    }
    std::stable_sort(edges.begin(), edges.end(),
                     [](const Edge& a, const Edge& b) { return a.distance < b.distance; });
    return edges;
}

}  // namespace

bool PetBrain::trioToyStart(bool forced, const Range& zone) {
    if (!extraKind(sp.kind)) return false;
    const auto kind = petToyKind(sp.kind);
    if (!kind) return false;
    const double x = body->x();
    if (toy && !toy->gone) {
        if (toy->kind == PetToy::Kind::gift && toy->opened()) return false;
        const bool right = toy->x >= x;
        if (forced) {
            const double dir = toy->x > x ? -1 : 1;
            if (toy->kind == PetToy::Kind::mouse) {
                toy->wind(dir, now());
            } else {
                toy->kick(dir * 1.4 * toy->U(), 0.5 * toy->U(), now());
            }
        }
        interrupt([this, right] { trioGreet(2, 3, right, false); });
        return true;
    }
    auto made = PetToy::make(*kind, tk(), x, toyScale, [ref = weak_.weak()] {
        PetBrain* brain = ref.get();
        return brain ? brain->u() : 0.5;
    });
    if (!made) {
        Log::write("pet: toy art missing (" + std::string(rawValue(*kind)) + ")");
        return false;
    }
    trioToyPlace(*made, zone);
    made->lastTouch = now();
    toy = made;
    // Only the last hour's starts count; older ones are forgotten.
    std::erase_if(toyTimes, [&](double t) { return t < now() - 3600; });
    toyTimes.push_back(now());
    toyGap = uniform(720, 1500);
    Log::write("pet: toy " + std::string(rawValue(made->kind)) + " at " + petWhole(made->x) +
               " → " + std::string(sp.kind.rawValue()) + " " + petWhole(x));
    interrupt([this, right = made->x >= x] { trioGreet(3, 3, right, true); });
    return true;
}

void PetBrain::trioToyPlace(PetToy& made, const Range& zone) {
    const double x = body->x();
    const double r = made.r();
    const double U = made.U();
    const bool mouse = made.kind == PetToy::Kind::mouse;
    const auto edges = rollInEdges(zone, x, 2 * halfW() + 40);
    if (made.kind == PetToy::Kind::gift || edges.empty()) {
        const double side = zone.upper - x > x - zone.lower ? 1 : -1;
        const double beside = x + uniform(30, 40) * side * tk();
        made.x = std::min(std::max(beside, zone.lower + r + 2), zone.upper - r - 2);
        made.y = 26 * tk();
        made.vx = 0.3 * side * U;
        if (mouse) made.wind(side, now(), 3);
        return;
    }
    const Edge& edge = edges.front();
    const double inward = edge.x > x ? -1 : 1;
    made.x = edge.x - (r + 2) * inward;
    made.y = 0;
    made.entering = true;
    if (mouse) {
        made.wind(inward, now(), uniform(3, 4.5));
        return;
    }
    const double travel = std::max(0.55 * (edge.distance - 2 * halfW()), 30 * tk());
    const double stop = std::min(3 * U, travel);
    made.vx = inward * std::min(std::sqrt((r + stop + 2) * 2.8 * U), made.vmax());
}

// The reaction to a new toy by its kind; the others only look up.
void PetBrain::trioGreet(int least, int spread, bool right, bool fresh) {
    toyPlay = ToyPlay{.start = clock,
                      .round = least + std::min(spread - 1, static_cast<int>(u() * spread))};
    if (fresh) add(PetStep::wait(0.35));
    add(PetStep::face(right));
    const PetToy::Kind kind = toy ? toy->kind : PetToy::Kind::yarn;
    if (!fresh) {
        add(PetStep::emote("bang"));
    } else if (kind == PetToy::Kind::gift) {
        add(PetStep::act([this] { effect("snow"); }));
        add(PetStep::emote("gift"));
        playOnce("laugh");
    } else if (kind == PetToy::Kind::mouse) {
        add(PetStep::emote("bang"));
        add(PetStep::loop(pick("listen", "look_up"), 1));
    } else if (kind == PetToy::Kind::gem) {
        add(PetStep::emote("sparkle"));
        add(PetStep::loop(pick("sniff", "look_up"), 0.8));
    } else if (kind == PetToy::Kind::wheel) {
        add(PetStep::emote("sparkle"));
        add(PetStep::loop(pick("scheme", "look_up"), 1));
    } else if (kind == PetToy::Kind::bell) {
        add(PetStep::emote("bell"));
        playOnce(pick("ring", "look_up"));
    } else if (kind == PetToy::Kind::nut) {
        add(PetStep::emote("bang"));
        add(PetStep::loop(pick("scan", "look_up"), 1));
    } else {
        add(PetStep::emote("sparkle"));
        add(PetStep::loop(pick("look_up", "idle"), 0.9));
    }
    add(PetStep::act([this] { trioToyRound(); }));
}

void PetBrain::trioToyTick(PetToy& current) {
    if (toyPlay && ((mode == Mode::ambient && idleChain()) || clock - toyPlay->start > 60)) {
        toyPlay.reset();
        lastToyEnd = clock;
    }
    const bool free = mode == Mode::ambient && !sleeping() && !hidden && !inDoor;
    const double apart = std::fabs(current.x - body->x());
    if (current.kind == PetToy::Kind::mouse && current.winding() && !current.exiting) {
        if (toyPlay) return;
        if (free && posture != PetPosture::air && clock - lastToyEnd > 8 && apart < 260) {
            interrupt([this, right = current.x >= body->x()] { trioGreet(1, 2, right, false); });
            return;
        }
    }
    if (toyPlay || current.exiting || (current.kind == PetToy::Kind::gift && current.opened()))
        return;
    const double untouched = clock - current.lastTouch;
    if (untouched <= 600) return;
    if (nearAndFreeFor(current)) {
        trioFarewell();
    } else if (untouched > 780) {
        current.fadeOut();
    }
}

}  // namespace tessaline
