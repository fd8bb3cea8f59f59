// The capybara's clips: a calm, heavy-lidded walker that sits like a dog, lies flat, squeaks,
// yawns, sniffs, chews, nudges and dances.
#include "tools/petgen/CapyClips.h"

#include <algorithm>

#include "tools/petgen/CapyRig.h"
#include "tools/petgen/Motion.h"

namespace petgen::capy {

namespace {

// The clip has eight frames, so each test on the frame number is true once per loop: the ears
// flick one after the other on frames 2 and 3, and the blink on frame 5 lasts a single frame.
Pose idle(const FrameTime& f) {
    Pose p = stand();
    breathe(p, f.phase, 0.015);
    p["head"].angle = 1.5 * wave(f.phase);
    p["ear_near"].angle = f.i == 2 ? 20 : 0;
    p["ear_far"].angle = f.i == 3 ? 20 : 0;
    if (f.i == 5) p.face.eyes = Eyes::Closed;
    return p;
}

Pose walk(const FrameTime& f) {
    Pose p = stand();
    gait(p, f.phase, {.swing = 24, .lift = 30, .bob = 0.8, .tailSway = 0}, {});
    return p;
}

Pose run(const FrameTime& f) {
    Pose p = stand();
    gait(p, f.phase, {.swing = 36, .lift = 50, .bob = 2.5, .tailSway = 0, .gallop = true}, {});
    // stand() leaves the eyes half shut, so the run has to open them itself; the walk keeps the
    // sleepy look.
    p.face.eyes = Eyes::Open;
    p["ear_near"].angle = -20;
    p["ear_far"].angle = -20;
    return p;
}

Pose sitting(const FrameTime& f) {
    Pose p = sit();
    breathe(p, f.phase, 0.012);
    if (f.i == 6) p.face.eyes = Eyes::Closed;
    return p;
}

// Shared by the "loaf" and "sleep" clips. The sleeping branch assigns the head's angle and drop,
// so lie()'s 4 and -1.5 are replaced by -14 and -3.5, not added to. The single blink on frame 5 is
// tested only when awake, as a sleeper's eyes are shut throughout.
Pose lying(const FrameTime& f, bool asleep) {
    Pose p = lie();
    breathe(p, f.phase, asleep ? 0.03 : 0.02);
    if (asleep) {
        p["head"].angle = -14;
        p["head"].dy = -3.5;
        p.face.eyes = Eyes::Closed;
        p.face.mouth = Mouth::Smile;
        p.fx = zees(f.phase, {36, 22});
    } else if (f.i == 5) {
        p.face.eyes = Eyes::Closed;
    }
    return p;
}

Pose exhausted(const FrameTime& f) {
    Pose p = lie();
    // The absolute value keeps the factor at 1 or more, so the chest swells from its resting
    // height and never shrinks below it. Multiplying keeps whatever height scale the base pose
    // has.
    p.sy *= 1 + 0.04 * std::fabs(wave(f.phase * 2));
    p["head"].angle = -10;
    p["head"].dy = -3.5;
    p["ear_near"].angle = -30;
    p.face.mouth = Mouth::Open;
    p.face.tongue = true;
    p.fx = {{.kind = FxKind::Sweat, .at = {28, 36 - 2 * f.phase}, .size = 3.2}};
    return p;
}

Pose pant(const FrameTime& f) {
    Pose p = stand();
    p.sy *= 1 + 0.035 * std::fabs(wave(f.phase * 2));
    p["head"].angle = -4 - 2 * wave(f.phase * 2);
    p.face.mouth = Mouth::Open;
    p.face.tongue = true;
    p.fx = {{.kind = FxKind::Sweat, .at = {30, 52 - 3 * f.phase}, .size = 3.2}};
    return p;
}

Pose lookUp(const FrameTime& f) {
    Pose p = sit();
    // sit() leaves the head at -24, so adding 24 brings it to 0, and the sway plays around that.
    // Assigning 24 here would tip it much further back.
    p["head"].angle += 24 + 2 * wave(f.phase);
    p.face.eyes = Eyes::Open;
    p.face.look = {0.2, 0.6};
    p["ear_near"].angle = f.i % 3 == 0 ? 14 : 0;
    return p;
}

Pose watchTyping(const FrameTime& f) {
    Pose p = lie();
    // One value turns the head and moves the gaze, so the eyes follow the same side as the head
    // while they stay lowered at -0.3.
    const double t = wave(f.phase);
    p["head"].angle = 5 + 4 * t;
    p.face.eyes = Eyes::Open;
    p.face.look = {0.5 * t, -0.3};
    p["ear_near"].angle = f.i % 4 == 1 ? 16 : 0;
    return p;
}

Pose shake(const FrameTime& f) {
    Pose p = stand();
    // The swing changes side on each frame and shrinks as the clip advances. On an even frame at
    // progress 0.5, s is 0.5: the body tilts 3, the head goes the other way by 6 and the ears
    // spread by 15 in opposite directions.
    const double fade = 1 - f.progress;
    const double s = (f.i % 2 == 0 ? 1 : -1) * fade;
    p.angle = 6 * s;
    p["head"].angle = -12 * s;
    p["ear_near"].angle = 30 * s;
    p["ear_far"].angle = -30 * s;
    p.face.eyes = f.i < 6 ? Eyes::Squint : Eyes::Half;
    if (f.i < 6)
        p.fx = {{.kind = FxKind::Lines, .at = {-32, 26}, .size = 5, .alpha = 0.8},
                {.kind = FxKind::Lines, .at = {46, 34}, .size = 5, .angle = 180, .alpha = 0.8}};
    return p;
}

Pose startle(const FrameTime& f) {
    Pose p = stand();
    // One value drives the jump, the stretch, the legs, the ears and the face, so they stay in
    // step. At its full height of 1 the body is 8 up and 1.08 times as tall; eyes and mouth switch
    // together once it passes 0.3.
    const double up = bump(f.progress, 0.05, 0.7);
    p.y = 8 * up;
    p.sy = 1 + 0.08 * up;
    for (const char* leg : {"leg_bn", "leg_bf", "leg_fn", "leg_ff"}) p[leg].angle = 10 * up;
    p["ear_near"].angle = 25 * up;
    p["ear_far"].angle = 25 * up;
    p.face.eyes = up > 0.3 ? Eyes::Wide : Eyes::Open;
    p.face.mouth = up > 0.3 ? Mouth::Open : Mouth::Closed;
    return p;
}

// The head's angle offsets most of the body's: 70 and -58 leave 12, and the sway terms of 3
// cancel, so the head stays steady while the body swings. scruffGrab() measures this same pose, so
// a change here also moves the grab point.
Pose scruff(const FrameTime& f) {
    Pose p = stand();
    const double sway = wave(f.phase);
    p.angle = 70 + 3 * sway;
    p.y = 12;
    p.x = 3;
    p["head"].angle = -58 - 3 * sway;
    for (const char* leg : {"leg_bn", "leg_bf", "leg_fn", "leg_ff"}) {
        // The fifth letter of the part name tells hind legs ("leg_b") from front ones ("leg_f");
        // the hind pair runs a quarter of a cycle ahead so the dangling legs don't move as one.
        // Renaming the parts would break this test.
        p[leg].angle = -64 + 6 * wave(f.phase + (leg[4] == 'b' ? 0.25 : 0));
        p[leg].bend = {0, 8};
    }
    p.face.eyes = Eyes::Half;
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose squeak(const FrameTime& f) {
    Pose p = sit();
    // The mouth opens at 0.3 and the eyes turn happy at 0.5, so the sound starts before the smile
    // reaches the eyes.
    const double say = bump(f.progress, 0.15, 0.9);
    p["head"].angle += 12 * say;
    p.y += 2 * say;
    p.face.eyes = say > 0.5 ? Eyes::Happy : Eyes::Half;
    p.face.mouth = say > 0.3 ? Mouth::Open : Mouth::Closed;
    return p;
}

Pose yawn(const FrameTime& f) {
    Pose p = sit();
    // The mouth widens in steps at 0.25 and 0.65, with the eyes closing between them at 0.3. At
    // 0.5, for example, the mouth is open, the eyes are shut and the head has risen from sit()'s
    // -24 to -12.
    const double open = bump(f.progress, 0.1, 0.9);
    p["head"].angle += 24 * open;
    p.sy *= 1 + 0.03 * open;
    p.face.eyes = open > 0.3 ? Eyes::Closed : Eyes::Half;
    p.face.mouth = open > 0.65 ? Mouth::Wide : open > 0.25 ? Mouth::Open : Mouth::Closed;
    return p;
}

Pose nudge(const FrameTime& f) {
    Pose p = stand();
    // Lower the head, push the nose forward at frame 5, then straighten up again.
    const double reach[] = {0, 0.3, 0.6, 0.8, 0.9, 1, 0.5, 0.1};
    // The table has one entry for each of the clip's eight frames. The clamp keeps the index
    // inside it, so in a longer clip the later frames would hold the last value, 0.1.
    const double k = reach[std::clamp(f.i, 0, 7)];
    p.x = 3 * k;
    p.angle = -6 * k;
    p["head"].angle = -14 * k;
    p["head"].dx = 3 * k;
    p.face.eyes = f.i == 5 ? Eyes::Closed : Eyes::Half;
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose sniff(const FrameTime& f) {
    Pose p = stand();
    p["head"].angle = -16 + 3 * wave(f.phase * 2);
    p["head"].dx = 1;
    p.face.eyes = Eyes::Open;
    p.face.look = {0.4, -0.5};
    p["ear_near"].angle = f.i % 2 == 0 ? 10 : 0;
    return p;
}

Pose chew(const FrameTime& f) {
    Pose p = stand();
    p["head"].angle = -4 + 2 * wave(f.phase * 2);
    // The grass is hidden in the rig and must be shown here. Its value is the sideways bend
    // drawGrass() reads, taken from the same wave as the head so that both move to one chewing
    // rhythm.
    p["grass"].shown = true;
    p["grass"].value = wave(f.phase * 2);
    p.face.mouth = f.i % 2 == 0 ? Mouth::Smile : Mouth::Closed;
    return p;
}

Pose dance(const FrameTime& f) {
    Pose p = sit();
    const double beat = wave(f.phase);
    p.angle += 8 * beat;
    p.x += 2 * beat;
    p.y += 1.5 * std::fabs(wave(f.phase * 2));
    p["head"].angle -= 10 * beat;
    // The front paws take turns: max() lets the near one rise on the positive half of the beat and
    // the far one on the negative half. From sit()'s -28, the near leg rests at 32 and reaches 72
    // at a beat of 1.
    p["leg_fn"].angle += 60 + 40 * std::max(0.0, beat);
    p["leg_fn"].z = 7;
    p["leg_ff"].angle += 60 + 40 * std::max(0.0, -beat);
    p["ear_near"].angle = 20 * beat;
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose bounce(const FrameTime& f) {
    Pose p = sit();
    const double up = std::fabs(wave(f.phase));
    p.y += 7 * up;
    // Height and width change in opposite directions to suggest weight: on the ground the body is
    // 0.9 as tall and 1.06 times as wide, at the top of the hop 1.04 and 0.98.
    p.sy *= 0.9 + 0.14 * up;
    p.sx *= 1.06 - 0.08 * up;
    p["ear_near"].angle = -25 * up;
    p["ear_far"].angle = -25 * up;
    p.face.eyes = up > 0.5 ? Eyes::Happy : Eyes::Half;
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose danceSpin(const FrameTime& f) {
    Pose p = stand();
    spin(p, f.phase);
    p.y += 2 * std::fabs(wave(f.phase * 2));
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    return p;
}

}  // namespace

// Poses frame 0 of the four-frame "scruff" clip and asks where a point near the top back of the
// head lands. The frame count given here must match the one in everydayClips().
gfx::Point scruffGrab(const Atlas& atlas) {
    return framePoint(atlas, scruff({.i = 0, .n = 4}), "head", {-2, 14});
}

// Walking and running are built apart from the list because their speed is set afterwards. The
// "scruff" clip leaves here without its grab point, which capybaraAtlas() fills in by looking for
// that name.
std::vector<Clip> everydayClips() {
    Clip walking = looping("walk", 8, 8, walk);
    walking.speed = 14;
    Clip running = looping("run", 6, 12, run);
    running.speed = 42;
    return {
        looping("idle", 8, 5, idle),
        walking,
        running,
        turnClip(stand),
        once("sit_down", 6, 10,
             [](const FrameTime& f) { return mix(stand(), sit(), ease(f.progress)); }),
        looping("sit", 8, 4, sitting),
        once("lie_down", 8, 10,
             [](const FrameTime& f) { return mix(stand(), lie(), ease(f.progress * 1.15)); }),
        looping("loaf", 8, 3, [](const FrameTime& f) { return lying(f, false); }),
        looping("sleep", 8, 3, [](const FrameTime& f) { return lying(f, true); }),
        looping("exhausted", 8, 5, exhausted),
        looping("pant", 6, 10, pant),
        looping("look_up", 6, 5, lookUp),
        looping("watch_typing", 8, 5, watchTyping),
        landClip(stand, 18),
        once("shake", 8, 14, shake),
        once("startle", 8, 14, startle),
        looping("scruff", 4, 6, scruff),
        once("squeak", 6, 10, squeak),
        once("yawn", 10, 10, yawn),
        once("nudge", 8, 10, nudge),
        looping("sniff", 6, 8, sniff),
        looping("chew", 6, 8, chew),
        looping("dance", 8, 8, dance),
        looping("dance_bounce", 8, 8, bounce),
        looping("dance_spin", 8, 10, danceSpin),
    };
}

}  // namespace petgen::capy
