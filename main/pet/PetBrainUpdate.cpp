// The pet's frame: clock, toy, letters, sensors, room, visibility, drag and fall, relocation,
// the steps, periodic emotes, opacity and what to do when nothing is left to do. The order of
// the sections is the order of the work; later sections see what earlier ones changed.
#include <algorithm>
#include <cmath>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/pet/PetNumbers.h"
#include "main/sensing/DevSim.h"
#include "main/sensing/NumberText.h"

namespace tessaline {

namespace {

// ["12–40", "300–520"]: each zone's ends in whole points.
std::string zonesText(const std::vector<BarGeometry::Range>& zones) {
    std::string text = "[";
    for (std::size_t i = 0; i < zones.size(); ++i) {
        if (i > 0) text += ", ";
        text += "\"" + wholePoints(zones[i].lower) + "–" + wholePoints(zones[i].upper) + "\"";
    }
    return text + "]";
}

// The loops that count as idling: the pet may be moved and triggers may fire during them.
bool idleLoop(const std::optional<PetStep>& step) {
    const auto* loop = step ? step->as<PetStep::Loop>() : nullptr;
    if (loop == nullptr) return false;
    static const std::set<std::string> clips{"idle",         "sit",   "loaf",
                                             "watch_typing", "dance", "sleep"};
    return clips.contains(loop->clip);
}

}  // namespace

void PetBrain::update(double dt, const PetEnv& newEnv) {
    env = newEnv;
    clock += dt;
    if (toy) toyTick(dt);
    lettersTick(dt);
    sensors.update(clock);
    if (!roomCheck()) return;
    visibilityWatch();
    if (mode == Mode::fall) {
        fallTick(dt);
        return;
    }
    if (mode == Mode::drag) {
        body->advance(dt);
        return;
    }
    bookkeeping(dt);
    runSteps(dt);
    periodicEmotes();
    doorAndOpacity(dt);
    endOfChain();
}

// False when the frame ends here: no zone leaves the pet a place to stand, and it is not held
// or falling. The line is written once per spell without room.
bool PetBrain::roomCheck() {
    const bool room = hasRoom();
    if (!room && mode != Mode::drag && mode != Mode::fall) {
        hiddenSince.reset();
        if (!noRoomLogged) {
            noRoomLogged = true;
            Log::write("pet: no room on the bar (zones " + zonesText(env.zones) +
                       ") — hidden until there is");
        }
        return false;
    }
    if (room && noRoomLogged) {
        noRoomLogged = false;
        Log::write("pet: room again");
    }
    return true;
}

void PetBrain::visibilityWatch() {
    const bool invisible = hidden || body->fade < 0.05;
    if (!invisible) {
        hiddenSince.reset();
        return;
    }
    if (mode == Mode::drag || mode == Mode::fall || mode == Mode::car) return;
    if (!hiddenSince) hiddenSince = clock;
    const double spell = clock - *hiddenSince;
    if (spell <= 15) return;
    const auto yes = [](bool b) { return b ? std::string("true") : std::string("false"); };
    Log::write("pet: stuck invisible " + std::to_string(static_cast<long long>(spell)) +
               " s (mode " + modeName(mode) + ", hidden " + yes(hidden) + ", inDoor " +
               yes(inDoor) + ", fade " + petFixed(body->fade, 2) + ", queue " +
               std::to_string(queue.size()) + ") — bringing back");
    hiddenSince.reset();
    clearChain();
    planned = posture;
    door.openTo = 0;
    doorVanish();
    doorDone();
    mode = Mode::busy;
    std::optional<Range> widest;
    for (const auto& zone : env.zones) {
        const auto stretch = usable(zone);
        if (stretch && (!widest || stretch->width() > widest->width())) widest = stretch;
    }
    if (widest) appearInPlace(std::clamp(body->x(), widest->lower, widest->upper));
}

void PetBrain::fallTick(double dt) {
    body->advance(dt);
    fallV -= 14 * body->atlas->frameSize().height * body->s * dt;
    body->lift = std::max(0.0, body->lift + fallV * dt);
    const double x = body->x();
    const double t = clampToZones(x);
    if (std::fabs(x - t) > 0.5) body->place(x + std::min(8 * dt, 1.0) * (t - x));
    if (body->lift > 0) return;
    body->lift = 0;
    body->place(t);
    mode = Mode::busy;
    posture = planned = PetPosture::air;
    add(PetStep::play("land"));
    add(PetStep::play("shake"));
    if (const auto needed = requiredPosture("idle")) go(*needed);
    queue.push_back(PetStep::loop("idle", 1));
}

void PetBrain::bookkeeping(double dt) {
    if (!env.cursorX) {
        lastCursorX.reset();
    } else {
        if (lastCursorX && std::fabs(*lastCursorX - *env.cursorX) > 1.5) cursorMovedAt = clock;
        lastCursorX = env.cursorX;
    }
    reactCooldown -= dt;
    if (wasIdle && !env.idle && mode == Mode::ambient && posture != PetPosture::air &&
        env.prefs.sleep && !inDoor && !hidden) {
        wasIdle = false;
        interrupt([this] { wakeUp(); });
    }
    if (env.idle) wasIdle = true;
    if (mode != Mode::ambient && !(mode == Mode::busy && idleLoop(cur))) return;
    if (relocate()) return;
    squeeze();
    checkTriggers();
}

// Brings back a pet that stands outside every place it may stand: from under the notch, through
// its door or in a puff, into the nearest usable stretch. True when it did.
bool PetBrain::relocate() {
    if (hidden || inDoor || posture == PetPosture::air) return false;
    const double x = body->x();
    if (const auto zone = zoneOf(x); zone && usable(*zone)) return false;
    std::optional<Range> nearest;
    double nearestD = 0;
    for (const auto& zone : env.zones) {
        const auto stretch = usable(zone);
        if (!stretch) continue;
        const double d = std::min(std::fabs(stretch->lower - x), std::fabs(stretch->upper - x));
        if (!nearest || d < nearestD) {
            nearest = stretch;
            nearestD = d;
        }
    }
    if (!nearest) return false;
    clearChain();
    posture = planned = PetPosture::stand;
    mode = Mode::busy;
    const Range stretch = *nearest;
    const double side =
        std::fabs(stretch.upper - x) > std::fabs(stretch.lower - x) ? -1.0 : 1.0;
    if (env.notch) {
        const double gap = side < 0 ? std::fabs(stretch.lower - env.notch->upper)
                                    : std::fabs(stretch.upper - env.notch->lower);
        if (gap <= 40) {
            enterFromNotch(stretch, side, *env.notch);
            return true;
        }
    }
    if (const auto spot = doorSpot(doorStyle(), stretch, side)) {
        enterByDoor(*spot, side, false);
        return true;
    }
    // The middle of the stretch's own usable part; when that is empty, the stretch's middle,
    // which still is a place the pet may stand (never back where it was stuck).
    const auto inner = usable(stretch);
    const Range where = inner ? *inner : stretch;
    appearInPlace((where.lower + where.upper) / 2);
    return true;
}

void PetBrain::squeeze() {
    if (toyPlay || hidden || inDoor || posture == PetPosture::air) return;
    const double x = body->x();
    const auto zone = zoneOf(x);
    const auto stretch = zone ? usable(*zone) : std::nullopt;
    if (!stretch || (x >= stretch->lower - 2 && x <= stretch->upper + 2)) return;
    const double target = std::clamp(x, stretch->lower, stretch->upper);
    interrupt([this, target] { add(PetStep::walk(target, "walk")); });
}

void PetBrain::periodicEmotes() {
    if (clock - lastPeriodic <= 0.2 || hidden) return;
    const std::string& clip = body->clip();
    const double since = clock - lastPeriodic;
    const auto every = [&](double interval, const std::function<void()>& show) {
        if (since < interval) return;
        show();
        lastPeriodic = clock;
    };
    if (clip == "sleep" || clip == "sleep_belly") {
        every(2.6, [&] {
            const auto period = static_cast<long long>(std::floor(clock / 2.6));
            if (sp.kind == PetKind::dragon && period % 3 == 2) {
                effect("smoke");
            } else {
                emoteAtHead("zz");
            }
        });
    } else if (clip == "dance") {
        every(1.4, [&] { emoteAtHead("note"); });
    } else if (clip == "bath" || clip == "tea") {
        every(clip == "bath" ? 1.1 : 1.6, [&] { effect("steam"); });
    } else if (clip == "exhausted" && sensors.batteryLow) {
        every(7, [&] { emoteAtHead(u() < 0.5 ? "sweat" : "battery"); });
    } else if (clip == "pant") {
        every(3.5, [&] { emoteAtHead("sweat"); });
    }
}

void PetBrain::doorAndOpacity(double dt) {
    door.step(dt);
    if (body->fade == fadeTarget) return;
    const double by = dt / std::max(fadeDur, 0.05);
    body->fade = body->fade < fadeTarget ? std::min(fadeTarget, body->fade + by)
                                         : std::max(fadeTarget, body->fade - by);
}

void PetBrain::endOfChain() {
    if (cur || !queue.empty()) return;
    if (inDoor) {
        doorVanish();
        doorDone();
    }
    if (mode == Mode::car) return;
    mode = Mode::ambient;
    if (lettersStepAside()) return;
    if (clock >= nextEvent && !env.idle && !(env.night && sleeping()) && !sensors.batteryLow) {
        pickNextEvent();
        if (env.prefs.events > 0 && startEvent(std::nullopt, false)) {
            mode = Mode::busy;
            return;
        }
    }
    ambient();
}

// More events in the pet settings mean shorter waits; Reduce Motion makes them longer.
void PetBrain::pickNextEvent() {
    const double wait = Motion::reduced() ? 180 + 180 * u() : 60 + 120 * u();
    nextEvent = clock + wait / std::max(env.prefs.events, 0.25);
}

}  // namespace tessaline
