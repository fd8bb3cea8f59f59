// The pet's dealings with the user: being picked up and dropped, clicks and notification
// banners; and the plain forms of the named events' steps and of the toy games of every kind,
// which keep the pet alive and correct until their full forms join the brain: each queues a
// short, fitting sequence or reports "not now".
#include <algorithm>
#include <cmath>

#include "main/banner/BannerLayer.h"
#include "main/pet/PetBrain.h"

namespace tessaline {

// ---- the user's hand ----

void PetBrain::beginDrag() {
    if (!canGrab()) return;
    endToyPlay();
    clearChain();
    mode = Mode::drag;
    body->play("scruff");
}

void PetBrain::dragTo(gfx::Point point, double baseY, double minLift) {
    if (mode != Mode::drag) return;
    const gfx::Point hold = body->grab().value_or(gfx::Point{0, body->height() * 0.8});
    body->place(point.x - hold.x);
    body->lift = std::max(minLift, point.y - baseY - hold.y);
}

void PetBrain::drop() {
    if (mode != Mode::drag) return;
    mode = Mode::fall;
    fallV = 0;
}

void PetBrain::click() {
    if (mode == Mode::car || hidden || inDoor) return;
    reactCooldown = std::max(reactCooldown, 3.0);
    interrupt([this] { add(PetStep::play(sp.click)); });
}

void PetBrain::startle() {
    if (!env.prefs.notifications) return;
    alertCount = clock - lastAlert <= 6 ? alertCount + 1 : 1;
    lastAlert = clock;
    const bool free = mode != Mode::drag && mode != Mode::fall && mode != Mode::car && !hidden &&
                      !inDoor && posture != PetPosture::air;
    if (free) {
        reactToAlert();
    } else {
        alertPending = true;
    }
}

// ---- named events ----

bool PetBrain::build(const std::string& name) {
    if (name == "dance") {
        if (!body->atlas->has("dance")) return false;
        danceSteps(8);
        return true;
    }
    if (name == "toy") return startToy(false);
    return false;
}

// ---- the toy games ----

bool PetBrain::toyHook(PetToy&) {
    return false;
}

void PetBrain::toyReact() {
    lastToyReact = clock;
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

bool PetBrain::dandelionStart(bool, const Range&) {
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

}  // namespace tessaline
