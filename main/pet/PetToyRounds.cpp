// The cat's game with its yarn (and with any toy that has no game of its own): the openings,
// the rounds in which the pet runs up beside the toy and either sits and swats it or crouches
// and pounces, what follows each strike, the finale in which it settles down beside the toy,
// and the farewell in which it sends a toy left alone for ten minutes off the bar with a last
// swat. Every step re-checks that the toy is still there; a vanished toy ends the game.
#include <algorithm>
#include <cmath>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"

namespace tessaline {

namespace {

// A random whole number 0 … n from a draw in [0, 1).
int wholeUpTo(double u, int n) {
    return std::min(n, static_cast<int>(u * (n + 1)));
}

}  // namespace

// ---- openings ----

// A new toy just came onto the bar: 3 to 6 rounds after a longer look.
void PetBrain::yarnGreet(bool right) {
    toyPlay = ToyPlay{.start = clock, .round = 3 + wholeUpTo(u(), 3)};
    add(PetStep::wait(0.35));
    go(PetPosture::stand);
    add(PetStep::face(right));
    add(PetStep::emote("bang"));
    add(PetStep::loop("hunt", 1.4));
    add(PetStep::act([this] { toyRound(); }));
}

// The toy already lay on the bar: 2 to 4 rounds.
void PetBrain::yarnRekindle(bool right) {
    toyPlay = ToyPlay{.start = clock, .round = 2 + wholeUpTo(u(), 2)};
    go(PetPosture::stand);
    add(PetStep::face(right));
    add(PetStep::emote("bang"));
    add(PetStep::loop("hunt", 0.9));
    add(PetStep::act([this] { toyRound(); }));
}

// ---- rounds ----

void PetBrain::toyRound() {
    if (!toy || toy->gone || !toyPlay) {
        toyPlay.reset();
        return;
    }
    if (toyPlay->round <= 0 || clock - toyPlay->start > 45) {
        toyFinale();
        return;
    }
    --toyPlay->round;
    const bool slow = !toy->moving() || std::fabs(toy->vx) < 0.4 * toy->U();
    const bool swat = slow && u() < 0.45;
    const double distance = (swat ? 10 : 20) * tk();
    go(PetPosture::stand);
    add(PetStep::chase([this, distance]() -> std::optional<double> {
        if (!toy || toy->gone) return std::nullopt;
        return toyClamp(body->x() <= toy->x ? toy->x - distance : toy->x + distance);
    }, 3 * tk(), 12));
    add(PetStep::act([this, swat] { toyStrike(swat); }));
}

void PetBrain::toyStrike(bool swat) {
    if (!toy || toy->gone) {
        toyPlay.reset();
        return;
    }
    strikeHit = false;
    go(PetPosture::stand);
    add(PetStep::face(toy->x >= body->x()));
    // Too far for the paw: the pet pounces instead.
    const bool swatting = swat && std::fabs(toy->x - body->x()) < 16 * tk();
    if (swatting) {
        add(PetStep::loop("sit", 0.3 + 0.4 * u()));
        add(PetStep::act([this] {
            cue("swat", 8, [this] {
                if (!toy || toy->gone) return;
                const double hitX = body->x() + 9 * tk() * body->dir();
                if (std::fabs(toy->x - hitX) > 3 * tk() + toy->r() || !toy->onFloor()) return;
                strikeHit = true;
                const double U = toy->U();
                toy->kick(body->dir() * 1.9 * U * (0.88 + 0.24 * u()), 0.4 * U, clock);
            });
        }));
        add(PetStep::play("swat"));
        add(PetStep::loop("sit", 0.45));
    } else {
        add(PetStep::loop("hunt", 0.8 + 0.6 * u()));
        add(PetStep::act([this] {
            const double x0 = body->x();
            const double dir = body->dir();
            cue("pounce", 9, [this, x0, dir] {
                if (!toy || toy->gone) return;
                const double landX = x0 + 18.9 * dir * tk();
                if (std::fabs(toy->x - landX) <= 4 * tk() + toy->r() && toy->y < 3 * tk()) {
                    strikeHit = true;
                    toy->kick(2.6 * dir * toy->U(), toy->U(), clock);
                }
                yarnPounced(landX, strikeHit);
            });
        }));
        add(PetStep::play("pounce"));
    }
    add(PetStep::act([this, swatting] { toyAfterStrike(swatting); }));
}

void PetBrain::toyAfterStrike(bool swat) {
    if (yarnTangle()) return;
    if (swat || strikeHit) {
        if (u() < 0.35) add(PetStep::loop(u() < 0.5 ? "hunt" : "idle", 0.7));
    } else {
        add(PetStep::loop("look_up", 1.0));
        add(PetStep::emote("question"));
    }
    add(PetStep::act([this] { toyRound(); }));
}

// ---- the end of the game ----

void PetBrain::toyFinale() {
    toyPlay.reset();
    lastToyEnd = clock;
    if (!toy || toy->gone) return;
    go(PetPosture::stand);
    add(PetStep::chase([this]() -> std::optional<double> {
        if (!toy || toy->gone) return std::nullopt;
        const double beside = toy->x >= body->x() ? toy->x - 15 * tk() : toy->x + 15 * tk();
        return clampToZones(beside);
    }, 3 * tk(), 6));
    add(PetStep::act([this] {
        if (toy) {
            go(PetPosture::stand);
            add(PetStep::face(toy->x >= body->x()));
        }
        add(PetStep::loop("loaf", 3));
        if (env.prefs.sleep && body->atlas->has("sleep")) {
            add(PetStep::loop("sleep", 14 + 8 * u()));
        } else {
            add(PetStep::loop("loaf", 4));
        }
    }));
}

void PetBrain::toyFarewell() {
    if (!toy) return;
    const auto zone = std::find_if(env.zones.begin(), env.zones.end(), [this](const Range& z) {
        return z.lower - 2 <= toy->x && toy->x <= z.upper + 2;
    });
    if (zone == env.zones.end()) {
        toy->fadeOut();
        return;
    }
    const double left = toy->x - zone->lower;
    const double right = zone->upper - toy->x;
    const double dir = left > right ? 1 : -1;
    const double U = toy->U();
    const double speed = std::min(
        0.2 * U + 1.15 * std::sqrt(2 * 1.25 * U * (3 * toy->r() + std::min(left, right))),
        toy->vmax());
    toy->lastTouch = clock;
    interrupt([this, dir, speed] {
        go(PetPosture::stand);
        add(PetStep::chase([this, dir]() -> std::optional<double> {
            if (!toy || toy->gone) return std::nullopt;
            return toyClamp(toy->x - 10 * dir * tk());
        }, 3 * tk(), 8));
        add(PetStep::face(dir > 0));
        add(PetStep::loop("sit", 0.5));
        add(PetStep::act([this, dir, speed] {
            cue("swat", 8, [this, dir, speed] {
                if (!toy || toy->gone) return;
                toy->exiting = true;
                toy->kick(dir * speed, 0.3 * toy->U(), clock);
                Log::write(std::string("pet: toy farewell → ") + (dir > 0 ? "right" : "left") +
                           " edge");
            });
        }));
        add(PetStep::play("swat"));
        add(PetStep::loop("sit", 1.4));
        add(PetStep::act([this] {
            if (toy && !toy->gone && (!toy->exiting || !toy->moving())) toy->fadeOut();
        }));
    });
}

}  // namespace tessaline
