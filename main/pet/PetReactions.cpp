// The pet's answers to what happens around it: the cursor resting on it or passing close by,
// the processor working hard, and a notification banner sliding in. Each is a short sequence
// of steps by kind; when to answer is the frame's decision.
#include <cmath>

#include "main/pet/PetBrain.h"

namespace tessaline {

void PetBrain::hoverReaction(bool right) {
    switch (sp.kind) {
        case PetKind::cat:
            add(PetStep::play("swat"));
            add(PetStep::loop("sit", 1.5));
            return;
        case PetKind::capybara:
            add(PetStep::play("squeak"));
            add(PetStep::emote("heart"));
            return;
        case PetKind::santa:
            add(PetStep::face(right));
            add(PetStep::play("laugh"));
            add(PetStep::emote("heart"));
            return;
        case PetKind::fox:
            add(PetStep::face(right));
            add(PetStep::play("play_bow"));
            add(PetStep::emote("heart"));
            add(PetStep::loop("idle", 0.6));
            return;
        case PetKind::dragon:
            add(PetStep::face(right));
            add(PetStep::play("roar"));
            add(PetStep::emote("sparkle"));
            return;
        case PetKind::rumpel:
        case PetKind::krampus:
            duoHover(right);
            return;
        case PetKind::robot:
            robotHover(right);
            return;
        case PetKind::alien:
            alienHover(right);
            return;
        default:
            add(PetStep::play("quack"));
            add(PetStep::emote("quack"));
            return;
    }
}

// The base kinds come up to the cursor and stop short of it on their own side, or turn to it
// when it is already close; the extra characters answer in their own way.
void PetBrain::cursorReaction(double x) {
    if (extraKind(sp.kind)) {
        trioCursor(x);
        return;
    }
    const double bx = body->x();
    const double dir = x > bx ? 1 : -1;
    const double d = std::fabs(x - bx);
    const double h = halfW();
    double closeBy = 1.5 * h;
    double stopShort = 1.2 * h;
    bool run = false;
    if (sp.kind == PetKind::cat) {
        const PetClipInfo* pounce = body->atlas->info("pounce");
        const double reach = pounce && pounce->mx && !pounce->mx->empty() ? pounce->mx->back() : 30;
        closeBy = 16 + reach * body->s;
        stopShort = reach * body->s + 4;
        run = d > 120;
    } else if (sp.kind == PetKind::capybara) {
        closeBy = 1.6 * h;
        stopShort = 1.3 * h;
    }
    if (d <= closeBy) {
        add(PetStep::face(dir > 0));
    } else {
        const double target = clampToZones(x - dir * stopShort);
        if (sp.kind == PetKind::capybara) run = std::fabs(target - bx) > 50;
        if (sp.kind != PetKind::cat && sp.kind != PetKind::capybara)
            run = std::fabs(target - bx) > 60;
        add(PetStep::walk(target, run ? "run" : "walk"));
    }
    if (sp.kind == PetKind::cat) {
        add(PetStep::loop("hunt", uniform(0.9, 1.6)));
        add(PetStep::play("pounce"));
        add(PetStep::loop("idle", 0.5));
        add(PetStep::loop("look_up", 1.6));
    } else if (sp.kind == PetKind::capybara) {
        add(PetStep::loop("sniff", 1.8));
        add(PetStep::play("nudge"));
        add(PetStep::emote("heart"));
    } else {
        add(PetStep::play("quack"));
        add(PetStep::emote("quack"));
        add(PetStep::play("peck"));
    }
}

void PetBrain::cpuReaction() {
    const std::string pant = body->atlas->has("pant") ? "pant" : "exhausted";
    switch (sp.kind) {
        case PetKind::cat:
        case PetKind::fox:
            add(PetStep::loop(pant, 6));
            return;
        case PetKind::ducks:
            add(PetStep::play("flap"));
            add(PetStep::emote("sweat"));
            return;
        case PetKind::dragon:
            add(PetStep::loop(pant, 6));
            add(PetStep::act([this] { effect("smoke"); }));
            add(PetStep::emote("sweat"));
            return;
        case PetKind::santa:
        case PetKind::rumpel:
        case PetKind::krampus:
        case PetKind::robot:
        case PetKind::alien:
            add(PetStep::loop(pant, 6));
            add(PetStep::emote("sweat"));
            return;
        default:
            add(PetStep::loop("exhausted", 6));
            add(PetStep::emote("sweat"));
            return;
    }
}

// A banner within 2.6 s of the last full reaction only shows its badge ("bell:3" for the third
// of a burst) and makes the ducklings hop; otherwise the pet startles and looks up.
void PetBrain::reactToAlert() {
    alertPending = false;
    const std::string badge = alertCount < 2 ? "bell" : "bell:" + std::to_string(alertCount);
    if (clock - alertReactAt < 2.6) {
        emoteAtHead(badge);
        if (squadHop) squadHop();
        return;
    }
    alertReactAt = clock;
    interrupt([this, badge] {
        add(PetStep::play("startle"));
        add(PetStep::emote(badge));
        if (squadHop) squadHop();
        go(PetPosture::stand);
        add(PetStep::face(true));
        if (body->atlas->has("look_up")) {
            add(PetStep::loop("look_up", 1.6));
        } else {
            add(PetStep::loop("idle", 1.2));
        }
    });
}

}  // namespace tessaline
