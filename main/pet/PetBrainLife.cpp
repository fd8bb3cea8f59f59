// The pet's dealings with the user and its arrivals: being picked up and dropped, clicks and
// notification banners, waking, the puff and door passages; and the plain forms of the richer
// behaviours (the event menus, ambient life, the reactions' choreography, the doors and the toy
// games of every kind), which keep the pet alive and correct until their full forms join the
// brain: each queues a short, fitting sequence or reports "not now".
#include <algorithm>
#include <cmath>

#include "main/banner/BannerLayer.h"
#include "main/pet/PetBrain.h"

namespace tessaline {

// ---- the user's hand ----

void PetBrain::beginDrag() {
    if (!canGrab()) return;
    endToyPlay();
    clearChain();
    mode = Mode::drag;
    body->play("scruff");
}

void PetBrain::dragTo(gfx::Point point, double baseY, double minLift) {
    if (mode != Mode::drag) return;
    const gfx::Point hold = body->grab().value_or(gfx::Point{0, body->height() * 0.8});
    body->place(point.x - hold.x);
    body->lift = std::max(minLift, point.y - baseY - hold.y);
}

void PetBrain::drop() {
    if (mode != Mode::drag) return;
    mode = Mode::fall;
    fallV = 0;
}

void PetBrain::click() {
    if (mode == Mode::car || hidden || inDoor) return;
    reactCooldown = std::max(reactCooldown, 3.0);
    interrupt([this] { add(PetStep::play(sp.click)); });
}

void PetBrain::startle() {
    if (!env.prefs.notifications) return;
    alertCount = clock - lastAlert <= 6 ? alertCount + 1 : 1;
    lastAlert = clock;
    const bool free = mode != Mode::drag && mode != Mode::fall && mode != Mode::car && !hidden &&
                      !inDoor && posture != PetPosture::air;
    if (free) {
        reactToAlert();
    } else {
        alertPending = true;
    }
}

void PetBrain::reactToAlert() {
    alertPending = false;
    const std::string badge = alertCount < 2 ? "bell" : "bell:" + std::to_string(alertCount);
    if (clock - alertReactAt >= 2.6) {
        alertReactAt = clock;
        interrupt([this, badge] {
            add(PetStep::emote(badge));
            add(PetStep::loop("look_up", 1.2));
        });
        return;
    }
    emoteAtHead(badge);
    if (squadHop) squadHop();
}

// ---- waking, events and idle life ----

void PetBrain::wakeUp() {
    std::vector<std::string> clips;
    std::string emote;
    switch (sp.kind) {
        case PetKind::cat: clips = {"stretch_yawn", "wave"}, emote = "heart"; break;
        case PetKind::capybara: clips = {"yawn", "shake"}; break;
        case PetKind::santa: clips = {"stretch_yawn", "laugh"}, emote = "heart"; break;
        case PetKind::fox: clips = {"stretch_yawn", "shake"}, emote = "heart"; break;
        case PetKind::dragon: clips = {"stretch_yawn", "flap"}, emote = "sparkle"; break;
        case PetKind::rumpel:
        case PetKind::krampus:
        case PetKind::robot:
        case PetKind::alien: clips = {"stretch_yawn"}; break;
        default: clips = {"flap", "quack"}; break;
    }
    for (const auto& clip : clips) add(PetStep::play(clip));
    if (!emote.empty()) add(PetStep::emote(emote));
    if (clips.front() == "flap" && squadHop) squadHop();
}

bool PetBrain::startEvent(const std::optional<std::string>& name, bool) {
    if (!name) return false;
    if (!build(*name)) return false;
    lastEvents.push_back(*name);
    if (lastEvents.size() > 4) lastEvents.erase(lastEvents.begin());
    return true;
}

bool PetBrain::build(const std::string& name) {
    if (name == "dance") {
        if (!body->atlas->has("dance")) return false;
        danceSteps(8);
        return true;
    }
    if (name == "toy") return startToy(false);
    return false;
}

// Between events the pet idles a few seconds at a time, still in ambient mode: the
// triggers keep watching and the toy sees a pet at leisure.
void PetBrain::ambient() {
    add(PetStep::loop("idle", uniform(3, 6)));
}

void PetBrain::hoverReaction(bool right) {
    add(PetStep::face(right));
    add(PetStep::emote("heart"));
}

void PetBrain::cursorReaction(double x) {
    add(PetStep::face(x > body->x()));
    add(PetStep::loop("look_up", 1.2));
}

void PetBrain::readBanner(const std::string&, Range) {
    add(PetStep::loop("look_up", 1.5));
    add(PetStep::emote("question"));
}

void PetBrain::makeRoom(const std::string&) {}

bool PetBrain::carEvent() {
    return false;
}

// The pet does not idle on top of the banner's letters: it walks to the nearer side.
bool PetBrain::lettersStepAside() {
    const auto banner = letters.banner.lock();
    if (!banner || banner->glyphs().empty() || !banner->inkRange()) return false;
    if (toyPlay || letters.game || posture == PetPosture::air || hidden || inDoor ||
        mode == Mode::car || (sleeping() && env.idle))
        return false;
    const double x = body->x();
    const Range band{banner->inkRange()->lower - 0.6 * halfW(),
                     banner->inkRange()->upper + 0.6 * halfW()};
    if (!(x > band.lower && x < band.upper)) return false;
    const auto zone = zoneOf(x);
    const auto stretch = zone ? usable(*zone) : std::nullopt;
    if (!stretch) return false;
    std::optional<double> left;
    std::optional<double> right;
    if (band.lower - 1 >= stretch->lower)
        left = std::max(stretch->lower, band.lower - 1 - uniform(0, 14));
    if (band.upper + 1 <= stretch->upper)
        right = std::min(stretch->upper, band.upper + 1 + uniform(0, 14));
    if (!left && !right) return false;
    const double to =
        !right || (left && std::fabs(*left - x) <= std::fabs(*right - x)) ? *left : *right;
    add(PetStep::walk(to, std::fabs(to - x) > 120 ? "run" : "walk"));
    return true;
}

// ---- arrivals and doors ----

PetDoorStyle PetBrain::doorStyle() const {
    switch (sp.kind) {
        case PetKind::cat: return PetDoorStyle::portal;
        case PetKind::capybara: return PetDoorStyle::garage;
        case PetKind::santa: return PetDoorStyle::sack;
        case PetKind::fox: return PetDoorStyle::burrow;
        case PetKind::dragon: return PetDoorStyle::egg;
        case PetKind::rumpel: return PetDoorStyle::crack;
        case PetKind::krampus: return PetDoorStyle::chimney;
        case PetKind::robot: return PetDoorStyle::hatch;
        case PetKind::alien: return PetDoorStyle::saucer;
        default: return PetDoorStyle::door;
    }
}

// Without the doors' art and sizes there is no door place: arrivals come in a puff.
std::optional<double> PetBrain::doorSpot(PetDoorStyle, const Range&, double) const {
    return std::nullopt;
}

void PetBrain::enterByDoor(double at, double out, bool) {
    appearInPlace(at - out * (1.5 * halfW() + 4));
}

void PetBrain::enterFromNotch(const Range& zone, double out, const Range&) {
    const double end = out < 0 ? zone.lower : zone.upper;
    appearInPlace(std::clamp(end - out * (1.6 * halfW() + 6), zone.lower, zone.upper));
}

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
    if (squadSize > 0) {
        if (const auto needed = requiredPosture("idle")) go(*needed);
        add(PetStep::loop("idle", 0.4 * squadSize));
    }
    add(PetStep::act([this] { doorDone(); }));
}

void PetBrain::doorVanish() {
    if (door.shownTo <= 0) return;
    door.shownTo = 0;
    door.openTo = 0;
    if (door.style != PetDoorStyle::portal && door.style != PetDoorStyle::saucer)
        requestPuff(door.x, door.size);
}

void PetBrain::doorDone() {
    inDoor = hidden = false;
    fadeTarget = body->fade = 1;
    if (gate.kind != Gate::Kind::none) {
        gate = Gate{};
        ++gateID;
    }
}

// ---- the toy games ----

bool PetBrain::toyHook(PetToy&) {
    return false;
}

void PetBrain::toyReact() {
    lastToyReact = clock;
}

void PetBrain::yuzuEat() {
    if (!toy) return;
    toy->eat();
}

void PetBrain::yuzuEndCarry() {
    if (toy) toy->onHead = false;
}

// The toy rolls off the bar by the nearer end of the zones.
void PetBrain::toyFarewell() {
    if (!toy || env.zones.empty()) return;
    const double left = env.zones.front().lower;
    const double right = env.zones.back().upper;
    toy->exiting = true;
    toy->kick(toy->x - left < right - toy->x ? -toy->vmax() : toy->vmax(), 0, clock);
}

bool PetBrain::yuzuStart(bool, const Range&) {
    return false;
}

bool PetBrain::dandelionStart(bool, const Range&) {
    return false;
}

bool PetBrain::trioToyStart(bool, const Range&) {
    return false;
}

void PetBrain::trioToyTick(PetToy& current) {
    toyGameTick(current, 60);
}

void PetBrain::yarnGreet(bool right) {
    toyPlay = ToyPlay{.start = clock, .round = 0};
    add(PetStep::face(right));
    add(PetStep::emote("heart"));
}

void PetBrain::yarnRekindle(bool right) {
    toyPlay = ToyPlay{.start = clock, .round = 0};
    add(PetStep::face(right));
}

}  // namespace tessaline
