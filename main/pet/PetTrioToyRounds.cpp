// One round of Santa's, the fox's and the dragon's toy game: the pet goes up beside its toy,
// turns to it and strikes it on the strike frame of a clip, and the common end of a strike
// queues the next round. Santa taps the gift up with his staff or kicks it along; the fox swats
// a resting wind-up mouse into a run and pounces on a running one; the dragon noses its gem or
// breathes fire on it so that it hops up glowing. A toy gone during the round ends the game.
#include <cmath>
#include <utility>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/sensing/DevSim.h"

namespace tessaline {

void PetBrain::trioToyChase(double offset, double within, double timeout, bool lead) {
    add(PetStep::chase([this, offset, lead]() -> std::optional<double> {
        if (!toy || toy->gone) return std::nullopt;
        const double t = lead && toy->winding() ? toy->x + toy->vx : toy->x;
        return toyClamp(body->x() <= t ? t - offset : t + offset);
    }, within, timeout));
}

void PetBrain::trioStrike(TrioStrike strike) {
    add(PetStep::act([this, strike = std::move(strike)] {
        if (!toy || toy->gone) {
            toyPlay.reset();
            return;
        }
        strikeHit = false;
        add(PetStep::face(toy->x >= body->x()));
        for (const PetStep& step : strike.before) add(step);
        add(PetStep::act([this, cue = strike.cue, action = strike.action] {
            onHit(cue, [action, x0 = body->x(), f0 = body->dir()] { action(x0, f0); });
        }));
        playOnce(strike.clip);
        for (const PetStep& step : strike.after) add(step);
        add(PetStep::act([this] { afterStrike(); }));
    }));
}

// The staff taps the gift high into the air; the kick sends it low and far.
void PetBrain::santaRound(PetToy& given) {
    const bool staff = !Motion::reduced() && u() < 0.6;
    const std::string clip = staff ? "staff_tap" : pick("kick", "staff_tap");
    const double far = reach(clip, staff ? 14 : 8);
    trioToyChase(0.9 * given.r() + far, 3 * tk(), 12);
    trioStrike({.cue = clip, .clip = clip, .action = [this, staff, far](double, double) {
        if (!toy || toy->gone || !toy->onFloor()) return;
        const double facing = body->dir();
        const double aim = body->anchorX() + facing * far;
        if (std::fabs(toy->x - aim) > 5 * tk() + 1.9 * toy->r()) return;
        strikeHit = true;
        const double U = toy->U();
        if (staff) {
            toy->kick(facing * 1.1 * U, 2.6 * U, clock);
            if (onEmote) onEmote("sparkle", {toy->x, 2 * toy->r() + 2});
        } else {
            toy->kick(facing * 2 * U * uniform(0.9, 1.1), 0.4 * U, clock);
        }
    }});
}

// A resting mouse is swatted into a run; a running one is pounced on where it will be.
void PetBrain::foxRound(PetToy& given) {
    if (!given.winding()) {
        const double far = reach("swat", 9.6);
        trioToyChase(far + 0.7 * given.r(), 3 * tk(), 10);
        trioStrike({.cue = "swat",
                    .clip = pick("swat", "sit"),
                    .before = {PetStep::loop("sit", uniform(0.3, 0.6))},
                    .after = {PetStep::loop(pick("listen", "idle"), 0.5)},
                    .action = [this, far](double, double) {
                        if (!toy || toy->gone) return;
                        const double facing = body->dir();
                        const double aim = body->anchorX() + facing * far;
                        if (std::fabs(toy->x - aim) > 4 * tk() + 1.7 * toy->r()) return;
                        strikeHit = true;
                        toy->wind(facing, clock);
                    }});
        return;
    }
    const double far = reach("pounce", foxPounceReach() / tk());
    trioToyChase(far, 6 * tk(), 8, true);
    trioStrike({.cue = "pounce",
                .clip = "pounce",
                .before = {PetStep::loop(pick("listen", "look_up"), uniform(0.35, 0.6))},
                .action = [this, far](double x0, double f0) {
                    if (!toy || toy->gone) return;
                    if (std::fabs(toy->x - (x0 + f0 * far)) > 7 * tk() + toy->r()) return;
                    if (toy->y >= 4 * tk()) return;
                    strikeHit = true;
                    toy->stopMotor();
                    toy->kick(f0 * 0.5 * toy->U(), 2.2 * toy->U(), clock);
                    Log::write("pet: fox caught the mouse");
                }});
}

// The nose rolls the gem along; fire reaches farther, forgives more and makes it hop glowing.
void PetBrain::dragonRound(PetToy&) {
    const bool fire = !Motion::reduced() && u() < 0.3;
    const std::string clip = fire ? "fire_puff" : "nudge";
    const double far = fire ? 8 * tk() + reach("fire_puff", 16) : reach("nudge", 20);
    trioToyChase(far, 3 * tk(), 12);
    TrioStrike strike{.cue = clip, .clip = clip};
    if (fire) {
        strike.after.push_back(PetStep::emote("sparkle"));
    } else {
        strike.before.push_back(PetStep::loop(pick("sniff", "idle"), 0.6));
    }
    strike.action = [this, fire, far](double, double) {
        if (!toy || toy->gone) return;
        if (fire) effect("ember");
        const double facing = body->dir();
        const double aim = body->anchorX() + facing * far;
        const double tolerance = (fire ? 14 : 4) * tk();
        if (std::fabs(toy->x - aim) > toy->r() + tolerance || !toy->onFloor()) return;
        strikeHit = true;
        const double U = toy->U();
        if (fire) {
            toy->flare();
            toy->kick(facing * 0.5 * U, 1.8 * U, clock);
        } else {
            toy->kick(facing * 1.2 * U * uniform(0.9, 1.1), 0.2 * U, clock);
        }
    };
    trioStrike(std::move(strike));
}

}  // namespace tessaline
