/*
 * Turns short descriptions of a move into steps for a PetBrain's queue. Clips, targets and
 * durations are settled when a function is called, from the atlas, the pet's position and Reduce
 * Motion at that moment, and the steps then run later in the order they were added. Word tables
 * and the two fixed reactions pass through perform to one switch over the kinds of beat, while the
 * other sequences add their steps directly. Steps that call back into the brain hold it by
 * reference, so it has to outlive them.
 */
#include "main/pet/PetFlyer.h"

#include <algorithm>
#include <cmath>

#include "main/pet/PetBrain.h"
#include "main/sensing/DevSim.h"

namespace tessaline::flyer {

namespace {

// "a|b": pick(a, b); a lone name: itself when the atlas has it, else none.
std::optional<std::string> clipOf(const PetBrain& brain, std::string_view name) {
    // Only the first bar splits the name: "a|b" gives pick("a", "b"), and "a|b|c" would give
    // pick("a", "b|c"). A pair returns whatever pick chooses, with no atlas check here.
    const auto bar = name.find('|');
    if (bar != std::string_view::npos)
        return brain.pick(std::string(name.substr(0, bar)), std::string(name.substr(bar + 1)));
    std::string clip(name);
    if (!brain.body->atlas->has(clip)) return std::nullopt;
    return clip;
}

void beat(PetBrain& brain, const PetFlyer& flyer, const PetBeat& b) {
    switch (b.kind) {
        case PetBeat::Kind::play:
            // A lone clip the atlas lacks drops just this beat; the beats after it are still
            // queued. So wonder without look_up leaves only the question mark.
            if (const auto clip = clipOf(brain, b.name)) brain.playOnce(*clip);
            return;
        case PetBeat::Kind::loop:
            if (const auto clip = clipOf(brain, b.name)) brain.add(PetStep::loop(*clip, b.seconds));
            return;
        case PetBeat::Kind::cheer:
            cheer(brain, flyer);
            return;
        case PetBeat::Kind::emote:
            brain.add(PetStep::emote(std::string(b.name)));
            return;
        case PetBeat::Kind::snow:
            // The step captures the brain and nothing of the beat, whose storage may be gone by
            // then. The callback is tested when the step runs, so one attached after queuing still
            // counts.
            brain.add(PetStep::act([&brain] {
                if (brain.onEffect) brain.onEffect("snow");
            }));
            return;
        case PetBeat::Kind::hop:
            brain.add(PetStep::act([&brain] {
                if (brain.squadHop) brain.squadHop();
            }));
            return;
    }
}

}  // namespace

void cheer(PetBrain& brain, const PetFlyer& flyer) {
    brain.playOnce(brain.pick(flyer.cheer, "wave"));
}

void perform(PetBrain& brain, const PetFlyer& flyer, std::initializer_list<PetBeat> beats) {
    for (const PetBeat& b : beats) beat(brain, flyer, b);
}

void perform(PetBrain& brain, const PetFlyer& flyer, const std::vector<PetBeat>& beats) {
    for (const PetBeat& b : beats) beat(brain, flyer, b);
}

void word(PetBrain& brain, const PetFlyer& flyer, const std::vector<PetWordRow>& rows,
          const std::string& category) {
    for (const PetWordRow& row : rows) {
        // An empty list matches whatever comes, so rows below such a row are never reached. A
        // table without one queues nothing for a category it doesn't name.
        if (row.categories.empty() ||
            std::ranges::find(row.categories, category) != row.categories.end()) {
            perform(brain, flyer, row.beats);
            return;
        }
    }
}

void hoverHop(PetBrain& brain, const PetFlyer& flyer, double seconds) {
    const PetAtlas& atlas = *brain.body->atlas;
    // All three clips are needed before any is queued, so the pet never takes off without a
    // landing to follow.
    if (!atlas.has(flyer.up) || !atlas.has(flyer.hover) || !atlas.has(flyer.down)) {
        brain.add(PetStep::play("jump"));
        return;
    }
    brain.add(PetStep::play(flyer.up));
    brain.add(PetStep::loop(flyer.hover, seconds));
    brain.add(PetStep::emote("sparkle"));
    brain.add(PetStep::play(flyer.down));
    brain.add(PetStep::loop("idle", 0.6));
}

void hoverEvent(PetBrain& brain, const PetFlyer& flyer) {
    hoverHop(brain, flyer, Motion::reduced() ? 1.4 : brain.uniform(1.8, 3.2));
}

bool zoomies(PetBrain& brain, const PetFlyer& flyer) {
    const auto zone = brain.currentZone();
    const auto stretch = zone ? brain.usable(*zone) : std::nullopt;
    if (!stretch) return false;
    const double span = 150 * brain.tk();
    const double x = brain.body->x();
    // Midway counts as nearer the low end, whatever the rounding of the stretch's ends.
    const bool nearLow = std::fabs(x - stretch->lower) <= std::fabs(x - stretch->upper) + 1e-9;
    // With tk 1 and a stretch of 100 to 600, a pet at 200 goes out to 350 and back to 260; one at
    // 550 goes to 400 and back to 490.
    const double target =
        nearLow ? std::min(x + span, stretch->upper) : std::max(x - span, stretch->lower);
    const double back = x + 0.4 * (target - x);
    const PetAtlas& atlas = *brain.body->atlas;
    if (!Motion::reduced() && atlas.has(flyer.fly) && atlas.has(flyer.up) &&
        atlas.has(flyer.down)) {
        brain.add(PetStep::face(target > x));
        brain.add(PetStep::play(flyer.up));
        brain.add(PetStep::walk(target, flyer.fly));
        // The way back always runs against the way out, so the comparison turns the pet round: 260
        // > 350 is false after a dash to the right.
        brain.add(PetStep::flip(back > target));
        brain.add(PetStep::walk(back, flyer.fly));
        brain.add(PetStep::loop(flyer.hover, flyer.settle));
        brain.add(PetStep::play(flyer.down));
        cheer(brain, flyer);
    } else {
        brain.add(PetStep::walk(target, "run"));
        brain.add(PetStep::walk(back, "run"));
        brain.add(PetStep::play("shake"));
    }
    return true;
}

void approach(PetBrain& brain, double x, double near, double stop, double far) {
    const double from = brain.body->x();
    const double d = x - from;
    const double side = d > 0 ? 1 : -1;
    if (std::fabs(d) > near * brain.halfW()) {
        // With halfW 20, near 2 and stop 1.5, a pet at 100 and a cursor at 200 are 100 apart, more
        // than 40, so the target is 200 - 30 = 170 before clamping. The gait is chosen from the
        // clamped target.
        const double target = brain.clampToZones(x - side * stop * brain.halfW());
        brain.add(PetStep::walk(target, brain.gait(from, target, far)));
    } else {
        brain.add(PetStep::face(d > 0));
    }
}

void greet(PetBrain& brain, const PetFlyer& flyer, bool right) {
    brain.add(PetStep::face(right));
    cheer(brain, flyer);
    brain.add(PetStep::emote("heart"));
}

void wake(PetBrain& brain, const PetFlyer& flyer) {
    brain.add(PetStep::play("stretch_yawn"));
    brain.add(PetStep::play("shake"));
    cheer(brain, flyer);
    brain.add(PetStep::emote("sparkle"));
}

void lunch(PetBrain& brain, const PetFlyer& flyer, const std::string& badge,
           const std::string& clip, double seconds) {
    brain.add(PetStep::emote(badge));
    brain.add(PetStep::loop(brain.pick(clip, "sit"), seconds));
    cheer(brain, flyer);
    brain.add(PetStep::emote("heart"));
}

void cheerTwice(PetBrain& brain, const PetFlyer& flyer) {
    cheer(brain, flyer);
    brain.add(PetStep::emote("heart"));
    brain.add(PetStep::loop("idle", 0.4));
    cheer(brain, flyer);
}

void notchEntry(PetBrain& brain, const std::string& look, const std::string& fallback,
                double seconds, double inX) {
    brain.add(PetStep::loop(brain.pick(look, fallback), seconds));
    // Set by a step of its own, after the look about and before the walk, so the pet counts as
    // inside only once it starts to tuck in. The letters games refuse to start and stop while
    // inDoor is set.
    brain.add(PetStep::act([&brain] { brain.inDoor = true; }));
    brain.add(PetStep::walk(inX, brain.pick("tuck_walk", "walk")));
}

void notchExit(PetBrain& brain, const PetFlyer& flyer) {
    brain.add(PetStep::play("shake"));
    cheer(brain, flyer);
}

void startleDucks(PetBrain& brain, const PetFlyer& flyer) {
    perform(brain, flyer,
            {{.kind = PetBeat::Kind::play, .name = "startle"},
             {.kind = PetBeat::Kind::emote, .name = "bang"},
             {.kind = PetBeat::Kind::hop}});
}

void wonder(PetBrain& brain, const PetFlyer& flyer, double seconds) {
    perform(brain, flyer,
            {{.kind = PetBeat::Kind::loop, .name = "look_up", .seconds = seconds},
             {.kind = PetBeat::Kind::emote, .name = "question"}});
}

}  // namespace tessaline::flyer
