// The pet's ordinary life between events: one activity at a time (a nap, watching the user
// type, panting while the processor works hard, a dance to music, a portal hop, a visit to the
// camera notch, a walk, sitting, loafing or a small fidget).
#include <cmath>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"

namespace tessaline {

namespace {}  // namespace

void PetBrain::ambient() {
    if (sensors.batteryLow && env.prefs.system) {
        add(PetStep::loop("exhausted", uniform(10, 16)));
        add(PetStep::emote("battery"));
        return;
    }
    if (env.prefs.sleep && nap()) return;
    if (env.prefs.system && systemReaction()) return;
    if (env.music && env.prefs.music && u() < 0.6) {
        const auto before = queue.size();
        danceSteps(uniform(6, 10));
        if (queue.size() != before || mode == Mode::car) return;
    }
    if (sp.kind == PetKind::cat && env.prefs.events > 0 && clock - lastPortalHop > 100 &&
        u() < 0.2 && ambientPortalHop())
        return;
    if (env.prefs.events > 0 && env.notch && notchSide()) {
        const double since = clock - lastNotchVisit;
        if ((since > 150 || (since > 45 && u() < 0.3)) && notchVisit()) return;
    }
    const double draw = u();
    if (draw < 0.3 && ambientWalk()) return;
    if (draw < 0.5) {
        add(PetStep::loop("idle", uniform(4, 9)));
    } else if (draw < 0.7) {
        add(PetStep::loop("sit", uniform(6, 14)));
    } else if (draw < 0.82) {
        add(PetStep::loop(sp.kind == PetKind::ducks ? "sit" : "loaf", uniform(8, 18)));
    } else {
        fidget();
        add(PetStep::loop("idle", 2));
    }
}

// Idle naps while the user is away; at night now and then a nap that keeps the next one 90 s
// away (more often before five in the morning).
bool PetBrain::nap() {
    double seconds = 40;
    const bool idleNap = env.idle;
    if (!idleNap) {
        if (clock - lastNapEnd <= 90) return false;
        const double chance = env.night ? (calendar && calendar().hour < 5 ? 0.3 : 0.12) : 0;
        if (!(u() < chance)) return false;
        seconds = uniform(14, 24);
    }
    std::string clip = "sleep";
    if (sleeping()) {
        clip = body->clip();
    } else if (sp.kind == PetKind::cat && u() < 0.25) {
        clip = "sleep_belly";
    }
    add(PetStep::loop(clip, seconds));
    if (!idleNap) lastNapEnd = clock + seconds;
    return true;
}

bool PetBrain::systemReaction() {
    if (sensors.typing && body->atlas->has("watch_typing")) {
        add(PetStep::loop("watch_typing", 5));
        return true;
    }
    if (!sensors.cpuBusy) return false;
    Log::write("pet: cpu busy \u2192 " + std::string(sp.kind.rawValue()) + " overheats (" +
               (body->atlas->has("pant") ? "pant" : "exhausted") + ")");
    cpuReaction();
    return true;
}

// The cat hops through its portal to a spot neither too near nor too far, off the letters.
bool PetBrain::ambientPortalHop() {
    const std::vector<Range> stretches = usableStretches();
    if (stretches.empty()) return false;
    const double h = halfW();
    const double dMin = 5.9 * h + doorSize(PetDoorStyle::portal).width + 8;
    const double dMax = std::max(260.0, 2.2 * dMin);
    const double from = body->x();
    for (int i = 0; i < 10; ++i) {
        const Range& s = pickOne(stretches);
        const double x = uniform(s.lower, s.upper);
        const bool onInk =
            bannerInk && bannerInk->lower < x + h + 4 && bannerInk->upper > x - h - 4;
        const double d = std::fabs(x - from);
        if (onInk || d < dMin || d > dMax) continue;
        if (!portalHop(x)) return false;
        add(PetStep::loop("idle", uniform(2, 4)));
        return true;
    }
    return false;
}

// A walk to another spot within 170 pt, mostly in the pet's own stretch; a long one may become
// a portal hop (the cat), one across the notch goes under it.
bool PetBrain::ambientWalk() {
    std::vector<Range> stretches = usableStretches();
    if (stretches.empty()) return false;
    const auto zone = currentZone();
    if (const auto own = zone ? usable(*zone) : std::nullopt; own && u() < 0.8) stretches = {*own};
    const double x = body->x();
    std::optional<double> target;
    for (int i = 0; i < 8 && !target; ++i) {
        const Range s = pickOne(stretches);
        const double t = uniform(std::max(s.lower, std::min(x - 170, s.upper)),
                                 std::min(s.upper, std::max(s.lower, x + 170)));
        if (!lettersAvoid(t) && (s.width() < 75 || std::fabs(t - x) >= 50)) target = t;
    }
    if (!target) return false;
    const double t = *target;
    if (sp.kind == PetKind::cat && env.prefs.events > 0 && std::fabs(t - x) > 150 &&
        clock - lastPortalHop > 50 && u() < 0.5 && portalHop(t)) {
        add(PetStep::loop("idle", uniform(2, 4)));
        return true;
    }
    const auto& n = env.notch;
    if (n && ((x - n->lower) * (t - n->lower) < 0 || (x - n->upper) * (t - n->upper) < 0)) {
        tunnel(t, *n);
        mode = Mode::busy;
    } else {
        add(PetStep::walk(t, "walk"));
    }
    add(PetStep::loop("idle", uniform(2, 5)));
    return true;
}

std::vector<PetBrain::Range> PetBrain::usableStretches() const {
    std::vector<Range> out;
    for (const auto& zone : env.zones)
        if (const auto stretch = usable(zone)) out.push_back(*stretch);
    return out;
}

// One of the stretches (not empty), each as likely.
const PetBrain::Range& PetBrain::pickOne(const std::vector<Range>& stretches) {
    const auto count = static_cast<double>(stretches.size());
    return stretches[std::min(stretches.size() - 1, static_cast<std::size_t>(u() * count))];
}

void PetBrain::fidget() {
    if (extraKind(sp.kind)) {
        trioFidget();
    } else if (sp.kind == PetKind::capybara) {
        add(PetStep::loop("chew", 4));
    } else if (sp.kind == PetKind::cat) {
        if (u() < 0.5) {
            add(PetStep::loop("groom", 3));
        } else {
            add(PetStep::play("blink"));
        }
    } else if (u() < 0.5) {
        add(PetStep::loop("preen", 3));
    } else {
        add(PetStep::play("peck"));
    }
}

}  // namespace tessaline
