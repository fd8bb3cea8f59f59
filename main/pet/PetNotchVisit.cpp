// Visits to the camera notch: the pet walks up to the notch, dives under it in its own way,
// stays hidden while the stage's glow runs under the notch, and comes out again: on the far
// side when a free zone lies there, else back on its own side, after peeking into the room
// beyond the notch when that room is wide enough. Also the shorter hide of the "hide" event and
// the pieces the yarn game and the car ride share (the hiding spot, coming out, the flourish).
#include <algorithm>
#include <cmath>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/sensing/DevSim.h"

namespace tessaline {

namespace {

// How much faster than its walk each kind crosses under the notch.
double notchSpeedFactor(PetKind kind) {
    // The speed grouping is separate from heavyKind(): dragon and krampus count as heavy there,
    // yet cross at the default 2.0 here.
    switch (kind) {
        case PetKind::cat:
        case PetKind::fox:
        case PetKind::rumpel:
        case PetKind::alien:
            return 2.6;
        case PetKind::capybara:
        case PetKind::santa:
            return 1.4;
        case PetKind::robot:
            return 1.8;
        default:
            return 2.0;
    }
}

// The first zone other than `own` that lies wholly beyond the notch in direction out.
std::optional<BarGeometry::Range> zoneBeyond(const std::vector<BarGeometry::Range>& zones,
                                             const BarGeometry::Range& own, double out,
                                             const BarGeometry::Range& notch) {
    for (const auto& zone : zones) {
        if (zone == own) continue;
        // One point of overlap is tolerated. With a notch from 700 to 900 and out 1, a zone
        // starting at 899 counts and one starting at 898 does not.
        const bool beyond = out > 0 ? zone.lower >= notch.upper - 1 : zone.upper <= notch.lower + 1;
        if (beyond) return zone;
    }
    return std::nullopt;
}

}  // namespace

// The result goes to the stage as the last argument of onNotchRun; it changes no timing or path in
// this code.
bool PetBrain::heavyKind() const {
    return sp.kind == PetKind::capybara || sp.kind == PetKind::santa ||
           sp.kind == PetKind::dragon || sp.kind == PetKind::krampus;
}

// Measures 1.05 half widths inward from one edge, so the body has just cleared that edge. Notch
// 700 to 900 with a half width of 20: side 1 gives 721, side -1 gives 879.
double PetBrain::underNotch(const Range& notch, double side) const {
    return side >= 0 ? notch.lower + 1.05 * halfW() : notch.upper - 1.05 * halfW();
}

// Answers only when the pet's zone ends within 40 points of the notch and the pet stands on that
// same side. In the result, out points from the pet toward the notch: 1 when the notch lies to its
// right, -1 to its left.
std::optional<PetBrain::NotchSide> PetBrain::notchSide() const {
    if (!env.notch || env.zones.empty()) return std::nullopt;
    const Range n = *env.notch;
    const Range z = *currentZone();
    const double x = body->x();
    if (std::fabs(z.upper - n.lower) < 40 && x < n.lower)
        return NotchSide{.zone = z, .out = 1, .notch = n};
    if (std::fabs(z.lower - n.upper) < 40 && x > n.upper)
        return NotchSide{.zone = z, .out = -1, .notch = n};
    return std::nullopt;
}

// The notch's width at the kind's crossing speed, between 1.1 and 3.2 s.
double PetBrain::notchHideTime(const Range& notch) const {
    const PetClipInfo* walk = body->atlas->info("walk");
    const double walkSpeed = walk != nullptr ? walk->speed.value_or(15) : 15;
    // The floor of 6 points a second keeps the division sound for a tiny or motionless walk. A cat
    // with walk speed 15 at scale 1 crosses at 39 points a second: a notch 100 wide takes 2.56 s,
    // one 200 wide would take 5.13 s and is cut to 3.2.
    const double speed = std::max(walkSpeed * body->s, 6.0) * notchSpeedFactor(sp.kind);
    return std::clamp((notch.upper - notch.lower) / speed, 1.1, 3.2);
}

// Plans the whole visit at once: positions, times and the branch taken are fixed here, while the
// act steps run later with the captured values. False is returned before anything is queued or the
// visit time is stamped.
bool PetBrain::notchVisit() {
    const auto side = notchSide();
    if (!side || !usable(side->zone)) return false;
    lastNotchVisit = clock;
    const Range n = side->notch;
    const double out = side->out;
    const double h = halfW();
    const double near = out > 0 ? n.lower : n.upper;
    const double far = out > 0 ? n.upper : n.lower;
    // Worked example for notch 700 to 900, half width 20, out 1, before clamping: the pet stands
    // at 672, dives to 723, surfaces from 877 and, if it returns, walks back to 630. At 723 its
    // body spans 703 to 743, wholly under the notch.
    const double standX = clampToZones(near - out * (1.3 * h + 2));
    const double inX = near + out * 1.15 * h;
    const double outX = far - out * 1.15 * h;
    const double hide = notchHideTime(n);
    // Without a measured room the value is 0, which rules out the peek below.
    double room = env.notchRoom ? (out > 0 ? env.notchRoom->right : env.notchRoom->left) : 0;
    std::optional<Range> farZone = zoneBeyond(env.zones, side->zone, out, n);
    // The simulated room also drops the far zone, since coming out there would otherwise take
    // precedence over the peek.
    if (const auto peek = DevSim::notchPeek()) {
        room = *peek;
        farZone.reset();
    }
    const double back = clampToZones(near - out * (3 * h + 10));
    Log::write("pet: notch visit (" + std::string(sp.kind.rawValue()) + ") side " +
               (out > 0 ? "left" : "right") + " room " +
               std::to_string(static_cast<long long>(room)) + " other " +
               (farZone ? "true" : "false"));
    const bool heavy = heavyKind();
    add(PetStep::walk(standX, std::fabs(standX - body->x()) > 45 ? "run" : "walk"));
    go(PetPosture::stand);
    add(PetStep::face(out > 0));
    notchEntry(standX, inX, out);
    // Runs once the entry walk has reached inX, so the pet vanishes when it is already under the
    // notch. The squad's gate sits at that same point.
    add(PetStep::act([this, inX, near, far, hide, heavy] {
        inDoor = hidden = true;
        if (squadSize > 0) {
            gate = Gate::intake(inX);
            ++gateID;
        }
        if (onNotchRun) onNotchRun(near, far, hide, heavy);
    }));
    // Each squad member adds 0.35 s for following the pet in; three of them add 1.05 s.
    add(PetStep::wait(hide + 0.35 * squadSize));
    const auto farStretch = farZone ? usable(*farZone) : std::nullopt;
    if (farStretch) {
        const Range f = *farStretch;
        // Three half widths into the far stretch, but not past its end. With half width 20, a
        // stretch from 905 to 1200 gives 965, and one from 905 to 940 gives 940.
        const double to =
            out > 0 ? std::min(f.lower + 3 * h, f.upper) : std::max(f.lower, f.upper - 3 * h);
        notchComeOut(outX, to, out > 0);
    } else if ((room - 2) / (2 * h) > 0.35) {
        // The peek needs more than 35 percent of the body width after a 2 point margin: over 16
        // points at half width 20. Here p is the centre that leaves the leading edge 2 points
        // short of the room's end. A room of 50 gives 928, so the quarter-width limit of 905 wins;
        // a room of 17 gives 895, so p wins.
        const double p = far + out * (room - h - 2);
        const double peekX =
            out > 0 ? std::min(n.upper + 0.25 * h, p) : std::max(n.lower - 0.25 * h, p);
        // The pet is placed and turned while still hidden, so it does not flash up at the spot
        // where it dived. No gate opens here; the squad's outlet waits for the final
        // notchComeOut().
        add(PetStep::act([this, out, outX] {
            body->setFacing(out > 0);
            body->play("walk");
            body->place(outX);
            hidden = false;
        }));
        add(PetStep::walk(peekX, "walk"));
        add(PetStep::loop("look_up", 1.3));
        add(PetStep::emote(u() < 0.5 ? "bang" : "question"));
        add(PetStep::loop("idle", 0.7));
        add(PetStep::face(out < 0));
        add(PetStep::walk(outX, "walk"));
        // Hidden again at outX, the pet makes the second crossing with near and far swapped, so
        // the glow runs back toward its own side.
        add(PetStep::act([this, near, far, hide, heavy] {
            hidden = true;
            if (onNotchRun) onNotchRun(far, near, hide, heavy);
        }));
        add(PetStep::wait(hide));
        notchComeOut(inX, back, out < 0);
    } else {
        // With nowhere to look out, the pet stays hidden from the first dive on, and the return
        // run takes 0.9 of the first. The wait below must match that duration, or the pet surfaces
        // out of step with the glow.
        add(PetStep::act([this, near, far, hide, heavy] {
            if (onNotchRun) onNotchRun(far, near, 0.9 * hide, heavy);
        }));
        add(PetStep::wait(0.9 * hide));
        notchComeOut(inX, back, out < 0);
    }
    notchExitFlourish();
    // Queued last, so the flourish still plays as part of the visit.
    add(PetStep::act([this] { doorDone(); }));
    return true;
}

// The kind's dive from where it stands to under the notch; the dive step sets `inDoor`, after
// which nothing interrupts the visit.
void PetBrain::notchEntry(double, double inX, double) {
    // Calling this only queues the step. Its place in each branch therefore decides which opening
    // clips can still be interrupted.
    const auto dive = [this] { add(PetStep::act([this] { inDoor = true; })); };
    // Each branch written out here ends with a walk to inX, because notchVisit() hides the pet and
    // sets the gate there as its very next step.
    switch (sp.kind) {
        case PetKind::cat:
            add(PetStep::loop("hunt", 0.9));
            dive();
            add(PetStep::play("pounce"));
            add(PetStep::walk(inX, "run"));
            return;
        case PetKind::capybara:
            add(PetStep::loop(body->atlas->has("sniff") ? "sniff" : "look_up", 1.2));
            dive();
            add(PetStep::walk(inX, "walk"));
            return;
        case PetKind::santa:
            add(PetStep::play("staff_tap"));
            add(PetStep::emote("sparkle"));
            dive();
            add(PetStep::walk(inX, "walk"));
            return;
        case PetKind::fox:
            add(PetStep::loop("listen", 0.8));
            dive();
            add(PetStep::play(body->atlas->has("dive") ? "dive" : "pounce"));
            add(PetStep::walk(inX, "run"));
            return;
        case PetKind::dragon:
            add(PetStep::play("flap"));
            add(PetStep::emote("fire"));
            dive();
            add(PetStep::walk(inX, "run"));
            return;
        case PetKind::rumpel:
        case PetKind::krampus:
            duoNotchEntry(inX);
            return;
        case PetKind::robot:
            robotNotchEntry(inX);
            return;
        case PetKind::alien:
            alienNotchEntry(inX);
            return;
        default:
            add(PetStep::play("flap"));
            add(PetStep::emote("quack"));
            dive();
            add(PetStep::walk(inX, "run"));
            return;
    }
}

// Shared ending of both the far side and the return. Position and facing are set before hidden is
// cleared, so the first visible frame is already right.
void PetBrain::notchComeOut(double from, double to, bool faceRight) {
    add(PetStep::act([this, from, faceRight] {
        body->setFacing(faceRight);
        body->play("walk");
        body->place(from);
        hidden = false;
        if (squadSize > 0) {
            // The clock is read when this step runs, not when it is queued, so the outlet starts
            // 0.3 s after the pet shows itself.
            gate = Gate::outlet(from, clock + 0.3);
            ++gateID;
        }
    }));
    add(PetStep::walk(to, "walk"));
    // Time for the squad to come out behind the pet: three members make it idle for 1.2 s.
    if (squadSize > 0) add(PetStep::loop("idle", 0.4 * squadSize));
}

void PetBrain::notchExitFlourish() {
    switch (sp.kind) {
        case PetKind::cat:
        case PetKind::capybara:
        case PetKind::fox:
            add(PetStep::play("shake"));
            return;
        case PetKind::santa:
            add(PetStep::play("shake"));
            add(PetStep::play("laugh"));
            return;
        case PetKind::dragon:
            add(PetStep::play("shake"));
            add(PetStep::act([this] { effect("smoke"); }));
            return;
        case PetKind::rumpel:
        case PetKind::krampus:
            duoNotchExit();
            return;
        case PetKind::robot:
            robotNotchExit();
            return;
        case PetKind::alien:
            alienNotchExit();
            return;
        default:
            add(PetStep::emote("quack"));
            add(PetStep::act([this] {
                // Tested when the step runs, as the callback may be unset.
                if (squadTumble) squadTumble();
            }));
            return;
    }
}

// Unlike notchVisit(), this walks straight under without the kind's own dive, and inDoor is set
// together with hidden on arrival, so the approach itself stays interruptible.
void PetBrain::notchHide(const Range& zone, double out, const Range& notch) {
    const double x1 = underNotch(notch, out);
    add(PetStep::walk(x1, std::fabs(x1 - body->x()) > 90 ? "run" : "walk"));
    add(PetStep::act([this, x1] {
        inDoor = hidden = true;
        if (squadSize > 0) {
            gate = Gate::intake(x1);
            ++gateID;
        }
    }));
    const double near = out > 0 ? notch.lower : notch.upper;
    const double far = out > 0 ? notch.upper : notch.lower;
    const bool heavy = heavyKind();
    add(PetStep::act([this, near, far, heavy] {
        if (onNotchRun) onNotchRun(near, far, 1.2, heavy);
    }));
    // At least 1.5 s, longer than the 1.2 s glow, so the run is over before the pet reappears.
    add(PetStep::wait(uniform(1.5, 3)));
    const auto beyond = zoneBeyond(env.zones, zone, out, notch);
    if (beyond && usable(*beyond) && u() < 0.5) {
        // The sign flips because seen from the far zone the notch lies the other way. The coin is
        // tossed only when that zone has a usable stretch; otherwise the pet returns to its own.
        enterFromNotch(*beyond, -out, notch);
    } else {
        enterFromNotch(zone, out, notch);
    }
}

}  // namespace tessaline
