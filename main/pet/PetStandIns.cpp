// Plain forms of the extra characters' own gestures, menus, events, lunches, ways under the
// notch and word reactions. The behaviours that call them are complete; these keep the pet
// correct and alive until their full forms join the brain: each queues a short, fitting
// sequence or reports "not now".
#include <algorithm>
#include <cmath>

#include "main/pet/PetBrain.h"

namespace tessaline {

// ---- the extra characters ----

void PetBrain::robotHover(bool right) {
    add(PetStep::face(right));
    add(PetStep::emote("heart"));
}

void PetBrain::alienHover(bool right) {
    add(PetStep::face(right));
    add(PetStep::emote("heart"));
}

void PetBrain::robotWake() {
    add(PetStep::play("stretch_yawn"));
}

void PetBrain::alienWake() {
    add(PetStep::play("stretch_yawn"));
}

// A word the character has no answer for yet: it looks up and wonders.
void PetBrain::robotWord(const std::string&) {
    if (body->atlas->has("look_up")) add(PetStep::loop("look_up", 1));
    add(PetStep::emote("question"));
}

void PetBrain::alienWord(const std::string&) {
    if (body->atlas->has("look_up")) add(PetStep::loop("look_up", 1));
    add(PetStep::emote("question"));
}

void PetBrain::robotWordAll() {
    add(PetStep::emote("sparkle"));
}

void PetBrain::alienWordAll() {
    add(PetStep::emote("sparkle"));
}

// An event of an extra character is its own clip played once, where the atlas has it; each
// builder hands other names on, the alien's answer being final.
namespace {

bool ownClip(PetBrain& brain, bool mine, const std::string& name) {
    if (!mine || !brain.body->atlas->has(name)) return false;
    brain.add(PetStep::play(name));
    return true;
}

}  // namespace

bool PetBrain::robotBuild(const std::string& name) {
    return ownClip(*this, sp.kind == PetKind::robot, name) || alienBuild(name);
}

bool PetBrain::alienBuild(const std::string& name) {
    return ownClip(*this, sp.kind == PetKind::alien, name);
}

bool PetBrain::robotZoomies() {
    return false;
}

bool PetBrain::alienZoomies() {
    return false;
}

void PetBrain::robotLunch() {
    add(PetStep::emote("food"));
    add(PetStep::loop("idle", 3));
}

void PetBrain::alienLunch() {
    add(PetStep::emote("food"));
    add(PetStep::loop("idle", 3));
}

// Under the notch with a small gesture: the step that sets `inDoor` comes before the walk in.
void PetBrain::robotNotchEntry(double inX) {
    add(PetStep::play("shake"));
    add(PetStep::act([this] { inDoor = true; }));
    add(PetStep::walk(inX, "walk"));
}

void PetBrain::alienNotchEntry(double inX) {
    add(PetStep::play("shake"));
    add(PetStep::act([this] { inDoor = true; }));
    add(PetStep::walk(inX, "walk"));
}

void PetBrain::robotNotchExit() {
    add(PetStep::play("shake"));
}

void PetBrain::alienNotchExit() {
    add(PetStep::play("shake"));
}

}  // namespace tessaline
