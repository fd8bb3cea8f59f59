// The ducks' clips (the mother) and the ducklings' (the same bird, smaller): a waddling walk,
// quacking, flapping, pecking, preening, settling on the ground and four dances.
#include <algorithm>

#include "tools/petgen/Atlas.h"
#include "tools/petgen/DuckRig.h"
#include "tools/petgen/Motion.h"

namespace petgen {

namespace {

using duck::sit;
using duck::stand;

// The legs swing in opposite directions, and the cosine, clipped at 0, lets just one knee fold at
// a time: with a lift of 40 at phase 0 the near knee bends -40 and the far one stays straight, and
// at phase 0.5 they trade places. The roll and the neck's sway run at double speed, twice in a
// stride. Most values are added to the pose, but the leg bends are overwritten, so set any other
// bend afterwards.
void waddle(Pose& p, double phase, double swing, double roll, double lift) {
    const double s = wave(phase);
    const double upNear = std::max(0.0, std::cos(kTau * phase));
    const double upFar = std::max(0.0, -std::cos(kTau * phase));
    p["leg_near"].angle += swing * s;
    p["leg_near"].bend = {0, -lift * upNear};
    p["leg_far"].angle -= swing * s;
    p["leg_far"].bend = {0, -lift * upFar};
    p.angle += roll * wave(phase * 2);
    p.y += 0.9 * std::fabs(s);
    p["tail"].angle += 12 * s;
    p["neck"].dx += 0.8 * wave(phase * 2);
}

// The angle is assigned, so the last call in a pose wins. An amount of 1 opens the beak by 28
// degrees and 0 shuts it.
void openBeak(Pose& p, double amount) { p["beak_low"].angle = -28 * amount; }

Pose idle(const FrameTime& f) {
    Pose p = stand();
    breathe(p, f.phase, 0.015);
    // In the eight-frame loop the tail flicks on frames 1 and 5, and the blink below falls on the
    // second flick.
    p["tail"].angle = f.i % 4 == 1 ? 14 : 0;
    p["neck"].bend = {2 * wave(f.phase), 0};
    if (f.i == 5) p.face.eyes = Eyes::Closed;
    return p;
}

Pose walk(const FrameTime& f) {
    Pose p = stand();
    waddle(p, f.phase, 26, 4, 40);
    return p;
}

// A duckling's short legs swing wider to make a stride.
Pose toddle(const FrameTime& f) {
    Pose p = stand();
    waddle(p, f.phase, 40, 5, 50);
    return p;
}

// The forward lean is subtracted after waddle so that its roll is kept on top. The neck bend set
// here doesn't disturb the neck's sway, which waddle puts in dx. Both the duck and the duckling
// use this pose.
Pose run(const FrameTime& f) {
    Pose p = stand();
    waddle(p, f.phase, 38, 6, 60);
    p.angle -= 10;
    p["wing_near"].angle = -25 + 15 * wave(f.phase * 2);
    p["wing_far"].angle = -35 + 15 * wave(f.phase * 2);
    p["neck"].bend = {-18, 6};
    p.face.eyes = Eyes::Wide;
    return p;
}

Pose sitting(const FrameTime& f) {
    Pose p = sit();
    breathe(p, f.phase, 0.014);
    // The tail flick on frame 3 and the blink on frame 6 are kept apart, so the resting bird makes
    // one small move at a time.
    p["tail"].angle = f.i == 3 ? 14 : 0;
    if (f.i == 6) p.face.eyes = Eyes::Closed;
    return p;
}

// The neck folds back through both its bends and is shortened to 0.7, which tucks the head down
// onto the body. `baby` has to match the character of the atlas, since it also selects the sitting
// pose.
Pose sleep(const FrameTime& f, bool baby) {
    Pose p = sit(baby);
    breathe(p, f.phase, 0.03);
    p["neck"].bend = {40, 60};
    p["neck"].sy = 0.7;
    p["head"].angle = -40;
    p.face.eyes = Eyes::Closed;
    // The z's keep their size on the small bird.
    p.fx = zees(f.phase, {12, 26}, baby ? 1.5 : 1);
    return p;
}

Pose exhausted(const FrameTime& f) {
    Pose p = sit();
    // The same doubled wave drives the chest and the beak, so the beak opens widest as the body
    // swells. It stays between 0.6 and 1 open and never shuts, and the sweat drop slides down by 2
    // over the loop.
    p.sy *= 1 + 0.04 * std::fabs(wave(f.phase * 2));
    p["neck"].bend = {-50, -30};
    p["head"].angle = -10;
    openBeak(p, 0.6 + 0.4 * std::fabs(wave(f.phase * 2)));
    p["wing_near"].angle = 8;
    p.face.eyes = Eyes::Half;
    p.fx = {{.kind = FxKind::Sweat, .at = {24, 36 - 2 * f.phase}, .size = 3.2}};
    return p;
}

// The breathing works as in `exhausted`, but on a standing bird, so the sweat starts at y 52
// instead of 36.
Pose pant(const FrameTime& f) {
    Pose p = stand();
    p.sy *= 1 + 0.035 * std::fabs(wave(f.phase * 2));
    openBeak(p, 0.5 + 0.5 * std::fabs(wave(f.phase * 2)));
    p["neck"].bend = {-14, 0};
    p.face.eyes = Eyes::Half;
    p["wing_near"].angle = -10;
    p.fx = {{.kind = FxKind::Sweat, .at = {24, 52 - 3 * f.phase}, .size = 3.2}};
    return p;
}

Pose lookUp(const FrameTime& f) {
    Pose p = sit();
    p["neck"].bend = {6, 8};
    p["head"].angle = 30 + 3 * wave(f.phase);
    p.face.look = {0.2, 0.8};
    return p;
}

Pose watchTyping(const FrameTime& f) {
    Pose p = sit();
    // Head, neck and eyes all follow one value, so the gaze sweeps from side to side as a single
    // movement. The head stays between -10 and -2 degrees, always tipped downwards.
    const double t = wave(f.phase);
    p["head"].angle = 4 * t - 6;
    p["neck"].bend = {-8 + 4 * t, 0};
    p.face.look = {0.7 * t, -0.5};
    if (f.i == 5) p.face.eyes = Eyes::Half;
    return p;
}

Pose shake(const FrameTime& f) {
    Pose p = stand();
    // The sign flips on each frame and the size shrinks with progress, so the shake dies away. The
    // two neck bends are equal and opposite, which cancels their turn at the head. The lines and
    // the squint stop at frame 6, when little movement is left.
    const double s = (f.i % 2 == 0 ? 1 : -1) * (1 - f.progress);
    p.angle = 8 * s;
    p["neck"].bend = {-16 * s, 16 * s};
    p["tail"].angle = 25 * s;
    p["wing_near"].angle = -12 * std::fabs(s);
    p.face.eyes = f.i < 6 ? Eyes::Squint : Eyes::Open;
    if (f.i < 6)
        p.fx = {{.kind = FxKind::Lines, .at = {-24, 22}, .size = 5, .alpha = 0.8},
                {.kind = FxKind::Lines, .at = {28, 40}, .size = 5, .angle = 180, .alpha = 0.8}};
    return p;
}

// Each offset is scaled by `up`, so the bird is back in its standing pose whenever `up` is 0.
Pose startle(const FrameTime& f) {
    Pose p = stand();
    const double up = bump(f.progress, 0.05, 0.75);
    p.y = 10 * up;
    p["wing_near"].angle = -70 * up;
    p["wing_far"].angle = -80 * up;
    p["neck"].bend = {10 * up, 0};
    p["leg_near"].angle = 20 * up;
    p["leg_far"].angle = -15 * up;
    openBeak(p, up);
    p.face.eyes = up > 0.3 ? Eyes::Wide : Eyes::Open;
    return p;
}

Pose scruff(const FrameTime& f) {
    Pose p = stand();
    const double sway = wave(f.phase);
    // The body hangs tilted by about 55 degrees, and the legs are turned back by nearly as much so
    // that they dangle downwards. They sway in opposite directions. scruffGrab measures this same
    // pose, so a change here moves the grab point too.
    p.angle = 55 + 4 * sway;
    p.y = 8;
    p.x = 4;
    p["neck"].bend = {-50, -10};
    p["head"].angle = -10;
    p["leg_near"].angle = -55 + 8 * sway;
    p["leg_far"].angle = -50 - 8 * sway;
    p["wing_near"].angle = -20 + 10 * sway;
    p.face.eyes = Eyes::Open;
    return p;
}

Pose quack(const FrameTime& f) {
    Pose p = stand();
    // Two quacks: frame 1 at full strength fading to 0.6 on frame 2, then a short one on frame 4.
    // Frames 0, 3 and 5 are at rest, so the clip starts and ends with a closed beak.
    const double q = f.i == 1 || f.i == 4 ? 1 : f.i == 2 ? 0.6 : 0;
    openBeak(p, q);
    p["neck"].bend = {8 * q, 6 * q};
    p["head"].angle = 10 * q;
    p.y += 1.2 * q;
    p["tail"].angle = 16 * q;
    p.face.eyes = q > 0.5 ? Eyes::Happy : Eyes::Open;
    return p;
}

Pose flap(const FrameTime& f) {
    Pose p = stand();
    const double up = bump(f.progress, 0, 1);
    // Even frames beat fully and odd ones at a fifth. The 0.3 keeps the wings moving even at
    // ground level: the near wing reaches -28.5 there on a full beat and -95 at the top.
    const double beat = f.i % 2 == 0 ? 1 : 0.2;
    p.y = 6 * up;
    p["wing_near"].angle = -95 * beat * (0.3 + 0.7 * up);
    p["wing_far"].angle = -105 * beat * (0.3 + 0.7 * up);
    p["neck"].bend = {10 * up, 0};
    p["leg_near"].angle = 15 * up;
    p["leg_far"].angle = -10 * up;
    openBeak(p, f.i == 4 ? 0.8 : 0);
    p.face.eyes = up > 0.5 ? Eyes::Happy : Eyes::Open;
    return p;
}

// The beak reaches the ground at frame `at`.
Pose peck(const FrameTime& f, int at) {
    Pose p = stand();
    // The way down takes `at` frames and the way up the rest: 5 and 2 for the duck's eight frames,
    // 3 and 2 for the duckling's six. `at` must be at least 1, since frame 0 divides by it. The
    // casts keep the steps fractional.
    const double down = f.i <= at ? ease(static_cast<double>(f.i) / at)
                                  : 1 - ease(static_cast<double>(f.i - at) / (f.n - 1 - at));
    p.angle = -12 * down;
    p["neck"].bend = {-55 * down, -40 * down};
    p["head"].angle = -25 * down;
    p["tail"].angle = 20 * down;
    p.face.eyes = f.i == at ? Eyes::Closed : Eyes::Open;
    return p;
}

Pose preen(const FrameTime& f) {
    Pose p = stand();
    const double rub = wave(f.phase * 2);
    p["neck"].bend = {30, 45};
    p["head"].angle = 25 + 10 * rub;
    p["neck"].dy = -1;
    p["wing_near"].angle = -14 - 8 * std::fabs(rub);
    p["tail"].angle = 10 * rub;
    p.face.eyes = Eyes::Closed;
    return p;
}

Pose dance(const FrameTime& f) {
    Pose p = stand();
    const double beat = wave(f.phase);
    p.angle = 8 * beat;
    p.x = 2 * beat;
    p.y = 1.5 * std::fabs(wave(f.phase * 2));
    // Each wing rises from -40 to -70 on its own half of the beat, while the other holds still.
    p["wing_near"].angle = -40 - 30 * std::max(0.0, beat);
    p["wing_far"].angle = -40 - 30 * std::max(0.0, -beat);
    p["neck"].bend = {-10 * beat, 0};
    p.face.eyes = Eyes::Happy;
    return p;
}

Pose chicken(const FrameTime& f) {
    Pose p = stand();
    const bool a = f.i % 2 == 0;
    p["neck"].dx = a ? 3 : -2;
    p["head"].angle = a ? -8 : 6;
    p["wing_near"].angle = a ? -45 : -15;
    p["wing_far"].angle = a ? -15 : -45;
    // The neck, wings and beak change every frame, but the legs every second one: i / 2 is a
    // whole-number division, so frames 0 and 1 lift the near foot and frames 2 and 3 the far one.
    p["leg_near"].bend = {0, (f.i / 2) % 2 == 0 ? -50.0 : 0.0};
    p["leg_far"].bend = {0, (f.i / 2) % 2 == 1 ? -50.0 : 0.0};
    p.y = a ? 1.5 : 0;
    p["tail"].angle = a ? 20 : -10;
    openBeak(p, a ? 0.5 : 0);
    p.face.eyes = Eyes::Happy;
    return p;
}

Pose bob(const FrameTime& f) {
    Pose p = stand();
    const double down = std::fabs(wave(f.phase));
    // The body widens a little as it sinks, to 1.06 at a height of 0.9, so it seems squashed and
    // not shrunk.
    p.sy = 1 - 0.1 * down;
    p.sx = 1 + 0.06 * down;
    p["neck"].sy = 1 - 0.3 * down;
    p["head"].angle = -10 * down;
    p["wing_near"].angle = -20 * down;
    p.face.eyes = down > 0.5 ? Eyes::Happy : Eyes::Open;
    return p;
}

Pose twist(const FrameTime& f) {
    Pose p = stand();
    const double beat = wave(f.phase);
    // Narrowing the body to as little as 0.65 while the face turns to the front gives a flat
    // drawing the look of twisting round.
    p.sx = 1 - 0.35 * std::fabs(beat);
    p.face.front = 0.6 * std::fabs(beat);
    p.angle = 10 * beat;
    p["leg_near"].angle = 25 * beat;
    p["leg_far"].angle = 25 * beat;
    p["wing_near"].angle = -50;
    p["wing_far"].angle = -50;
    p.y = 1 + std::fabs(beat);
    p.face.eyes = Eyes::Happy;
    return p;
}

Pose hop(const FrameTime& f) {
    Pose p = stand();
    // One height for each of the clip's five frames, with the clamp guarding the index. The bird
    // is squashed on frames 0 and 4, for the crouch and the landing, and slightly stretched in
    // between.
    const double ys[] = {-1, 5, 9, 5, 0};
    const int i = std::clamp(f.i, 0, 4);
    p.y = ys[i];
    p.sy = i == 0 || i == 4 ? 0.85 : 1.06;
    p["wing_near"].angle = i >= 1 && i <= 3 ? -60 : 0;
    p["wing_far"].angle = i >= 1 && i <= 3 ? -70 : 0;
    p["leg_near"].bend = {0, i >= 1 && i <= 3 ? -30.0 : 0.0};
    p["leg_far"].bend = {0, i >= 1 && i <= 3 ? -30.0 : 0.0};
    p.face.eyes = i == 2 ? Eyes::Happy : Eyes::Open;
    return p;
}

Pose tumble(const FrameTime& f) {
    Pose p = stand();
    const double roll = ramp(f.progress, 0.1, 0.85);
    // A full roll of 1 is a whole turn, so the bird ends upright, but x stays at 10: it finishes
    // ahead of where it began. The sparkle waits for progress 0.85, where the roll's window
    // closes.
    p.angle = -360 * roll;
    p.x = 10 * roll;
    p.y = 8 * bump(f.progress, 0.1, 0.85);
    for (const char* leg : {"leg_near", "leg_far"}) p[leg].bend = {0, -40 * bump(f.progress, 0, 1)};
    p.face.eyes = f.progress > 0.85 ? Eyes::Open : Eyes::Squint;
    if (f.progress > 0.85) p.fx = {{.kind = FxKind::Sparkle, .at = {8, 34}, .size = 4}};
    return p;
}

// The grab point is read from the first frame of the scruff pose itself, with n matching the four
// frames of the clip, so it follows the tilted head.
gfx::Point scruffGrab(const Atlas& atlas) {
    return framePoint(atlas, scruff({.i = 0, .n = 4}), "head", {-4, 11});
}

}  // namespace

// The character must be in the atlas before scruffGrab is called, because the point is measured on
// it. Walk, run and scruff are built as named clips first, since each needs a field set before it
// is copied into the list.
Atlas duckAtlas() {
    Atlas atlas{.name = "duck", .character = duck::character(false)};
    Clip walking = looping("walk", 8, 10, walk);
    walking.speed = 14;
    Clip running = looping("run", 6, 14, run);
    running.speed = 40;
    Clip held = looping("scruff", 4, 6, scruff);
    held.grab = scruffGrab(atlas);
    atlas.clips = {
        looping("idle", 8, 5, idle),
        walking,
        running,
        turnClip(stand),
        once("sit_down", 6, 10,
             [](const FrameTime& f) { return mix(stand(), sit(), ease(f.progress)); }),
        looping("sit", 8, 4, sitting),
        looping("sleep", 8, 3, [](const FrameTime& f) { return sleep(f, false); }),
        looping("exhausted", 8, 5, exhausted),
        looping("pant", 6, 10, pant),
        looping("look_up", 6, 5, lookUp),
        looping("watch_typing", 8, 5, watchTyping),
        landClip(stand, 10),
        once("shake", 8, 14, shake),
        once("startle", 8, 14, startle),
        held,
        once("quack", 6, 10, quack),
        once("flap", 8, 12, flap),
        once("peck", 8, 12, [](const FrameTime& f) { return peck(f, 5); }),
        looping("preen", 8, 6, preen),
        looping("dance", 8, 8, dance),
        looping("dance_chicken", 8, 10, chicken),
        looping("dance_bob", 6, 8, bob),
        looping("dance_twist", 8, 10, twist),
    };
    return atlas;
}

// The poses are mostly the duck's own, applied to the small character on a 60 by 40 frame. The
// clip list is shorter, with hop and tumble found just here.
Atlas ducklingAtlas() {
    Atlas atlas{.name = "duckling",
                .width = 60,
                .height = 40,
                .anchor = {30, 38},
                .character = duck::character(true)};
    Clip walking = looping("walk", 8, 12, toddle);
    walking.speed = 16;
    Clip running = looping("run", 6, 14, run);
    running.speed = 38;
    // The frame counts are tied to the poses: hop has a table of five heights, and peck touches
    // down at 3 so that two frames remain for rising.
    atlas.clips = {
        looping("idle", 8, 5, idle),
        walking,
        running,
        once("hop", 5, 12, hop),
        once("peck", 6, 12, [](const FrameTime& f) { return peck(f, 3); }),
        once("tumble", 8, 12, tumble),
        looping("sleep", 8, 3, [](const FrameTime& f) { return sleep(f, true); }),
        looping("dance", 8, 8, dance),
    };
    return atlas;
}

}  // namespace petgen
