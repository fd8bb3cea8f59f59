// Leaving through the pet's door and the cat's portal hop: the door appears (in a puff for the
// styles that puff), opens ahead of the pet, takes it in and shuts behind it; the cat's hop
// leaves through one portal and comes back out of another further along the bar. Also the two
// small services of the events: a puff at the pet's feet and a step inward before a clip that
// reaches far.
#include <algorithm>
#include <cmath>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"

namespace tessaline {

void PetBrain::doorAppear(PetDoorStyle style, double x, double out) {
    inDoor = true;
    const double wasShown = door.shown;
    door.style = style;
    door.x = x;
    door.size = doorSize(style);
    door.hingeRight = out > 0;
    door.shownTo = 1;
    door.openTo = 0;
    if (wasShown >= 0.01) return;  // still partly there: it keeps its opening, no puff
    door.open = 0;
    if (PetDoorState::puffs(style)) requestPuff(x, door.size.width);
}

void PetBrain::exitByDoor(double at, double out) {
    const PetDoorStyle style = doorStyle();
    const PetClipInfo* walkInfo = body->atlas->info("walk");
    const double v = (walkInfo != nullptr ? walkInfo->speed.value_or(15) : 15) * body->s;
    const double h = halfW();
    const double runUp = std::min(2 * h, std::max(1.5 * v, 6.0));
    const double x0 = body->x();
    double approach = std::fabs(at - x0);
    if (approach > runUp + 2) {
        const double start = at > x0 ? at - runUp : at + runUp;
        add(PetStep::walk(start, std::fabs(start - x0) > 130 ? "run" : "walk"));
        approach = runUp;
    }
    add(PetStep::act([this, style, at, out] {
        doorAppear(style, at, out);
        door.openTo = PetDoorState::openWide(style);
    }));
    const double gap = approach / std::max(v, 4.0);
    const double lead = PetDoorState::leadTime(style);
    if (lead > gap) add(PetStep::loop("idle", lead - gap));
    add(PetStep::walk(at, "walk"));
    add(PetStep::act([this, at] {
        if (squadSize > 0) {
            gate = Gate::intake(at);
            ++gateID;
        }
    }));
    const std::string dive = doorDiveClip(style);
    if (style == PetDoorStyle::hatch || style == PetDoorStyle::saucer) {
        // The walk standing in for a missing clip loops: as a one-off step it would never end.
        const PetClipInfo* info = body->atlas->info(dive);
        if (info != nullptr && !info->loop) add(PetStep::play(dive));
        add(PetStep::fade(0, 0.05));
    } else {
        add(PetStep::fade(0, 0.55, dive));
    }
    add(PetStep::act([this] { hidden = true; }));
    if (squadSize > 0) add(PetStep::wait(0.4 + 0.45 * squadSize));
    add(PetStep::act([this] { door.openTo = 0; }));
    add(PetStep::wait(PetDoorState::closeWait(style)));
}

// The cat only. False, with nothing queued or changed, when the two portals do not fit: the
// exit inside the pet's own stretch, the entry inside the target's, apart from each other and
// clear of the banner's letters.
bool PetBrain::portalHop(double target) {
    if (sp.kind != PetKind::cat) return false;
    const double x0 = body->x();
    const auto zone = currentZone();
    const auto own = zone ? usable(*zone) : std::nullopt;
    if (!own) return false;
    const double h = halfW();
    const double dir = target > x0 ? 1 : -1;
    const double wP = doorSize(PetDoorStyle::portal).width;
    const double t = h + wP / 2;
    const double exitX = x0 + dir * 2.4 * h;
    if (!(own->lower + 0.3 * t < exitX && exitX < own->upper - 0.3 * t)) return false;
    const auto targetZone = zoneOf(target);
    const auto there = targetZone ? usable(*targetZone) : std::nullopt;
    const double d = 1.5 * h + 4;
    if (!there || !(there->width() > d + 4)) return false;
    const double g = target - dir * d;
    const double entryX = dir > 0 ? std::min(std::max(g, there->lower), there->upper - d)
                                  : std::max(std::min(g, there->upper), there->lower + d);
    if (!(std::fabs(entryX - exitX) > 2 * t)) return false;
    if (bannerInk) {
        for (const double p : {exitX, entryX})
            if (bannerInk->lower < p + wP / 2 + 4 && bannerInk->upper > p - wP / 2 - 4)
                return false;
    }
    lastPortalHop = clock;
    Log::write("pet: portal hop " + std::to_string(static_cast<long long>(x0)) + " \u2192 " +
               std::to_string(static_cast<long long>(entryX + dir * d)));
    exitByDoor(exitX, dir);
    add(PetStep::act([this] { doorVanish(); }));
    add(PetStep::wait(0.7));
    enterByDoor(entryX, -dir, false);
    return true;
}

void PetBrain::trioPuff() {
    requestPuff(body->x(), 1.8 * halfW());
}

void PetBrain::makeRoom(const std::string& clip) {
    const auto reach = body->atlas->reach(clip);
    if (!reach) return;
    const double x = body->x();
    const auto zone = zoneOf(x);
    if (!zone) return;
    const double need = *reach * body->s + 2;
    if (need <= halfW() + 4) return;
    const double lo = zone->lower + need;
    const double hi = zone->upper - need;
    if (!(hi > lo)) return;
    if (x < lo) {
        add(PetStep::walk(lo, "walk"));
    } else if (x > hi) {
        add(PetStep::walk(hi, "walk"));
    }
}

}  // namespace tessaline
