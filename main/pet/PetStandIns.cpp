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

PetBrain::Menu PetBrain::trioMenu(double) const {
    switch (sp.kind) {
        case PetKind::santa:
            return {{"snow", 3}, {"laugh", 2}, {"frost", 2}, {"beard", 2},
                    {"wave", 1}, {"tea", 1},   {"jump", 1},  {"hide", 5}};
        case PetKind::fox:
            return {{"mousing", 3}, {"tail_chase", 3}, {"groom", 2}, {"sniffs", 2},
                    {"bow", 1},     {"stretch", 1},    {"jump", 1},  {"hide", 6}};
        case PetKind::dragon:
            return {{"fire", 3},  {"smoke", 2}, {"flap", 2}, {"hop_fly", 2},
                    {"preen", 2}, {"roar", 1},  {"hide", 5}};
        default:
            return {{"hide", 5}, {"jump", 1}};
    }
}

void PetBrain::trioFidget() {
    add(PetStep::play("blink"));
}

void PetBrain::trioCursor(double x) {
    add(PetStep::face(x > body->x()));
    add(PetStep::loop("look_up", 1.2));
}

void PetBrain::duoHover(bool right) {
    add(PetStep::face(right));
    add(PetStep::emote("heart"));
}

void PetBrain::duoWake() {
    add(PetStep::play("stretch_yawn"));
}

// A word the character has no answer for yet: it looks up and wonders.
void PetBrain::duoWord(const std::string&) {
    if (body->atlas->has("look_up")) add(PetStep::loop("look_up", 1));
    add(PetStep::emote("question"));
}

void PetBrain::duoWordAll(const std::string&) {
    add(PetStep::emote("sparkle"));
}

void PetBrain::santaSwapCoat() {}

// An event of an extra character is its own clip played once, where the atlas has it; each
// builder hands other names on, the alien's answer being final.
namespace {

bool ownClip(PetBrain& brain, bool mine, const std::string& name) {
    if (!mine || !brain.body->atlas->has(name)) return false;
    brain.add(PetStep::play(name));
    return true;
}

}  // namespace

bool PetBrain::trioBuild(const std::string& name) {
    const bool mine =
        sp.kind == PetKind::santa || sp.kind == PetKind::fox || sp.kind == PetKind::dragon;
    return ownClip(*this, mine, name) || duoBuild(name);
}

bool PetBrain::duoBuild(const std::string& name) {
    const bool mine = sp.kind == PetKind::rumpel || sp.kind == PetKind::krampus;
    return ownClip(*this, mine, name) || robotBuild(name);
}

void PetBrain::duoLunch() {
    add(PetStep::emote("food"));
    add(PetStep::loop("idle", 3));
}

// Under the notch with a small gesture: the step that sets `inDoor` comes before the walk in.
void PetBrain::duoNotchEntry(double inX) {
    add(PetStep::play("shake"));
    add(PetStep::act([this] { inDoor = true; }));
    add(PetStep::walk(inX, "walk"));
}

void PetBrain::duoNotchExit() {
    add(PetStep::play("shake"));
}

}  // namespace tessaline
