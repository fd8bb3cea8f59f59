// What reaches the pet from outside its frame: the user's click, the notch card's play and
// stroke requests, notification banners, picking the pet up by the scruff and letting it go,
// the reaction to a toy the user flicked or threw, and the test that lets the pet's own toy
// come out. Each answer clears what the pet did through interrupt(); requests that do not
// apply now are ignored without a trace.
#include <algorithm>
#include <cmath>

#include "main/infra/Log.h"
#include "main/infra/Usage.h"
#include "main/pet/PetBrain.h"

namespace tessaline {

// ---- clicks and the notch card ----

void PetBrain::clickReaction() {
    add(PetStep::play(sp.click));
    add(PetStep::emote("heart"));
    if (sp.kind == PetKind::ducks && squadHop) squadHop();
}

void PetBrain::click() {
    if (mode == Mode::car || hidden || inDoor) return;
    reactCooldown = std::max(reactCooldown, 3.0);
    interrupt([this] { clickReaction(); });
}

void PetBrain::peekPet(bool play) {
    if (mode == Mode::car || hidden || inDoor) return;
    reactCooldown = std::max(reactCooldown, 3.0);
    Usage::count(play ? "pet_play" : "pet_pet");
    const bool asleep = sleeping();
    interrupt([this, play, asleep] {
        if (asleep) wakeUp();
        if (play) {
            const double side = u() < 0.5 ? -1 : 1;
            cursorReaction(body->x() + side * (2 * halfW() + 30));
        } else {
            clickReaction();
        }
    });
}

// ---- notification banners ----

// Banners less than 6 s apart count as one burst; the pet answers at once when it is free, else
// as soon as it is.
void PetBrain::startle() {
    if (!env.prefs.notifications) return;
    alertCount = clock - lastAlert < 6 ? alertCount + 1 : 1;
    lastAlert = clock;
    const bool free = (mode == Mode::ambient || mode == Mode::busy) && !hidden && !inDoor &&
                      posture != PetPosture::air;
    if (free) {
        reactToAlert();
    } else {
        alertPending = true;
    }
}

// ---- the user's hand ----

void PetBrain::beginDrag() {
    if (!canGrab()) return;
    endToyPlay();
    clearChain();
    mode = Mode::drag;
    posture = planned = PetPosture::air;
    body->play("scruff");
}

// The grab point follows the cursor; the held pet never sinks below `minLift` and, where the
// scruff's top is known, never rises so high that the scruff leaves the stage.
void PetBrain::dragTo(gfx::Point point, double baseY, double minLift) {
    if (mode != Mode::drag) return;
    const auto hold = body->grab();
    if (!hold) return;
    body->place(point.x - hold->x);
    double lift = std::max(minLift, point.y - hold->y - baseY);
    if (const auto top = body->atlas->scruffTop()) {
        const double cap = (env.height - 0.5) - (body->atlas->anchor().y - *top) * body->s;
        lift = std::min(std::max(cap, minLift), lift);
    }
    body->lift = lift;
}

void PetBrain::drop() {
    if (mode != Mode::drag) return;
    mode = Mode::fall;
    fallV = 0;
}

// ---- the toy the user let go of ----

// Without a toy there is nothing to join: no line and no interruption of what the pet does.
void PetBrain::toyReact() {
    if (!toy || toy->gone) return;
    if (sleeping() || toyPlay || clock - lastToyReact <= 1) return;
    if (mode == Mode::drag || mode == Mode::fall || mode == Mode::car || inDoor || hidden) return;
    lastToyReact = clock;
    reactCooldown = std::max(reactCooldown, 3.0);
    Log::write("pet: toy poked — cat joins");
    const bool yuzu = toy->kind == PetToy::Kind::yuzu;
    interrupt([this, yuzu] {
        if (!toy || toy->gone) return;
        toyPlay = ToyPlay{.start = clock, .round = yuzu || u() < 0.5 ? 1 : 2};
        go(PetPosture::stand);
        add(PetStep::face(toy->x >= body->x()));
        add(PetStep::emote(yuzu ? "question" : "bang"));
        add(PetStep::act([this] {
            if (!toy || toy->gone) return;
            if (toy->kind == PetToy::Kind::yuzu) {
                yuzuRound();
            } else if (extraKind(sp.kind)) {
                trioToyRound();
            } else {
                toyRound();
            }
        }));
    });
}

// ---- the pet's own toy ----

// Not while the user is away, busy or pointing at the bar; with a toy out, only once it lies
// free and the last game is 90 s past; otherwise at most three toys an hour, none in the first
// three minutes, and only where the pet's stretch is eight half widths wide.
bool PetBrain::toyAllowed() const {
    if (sp.kind == PetKind::off) return false;
    if (env.idle || env.music) return false;
    if (sensors.batteryLow || sensors.typing) return false;
    if (env.cursorX) return false;
    if (toy && !toy->gone) {
        return !toy->onHead && !toy->tossing() && !toy->eaten() && yuzuFall == 0 &&
               clock - lastToyEnd > 90;
    }
    const auto recent = std::count_if(toyTimes.begin(), toyTimes.end(),
                                      [&](double t) { return clock - t <= 3600; });
    if (clock <= 180 || clock - lastToyEnd <= toyGap || recent > 2) return false;
    const auto zone = currentZone();
    return zone && zone->upper - zone->lower >= 8 * halfW();
}

}  // namespace tessaline
