// Two ways along the bar other than walking: the tunnel under the camera notch for a walk that
// would cross it, and the capybara's car ride: into its garage (or under the notch) at the near
// end of its zone, out in its car towards the roomier side, a honk, a stop to climb out, maybe a
// lowrider dance, a nudge for the car, and off into a second garage (or under the notch) at the
// far end, from which it walks back out.
#include <algorithm>
#include <cmath>

#include "main/pet/PetBrain.h"

namespace tessaline {

// Where the ride starts and ends. near: the direction of the zone's near end (the car drives
// the other way).
struct PetBrain::CarPlan {
    Range zone;
    double near = 1;
    double door1 = 0;
    double door2 = 0;
    double stop = 0;
    bool nearAtNotch = false;
    bool farAtNotch = false;
};

void PetBrain::tunnel(double target, const Range& n) {
    const double x0 = body->x();
    const double h = halfW();
    const bool right = x0 < target;
    const double enterX = right ? n.lower + 1.05 * h : n.upper - 1.05 * h;
    const double leaveX = right ? n.upper - 1.05 * h : n.lower + 1.05 * h;
    add(PetStep::walk(enterX, std::fabs(enterX - x0) > 90 ? "run" : "walk"));
    add(PetStep::act([this, enterX] {
        inDoor = hidden = true;
        if (squadSize > 0) {
            gate = Gate::intake(enterX);
            ++gateID;
        }
    }));
    const double from = right ? n.lower : n.upper;
    const double to = right ? n.upper : n.lower;
    const bool heavy = heavyKind();
    add(PetStep::act([this, from, to, heavy] {
        if (onNotchRun) onNotchRun(from, to, 1.0, heavy);
    }));
    add(PetStep::wait(squadSize > 0 ? 0.5 + 0.45 * squadSize : 1.0));
    add(PetStep::act([this, leaveX] {
        body->place(leaveX);
        hidden = false;
        if (squadSize > 0) {
            gate = Gate::outlet(leaveX, clock + 0.3);
            ++gateID;
        }
    }));
    add(PetStep::walk(target, std::fabs(target - leaveX) > 90 ? "run" : "walk"));
    add(PetStep::act([this] { doorDone(); }));
}

bool PetBrain::carEvent() {
    if (sp.kind != PetKind::capybara || !body->atlas->has("car_ride") || env.zones.empty())
        return false;
    const double x = body->x();
    const Range z = *currentZone();
    const double near = z.upper - x > x - z.lower ? -1 : 1;
    const double carHalf = 1.12 * halfW();
    CarPlan plan{.zone = z, .near = near};
    if (const auto& n = env.notch) {
        const bool upperAtNotch = std::fabs(z.upper - n->lower) < 40;
        const bool lowerAtNotch = std::fabs(z.lower - n->upper) < 40;
        plan.nearAtNotch = near > 0 ? upperAtNotch : lowerAtNotch;
        plan.farAtNotch = near > 0 ? lowerAtNotch : upperAtNotch;
    }
    const auto door1 = doorSpot(PetDoorStyle::garage, z, near);
    const auto door2 = doorSpot(PetDoorStyle::garage, z, -near);
    if (!door1 || !door2 || !(std::fabs(*door2 - *door1) > 6 * carHalf)) return false;
    plan.door1 = *door1;
    plan.door2 = *door2;
    if (plan.nearAtNotch)
        plan.door1 = near > 0 ? env.notch->lower + 1.1 * carHalf : env.notch->upper - 1.1 * carHalf;
    if (plan.farAtNotch)
        plan.door2 = near > 0 ? env.notch->upper - 1.1 * carHalf : env.notch->lower + 1.1 * carHalf;
    const double d =
        std::max(std::min(0.42 * std::fabs(plan.door2 - plan.door1), 220.0), 2.8 * carHalf);
    plan.stop = plan.door1 - near * d;
    carRide(plan);
    return true;
}

void PetBrain::carRide(const CarPlan& p) {
    const double near = p.near;
    const double carHalf = 1.12 * halfW();
    // Into the first garage (or under the notch) and out in the car.
    if (p.nearAtNotch) {
        const double under = underNotch(*env.notch, near);
        add(PetStep::walk(under, std::fabs(under - body->x()) > 90 ? "run" : "walk"));
        add(PetStep::act([this] { inDoor = hidden = true; }));
    } else {
        exitByDoor(p.door1, near);
    }
    add(PetStep::wait(0.6));
    add(PetStep::act([this, p] {
        mode = Mode::car;
        body->setFacing(-p.near > 0);
        body->play("car_ride");
        body->place(p.door1);
        if (p.nearAtNotch) {
            body->fade = fadeTarget = 1;
        } else {
            door.openTo = 1;
        }
    }));
    add(PetStep::wait(p.nearAtNotch ? 0.2 : 0.6));
    add(PetStep::act([this] {
        hidden = false;
        fadeTarget = 1;
        fadeDur = 0.45;
    }));
    add(PetStep::walk(p.door1 - near * (2 * carHalf + 6), "car_ride"));
    add(PetStep::act([this] { door.openTo = 0; }));
    add(PetStep::walk(p.stop, "car_ride"));
    add(PetStep::play("car_honk"));
    add(PetStep::act([this] { doorVanish(); }));
    add(PetStep::emote("beep"));
    // The stop: out of the car, maybe a dance, a nudge for the parked car, back in.
    if (body->atlas->has("dance_lowrider") && (env.music || u() < 0.5)) {
        add(PetStep::emote("note"));
        add(PetStep::loop("dance_lowrider", env.music ? 6 : 3));
    }
    add(PetStep::play("car_board", true));
    add(PetStep::act([this] {
        const PetClipInfo* board = body->atlas->info("car_board");
        const double offset = (board != nullptr ? board->prop.value_or(0) : 0) * body->s;
        const bool right = body->facingRight();
        if (onProp) onProp(true, body->anchorX() + (right ? offset : -offset), right);
    }));
    add(PetStep::loop("idle", 2.2));
    add(PetStep::play("nudge"));
    add(PetStep::emote("heart"));
    add(PetStep::loop("idle", 1.5));
    add(PetStep::act([this] {
        if (onProp) onProp(false, 0, true);
    }));
    add(PetStep::play("car_board"));
    carBack(p);
}

// Off to the far end and into the second garage (or under the notch), then back on foot.
void PetBrain::carBack(const CarPlan& p) {
    const double near = p.near;
    const double carHalf = 1.12 * halfW();
    const PetClipInfo* ride = body->atlas->info("car_ride");
    const double v = ride != nullptr ? ride->speed.value_or(50) : 50;
    const double brake = p.door2 + near * (1.4 * std::max(1.9 * v * body->s, 10.0) + 0.9 * carHalf);
    if ((brake - p.stop) * -near > 0) add(PetStep::walk(brake, "car_ride"));
    if (!p.farAtNotch) {
        add(PetStep::act([this, p] {
            doorAppear(PetDoorStyle::garage, p.door2, -p.near);
            door.openTo = 1;
        }));
    }
    add(PetStep::walk(p.door2 + 0.9 * near * carHalf, "car_ride"));
    if (!p.farAtNotch) {
        add(PetStep::act([this] {
            fadeTarget = 0;
            fadeDur = 0.4;
        }));
    }
    add(PetStep::walk(p.door2, "car_ride"));
    add(PetStep::act([this] {
        hidden = true;
        body->fade = fadeTarget = 0;
        door.openTo = 0;
    }));
    add(PetStep::wait(1.0));
    add(PetStep::act([this] {
        mode = Mode::busy;
        posture = PetPosture::stand;
    }));
    if (p.farAtNotch) {
        enterFromNotch(p.zone, -near, *env.notch);
    } else {
        enterByDoor(p.door2, -near, true);
    }
}

}  // namespace tessaline
