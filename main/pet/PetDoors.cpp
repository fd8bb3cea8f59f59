// Arrivals and doors: the pet comes onto the bar out of its own door at the end of a free
// zone, out from under the camera notch, or in a puff where there is no room for a door. Also
// the two small routines that keep it presentable: waking up after a sleep and stepping off
// the banner's letters.
#include <algorithm>
#include <cmath>

#include "main/banner/BannerLayer.h"
#include "main/pet/PetBrain.h"

namespace tessaline {

// Kinds without a case of their own share the arched door.
PetDoorStyle PetBrain::doorStyle() const {
    switch (sp.kind) {
        case PetKind::cat:
            return PetDoorStyle::portal;
        case PetKind::capybara:
            return PetDoorStyle::garage;
        case PetKind::santa:
            return PetDoorStyle::sack;
        case PetKind::fox:
            return PetDoorStyle::burrow;
        case PetKind::dragon:
            return PetDoorStyle::egg;
        case PetKind::rumpel:
            return PetDoorStyle::crack;
        case PetKind::krampus:
            return PetDoorStyle::chimney;
        case PetKind::robot:
            return PetDoorStyle::hatch;
        case PetKind::alien:
            return PetDoorStyle::saucer;
        default:
            return PetDoorStyle::door;
    }
}

// The door stands a margin inside the zone's end in direction dir, where the zone is wide
// enough for it and the pet and the banner's letters leave it room.
std::optional<double> PetBrain::doorSpot(PetDoorStyle style, const Range& zone, double dir) const {
    const double w = doorSize(style).width;
    const double h = halfW() * (style == PetDoorStyle::garage ? 1.12 : 1.0);
    // Half of whichever is wider, pet or door, plus 4. With a half width of 15 and a door 40 wide,
    // m is 24 and the zone must be at least 30 + 48 + 12 = 90 long.
    const double m = std::max(h, w / 2) + 4;
    if (zone.upper - zone.lower < 2 * halfW() + 2 * m + 12) return std::nullopt;
    const double x = (dir < 0 ? zone.lower : zone.upper) - dir * m;
    // The spot is given up, not shifted, when letters come within m + 4 of it: at x = 276 with m =
    // 24, any ink between 248 and 304 rules it out.
    if (bannerInk && bannerInk->lower < x + m + 4 && bannerInk->upper > x - m - 4)
        return std::nullopt;
    return x;
}

// Only queues steps; nothing moves until they run. The sign out points from the pet's path back
// towards the zone's end, so the pet faces and walks the opposite way. With same set, the door
// already standing is used again and doorAppear is skipped.
void PetBrain::enterByDoor(double at, double out, bool same) {
    const PetDoorStyle style = doorStyle();
    add(PetStep::act([this, at, out, same, style] {
        if (sp.kind == PetKind::santa && u() < 0.3) santaSwapCoat();
        inDoor = hidden = true;
        fadeTarget = body->fade = 0;
        body->setFacing(out < 0);
        body->play("idle");
        body->place(at);
        if (!same) doorAppear(style, at, out);
    }));
    // Appearing takes 0.24 s, so 0.45 s lets a new door stand complete before it opens.
    add(PetStep::wait(same ? 0.2 : 0.45));
    // A door used again first opens a crack and nearly shuts, as if the pet peeped out, before it
    // opens properly.
    if (same && style != PetDoorStyle::portal) {
        add(PetStep::act([this] { door.openTo = 0.22; }));
        add(PetStep::wait(0.6));
        add(PetStep::act([this] { door.openTo = 0.04; }));
        add(PetStep::wait(0.4));
    }
    add(PetStep::act([this, style] { door.openTo = PetDoorState::openWide(style); }));
    // Each style's lead time is at least its opening time, so the door has reached its target
    // before the pet shows: the arched door needs 0.36 s and gets 0.4.
    add(PetStep::wait(PetDoorState::leadTime(style)));
    add(PetStep::act([this, at] {
        hidden = false;
        // The ducklings' gate lies at the door and takes a time 0.35 s ahead, which puts the
        // mother first. Each change of gate also raises gateID.
        if (squadSize > 0) {
            gate = Gate::outlet(at, clock + 0.35);
            ++gateID;
        }
    }));
    const std::string clip = doorOutClip(style);
    // These two styles have entrance clips of their own, so the body turns visible almost at once
    // and the clip does the appearing. The other styles fade in over half a second while their
    // clip runs.
    if (style == PetDoorStyle::hatch || style == PetDoorStyle::saucer) {
        add(PetStep::fade(1, 0.05, clip));
        // A looping clip (the walk standing in for a missing one) would never end as a
        // one-off step and would keep the pet in its door.
        const PetClipInfo* info = body->atlas->info(clip);
        if (info != nullptr && !info->loop) add(PetStep::play(clip));
    } else {
        add(PetStep::fade(1, 0.5, clip));
    }
    // Distances are fixed at queueing time. With a half width of 15 the door starts to close once
    // the pet is 15.5 points out and vanishes at 26.5.
    const double h = halfW();
    add(PetStep::walk(at - out * (0.9 * h + 2), "walk"));
    add(PetStep::act([this] { door.openTo = 0; }));
    add(PetStep::walk(at - out * (1.5 * h + 4), "walk"));
    add(PetStep::act([this] { doorVanish(); }));
    // Just longer than the 0.24 s the door takes to vanish, so it is gone before doorDone ends the
    // arrival.
    add(PetStep::wait(0.25));
    add(PetStep::act([this] { doorDone(); }));
}

// The body is opaque from the start because the notch hides it, so no fade is needed. Here out
// points back towards the notch.
void PetBrain::enterFromNotch(const Range& zone, double out, const Range& notch) {
    const double sx = underNotch(notch, out);
    add(PetStep::act([this, sx, out] {
        inDoor = hidden = true;
        fadeTarget = body->fade = 1;
        body->setFacing(out < 0);
        body->play("walk");
        body->place(sx);
    }));
    add(PetStep::wait(0.15));
    add(PetStep::act([this, sx] {
        hidden = false;
        if (squadSize > 0) {
            gate = Gate::outlet(sx, clock + 0.3);
            ++gateID;
        }
    }));
    const double end = out < 0 ? zone.lower : zone.upper;
    // With a zone from 200 to 500, out = -1 and a half width of 15, the pet stops at 230, leaving
    // room behind it.
    add(PetStep::walk(end - out * (1.6 * halfW() + 6), "walk"));
    // doorDone removes the gate, so the pet first idles 0.4 s per duckling to let them come out:
    // five take 2 s.
    if (squadSize > 0) add(PetStep::loop("idle", 0.4 * squadSize));
    add(PetStep::act([this] { doorDone(); }));
}

// The puff is requested 0.15 s before the fade starts, so dust already covers the spot when the
// pet shows. The gate takes the current time, without the delay used at a door or the notch.
void PetBrain::appearInPlace(double x) {
    add(PetStep::act([this, x] {
        inDoor = hidden = true;
        fadeTarget = body->fade = 0;
        body->play("idle");
        body->place(x);
        requestPuff(x, 1.6 * halfW());
    }));
    add(PetStep::wait(0.15));
    add(PetStep::act([this, x] {
        hidden = false;
        if (squadSize > 0) {
            gate = Gate::outlet(x, clock);
            ++gateID;
        }
    }));
    add(PetStep::fade(1, 0.45));
    if (squadSize > 0) add(PetStep::loop("idle", 0.4 * squadSize));
    add(PetStep::act([this] { doorDone(); }));
}

void PetBrain::doorVanish() {
    // A door already on its way out is left alone, so a second call cannot raise a second puff.
    if (door.shownTo <= 0) return;
    door.shownTo = 0;
    door.openTo = 0;
    if (PetDoorState::puffs(door.style)) requestPuff(door.x, door.size.width);
}

// Last step of all three arrivals. Until it runs, inDoor keeps lettersStepAside from queueing a
// walk into the middle of one.
void PetBrain::doorDone() {
    inDoor = hidden = false;
    fadeTarget = body->fade = 1;
    if (gate.kind != Gate::Kind::none) {
        gate = Gate{};
        ++gateID;
    }
}

bool PetBrain::isNotchEdge(const Range& zone, double dir) const {
    if (!env.notch) return false;
    // A zone right of the notch starts at the notch's upper end, one left of it stops at its lower
    // end. With a notch of 700 to 900, a zone starting at 910 counts for dir = -1, being 10 points
    // away.
    return dir < 0 ? std::fabs(zone.lower - env.notch->upper) < 40
                   : std::fabs(zone.upper - env.notch->lower) < 40;
}

void PetBrain::wakeUp() {
    const auto plays = [this](std::initializer_list<const char*> clips, const char* emote) {
        for (const char* clip : clips) add(PetStep::play(clip));
        if (emote != nullptr) add(PetStep::emote(emote));
    };
    switch (sp.kind) {
        case PetKind::cat:
            plays({"stretch_yawn", "wave"}, "heart");
            return;
        case PetKind::capybara:
            plays({"yawn", "shake"}, nullptr);
            return;
        case PetKind::santa:
            plays({"stretch_yawn", "laugh"}, "heart");
            return;
        case PetKind::fox:
            plays({"stretch_yawn", "shake"}, "heart");
            return;
        case PetKind::dragon:
            plays({"stretch_yawn", "flap"}, "sparkle");
            return;
        case PetKind::rumpel:
        case PetKind::krampus:
            duoWake();
            return;
        case PetKind::robot:
            robotWake();
            return;
        case PetKind::alien:
            alienWake();
            return;
        default:
            plays({"flap", "quack"}, nullptr);
            // Called at once, not queued, so the ducklings hop while the clips are still waiting
            // to play.
            if (squadHop) squadHop();
            return;
    }
}

// The pet does not idle on top of the banner's letters: it walks to the nearer side.
bool PetBrain::lettersStepAside() {
    const auto banner = letters.banner.lock();
    if (!banner || banner->glyphs().empty() || !banner->inkRange()) return false;
    // A sleeping pet is left on the letters only while env.idle holds; otherwise sleep does not
    // stop the walk.
    if (toyPlay || letters.game || posture == PetPosture::air || hidden || inDoor ||
        mode == Mode::car || (sleeping() && env.idle))
        return false;
    const double x = body->x();
    // Ink from 100 to 200 and a half width of 15 give a band of 91 to 209.
    const Range band{banner->inkRange()->lower - 0.6 * halfW(),
                     banner->inkRange()->upper + 0.6 * halfW()};
    if (!(x > band.lower && x < band.upper)) return false;
    const auto zone = zoneOf(x);
    const auto stretch = zone ? usable(*zone) : std::nullopt;
    if (!stretch) return false;
    std::optional<double> left;
    std::optional<double> right;
    // A side counts only if the pet can stand clear of the band within its stretch. Targets lie 1
    // to 15 points outside the band, here 76 to 90 on the left, so a pet that arrives is not sent
    // off again.
    if (band.lower - 1 >= stretch->lower)
        left = std::max(stretch->lower, band.lower - 1 - uniform(0, 14));
    if (band.upper + 1 <= stretch->upper)
        right = std::min(stretch->upper, band.upper + 1 + uniform(0, 14));
    if (!left && !right) return false;
    // Equal distances go left. The check above guarantees that the side dereferenced here has a
    // value.
    const double to =
        !right || (left && std::fabs(*left - x) <= std::fabs(*right - x)) ? *left : *right;
    add(PetStep::walk(to, std::fabs(to - x) > 120 ? "run" : "walk"));
    return true;
}

}  // namespace tessaline
