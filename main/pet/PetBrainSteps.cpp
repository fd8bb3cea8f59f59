// Running the steps frame by frame: beginning queued steps, advancing the current one, frame
// cues and the reaction held back during a posture change.
#include <algorithm>
#include <cmath>

#include "main/pet/PetBrain.h"

namespace tessaline {

namespace {

// At most this many steps begin in one frame, so a queue of instant steps cannot stall it.
constexpr int kBeginsPerFrame = 40;

double clipSpeed(const PetBody& body) {
    return body.info() == nullptr ? 0 : body.info()->speed.value_or(0);
}

}  // namespace

void PetBrain::runSteps(double dt) {
    int budget = beginQueued(kBeginsPerFrame);
    if (!cur) return;
    if (!advanceCurrent(dt)) return;
    runPending();
    beginQueued(budget);
}

int PetBrain::beginQueued(int budget) {
    while (!cur && !queue.empty() && budget > 0) {
        PetStep next = std::move(queue.front());
        queue.pop_front();
        --budget;
        begin(std::move(next));
    }
    return budget;
}

void PetBrain::runPending() {
    if (!pending) return;
    auto then = std::move(pending);
    pending = nullptr;
    queue.clear();
    planned = posture;
    mode = Mode::busy;
    then();
}

// True when the current step finished in this frame (and `cur` was cleared). Closures run
// here (frame cues) may replace the step; the step is then left to its replacement.
bool PetBrain::advanceCurrent(double dt) {
    const PetStep step = *cur;
    const auto serial = curSerial_;
    bool done = false;
    if (const auto* play = step.as<PetStep::Play>()) {
        done = advancePlay(*play, dt);
    } else if (const auto* loop = step.as<PetStep::Loop>()) {
        body->advance(dt);
        curT += dt;
        done = curT >= loop->seconds;
    } else if (const auto* wait = step.as<PetStep::Wait>()) {
        body->advance(dt);
        curT += dt;
        done = curT >= wait->seconds;
    } else if (const auto* walk = step.as<PetStep::Walk>()) {
        done = advanceMove(walk->x, dt, false);
    } else if (const auto* slide = step.as<PetStep::Slide>()) {
        done = advanceMove(slide->x, dt, true);
    } else if (const auto* face = step.as<PetStep::Face>()) {
        done = advanceFace(*face, dt);
    } else if (const auto* fade = step.as<PetStep::Fade>()) {
        body->advance(dt);
        curT += dt;
        done = curT >= fade->seconds;
        if (done) body->fade = fadeTarget = fade->to;
    } else if (const auto* chase = step.as<PetStep::Chase>()) {
        done = advanceChase(*chase, dt);
    } else {
        done = true;  // instant steps never stay current
    }
    if (serial != curSerial_ || !cur) return false;
    if (done) setCurrent(std::nullopt);
    return done;
}

// A clip that has played for its frames ÷ fps seconds has made one pass.
bool PetBrain::onePassDone() const {
    const PetClipInfo* info = body->info();
    return info == nullptr || body->t() >= body->duration();
}

bool PetBrain::advancePlay(const PetStep::Play& play, double dt) {
    body->advance(dt);
    testCues();
    const PetClipInfo* info = body->info();
    // A posture change or turn whose clip loops still ends after one pass, so a reaction
    // waiting for it is never held forever.
    const bool done = info == nullptr || ((!info->loop || isTransition(play.clip)) &&
                                          onePassDone());
    if (!done) return false;
    dropCuesOf(play.clip);
    if (play.clip == "sit_down") {
        posture = play.reverse ? PetPosture::stand : PetPosture::sit;
    } else if (play.clip == "lie_down") {
        posture = play.reverse ? PetPosture::stand : PetPosture::lie;
    } else if (play.clip == "land" || play.clip == "hover_down" || play.clip == "ufo_down") {
        posture = PetPosture::stand;
    } else if (play.clip == "hover_up" || play.clip == "ufo_up") {
        posture = play.reverse ? PetPosture::stand : PetPosture::air;
    }
    return true;
}

bool PetBrain::advanceMove(double target, double dt, bool absoluteSpeed) {
    const double speed = absoluteSpeed ? std::fabs(clipSpeed(*body)) : clipSpeed(*body);
    const double v = std::max(4.0, speed * body->s * body->rate);
    const double remaining = target - body->x();
    const double by = std::min(v * dt, std::fabs(remaining));
    body->advance(dt, std::copysign(by, remaining));
    return std::fabs(target - body->x()) < 0.5;
}

bool PetBrain::advanceFace(const PetStep::Face& face, double dt) {
    body->advance(dt);
    // Like a posture change, a turn ends after one pass even when its clip loops.
    if (!onePassDone()) return false;
    body->setFacing(face.right);
    body->play("idle");
    return true;
}

bool PetBrain::advanceChase(const PetStep::Chase& chase, double dt) {
    const std::optional<double> target = chase.target ? chase.target() : std::nullopt;
    const double x = body->x();
    const auto finish = [&] {
        chaseUntil.reset();
        body->play("idle");
        return true;
    };
    if (!target || now() >= chaseUntil.value_or(0) || std::fabs(*target - x) <= chase.near)
        return finish();
    const bool right = *target > x;
    if (body->facingRight() != right) {
        queue.push_front(*cur);
        setCurrent(std::nullopt);
        begin(PetStep::face(right));
        return false;
    }
    const double d = std::fabs(*target - x);
    const ChaseGaits gaits = chaseGaits();
    if (d > gaits.run * tk() && body->clip() != "run") body->play("run");
    if (d < gaits.walk * tk() && body->clip() != "walk") body->play("walk");
    const double v = std::max(4.0, clipSpeed(*body) * body->s * body->rate);
    body->advance(dt, std::copysign(std::min(v * dt, d), *target - x));
    return false;
}

void PetBrain::testCues() {
    const std::string& clip = body->clip();
    const PetClipInfo* info = body->info();
    const int index = body->frame();
    std::vector<std::function<void()>> due;
    for (auto& entry : cues) {
        if (entry.fired || entry.clip != clip) continue;
        if (info == nullptr ? entry.frame < 1 : index >= entry.frame) {
            entry.fired = true;
            due.push_back(entry.action);
        }
    }
    std::erase_if(cues, [](const Cue& entry) { return entry.fired; });
    for (auto& action : due)
        if (action) action();
}

void PetBrain::dropCuesOf(const std::string& clip) {
    std::erase_if(cues, [&](const Cue& entry) { return entry.clip == clip; });
}

}  // namespace tessaline
