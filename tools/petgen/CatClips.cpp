// The cat's everyday clips: standing, walking, sitting, lying and sleeping, the transitions
// between them and the reactions every pet has.
#include "tools/petgen/CatClips.h"

#include "tools/petgen/CatRig.h"
#include "tools/petgen/Motion.h"

namespace petgen::cat {

namespace {

// The last three tail segments swing with growing amplitude and a lag of 0.15 phase each, so the
// flick travels towards the tip. An amount of 8 gives swings of 8, 11.2 and 14.4.
void tailFlick(Pose& p, double phase, double amount) {
    addBend(p["tail"], {0, 0, amount * wave(phase), amount * 1.4 * wave(phase - 0.15),
                        amount * 1.8 * wave(phase - 0.3)});
}

Pose idle(const FrameTime& f) {
    Pose p = stand();
    breathe(p, f.phase);
    tailFlick(p, f.phase, 8);
    p["head"].angle = 2 * wave(f.phase);
    // The ear twitch and the blink each last a single frame and fall on different frames (3 and 5
    // of 8), so they read as separate small events.
    p["ear_near"].angle = f.i == 3 ? -12 : 0;
    if (f.i == 5) p.face.eyes = Eyes::Closed;
    return p;
}

Pose walk(const FrameTime& f) {
    Pose p = stand();
    gait(p, f.phase, {.swing = 25, .lift = 34, .bob = 0.9, .tailSway = 5}, {});
    return p;
}

Pose run(const FrameTime& f) {
    Pose p = stand();
    gait(p, f.phase, {.swing = 40, .lift = 55, .bob = 3, .tailSway = 4, .gallop = true}, {});
    p.sx *= 1 + 0.06 * wave(f.phase + 0.25);
    // Assigned after gait(), so this streaming curve replaces whatever the gait put on the tail.
    // The head below uses -= instead and keeps the gait's own nod.
    p["tail"].bend = {28, 4, 2, 0, -4};
    p["ear_near"].angle = -25;
    p["ear_far"].angle = -20;
    p["head"].angle -= 6;
    return p;
}

Pose sitting(const FrameTime& f) {
    Pose p = sit();
    breathe(p, f.phase, 0.012);
    tailFlick(p, f.phase, 10);
    if (f.i == 6) p.face.eyes = Eyes::Closed;
    return p;
}

Pose sleep(const FrameTime& f) {
    Pose p = loaf();
    // Replaces the 1.04 set by loaf() instead of multiplying it, so the sleeping body is drawn
    // shorter than the waking loaf.
    p.sx = 0.96;
    p.angle = -4;
    breathe(p, f.phase, 0.03);
    p["head"].angle = -28;
    p["head"].dy = -5.5;
    p["head"].dx = -1;
    p["ear_near"].angle = -10;
    p["tail"].bend = {60, 40, 40, 30, 22};
    p.face.eyes = Eyes::Closed;
    p.face.mouth = Mouth::Smile;
    p.fx = zees(f.phase, {31, 23});
    return p;
}

Pose exhausted(const FrameTime& f) {
    Pose p = loaf();
    p.y -= 1;
    // The absolute value lets the body swell above its rest height but not sink below it, and
    // doubling the phase quickens the panting.
    p.sy *= 1 + 0.05 * std::fabs(wave(f.phase * 2));
    p["head"].angle = -16;
    p["head"].dy = -4.5;
    p["ear_near"].angle = -30;
    p["ear_far"].angle = -26;
    // Puts the tail back at -6, the depth its part has in the rig, because loaf() brings it
    // forward to 4.
    p["tail"].z = -6;
    p["tail"].bend = {28, 2, 0, -2, 0};
    p.face.eyes = Eyes::Half;
    p.face.mouth = Mouth::Open;
    p.face.tongue = true;
    p.fx = {{.kind = FxKind::Sweat, .at = {22, 34 - 2 * f.phase}, .size = 3.2}};
    return p;
}

Pose pant(const FrameTime& f) {
    Pose p = sit();
    p.sy *= 1 + 0.035 * std::fabs(wave(f.phase * 2));
    p["head"].angle -= 2 * wave(f.phase * 2);
    p.face.eyes = Eyes::Half;
    p.face.mouth = Mouth::Open;
    p.face.tongue = true;
    p.fx = {{.kind = FxKind::Sweat, .at = {14, 52 - 3 * f.phase}, .size = 3.2}};
    return p;
}

Pose lookUp(const FrameTime& f) {
    Pose p = sit();
    p["head"].angle += 26 + 3 * wave(f.phase);
    p["ear_near"].angle = 6;
    p.face.look = {0.3, 0.9};
    tailFlick(p, f.phase, 12);
    return p;
}

Pose watchTyping(const FrameTime& f) {
    Pose p = loaf();
    // One value drives both head and gaze, so the eyes lead the way the head turns: t = 1 gives a
    // head angle of 9 and a look of 0.8, t = -1 gives -1 and -0.8.
    const double t = wave(f.phase);
    p["head"].angle = 4 + 5 * t;
    p["head"].dy = 0.5;
    p.face.look = {0.8 * t, -0.4};
    p.face.eyes = f.i == 4 ? Eyes::Half : Eyes::Open;
    // True on frames 1 and 5 of the eight, so the ear twitches twice per loop.
    p["ear_near"].angle = f.i % 4 == 1 ? -10 : 0;
    tailFlick(p, f.phase, 10);
    return p;
}

Pose loafing(const FrameTime& f) {
    Pose p = loaf();
    breathe(p, f.phase, 0.02);
    tailFlick(p, f.phase, 8);
    p.face.eyes = f.i == 5 ? Eyes::Closed : Eyes::Half;
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose shake(const FrameTime& f) {
    Pose p = stand();
    const double fade = 1 - f.progress;
    // The sign flips on each frame while the size shrinks with progress. An even frame at progress
    // 0.5 has s = 0.5, so the body tilts 3.5 and the head -7; at progress 1 all these angles are
    // 0.
    const double s = (f.i % 2 == 0 ? 1 : -1) * fade;
    p.angle = 7 * s;
    p["head"].angle = -14 * s;
    p["ear_near"].angle = 20 * s;
    p["ear_far"].angle = -20 * s;
    p["tail"].bend = {20 * s, -20 * s, 20 * s, -10 * s, 0};
    p.face.eyes = f.i < 6 ? Eyes::Squint : Eyes::Open;
    if (f.i < 6)
        p.fx = {{.kind = FxKind::Lines, .at = {-24, 24}, .size = 5, .alpha = 0.8},
                {.kind = FxKind::Lines, .at = {38, 30}, .size = 5, .angle = 180, .alpha = 0.8}};
    return p;
}

Pose startle(const FrameTime& f) {
    Pose p = stand();
    const double up = bump(f.progress, 0.05, 0.75);
    // A rising ramp times a falling one: the arch builds over the first 0.15 of the clip, holds,
    // and fades from 0.7 on. Scale, tail, legs, ears and face all follow it, so they relax
    // together.
    const double arch = ramp(f.progress, 0, 0.15) * (1 - ramp(f.progress, 0.7, 1));
    p.y = 9 * up;
    p.sy = 1 + 0.14 * arch;
    p.sx = 1 - 0.08 * arch;
    p["tail"].sx = p["tail"].sy = 1 + 0.12 * arch;
    p["tail"].bend = {-50 * arch - 10, 14, 10, 8, 10};
    for (const char* leg : {"leg_bn", "leg_bf", "leg_fn", "leg_ff"}) p[leg].sy = 1 + 0.15 * arch;
    p["ear_near"].angle = -22 * arch;
    p["ear_far"].angle = -22 * arch;
    p.face.eyes = arch > 0.3 ? Eyes::Wide : Eyes::Open;
    p.face.mouth = arch > 0.3 ? Mouth::Open : Mouth::Closed;
    return p;
}

// Frame 0 of this pose also fixes the grab point in scruffGrab(), so a change here moves the place
// where the cat is held.
Pose scruff(const FrameTime& f) {
    Pose p = stand();
    const double sway = wave(f.phase);
    p.angle = 64 + 3 * sway;
    p.y = 8;
    p.x = 2;
    // The sway terms cancel against the body's: 64 + 3s - 52 - 3s = 12, so the head keeps its tilt
    // while the body swings below it.
    p["head"].angle = -52 - 3 * sway;
    for (const char* leg : {"leg_bn", "leg_bf", "leg_fn", "leg_ff"}) {
        // The fifth letter of the part name tells hind legs (b) from front legs (f); the hind pair
        // dangles a quarter phase apart from the front pair.
        p[leg].angle = -58 + 6 * wave(f.phase + (leg[4] == 'b' ? 0.25 : 0));
        p[leg].bend = {0, 10};
    }
    p["haunch"].dy = -1;
    p["tail"].bend = {-82, 6 * sway, 8, 4, 2};
    p["ear_near"].angle = -18;
    p["ear_far"].angle = -18;
    p.face.mouth = Mouth::Smile;
    return p;
}

}  // namespace

gfx::Point scruffGrab(const Atlas& atlas) {
    return framePoint(atlas, scruff({.i = 0, .n = 4}), "head", {-2, 14});
}

std::vector<Clip> everydayClips() {
    // Walking and running are built ahead of the list because their speed is set separately after
    // looping() returns.
    Clip walking = looping("walk", 8, 10, walk);
    walking.speed = 18;
    Clip running = looping("run", 6, 14, run);
    running.speed = 50;
    return {
        looping("idle", 8, 6, idle),
        walking,
        running,
        turnClip(stand),
        once("sit_down", 6, 12,
             [](const FrameTime& f) { return mix(stand(), sit(), ease(f.progress)); }),
        looping("sit", 8, 5, sitting),
        once("lie_down", 8, 10,
             [](const FrameTime& f) {
                 // Lying down passes through a partial crouch so that the legs fold on the way.
                 // Both stages equal half at progress 0.4, which avoids a jump; progress 0.7 is
                 // the midpoint of the second stage.
                 const Pose half = mix(stand(), crouch(), 0.6);
                 return f.progress < 0.4 ? mix(stand(), half, ease(f.progress / 0.4))
                                         : mix(half, loaf(), ease((f.progress - 0.4) / 0.6));
             }),
        looping("loaf", 8, 4, loafing),
        looping("sleep", 8, 3, sleep),
        looping("exhausted", 8, 6, exhausted),
        looping("pant", 6, 10, pant),
        looping("look_up", 6, 6, lookUp),
        looping("watch_typing", 8, 6, watchTyping),
        landClip(stand, 16),
        once("shake", 8, 14, shake),
        once("startle", 8, 14, startle),
        looping("scruff", 4, 6, scruff),
    };
}

}  // namespace petgen::cat
