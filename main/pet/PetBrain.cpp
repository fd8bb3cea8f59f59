/*
 * Builds the pet's brain and answers the questions its behaviours ask about the pet's width, gait,
 * state and place on the bar. Most answers are worked out afresh from the body, the species and
 * the environment, while the take-off and landing clips are fixed at construction. clampToZones()
 * and hasRoom() rest on usable(), which shrinks a zone by the pet's half width, so a change to
 * halfW() shifts where the pet may stand. Emotes and effects leave through optional callbacks, a
 * puff through a counted request.
 */
#include "main/pet/PetBrain.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "main/pet/PetNumbers.h"

namespace tessaline {

namespace {

// The engine sits behind a shared pointer so that copies of the returned function continue one
// sequence instead of each repeating the same numbers.
PetBrain::Random systemRandom() {
    auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
    return [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); };
}

std::optional<PetBrain::AirLift> airLiftOf(PetKind kind) {
    if (kind == PetKind::robot)
        return PetBrain::AirLift{.up = "hover_up", .down = "hover_down", .clips = {"hover", "fly"}};
    if (kind == PetKind::alien)
        return PetBrain::AirLift{.up = "ufo_up",
                                 .down = "ufo_down",
                                 .clips = {"ufo_hover", "ufo_fly", "ufo_beam", "dance_ufo"}};
    return std::nullopt;
}

}  // namespace

PetBrain::PetBrain(std::shared_ptr<PetBody> bodyRef, PetKind kind, PetEnv firstEnv,
                   Random random)
    : body(std::move(bodyRef)),
      sp(PetSpecies::of(kind)),
      env(std::move(firstEnv)),
      random_(random ? std::move(random) : systemRandom()),
      airLift_(airLiftOf(kind)) {
    // Draws happen in a fixed order, so with a scripted random source, moving or adding one
    // changes the values that follow.
    toyGap = uniform(720, 1500);
    letters.gap = uniform(240, 480);
    if (kind == PetKind::santa || kind == PetKind::krampus) body->head = {.fx = 1.25, .fy = 0.5};
    if (kind == PetKind::rumpel) body->head = {.fx = 1.1, .fy = 0.55};
    if (kind == PetKind::robot) robotFace = std::make_unique<RobotFace>(*this, [this] { return u(); });
    if (kind == PetKind::alien) alienBeam = std::make_unique<AlienBeam>(*this);
    nextEvent = uniform(25, 60);
    // Among equally wide zones the first wins. Zones 0–400 and 600–900 put the pet at 200.
    const Range* widest = nullptr;
    for (const auto& zone : env.zones)
        if (widest == nullptr || zone.width() > widest->width()) widest = &zone;
    body->place(widest ? (widest->lower + widest->upper) / 2 : env.width / 2);
    body->play("idle");
}

PetBrain::~PetBrain() {
    // Weak references die before the members are torn down, so work still waiting on the main
    // queue finds no brain.
    weak_.invalidate();
}

double PetBrain::u() {
    const double value = random_();
    // Keeps the promise of [0, 1) for whatever source was given: NaN or infinity becomes 0, and 1
    // becomes the largest double below it.
    return std::isfinite(value) ? std::clamp(value, 0.0, std::nextafter(1.0, 0.0)) : 0;
}

// ---- derived values ----

double PetBrain::halfW() const {
    // Counts 30% of the scaled frame width on each side: a 100 pt frame at scale 0.5 and width
    // scale 1 gives 15.
    return body->atlas->frameSize().width * body->s * 0.3 * body->atlas->widthScale();
}

PetBrain::ChaseGaits PetBrain::chaseGaits() const {
    switch (sp.kind) {
        case PetKind::cat:
        case PetKind::fox:
        case PetKind::rumpel:
        case PetKind::krampus:
        case PetKind::robot:
        case PetKind::alien:
            return {.run = 22, .walk = 14};
        case PetKind::santa:
            return {.run = 10, .walk = 5};
        default:
            return {.run = 45, .walk = 25};
    }
}

bool PetBrain::heavyStep() const {
    return sp.kind == PetKind::capybara || sp.kind == PetKind::santa ||
           sp.kind == PetKind::dragon || sp.kind == PetKind::krampus;
}

bool PetBrain::sleeping() const {
    return body->clip() == "sleep" || body->clip() == "sleep_belly";
}

bool PetBrain::midPassage() const {
    // A partly faded pet counts as in passage even when no door is involved.
    return inDoor || hidden || body->fade < 1 || mode == Mode::fall || mode == Mode::car;
}

bool PetBrain::canGrab() const {
    // A falling pet may be caught again, since only the car mode is ruled out here.
    return mode != Mode::car && !hidden && !inDoor && env.prefs.grab && body->atlas->has("scruff");
}

bool PetBrain::isTransition(const std::string& clip) {
    // The take-off and landing clips named in airLiftOf() must be listed here too, or they do not
    // count as transitions.
    static const std::set<std::string> clips{"sit_down", "lie_down", "turn",       "land",
                                             "hover_up", "hover_down", "ufo_up", "ufo_down"};
    return clips.contains(clip);
}

bool PetBrain::extraKind(PetKind kind) {
    switch (kind) {
        case PetKind::santa:
        case PetKind::fox:
        case PetKind::dragon:
        case PetKind::rumpel:
        case PetKind::krampus:
        case PetKind::robot:
        case PetKind::alien:
            return true;
        default:
            return false;
    }
}

std::string PetBrain::modeName(Mode value) {
    switch (value) {
        case Mode::ambient: return "ambient";
        case Mode::busy: return "busy";
        case Mode::drag: return "drag";
        case Mode::fall: return "fall";
        case Mode::car: return "car";
    }
    return "?";
}

std::string PetBrain::debugState() const {
    const auto yes = [](bool b) { return b ? std::string("true") : std::string("false"); };
    const std::string step = cur ? cur->description().substr(0, 28) : "-";
    std::string line = "x " + petWhole(body->x()) + " clip " + body->clip() + "#" +
                       std::to_string(body->frame()) + " fade " + petFixed(body->fade, 2) + "→" +
                       petFixed(fadeTarget, 2) + " hidden " + yes(hidden) + " inDoor " +
                       yes(inDoor) + " mode " + modeName(mode) + " cur " + step + " q " +
                       std::to_string(queue.size()) + " img " +
                       (body->layer->contents() ? "ok" : "nil") + " op " +
                       petFixed(body->layer->opacity(), 2);
    return line + toyDebug();
}

// ---- zones ----

std::optional<PetBrain::Range> PetBrain::zoneOf(double x) const {
    // Zones less than 4 pt apart overlap in this tolerance, and the earlier one in the list wins.
    for (const auto& zone : env.zones)
        if (zone.lower - 2 <= x && x <= zone.upper + 2) return zone;
    return std::nullopt;
}

std::optional<PetBrain::Range> PetBrain::usable(const Range& zone) const {
    const double inset = halfW() + 4;
    const double lo = zone.lower + inset;
    const double hi = zone.upper - inset;
    // Rejects a zone with no width left. With a half width of 15 the inset is 19: zone 100–200
    // gives 119–181, and one 38 pt wide gives none.
    if (!(hi > lo)) return std::nullopt;
    return Range{lo, hi};
}

// Picks the nearest standing place over all zones. With usable stretches 19–81 and 219–381, x 140
// goes to 81 (59 away, not 79). When no zone has room x comes back unchanged, so the result may
// lie outside every zone.
double PetBrain::clampToZones(double x) const {
    std::optional<double> best;
    for (const auto& zone : env.zones) {
        const auto stretch = usable(zone);
        if (!stretch) continue;
        const double candidate = std::clamp(x, stretch->lower, stretch->upper);
        if (!best || std::fabs(candidate - x) < std::fabs(*best - x)) best = candidate;
    }
    return best.value_or(x);
}

std::string PetBrain::gait(double from, double to, double far) const {
    return std::fabs(to - from) > far ? "run" : "walk";
}

std::optional<PetBrain::Range> PetBrain::currentZone() const {
    const double x = body->x();
    if (auto inside = zoneOf(x)) return inside;
    std::optional<Range> nearest;
    for (const auto& zone : env.zones) {
        // Outside all zones the nearest centre decides, not the nearest edge: at x 1010, zone
        // 1100–1200 beats 0–1000.
        const double mid = (zone.lower + zone.upper) / 2;
        if (!nearest || std::fabs(mid - x) < std::fabs((nearest->lower + nearest->upper) / 2 - x))
            nearest = zone;
    }
    return nearest;
}

bool PetBrain::hasRoom() const {
    return std::any_of(env.zones.begin(), env.zones.end(),
                       [&](const Range& zone) { return usable(zone).has_value(); });
}

// ---- the stage's callbacks ----

void PetBrain::emoteAtHead(const std::string& name) {
    if (onEmote) onEmote(name, body->headPoint());
}

void PetBrain::effect(const std::string& name) {
    if (onEffect) onEffect(name);
}

void PetBrain::requestPuff(double x, double width) {
    // The number grows even when place and width repeat, so a second puff on the same spot still
    // differs from the first.
    puff = Puff{.seq = puff.seq + 1, .x = x, .width = width};
}

}  // namespace tessaline
