// The pet's own toy: putting it on the bar (each kind has one; the yarn is started here, the
// other toys by their own starters) and watching over it frame by frame.
#include <algorithm>
#include <cmath>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/pet/PetNumbers.h"

namespace tessaline {

bool PetBrain::startToy(bool forced) {
    const auto kind = petToyKind(sp.kind);
    if (!kind) return false;
    if ((mode != Mode::ambient && mode != Mode::busy) || inDoor || hidden) return false;
    const auto zone = currentZone();
    if (!zone || !usable(*zone)) return false;
    if (*kind == PetToy::Kind::yuzu) return yuzuStart(forced, *zone);
    if (*kind == PetToy::Kind::dandelion) return dandelionStart(forced, *zone);
    if (trio(*kind)) return trioToyStart(forced, *zone);
    return startYarn(forced, *zone);
}

bool PetBrain::startYarn(bool forced, const Range& zone) {
    const double x = body->x();
    if (toy && !toy->gone) {
        const bool right = toy->x >= x;
        if (forced) toy->kick(1.5 * toy->U() * (right ? -1 : 1), 0, now());
        interrupt([this, right] { yarnRekindle(right); });
        return true;
    }
    auto yarn = PetToy::make(PetToy::Kind::yarn, tk(), x, toyScale);
    if (!yarn) {
        Log::write("pet: toy art missing (" + std::string(rawValue(PetToy::Kind::yarn)) + ")");
        return false;
    }
    placeNewYarn(*yarn, zone);
    yarn->lastTouch = now();
    toy = yarn;
    // Only the last hour's starts count; older ones are forgotten.
    std::erase_if(toyTimes, [&](double t) { return t < now() - 3600; });
    toyTimes.push_back(now());
    toyGap = uniform(720, 1500);
    Log::write("pet: toy " + std::string(rawValue(yarn->kind)) + " at " + petWhole(yarn->x) +
               " → cat " + petWhole(x));
    interrupt([this, right = yarn->x >= x] { yarnGreet(right); });
    return true;
}

// From the nearer zone end that lies neither too close nor too far, the yarn rolls in and
// stops about D inside the zone; otherwise it drops beside the pet.
void PetBrain::placeNewYarn(PetToy& yarn, const Range& zone) {
    const double x = body->x();
    const double r = yarn.r();
    const auto kept = [&](double d) { return 2 * halfW() + 40 <= d && d <= 260; };
    const double toLower = std::fabs(x - zone.lower);
    const double toUpper = std::fabs(zone.upper - x);
    std::optional<double> side;
    if (kept(toLower)) side = 1;
    if (kept(toUpper) && (!side || toUpper < toLower)) side = -1;
    if (side) {
        const double end = *side > 0 ? zone.lower : zone.upper;
        const double d = *side > 0 ? toLower : toUpper;
        const double roll = std::min(std::max(0.55 * (d - 2 * halfW()), 30 * tk()), 3 * yarn.U());
        yarn.x = end - (r + 2) * *side;
        yarn.y = 0;
        yarn.vx = std::min(std::sqrt((r + roll + 2) * 2.5 * yarn.U()), yarn.vmax()) * *side;
        yarn.entering = true;
        return;
    }
    const bool rightwards = zone.upper - x > x - zone.lower;
    const double beside = x + (rightwards ? 45 : -45) * tk();
    yarn.x = std::clamp(beside, zone.lower + r + 2, std::max(zone.lower + r + 2, zone.upper - r - 2));
    yarn.y = 24 * tk();
    yarn.vy = 0;
}

void PetBrain::toyTick(double dt) {
    const std::shared_ptr<PetToy> held = toy;
    held->update(dt, env.zones);
    if (held->gone) {
        toy.reset();
        endToyPlay();
        return;
    }
    if (held->moving() || held->onHead) held->lastTouch = clock;
    if (held->exiting && !held->moving()) held->fadeOut();
    if (toyHook(*held)) return;
    if (held->kind == PetToy::Kind::yuzu) {
        yuzuTick(*held);
    } else if (trio(held->kind)) {
        trioToyTick(*held);
    } else {
        toyGameTick(*held, 60);
    }
}

// Ends a toy game that ran out (the chain emptied, or `limit` seconds passed) and sends off or
// fades a toy nobody touched for ten minutes.
void PetBrain::toyGameTick(PetToy& current, double limit) {
    if (toyPlay) {
        if (!((idleChain() && mode == Mode::ambient) || clock - toyPlay->start > limit)) return;
        toyPlay.reset();
        lastToyEnd = clock;
    }
    const double untouched = clock - current.lastTouch;
    if (current.exiting || untouched <= 600) return;
    if (nearAndFreeFor(current)) {
        toyFarewell();
    } else if (untouched > 780) {
        current.fadeOut();
    }
}

bool PetBrain::nearAndFreeFor(const PetToy& current) const {
    return mode == Mode::ambient && !sleeping() && !hidden && !inDoor &&
           std::fabs(body->x() - current.x) < 150;
}

}  // namespace tessaline
