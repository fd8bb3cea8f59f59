/*
 * Moves the ducklings once per update(): the clock advances, a new door passage resets its flags,
 * the mother's place joins the trail, and then each duckling is stepped. A step asks in turn the
 * door, a running clip, a drag of the mother, and last the walk to a target or the arrival there;
 * the first that applies ends it. Clips requested from outside meet the steps through busyUntil_,
 * measured on clock_, which stands still between updates. The per-duckling vectors are filled in
 * the constructor and share one index.
 */
#include "main/stage/DucklingSquad.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "platform/base/DispatchQueue.h"

namespace tessaline {

namespace {

// Distances and speeds are tuned for a mother drawn at this scale and grow with her.
constexpr double kTunedScale = 0.488;
// How long the trail remembers her, and how far behind her each duckling walks in time.
constexpr double kTrailSeconds = 6;
constexpr double kFadeIn = 0.35;
constexpr double kFadeOut = 0.32;
constexpr double kReleaseEvery = 0.4;
constexpr double kHopEvery = 0.12;

// Starts the clip unless it is already the body's clip.
void keepPlaying(PetBody& body, const std::string& clip) {
    if (body.clip() != clip) body.play(clip);
}

// Moves the body towards x by at most v × dt, facing the way it goes.
void walkTowards(PetBody& body, double x, double v, double dt) {
    const double d = x - body.x();
    body.setFacing(d > 0);
    // The smaller of v × dt and the distance left keeps the body from overshooting x and turning
    // back on the next tick.
    body.advance(dt, std::copysign(std::min(v * dt, std::fabs(d)), d));
}

}  // namespace

// Values shared by all steps of one update. It refers to the caller's Mother, so it must not
// outlive that call.
struct DucklingSquad::Tick {
    double dt = 0;
    const Mother& mother;
    double k = 1;
    bool settled = false;
};

DucklingSquad::DucklingSquad(PetAtlas::Ref atlas, int count, double x, Random random)
    : atlas_(std::move(atlas)), random_(std::move(random)) {
    // A negative count gives an empty squad.
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    for (std::size_t i = 0; i < n; ++i) {
        auto body = std::make_shared<PetBody>(atlas_);
        body->place(x - 16.0 * static_cast<double>(i + 1));
        body->play("idle");
        bodies_.push_back(std::move(body));
        nextFidget_.push_back(uniform(3, 8));
    }
    busyUntil_.assign(n, 0);
    inside_.assign(n, false);
    // True from the start, so that only a new outlet passage holds the ducklings back.
    released_.assign(n, true);
}

double DucklingSquad::uniform(double low, double high) {
    // Without a generator the middle is taken: uniform(3, 8) gives 5.5. The clamp includes 1, so
    // the result can equal high.
    const double r = random_ ? std::clamp(random_(), 0.0, 1.0) : 0.5;
    return low + (high - low) * r;
}

bool DucklingSquad::settledClip(const std::string& clip) {
    static constexpr std::array<std::string_view, 7> kSettled{
        "sleep", "sit", "sit_down", "exhausted", "watch_typing", "look_up", "preen"};
    return std::find(kSettled.begin(), kSettled.end(), clip) != kSettled.end();
}

// The second duckling keeps 3 pt more while walking only; settled, the gaps grow evenly.
double DucklingSquad::gap(int i, bool settled) {
    if (settled) return 13 + 10.0 * i;
    // Walking gaps are 20, 36 and 46 for the first three; settled ones are 13, 23 and 33.
    return 20 + 13.0 * i + (i == 1 ? 3 : 0);
}

void DucklingSquad::update(double dt, const Mother& mother) {
    clock_ += dt;
    // The flags are reset once per passage, so a second passage of the same kind needs a new
    // gateID.
    if (mother.gateID != gateSeen_) {
        gateSeen_ = mother.gateID;
        if (mother.gate.kind == Gate::Kind::intake) {
            std::fill(inside_.begin(), inside_.end(), false);
        } else if (mother.gate.kind == Gate::Kind::outlet) {
            std::fill(released_.begin(), released_.end(), false);
            // The old trail is dropped for one entry at the door; otherwise the ducklings would
            // head for where she walked before going in.
            trail_.assign(1, {.t = clock_, .x = mother.gate.x, .right = mother.facingRight});
        }
    }
    trail_.push_back({.t = clock_, .x = mother.x, .right = mother.facingRight});
    while (!trail_.empty() && clock_ - trail_.front().t > kTrailSeconds) trail_.pop_front();
    const Tick tick{.dt = dt,
                    .mother = mother,
                    .k = mother.s / kTunedScale,
                    .settled = settledClip(mother.clip)};
    for (std::size_t i = 0; i < bodies_.size(); ++i) step(i, tick);
}

// The door and the mother's visibility; true when the duckling is done for this tick.
bool DucklingSquad::stepGate(std::size_t i, const Tick& tick) {
    PetBody& b = *bodies_[i];
    const Mother& m = tick.mother;
    const double dt = tick.dt;
    if (m.gate.kind == Gate::Kind::intake) {
        const double gx = m.gate.x;
        // She is gone and her door is closing: a late duckling counts as inside wherever it
        // stands, and fades there.
        if (!inside_[i] && m.hidden && m.doorShown > 0.01 && m.doorOpenTo == 0) inside_[i] = true;
        if (!inside_[i]) {
            const double d = gx - b.x();
            if (std::fabs(d) <= 1.5) {
                inside_[i] = true;
                b.advance(dt);
            } else {
                keepPlaying(b, "run");
                // The floor of 10 × k keeps it moving even when the body reports no speed.
                walkTowards(b, gx, 1.3 * std::max(b.speed(), 10 * tick.k), dt);
            }
            return true;
        }
        b.fade = std::max(0.0, b.fade - dt / kFadeOut);
        // The clamp above makes the fade reach exactly 0; only then is the duckling moved to the
        // door, so the jump is not seen.
        if (b.fade == 0) b.place(gx);
        b.advance(dt);
        return true;
    }
    if (m.gate.kind == Gate::Kind::outlet) {
        if (!released_[i]) {
            // This wait runs on the mother's clock, not on clock_. With a start of 10, the third
            // duckling stays invisible at the door until 10.8.
            if (m.now < m.gate.start + kReleaseEvery * static_cast<double>(i)) {
                b.fade = 0;
                b.place(m.gate.x);
                b.setFacing(m.facingRight);
                b.advance(dt);
                return true;
            }
            released_[i] = true;
        }
        b.fade = std::min(1.0, b.fade + dt / kFadeIn);
        return false;
    }
    // Hidden without a passage: they stay invisible at her place and so reappear beside her.
    if (m.hidden) {
        b.fade = 0;
        b.place(m.x);
        b.advance(dt);
        return true;
    }
    if (b.fade < 1) b.fade = std::min(1.0, b.fade + dt / kFadeIn);
    return false;
}

// A clip on request; its cue fires once the frame reaches it. True while performing.
bool DucklingSquad::stepPerforming(std::size_t i, double dt) {
    PetBody& b = *bodies_[i];
    const int index = static_cast<int>(i);
    if (busyUntil_[i] > clock_) {
        b.advance(dt);
        auto cue = cues_.find(index);
        if (cue != cues_.end()) {
            // Without a clip record there are no frames to wait for, so only a cue at frame 0 or
            // below is due.
            const bool due = b.info() == nullptr ? cue->second.frame < 1
                                                 : b.frame() >= cue->second.frame;
            if (due) {
                // The action is moved out and its entry erased before it runs: it may call
                // perform(), which changes cues_, and it must not fire twice.
                auto action = std::move(cue->second.action);
                cues_.erase(cue);
                if (action) action();
            }
        }
        return true;
    }
    // The time is up: a cue whose frame was not reached is dropped without running.
    cues_.erase(index);
    if (tumbling_ == index) tumbling_.reset();
    return false;
}

double DucklingSquad::target(std::size_t i, const Tick& tick, bool& following,
                             double& look) const {
    const Mother& m = tick.mother;
    const int index = static_cast<int>(i);
    const double lag = 0.45 + 0.42 * static_cast<double>(i);
    TrailEntry entry{.t = clock_, .x = m.x, .right = m.facingRight};
    if (!trail_.empty()) {
        // Entries are in time order, so the first one young enough is her place about lag seconds
        // ago: 0.45, 0.87 and 1.29 s for the first three. Just after an outlet this is the door
        // entry.
        auto recent = std::find_if(trail_.begin(), trail_.end(),
                                   [&](const TrailEntry& e) { return e.t >= clock_ - lag; });
        entry = recent != trail_.end() ? *recent : trail_.back();
    }
    // Behind her depends on how she faced then. With the entry at 500 facing right, the second
    // duckling walks towards 464 at k = 1.
    const double side = entry.right ? -1 : 1;
    following = true;
    look = m.x;
    double x = entry.x + side * gap(index, tick.settled) * tick.k;
    // A steered duckling gets its own target and look point, but is still kept in the mother's
    // stretch.
    if (steer) {
        if (auto led = steer(index)) {
            following = false;
            look = led->look;
            x = led->x;
        }
    }
    return keepInStretch(i, x, m);
}

double DucklingSquad::keepInStretch(std::size_t i, double x, const Mother& m) const {
    if (m.zones.empty()) return x;
    const BarGeometry::Range* zone = nullptr;
    for (const auto& z : m.zones)
        if (z.lower - 2 <= m.x && m.x <= z.upper + 2) {
            zone = &z;
            break;
        }
    // She stands in no stretch, so the one whose middle is nearest to her serves. The list is not
    // empty here, which makes the dereference valid.
    if (zone == nullptr) {
        auto distance = [&](const BarGeometry::Range& z) {
            return std::fabs((z.lower + z.upper) / 2 - m.x);
        };
        zone = &*std::min_element(m.zones.begin(), m.zones.end(),
                                  [&](const auto& a, const auto& b) {
                                      return distance(a) < distance(b);
                                  });
    }
    const double margin = bodies_[i]->halfWidth() + 3;
    // In a stretch from 100 to 200 a half width of 12 allows 115 to 185. One too narrow for the
    // margins leaves x alone, as std::clamp needs ordered bounds.
    if (zone->upper - margin > zone->lower + margin)
        return std::clamp(x, zone->lower + margin, zone->upper - margin);
    return x;
}

void DucklingSquad::step(std::size_t i, const Tick& tick) {
    PetBody& b = *bodies_[i];
    const Mother& m = tick.mother;
    // The door comes first, so a running clip's cue is not looked at while the door holds the
    // duckling.
    if (stepGate(i, tick) || stepPerforming(i, tick.dt)) return;
    bool following = true;
    double look = m.x;
    const double x = target(i, tick, following, look);
    if (m.draggedOrFalling) {
        keepPlaying(b, "idle");
        b.setFacing(m.x > b.x());
        b.advance(tick.dt);
        return;
    }
    const double d = x - b.x();
    if (std::fabs(d) > 2.5) {
        // At k = 1 a follower 30 away walks and one 50 away runs; a steered one runs from beyond
        // 9.
        const bool running = std::fabs(d) > (following ? 46 : 9) * tick.k;
        keepPlaying(b, running ? "run" : "walk");
        walkTowards(b, x, (running ? 1.25 : 1.05) * std::max(b.speed(), 10 * tick.k), tick.dt);
        return;
    }
    arrive(i, tick, look);
}

// At the target: copy her sleep and dance, else stand looking and now and then fidget.
void DucklingSquad::arrive(std::size_t i, const Tick& tick, double look) {
    PetBody& b = *bodies_[i];
    const std::string& hers = tick.mother.clip;
    std::string wanted = "idle";
    if (hers == "sleep") {
        wanted = "sleep";
    } else if (hers.starts_with("dance") && atlas_->has("dance")) {
        wanted = "dance";
    }
    // A one-shot clip plays to its end before the change; a looping one is replaced at once.
    if (b.clip() != wanted &&
        (b.info() == nullptr || b.info()->loop || b.finished()))
        b.play(wanted);
    if (wanted != "idle") {
        b.advance(tick.dt);
        return;
    }
    b.setFacing(look > b.x());
    b.advance(tick.dt);
    // The due time also passes while walking or sleeping, so an overdue fidget starts on arrival.
    // Setting busyUntil_ lets it finish before the next walk.
    if (clock_ > nextFidget_[i]) {
        nextFidget_[i] = clock_ + uniform(4, 10);
        b.play(uniform(0, 1) < 0.5 ? "peck" : "hop");
        busyUntil_[i] = clock_ + b.duration();
    }
}

void DucklingSquad::hopAll() {
    auto self = shared_from_this();
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        if (bodies_[i]->clip() == "tumble") continue;
        // The delay goes by index, so a skipped duckling leaves its pause in the row. The captured
        // self keeps the squad alive until the last hop has started.
        base::DispatchQueue::main().asyncAfter(kHopEvery * static_cast<double>(i), [self, i] {
            PetBody& b = *self->bodies_[i];
            if (b.play("hop")) self->busyUntil_[i] = self->clock_ + b.duration() + kHopEvery;
        });
    }
}

void DucklingSquad::tumbleOne() {
    if (bodies_.empty()) return;
    const auto count = static_cast<double>(bodies_.size());
    // The upper limit matters when uniform() returns 1: with three ducklings, floor(3) would lie
    // past the last index 2.
    const auto i = static_cast<std::size_t>(std::min(std::floor(uniform(0, 1) * count), count - 1));
    if (!atlas_->has("tumble")) return;
    tumbling_ = static_cast<int>(i);
    bodies_[i]->play("tumble");
    busyUntil_[i] = clock_ + bodies_[i]->duration();
}

void DucklingSquad::perform(int i, const std::string& clip, std::optional<Cue> cue) {
    if (i < 0 || static_cast<std::size_t>(i) >= bodies_.size()) return;
    const auto at = static_cast<std::size_t>(i);
    PetBody& b = *bodies_[at];
    // A tumble under way gives way only to another tumble; a looping one counts as under way for
    // as long as it is the clip.
    const bool tumblingNow =
        b.clip() == "tumble" && b.info() != nullptr && (b.info()->loop || !b.finished());
    if (tumblingNow && clip != "tumble") return;
    if (!b.play(clip)) return;
    busyUntil_[at] = clock_ + b.duration();
    if (cue) {
        cues_[i] = std::move(*cue);
    } else {
        // Otherwise a cue left from the previous clip would fire on a frame of this one.
        cues_.erase(i);
    }
}

bool DucklingSquad::letterHop(int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= bodies_.size()) return false;
    const auto at = static_cast<std::size_t>(i);
    if (clock_ < busyUntil_[at] || !atlas_->has("hop")) return false;
    PetBody& b = *bodies_[at];
    if (!b.play("hop")) return false;
    busyUntil_[at] = clock_ + b.duration();
    return true;
}

bool DucklingSquad::busy(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= bodies_.size()) return false;
    return busyUntil_[static_cast<std::size_t>(i)] > clock_;
}

std::optional<int> DucklingSquad::nearest(double x) const {
    std::optional<int> best;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        const auto gap = [&](std::size_t k) { return std::fabs(bodies_[k]->x() - x); };
        if (!best || gap(i) < gap(static_cast<std::size_t>(*best))) best = static_cast<int>(i);
    }
    return best;
}

}  // namespace tessaline
