// The step queue: planning postures as steps are added, interruption, frame cues and starting
// a step.
#include <cmath>

#include "main/pet/PetBrain.h"

namespace tessaline {

namespace {

// Clips that any posture may play.
bool anyPosture(const std::string& clip) {
    return clip == "sit_down" || clip == "lie_down" || clip == "turn" || clip == "land" ||
           clip == "scruff" || clip.starts_with("car_");
}

}  // namespace

// The posture a clip has to start from; an empty result means add() queues no posture change
// before it. The lift clips are tested first, so they win over the sit and lie sets. The up clip
// starts standing and the down clip starts in the air. A clip found in no set needs standing.
std::optional<PetPosture> PetBrain::requiredPosture(const std::string& clip) const {
    if (airLift_) {
        if (airLift_->clips.contains(clip) || clip == airLift_->down) return PetPosture::air;
        if (clip == airLift_->up) return PetPosture::stand;
    }
    if (anyPosture(clip)) return std::nullopt;
    if (sp.sit.contains(clip)) return PetPosture::sit;
    if (!sp.lie.contains(clip)) return PetPosture::stand;
    // Where lying down is done with "sit_down", advancePlay() ends that clip in the sit posture,
    // so the plan must say sit as well.
    return sp.lieDown == "sit_down" ? PetPosture::sit : PetPosture::lie;
}

// Every change between two postures other than standing passes through standing.
void PetBrain::go(PetPosture target) {
    // Works from `planned`, the posture at the end of the queue, not from `posture`, which changes
    // only as clips finish. From sit to lie it queues "sit_down" reversed, plans stand, loops,
    // then queues the lie-down clip and plans lie.
    while (target != planned) {
        switch (planned) {
            case PetPosture::sit:
                queue.push_back(PetStep::play("sit_down", true));
                planned = PetPosture::stand;
                break;
            case PetPosture::lie:
                queue.push_back(PetStep::play(sp.lieDown, true));
                planned = PetPosture::stand;
                break;
            case PetPosture::air: {
                const bool ownDown = airLift_ && body->atlas->has(airLift_->down);
                queue.push_back(PetStep::play(ownDown ? airLift_->down : "land"));
                planned = PetPosture::stand;
                break;
            }
            case PetPosture::stand:
                if (target == PetPosture::sit) {
                    queue.push_back(PetStep::play("sit_down"));
                } else if (target == PetPosture::lie) {
                    queue.push_back(PetStep::play(sp.lieDown));
                } else if (airLift_ && body->atlas->has(airLift_->up)) {
                    queue.push_back(PetStep::play(airLift_->up));
                } else {
                    // `planned` stays stand here, so looping on would never end; add() still
                    // queues its step after this.
                    return;  // a kind that cannot take off stays standing
                }
                planned = target;
                return;
        }
    }
}

void PetBrain::add(PetStep step) {
    if (const auto clip = step.clip()) {
        if (const auto needed = requiredPosture(*clip)) go(*needed);
    } else if (const auto* walk = step.as<PetStep::Walk>()) {
        go(airLift_ && airLift_->clips.contains(walk->clip) ? PetPosture::air : PetPosture::stand);
    } else if (step.as<PetStep::Slide>() || step.as<PetStep::Face>() ||
               step.as<PetStep::Chase>()) {
        go(PetPosture::stand);
    }
    // The clip name is copied before the move below, because `play` points into `step`.
    const auto* play = step.as<PetStep::Play>();
    const std::optional<std::string> played = play ? std::optional(play->clip) : std::nullopt;
    queue.push_back(std::move(step));
    // The up clip is planned from standing but leaves the pet in the air, so the plan moves on
    // only once the step is queued.
    if (airLift_ && played) {
        if (*played == airLift_->up) planned = PetPosture::air;
        if (*played == airLift_->down || *played == "land") planned = PetPosture::stand;
    }
}

void PetBrain::setCurrent(std::optional<PetStep> step) {
    cur = std::move(step);
    // The serial grows on every change, clearing included. advanceCurrent() compares it to learn
    // that a cue's closure replaced the step it was advancing.
    ++curSerial_;
}

void PetBrain::clearChain() {
    queue.clear();
    setCurrent(std::nullopt);
    pending = nullptr;
}

void PetBrain::interrupt(std::function<void()> then) {
    if (mode == Mode::drag || mode == Mode::fall || mode == Mode::car || inDoor) return;
    endToyPlay();
    if (letters.game) lettersStop("прервали");
    letters.tiptoeRate = 1.0;
    if (cur) {
        const auto* play = cur->as<PetStep::Play>();
        // A posture change or turn is left to finish, since `posture` is written only when the
        // clip ends. runPending() then clears the queue and runs the reaction; a second
        // interruption before that replaces the first.
        if ((play && isTransition(play->clip)) || cur->as<PetStep::Face>()) {
            pending = std::move(then);
            return;
        }
    }
    queue.clear();
    setCurrent(std::nullopt);
    // The dropped queue may have held posture changes. If a standing pet had "sit_down" queued,
    // `planned` would still say sit, and the next sitting clip would start without sitting down.
    planned = posture;
    mode = Mode::busy;
    if (then) then();
}

void PetBrain::cue(std::string clip, int frame, std::function<void()> action) {
    cues.push_back(Cue{.clip = std::move(clip), .frame = frame, .action = std::move(action)});
}

void PetBrain::endToyPlay() {
    cues.clear();
    chaseUntil.reset();
    // The end time is stamped only if a game was running; otherwise each interruption would
    // restart the pause that toyAllowed() measures.
    if (toyPlay) {
        toyPlay.reset();
        lastToyEnd = now();
    }
}

// ---- starting a step ----

void PetBrain::begin(PetStep step) {
    curT = 0;
    // The step becomes current first; a branch that clears it again marks it as finished at once,
    // and beginQueued() goes on to the next in the same frame.
    setCurrent(step);
    if (const auto* play = step.as<PetStep::Play>()) {
        if (!body->play(play->clip, play->reverse)) setCurrent(std::nullopt);
    } else if (const auto* loop = step.as<PetStep::Loop>()) {
        // A loop already running forward from the same clip carries on instead of jumping back to
        // its first frame.
        const PetClipInfo* info = body->info();
        const bool already = body->clip() == loop->clip && !body->reversed() && info != nullptr &&
                             info->loop && body->atlas->info(loop->clip) == info;
        if (!already && !body->play(loop->clip)) setCurrent(std::nullopt);
    } else if (const auto* walk = step.as<PetStep::Walk>()) {
        beginWalk(*walk, step);  // a copy: `walk` points into `step`
    } else if (const auto* slide = step.as<PetStep::Slide>()) {
        if (std::fabs(body->x() - slide->x) < 0.5) {
            setCurrent(std::nullopt);
        } else if (body->clip() != slide->clip) {
            body->play(slide->clip);
        }
    } else if (const auto* face = step.as<PetStep::Face>()) {
        if (body->facingRight() == face->right) {
            setCurrent(std::nullopt);
        } else if (!body->play("turn")) {
            body->setFacing(face->right);
            setCurrent(std::nullopt);
        }
    } else if (const auto* flip = step.as<PetStep::Flip>()) {
        body->setFacing(flip->right);
        setCurrent(std::nullopt);
    } else if (const auto* emote = step.as<PetStep::Emote>()) {
        if (!hidden) emoteAtHead(emote->name);
        setCurrent(std::nullopt);
    } else if (const auto* act = step.as<PetStep::Act>()) {
        // The closure may interrupt and queue anew; it runs from a copy so clearing `cur`
        // cannot destroy it mid-call.
        const auto action = act->action;
        if (action) action();
        setCurrent(std::nullopt);
    } else if (const auto* fade = step.as<PetStep::Fade>()) {
        if (fade->clip && body->clip() != *fade->clip) body->play(*fade->clip);
        fadeTarget = fade->to;
        fadeDur = fade->seconds;
    } else if (const auto* chase = step.as<PetStep::Chase>()) {
        beginChase(*chase, step);  // a copy: `chase` points into `step`
    }
}

void PetBrain::beginWalk(const PetStep::Walk& walk, PetStep step) {
    const double x = body->x();
    if (std::fabs(x - walk.x) < 0.5) {
        setCurrent(std::nullopt);
        return;
    }
    const bool right = walk.x > x;
    if (body->facingRight() != right) {
        // The walk goes back to the front of the queue and the turn begins now. When the walk
        // begins again the pet faces its way, so it gets past this test.
        queue.push_front(std::move(step));
        setCurrent(std::nullopt);
        begin(PetStep::face(right));
        return;
    }
    if (body->clip() != walk.clip) body->play(walk.clip);
    if (walk.clip == "car_ride") {
        body->rate = 1.9;
    } else if (walk.clip == "tiptoe") {
        body->rate = letters.tiptoeRate;
    } else if (walk.clip == "tuck_walk") {
        body->rate = 2.6;
    } else {
        // advanceMove() multiplies the clip's speed by the rate, so a rate left from an earlier
        // walk would change the pace over the ground too.
        body->rate = 1;
    }
}

void PetBrain::beginChase(const PetStep::Chase& chase, PetStep step) {
    // Set only on the first start, because a turn requeues the chase and begins it again. A 5 s
    // chase begun at 100 still ends at 105 after a turn at 102.
    if (!chaseUntil) chaseUntil = now() + chase.seconds;
    const std::optional<double> target = chase.target ? chase.target() : std::nullopt;
    const double x = body->x();
    if (!target || std::fabs(*target - x) <= chase.near) {
        setCurrent(std::nullopt);
        // Without this the next chase would inherit the old deadline.
        chaseUntil.reset();
        return;
    }
    const double d = std::fabs(*target - x);
    const bool right = *target > x;
    if (d > 1 && body->facingRight() != right) {
        queue.push_front(std::move(step));
        setCurrent(std::nullopt);
        begin(PetStep::face(right));
        return;
    }
    // Only the run threshold picks the starting gait. advanceChase() later switches to a run above
    // it and to a walk below the walk threshold, and otherwise keeps the current clip.
    const std::string clip = d > chaseGaits().run * tk() ? "run" : "walk";
    if (body->clip() != clip) body->play(clip);
    body->rate = 1;
}

}  // namespace tessaline
