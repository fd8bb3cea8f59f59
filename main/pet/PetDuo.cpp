// Rumpelstiltskin and Krampus: their shared gestures (the hush, the bell, the stomp), their idle
// gestures and their answers to the cursor, a hover, waking and lunch, their ways under the
// camera notch and out again, and the clips with which a pet of any kind uses its door.
// Every function only appends steps; a clip the atlas lacks gives way to its fallback when the
// step is queued. What differs between the two asks whether the pet is Rumpelstiltskin; every
// other kind takes Krampus's way. Main thread, inside the brain's frame.
#include <algorithm>
#include <cmath>

#include "main/pet/PetBrain.h"

namespace tessaline {

namespace {

// One of 0, 1, 2, evenly.
int oneOfThree(PetBrain& brain) {
    return std::min(2, static_cast<int>(brain.u() * 3));
}

}  // namespace

// ---- the shared gestures ----

// A finger to the lips: the "shh" badge pops up at the gesture's strike; without the gesture
// the badge alone.
void PetBrain::duoShh() {
    if (!body->atlas->has("shh")) {
        add(PetStep::emote("shh"));
        return;
    }
    add(PetStep::act([this] {
        onHit("shh", [this] {
            if (!hidden) emoteAtHead("shh");
        });
    }));
    add(PetStep::play("shh"));
}

void PetBrain::duoRing() {
    add(PetStep::act([this] { onHit("ring", [this] { effect("jingle"); }); }));
    playOnce(pick("ring", "shake"));
    add(PetStep::emote("bell"));
}

void PetBrain::duoStomp() {
    add(PetStep::act([this] { onHit("stomp", [this] { trioPuff(); }); }));
    playOnce(pick("stomp", "startle"));
}

// ---- idle and reactions ----

void PetBrain::duoFidget() {
    const int which = oneOfThree(*this);
    if (sp.kind == PetKind::rumpel) {
        if (which == 0) {
            add(PetStep::loop(pick("scheme", "idle"), 2.5));
            add(PetStep::emote("sparkle"));
        } else if (which == 1) {
            playOnce(pick("blink", "idle"));
        } else {
            duoShh();
        }
        return;
    }
    if (which == 0) {
        add(PetStep::loop(pick("scratch", "idle"), 3.0));
    } else if (which == 1) {
        add(PetStep::loop(pick("sniff", "look_up"), 2.0));
    } else {
        duoRing();
    }
}

// Rumpelstiltskin sneaks up and stops short of the cursor on his own side, hushes and
// giggles; Krampus runs or walks up, swats with his switch and sticks out his tongue.
void PetBrain::duoCursor(double x) {
    const double d = x - body->x();
    const double s = d > 0 ? 1 : -1;
    if (sp.kind == PetKind::rumpel) {
        if (std::fabs(d) > 1.8 * halfW()) {
            add(PetStep::walk(clampToZones(x - 1.4 * halfW() * s), pick("tiptoe", "walk")));
        } else {
            add(PetStep::face(d > 0));
        }
        duoShh();
        playOnce(pick("giggle", "idle"));
        add(PetStep::loop("idle", 0.5));
        return;
    }
    if (std::fabs(d) > 1.6 * halfW()) {
        const double target = clampToZones(x - 1.3 * halfW() * s);
        add(PetStep::walk(target, gait(body->x(), target, 50)));
    } else {
        add(PetStep::face(d > 0));
    }
    playOnce(pick("switch_swat", "startle"));
    add(PetStep::emote("bang"));
    playOnce(pick("tongue", "idle"));
    add(PetStep::emote("tongue"));
    add(PetStep::loop("idle", 0.5));
}

void PetBrain::duoHover(bool right) {
    add(PetStep::face(right));
    if (sp.kind == PetKind::rumpel) {
        duoShh();
    } else {
        duoRing();
    }
}

void PetBrain::duoWake() {
    add(PetStep::play("stretch_yawn"));
    if (sp.kind == PetKind::rumpel) {
        playOnce(pick("giggle", "shake"));
        add(PetStep::emote("heart"));
    } else {
        add(PetStep::play("shake"));
        duoRing();
    }
}

void PetBrain::duoLunch() {
    add(PetStep::emote("food"));
    add(PetStep::loop(pick("munch", "sit"), 5.0));
    add(PetStep::emote("heart"));
}

// ---- the camera notch ----

// Rumpelstiltskin tiptoes in at double pace, hushing first; Krampus rings and runs.
void PetBrain::duoNotchEntry(double inX) {
    if (sp.kind == PetKind::rumpel) {
        duoShh();
        add(PetStep::act([this] {
            inDoor = true;
            letters.tiptoeRate = 2.0;
        }));
        add(PetStep::walk(inX, pick("tiptoe", "walk")));
        add(PetStep::act([this] { letters.tiptoeRate = 1.0; }));
        return;
    }
    duoRing();
    add(PetStep::act([this] { inDoor = true; }));
    add(PetStep::walk(inX, "run"));
}

void PetBrain::duoNotchExit() {
    add(PetStep::play("shake"));
    if (sp.kind == PetKind::rumpel) {
        playOnce(pick("giggle", "idle"));
    } else {
        add(PetStep::act([this] { effect("soot"); }));
    }
}

// ---- doors, for every kind ----

std::string PetBrain::doorDiveClip(PetDoorStyle style) const {
    switch (style) {
        case PetDoorStyle::burrow:
            return pick("dive", "walk");
        case PetDoorStyle::crack:
            return pick("stomp", "walk");
        case PetDoorStyle::chimney:
            return pick("jump", "walk");
        case PetDoorStyle::hatch:
            return pick("teleport_out", "walk");
        case PetDoorStyle::saucer:
            return pick("edge_out", "walk");
        default:
            return "walk";
    }
}

std::string PetBrain::doorOutClip(PetDoorStyle style) const {
    switch (style) {
        case PetDoorStyle::burrow:
            return pick("burrow_out", "walk");
        case PetDoorStyle::crack:
        case PetDoorStyle::chimney:
            return pick("jump", "walk");
        case PetDoorStyle::hatch:
            return pick("teleport_in", "walk");
        case PetDoorStyle::saucer:
            return pick("edge_in", "walk");
        default:
            return "walk";
    }
}

}  // namespace tessaline
