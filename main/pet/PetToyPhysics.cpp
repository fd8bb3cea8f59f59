// The toy's frame step: its clocks, the flight and sliding in short sub-steps, the walls at the
// ends of the free zones, the way under the camera notch and what follows the thread.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/infra/Log.h"
#include "main/pet/PetDandelion.h"
#include "main/pet/PetToy.h"
#include "main/pet/TangleOverlay.h"
#include "main/pet/YarnStrand.h"
#include "main/stage/PetBody.h"

namespace tessaline {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// A zone end this close to the notch is open: the toy rolls on under the notch.
constexpr double kNotchTouch = 40;

}  // namespace

// Advances the toy by one frame. The dandelion runs its own step and only its position and end are
// copied back. For the others the thread and the tangle come before the early returns, so they go
// on while the ball fades or is already out.
void PetToy::update(double dt, const std::vector<Zone>& zones) {
    if (gone) return;
    age += dt;
    if (dand) {
        dand->update(dt, zones, notch, barH, calm());
        x = dand->x;
        y = dand->y;
        if (dand->finished()) gone = true;
        return;
    }
    if (strand) strand->update(dt);
    if (tangle && tangle->on) {
        if (auto body = pet.lock())
            if (tangle->tick(dt, body->clip())) endTangle();
    }
    if (fading_ < 1) {
        // The fade takes 0.35 s. At its end only the ball is out; the toy itself stays until
        // finish finds the thread done.
        fading_ = std::max(0.0, fading_ - dt / 0.35);
        if (fading_ <= 0) ballOut_ = true;
        if (ballOut_) finish();
        return;
    }
    if (ballOut_) {
        finish();
        return;
    }
    if (!advanceClocks(dt)) return;
    if (!held && !onHead && dt > 0.0001) {
        double remaining = dt;
        while (remaining > 0.0001) {
            // Steps of at most 0.02 s keep a long frame from carrying the toy far past the floor
            // or a wall: 0.05 s runs as 0.02, 0.02 and 0.01. Remainders up to 0.0001 are dropped
            // as rounding.
            const double h = std::min(remaining, 0.02);
            substep(h, zones);
            // The zone check inside a sub-step can take the ball out or start its fade, and then
            // the rest of the frame must not move it.
            if (ballOut_ || fading_ < 1) break;
            remaining -= h;
        }
    }
    postStep(dt);
}

// False when the toy was eaten up or opened and the step ends.
bool PetToy::advanceClocks(double dt) {
    // A negative clock is not running. Each test advances a running clock and compares it in one
    // go, then sets it back to -1 when its time is over.
    if (wobbleT_ >= 0 && (wobbleT_ += dt) > 0.5) wobbleT_ = -1;
    // The last bite starts at 3 s and squeezes for 0.12 s, so 3.15 s lets it end before the toy
    // goes.
    if (eatT_ >= 0 && (eatT_ += dt) > 3.15) {
        gone = true;
        return false;
    }
    if (popT_ >= 0 && (popT_ += dt) > 0.45) {
        gone = true;
        layer->setHidden(true);
        return false;
    }
    if (flareT_ >= 0 && (flareT_ += dt) > 1.4) flareT_ = -1;
    if (ringT_ >= 0 && (ringT_ += dt) > 0.9) ringT_ = -1;
    if (whirl > 0) {
        whirl = std::max(0.0, whirl - dt);
        theta_ += dt * (calm() ? 3.5 : 8);
    }
    return true;
}

// Called on every frame once the ball is out, until a remaining thread is done; without a thread
// the toy goes at once.
void PetToy::finish() {
    if (!strand || strand->done()) gone = true;
}

void PetToy::substep(double h, const std::vector<Zone>& zones) {
    const double xPrev = x;
    // The test on vy lets a toy that rests on the bar take off when it is given an upward speed.
    if (y > 0 || vy > 0) {
        vy -= gravity() * h;
        y += vy * h;
        x += vx * h;
        if (kind == Kind::mouse && !calm()) spin_ += vx >= 0 ? -13 * h : 13 * h;
        if (y <= 0) {
            y = 0;
            const double impact = -vy;
            if (impact > 0.9 * U() && !calm()) {
                // Slower impacts, and all impacts when calm, end the flight. A yarn landing at 3 U
                // leaves at 1.26 U; its squash of 3 / 12 is capped at 0.22, giving a height of
                // 0.78 and a width of 1.176.
                vx *= 0.9;
                vy = impact * info(kind).floor;
                const double q = std::min(impact / (12 * U()), 0.22);
                sy_ = 1 - q;
                sx_ = 1 + 0.8 * q;
            } else {
                vy = 0;
            }
        }
    } else if (kind == Kind::mouse && motor > 0) {
        motor -= h;
        // In the motor's last 0.6 s the target speed falls in proportion, so the mouse runs down
        // gently: 0.3 s left means half speed.
        const double f = std::min(motor / 0.6, 1.0);
        const double target = f * U() * motorDir_ * (calm() ? 0.7 : 1.2);
        // Closes a share of the gap per step, 16% at 0.02 s; the cap at 1 prevents overshooting
        // the target.
        vx += (target - vx) * std::min(8 * h, 1.0);
        x += vx * h;
        if (motor <= 0) motor = 0;
    } else {
        // Friction stops at zero and so cannot reverse the toy.
        const double speed = std::max(0.0, std::fabs(vx) - slideFriction() * h);
        vx = std::copysign(speed, vx);
        x += vx * h;
        // Requiring a speed above 0 starts the settling rock once, on the step that stops the toy,
        // and not again while it lies still.
        if (speed > 0 && speed < 0.1 * U()) {
            vx = 0;
            if (!calm()) settleT_ = 0;
        }
    }
    zonesStep(zones);
    // Uses the position after the walls have corrected it, so a toy pushed back does not roll
    // further than it moved. The lower limit of 0.5 avoids a huge turn for a tiny radius.
    if (kind != Kind::wheel) theta_ += (x - xPrev) / std::max(r(), 0.5);
}

void PetToy::zonesStep(const std::vector<Zone>& zones) {
    const double radius = r();
    const Zone* zone = nullptr;
    // A zone counts up to three radii beyond its ends, and the first match in the list wins.
    for (const Zone& z : zones)
        if (z.lower - 3 * radius <= x && x <= z.upper + 3 * radius) {
            zone = &z;
            break;
        }
    if (!zone) {
        underNotch(zones);
        return;
    }
    if (exiting) {
        // An exiting ball ignores the walls and is out one unit before the margin ends: for a zone
        // from 0 to 100 and radius 4, below -11 or above 111.
        if (x < zone->lower - 3 * radius + 1 || x > zone->upper + 3 * radius - 1) ballOut_ = true;
        return;
    }
    lost = false;
    const double L = zone->lower + radius + 1, R = zone->upper - radius - 1;
    const bool leftOpen = notch && std::fabs(zone->lower - notch->upper) < kNotchTouch;
    const bool rightOpen = notch && std::fabs(zone->upper - notch->lower) < kNotchTouch;
    // While entering, the walls do not act, or they would throw the toy back at the edge. One that
    // stops short is placed inside instead.
    if (entering) {
        if (L <= x && x <= R) {
            entering = false;
        } else if (vx == 0) {
            x = std::min(R, std::max(L, x));
            entering = false;
        }
        return;
    }
    // The zone is too narrow for the ball, so there is no room between two walls.
    if (!(R > L)) return;
    if (x < L && !leftOpen) {
        x = L;
        wall(-1);
    }
    if (x > R && !rightOpen) {
        x = R;
        wall(+1);
    }
}

// Handles a toy that is in no zone. Near the notch it may roll on, with a stop at a side where no
// zone adjoins; anywhere else it fades out.
void PetToy::underNotch(const std::vector<Zone>& zones) {
    if (exiting) {
        ballOut_ = true;
        return;
    }
    if (!notch || x <= notch->lower - 45 || x >= notch->upper + 45) {
        fadeOut();
        return;
    }
    const double radius = r();
    auto touches = [&](auto end) { return std::any_of(zones.begin(), zones.end(), end); };
    const bool farRight =
        touches([&](const Zone& z) { return std::fabs(z.lower - notch->upper) < kNotchTouch; });
    const bool farLeft =
        touches([&](const Zone& z) { return std::fabs(z.upper - notch->lower) < kNotchTouch; });
    if (!farRight && x > notch->upper - radius - 1) {
        x = notch->upper - radius - 1;
        if (vx > 0) vx = 0;
    }
    if (!farLeft && x < notch->lower + radius + 1) {
        x = notch->lower + radius + 1;
        if (vx < 0) vx = 0;
    }
    const bool still = vx == 0 && y <= 0 && vy <= 0;
    if (!still) {
        lost = false;
        return;
    }
    // A stop is recorded and logged once. Moving again or reaching a zone clears lost, so a later
    // stop counts anew.
    if (lost) return;
    lost = true;
    lostAt = age;
    lostHandled = false;
    Log::write("pet: toy stopped under the notch at x " + PetToy::logX(x));
}

void PetToy::wall(int side) {
    // Only a toy moving into the wall is turned; one at rest or already leaving keeps its speed.
    if (side * vx <= 0) return;
    if (kind == Kind::mouse && motor > 0) {
        motorDir_ = -side;
        vx = -0.6 * vx;
        return;
    }
    vx = -vx * info(kind).wall;
    // Ends the bouncing: a gift hitting at 2 U returns at 0.7 U, but at 0.8 U only 0.28 U would be
    // left and it stops.
    if (std::fabs(vx) < 0.3 * U()) vx = 0;
    if (!calm()) {
        sx_ = 0.85;
        sy_ = 1.1;
    }
}

void PetToy::postStep(double dt) {
    if (strand) {
        // At rest the last direction is kept, so the thread's end does not jump to the other side
        // of the ball.
        if (std::fabs(vx) > 0.01) lastDir_ = vx > 0 ? 1 : -1;
        const double tailX = x - 0.3 * r() * lastDir_;
        if (y < 1) strand->lay(tailX);
        strand->setTail(tailX, std::max(0.0, y));
    }
    if (kind == Kind::mouse && y <= 0.01 && spin_ != 0) {
        // After landing, the tumble eases to the nearest full turn, where the mouse is upright,
        // and snaps to 0 when within 0.02.
        const double target = std::round(spin_ / kTau) * kTau;
        spin_ += (target - spin_) * std::min(14 * dt, 1.0);
        if (std::fabs(target - spin_) < 0.02) spin_ = 0;
    }
    if (exiting && strand) strand->retract(U());
    if (settleT_ >= 0 && (settleT_ += dt) > 0.35) settleT_ = -1;
    // Eases the squash back at a rate that does not depend on the frame length: about 63% of the
    // gap closes in 0.08 s.
    const double a = 1 - std::exp(-dt / 0.08);
    sx_ += a * (1 - sx_);
    sy_ += a * (1 - sy_);
}

}  // namespace tessaline
