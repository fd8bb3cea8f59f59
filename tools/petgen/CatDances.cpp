// The cat's dances: a sitting sway with paws up, disco pointing, head banging, a sitting twirl
// and the moonwalk (the brain slides the cat backwards while its legs walk forwards).
#include "tools/petgen/CatClips.h"
#include "tools/petgen/CatRig.h"
#include "tools/petgen/Motion.h"

namespace petgen::cat {

namespace {

// Angles add to the pose already there while the wrist bend is replaced, so call this after sit():
// 70 on the near leg's -34 gives 36. Depth 7 puts the near paw in front of the head, which is at
// 6; the far paw keeps its depth.
void paws(Pose& p, double nearAngle, double farAngle) {
    p["leg_fn"].angle += nearAngle;
    p["leg_fn"].bend = {0, 30};
    p["leg_fn"].z = 7;
    p["leg_ff"].angle += farAngle;
    p["leg_ff"].bend = {0, 30};
}

Pose dance(const FrameTime& f) {
    Pose p = sit();
    const double beat = wave(f.phase);
    p.angle += 9 * beat;
    p.x += 2 * beat;
    p.y += 1.5 * std::fabs(wave(f.phase * 2));
    p["head"].angle -= 12 * beat;
    // The two clamped halves of the beat raise the paws in turn: a beat of 1 gives 110 near and 70
    // far, a beat of -1 the reverse.
    paws(p, 70 + 40 * std::max(0.0, beat), 70 + 40 * std::max(0.0, -beat));
    addBend(p["tail"], {0, 20 * beat, 20 * beat, 20 * beat, 10 * beat});
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose disco(const FrameTime& f) {
    Pose p = sit();
    // Integer division holds each side for two frames: 0, 1, 4 and 5 point up, 2, 3, 6 and 7 do
    // not. The hop below changes on each frame, twice as fast.
    const bool up = (f.i / 2) % 2 == 0;
    p.angle += up ? -8 : 8;
    p.x += up ? -1.5 : 1.5;
    p.y += f.i % 2 == 0 ? 1.5 : 0;
    paws(p, up ? 150 : 55, 20);
    p["head"].angle += up ? 12 : -6;
    p.face.eyes = up ? Eyes::Open : Eyes::Happy;
    p.face.look = {up ? 0.6 : 0.3, up ? 0.8 : -0.3};
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose headbang(const FrameTime& f) {
    Pose p = sit();
    const double beat = wave(f.phase);
    p.angle += 6 * beat;
    // The throw down is stronger than the swing back, 36 against 16 at full beat. The mouth opens
    // on the same negative half.
    p["head"].angle += beat > 0 ? 16 * beat : 36 * beat;
    p["ear_near"].angle = -22 * beat;
    p["ear_far"].angle = -22 * beat;
    p.y += 1.5 * std::max(0.0, beat);
    paws(p, 20 + 20 * std::max(0.0, -beat), 0);
    p.face.eyes = Eyes::Closed;
    p.face.mouth = beat < 0 ? Mouth::Open : Mouth::Smile;
    return p;
}

Pose twirl(const FrameTime& f) {
    Pose p = sit();
    spin(p, f.phase);
    p.y += 2 * std::fabs(wave(f.phase));
    paws(p, 110, 100);
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Open;
    return p;
}

Pose moonwalk(const FrameTime& f) {
    Pose p = stand();
    gait(p, f.phase, {.swing = 20, .lift = 24, .bob = 0.6, .tailSway = 10}, {});
    p.angle += 5;
    // Added on top of the gait's head angle; the nod runs from -6 up to 2 and peaks twice per
    // cycle.
    p["head"].angle += -6 + 8 * std::fabs(wave(f.phase));
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    return p;
}

}  // namespace

std::vector<Clip> danceClips() {
    Clip moon = looping("dance_moonwalk", 8, 10, moonwalk);
    moon.speed = 36;
    return {
        looping("dance", 8, 8, dance),          looping("dance_disco", 8, 8, disco),
        looping("dance_headbang", 6, 12, headbang), looping("dance_twirl", 8, 10, twirl),
        moon,
    };
}

}  // namespace petgen::cat
