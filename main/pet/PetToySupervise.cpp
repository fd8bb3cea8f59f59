// The brain's watch over its toy outside the games: every frame it tells the toy where the
// notch is, how high the bar is and whose toy it is, lets a toy put on the bar rolling in start
// from under the notch's edge, and brings back a toy that came to rest under the notch (the cat
// goes looking for its yarn; any other toy, or a yarn the cat cannot look for, rolls back out by
// itself). Also the user's click on the toy, the clamp that keeps toy targets on the bar, the
// toy's part of the developer line and the developer's kick toward the notch.
#include <algorithm>
#include <cmath>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/pet/PetDandelion.h"

namespace tessaline {

namespace {

// The rolling deceleration the roll-in and roll-out speeds are worked out for, per U.
double rollDecel(const PetToy& toy) {
    return toy.U() * (toy.kind == PetToy::Kind::yarn ? 1.25 : 1.6);
}

// A zone end within this distance of a notch edge touches the notch.
constexpr double kNotchTouch = 40;

}  // namespace

bool PetBrain::toyHook(PetToy& current) {
    current.notch = env.notch;
    const double pxPerBar = body->atlas->manifest().pxPerBar;
    current.barH = body->s * pxPerBar / std::max(env.prefs.size, 0.5);
    current.pet = body;
    if (current.kind == PetToy::Kind::dandelion) {
        if (current.dand) dandelionTick(current);
        return true;
    }
    if (!current.spawnChecked) {
        current.spawnChecked = true;
        if (current.entering && env.notch) {
            const Range n = *env.notch;
            const double r = current.r();
            std::optional<double> start;
            if (current.vx < 0 && n.lower - 45 < current.x && current.x < n.lower + 5)
                start = n.lower + r + 2;
            if (current.vx > 0 && n.upper - 5 < current.x && current.x < n.upper + 45)
                start = n.upper - r - 2;
            if (start) {
                const double a = rollDecel(current);
                const double v = std::sqrt(std::fabs(*start - current.x) * 2 * a +
                                           current.vx * current.vx);
                current.vx = std::copysign(std::min(v, current.vmax()), current.vx);
                current.x = *start;
                Log::write("pet: toy rolls in from under the notch");
            }
        }
    }
    if (current.lost && !current.lostHandled) {
        if (!env.notch) {
            current.lostHandled = true;
            return false;
        }
        const Range n = *env.notch;
        const double lostFor = current.age - current.lostAt;
        const bool available = !sleeping() && (mode == Mode::ambient || mode == Mode::busy) &&
                               !inDoor && !hidden && posture != PetPosture::air;
        const bool yarn = current.kind == PetToy::Kind::yarn;
        if (yarn && available && lostFor > 0.4 && (toyPlay || mode == Mode::ambient)) {
            current.lostHandled = true;
            const auto zone = currentZone();
            if (!zone || !usable(*zone)) {
                current.lostHandled = false;
                return false;
            }
            const double dir = (n.lower + n.upper) / 2 > body->x() ? 1 : -1;
            if (isNotchEdge(*zone, dir)) {
                yarnSearch(current, n);
            } else {
                toyRollBack(current, n);
            }
        } else if (lostFor > (yarn ? 25 : 1.2)) {
            current.lostHandled = true;
            toyRollBack(current, n);
        }
    }
    return false;
}

void PetBrain::toyRollBack(PetToy& lost, const Range& notch) {
    std::optional<Range> left, right;
    for (const auto& zone : env.zones) {
        if (!left && std::fabs(zone.upper - notch.lower) < kNotchTouch) left = zone;
        if (!right && std::fabs(zone.lower - notch.upper) < kNotchTouch) right = zone;
    }
    if (!left && !right) {
        lost.fadeOut();
        return;
    }
    const bool toRight = left && right ? lost.x > (notch.lower + notch.upper) / 2 : bool(right);
    const double edge = toRight ? notch.upper : notch.lower;
    const double dir = toRight ? 1 : -1;
    const double gap = toRight ? right->lower - notch.upper : notch.lower - left->upper;
    const double speed =
        std::max(0.9 * lost.U(), std::sqrt((14 * tk() + std::max(gap, 0.0)) * 2 * rollDecel(lost)));
    lost.rollOut(edge, dir, speed, clock);
    Log::write("pet: toy rolls back out from under the notch");
}

// ---- the user's click ----

void PetBrain::toyPoked(double x) {
    if (!toy || toy->gone || toy->eaten()) return;
    const std::shared_ptr<PetToy> poked = toy;
    if (poked->kind == PetToy::Kind::dandelion) {
        if (poked->dand) dandelionPoked(*poked, x);
        return;
    }
    double dir = poked->x >= x ? 1 : -1;
    if (std::fabs(poked->x - x) < 1) dir = poked->x >= body->x() ? 1 : -1;
    const double U = poked->U();
    if (poked->onHead) {
        poked->dropFromHead(dir * 0.5 * U, 2.2 * U, clock);
        Log::write("pet: yuzu flicked off the head");
        interrupt([this] {
            add(PetStep::loop("look_up", 0.5));
            add(PetStep::emote("question"));
            add(PetStep::loop("look_up", 0.6));
            yuzuAfterDrop();
        });
        return;
    }
    switch (poked->kind) {
        case PetToy::Kind::yuzu: poked->kick(dir * 2 * U, 1.4 * U, clock); break;
        case PetToy::Kind::mouse: poked->wind(dir, clock); break;
        case PetToy::Kind::gift: poked->kick(dir * 1.6 * U, 1.8 * U, clock); break;
        case PetToy::Kind::wheel:
            poked->spinWheel(1.8, clock);
            poked->kick(dir * 0.6 * U, 0, clock);
            effect("gold");
            break;
        case PetToy::Kind::bell:
            poked->kick(dir * 2.2 * U, 1.6 * U, clock);
            poked->ring();
            effect("jingle");
            break;
        default: poked->kick(dir * 2.4 * U, 1.1 * U, clock); break;
    }
    toyReact();
}

// ---- helpers shared with the games ----

double PetBrain::toyClamp(double x) const {
    if (env.zones.empty()) return x;
    const double margin = 0.45 * halfW();
    std::optional<double> best;
    for (const auto& zone : env.zones) {
        if (!(zone.upper - margin > zone.lower + margin)) continue;
        const double candidate = std::clamp(x, zone.lower + margin, zone.upper - margin);
        if (!best || std::fabs(candidate - x) < std::fabs(*best - x)) best = candidate;
    }
    return best.value_or(x);
}

std::string PetBrain::toyDebug() const {
    return toy ? " | toy " + toy->debug() : std::string();
}

// ---- developer ----

void PetBrain::toyToNotch(bool through) {
    const auto refuse = [](const char* why) { Log::write(std::string("pet dev toynotch: ") + why); };
    if (!toy || toy->dand || toy->onHead || !env.notch) {
        refuse("no toy or no notch (simNotch)");
        return;
    }
    const Range n = *env.notch;
    auto zone = zoneOf(toy->x);
    if (!zone) zone = currentZone();
    if (!zone) {
        refuse("no toy or no notch (simNotch)");
        return;
    }
    const bool toRight = isNotchEdge(*zone, 1);
    if (!toRight && !isNotchEdge(*zone, -1)) {
        refuse("this place does not touch the notch");
        return;
    }
    const double dist = std::fabs((toRight ? n.lower : n.upper) - toy->x);
    const double width = n.upper - n.lower;
    const double d = through ? dist + width + 3 * toy->r() + 30 : dist + width / 2;
    const double speed = std::sqrt(d * 2 * rollDecel(*toy));
    toy->kick(toRight ? speed : -speed, 0, clock);
    Log::write(std::string("pet dev toynotch: kick toward the notch (") +
               (through ? "through" : "stop under") + ")");
}

}  // namespace tessaline
