// Plain forms of the extra characters' door clips and of their own gestures, menus, events,
// lunches, ways under the notch and word reactions. The behaviours that call them are complete;
// these keep the pet correct and alive until their full forms join the brain: each queues a
// short, fitting sequence or reports "not now".
#include <algorithm>
#include <cmath>

#include "main/pet/PetBrain.h"

namespace tessaline {

// ---- doors ----

std::string PetBrain::doorOutClip(PetDoorStyle style) const {
    std::string clip = "walk";
    switch (style) {
        case PetDoorStyle::burrow:
            clip = "burrow_out";
            break;
        case PetDoorStyle::crack:
        case PetDoorStyle::chimney:
            clip = "jump";
            break;
        case PetDoorStyle::hatch:
            clip = "teleport_in";
            break;
        case PetDoorStyle::saucer:
            clip = "edge_in";
            break;
        default:
            break;
    }
    return body->atlas->has(clip) ? clip : "walk";
}

std::string PetBrain::doorDiveClip(PetDoorStyle style) const {
    std::string clip = "walk";
    switch (style) {
        case PetDoorStyle::burrow:
            clip = "dive";
            break;
        case PetDoorStyle::crack:
            clip = "stomp";
            break;
        case PetDoorStyle::chimney:
            clip = "jump";
            break;
        case PetDoorStyle::hatch:
            clip = "teleport_out";
            break;
        case PetDoorStyle::saucer:
            clip = "edge_out";
            break;
        default:
            break;
    }
    return body->atlas->has(clip) ? clip : "walk";
}

// ---- the extra characters ----

void PetBrain::duoHover(bool right) {
    add(PetStep::face(right));
    add(PetStep::emote("heart"));
}

void PetBrain::robotHover(bool right) {
    duoHover(right);
}

void PetBrain::alienHover(bool right) {
    duoHover(right);
}

void PetBrain::duoWake() {
    add(PetStep::play("stretch_yawn"));
}

void PetBrain::robotWake() {
    duoWake();
}

void PetBrain::alienWake() {
    duoWake();
}

// A word the character has no answer for yet: it looks up and wonders.
void PetBrain::duoWord(const std::string&) {
    if (body->atlas->has("look_up")) add(PetStep::loop("look_up", 1));
    add(PetStep::emote("question"));
}

void PetBrain::robotWord(const std::string& category) {
    duoWord(category);
}

void PetBrain::alienWord(const std::string& category) {
    duoWord(category);
}

void PetBrain::duoWordAll(const std::string&) {
    add(PetStep::emote("sparkle"));
}

void PetBrain::robotWordAll() {
    duoWordAll("robot");
}

void PetBrain::alienWordAll() {
    duoWordAll("alien");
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

bool PetBrain::duoBuild(const std::string& name) {
    const bool mine = sp.kind == PetKind::rumpel || sp.kind == PetKind::krampus;
    return ownClip(*this, mine, name) || robotBuild(name);
}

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

void PetBrain::duoLunch() {
    add(PetStep::emote("food"));
    add(PetStep::loop("idle", 3));
}

void PetBrain::robotLunch() {
    duoLunch();
}

void PetBrain::alienLunch() {
    duoLunch();
}

// Under the notch with a small gesture: the step that sets `inDoor` comes before the walk in.
void PetBrain::duoNotchEntry(double inX) {
    add(PetStep::play("shake"));
    add(PetStep::act([this] { inDoor = true; }));
    add(PetStep::walk(inX, "walk"));
}

void PetBrain::robotNotchEntry(double inX) {
    duoNotchEntry(inX);
}

void PetBrain::alienNotchEntry(double inX) {
    duoNotchEntry(inX);
}

void PetBrain::duoNotchExit() {
    add(PetStep::play("shake"));
}

void PetBrain::robotNotchExit() {
    duoNotchExit();
}

void PetBrain::alienNotchExit() {
    duoNotchExit();
}

}  // namespace tessaline
