// The cat's tricks and dances: meow, swat, pounce, hunt, groom, knead, beg, wave, blink, jump,
// sneeze, chasing its tail, sleeping belly up, stretching and its five dances.
#include <algorithm>

#include "tools/petgen/CatClips.h"
#include "tools/petgen/CatRig.h"
#include "tools/petgen/Motion.h"

namespace petgen::cat {

namespace {

// Shared by the motion lines in swat() and the hit point in trickClips(), so the drawn strike and
// the reported hit stay on the same frame.
constexpr int kSwatFrame = 6;

// Raises the near front paw: `angle` from the sitting rest, `curl` bends the wrist.
void nearPaw(Pose& p, double angle, double curl) {
    Joint& leg = p["leg_fn"];
    // The angle is added and the bend replaced, so the pose must come from sit() first. Depth 7
    // draws the paw over the head at 6.
    leg.angle += angle;
    leg.bend = {0, curl};
    leg.z = 7;
}

Pose meow(const FrameTime& f) {
    Pose p = sit();
    const double say = bump(f.progress, 0.2, 0.95);
    p["head"].angle += 14 * say;
    p.sy *= 1 + 0.03 * say;
    // The mouth steps from closed to open above 0.15 and to wide above 0.6, then back through the
    // same steps as the bump falls.
    p.face.mouth = say > 0.6 ? Mouth::Wide : say > 0.15 ? Mouth::Open : Mouth::Closed;
    p.face.eyes = say > 0.6 ? Eyes::Happy : Eyes::Open;
    return p;
}

Pose swat(const FrameTime& f) {
    Pose p = sit();
    // Wind up (frames 1-4), strike down and forward at frame 6, then settle.
    const double raise[] = {0, 40, 80, 110, 122, 100, 52, 40, 30, 10};
    // Indexed by frame together with raise, so both tables need ten entries to match the clamp. On
    // top of sit()'s -34 the paw angle falls from 88 at frame 4 to 18 at frame 6.
    const double curl[] = {0, 20, 40, 50, 50, 20, -10, -10, 0, 0};
    const int i = std::clamp(f.i, 0, 9);
    nearPaw(p, raise[i], curl[i]);
    // The comparison counts as 0 or 1, so the body leans by 2 during frames 1 to 4, by -6 during 5
    // to 7, and not at all on frames 0, 8 and 9.
    p.angle += i >= 5 && i <= 7 ? -6 : 2 * (i > 0 && i < 5);
    p["head"].angle += i >= 5 && i <= 7 ? -8 : 4;
    p["ear_near"].angle = i >= 2 && i <= 7 ? -16 : 0;
    p["ear_far"].angle = p["ear_near"].angle;
    p.face.eyes = i >= 5 && i <= 6 ? Eyes::Squint : Eyes::Open;
    p.face.look = {0.6, -0.3};
    if (i == kSwatFrame) p.fx = {{.kind = FxKind::Lines, .at = {31, 12}, .size = 5, .angle = 200}};
    return p;
}

// Three stages picked by frame: crouched aiming (0 to 3), flight (4 to 8) and landing (9 to 11).
// The tables give the path, which ends 28 units ahead of its start.
Pose pounce(const FrameTime& f) {
    const double xs[] = {0, 0, 0, 0, 2, 8, 14, 20, 25, 28, 28, 28};
    const double ys[] = {0, 0, 0, 0, 3, 11, 15, 13, 6, 0, 0, 0};
    const int i = std::clamp(f.i, 0, 11);
    Pose p = i < 4 || i > 8 ? crouch() : stand();
    p.x = xs[i];
    // Added, not assigned, so the crouch keeps its own drop: frame 9 lands at -4.5 + 0.
    p.y += ys[i];
    if (i < 4) {
        p.angle += 2.5 * wave(i / 2.0);
        addBend(p["tail"], {0, 0, 20 * wave(i / 4.0), 20 * wave(i / 4.0), 0});
    } else if (i <= 8) {
        // Runs from 0 at frame 4 to 1 at frame 8. The body turns from 14 to -14 and is level at
        // frame 6, the top of the arc.
        const double t = (i - 4) / 4.0;
        p.angle = 14 - 28 * t;
        for (const char* leg : {"leg_fn", "leg_ff"}) {
            p[leg].angle = 70 - 30 * t;
            p[leg].bend = {0, -10};
        }
        for (const char* leg : {"leg_bn", "leg_bf"}) {
            p[leg].angle = -55 + 20 * t;
            p[leg].bend = {0, 10};
        }
        p["ear_near"].angle = -24;
        p["ear_far"].angle = -20;
        p["tail"].bend = {20, 0, 4, 6, 6};
        p.face.eyes = Eyes::Wide;
    } else {
        // A strong squash on the landing frame, then a milder one for the last two frames.
        p.sy = i == 9 ? 0.86 : 0.95;
        p["leg_fn"].angle = 50;
        p["leg_ff"].angle = 44;
        p.face.mouth = Mouth::Smile;
        if (i == 9) p.fx = {{.kind = FxKind::Puff, .at = {52, 2}, .size = 6}};
    }
    return p;
}

Pose hunt(const FrameTime& f) {
    Pose p = crouch();
    p.x += 0.8 * wave(f.phase * 2);
    p.angle += 1.5 * wave(f.phase * 2);
    // Opposite signs make the hind legs tread in turn at twice the pace of the tail's swing.
    addBend(p["leg_bn"], {6 * wave(f.phase * 2), 0});
    addBend(p["leg_bf"], {-6 * wave(f.phase * 2), 0});
    addBend(p["tail"], {0, 0, 14 * wave(f.phase), 18 * wave(f.phase - 0.2), 22 * wave(f.phase)});
    p.face.look = {0.7, 0};
    return p;
}

Pose groom(const FrameTime& f) {
    Pose p = sit();
    const double lick = wave(f.phase * 2);
    nearPaw(p, 112 + 6 * lick, 78);
    // Undoes the 1.22 stretch from sit(), which is meant for a leg reaching the ground and would
    // make the raised paw too long.
    p["leg_fn"].sy = 1.0;
    p["head"].angle += -6 + 7 * lick;
    p["head"].dx = 1;
    p.face.eyes = Eyes::Closed;
    p.face.mouth = lick > 0 ? Mouth::Open : Mouth::Closed;
    p.face.tongue = lick > 0;
    return p;
}

Pose knead(const FrameTime& f) {
    Pose p = loaf();
    // The two pushes are half a cycle apart and cut off at 0, so one paw presses while the other
    // rests. A full push gives angle 90 with a wrist bend of -40; rest is 74 and 0.
    const double a = std::max(0.0, wave(f.phase)), b = std::max(0.0, wave(f.phase + 0.5));
    p["leg_fn"].angle = 74 + 16 * a;
    p["leg_fn"].bend = {0, -40 * a};
    p["leg_ff"].angle = 74 + 16 * b;
    p["leg_ff"].bend = {0, -40 * b};
    p["head"].angle = 8 + 2 * wave(f.phase * 2);
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    return p;
}

// Rears the sitting pose up to 66 and replaces the front legs' angle, stretch and bend. The head
// turns back by 52, leaving a tilt of 14 plus a bob that adds up from body and head.
Pose beg(const FrameTime& f) {
    Pose p = sit();
    const double bob = wave(f.phase);
    p.angle = 66 + 2 * bob;
    p.y += 1 + 0.8 * bob;
    p.x -= 4;
    for (const char* leg : {"leg_fn", "leg_ff"}) {
        p[leg].angle = -20;
        p[leg].sy = 1;
        p[leg].bend = {0, 70};
    }
    p["leg_fn"].z = 7;
    // Has to follow the loop, which sets both front legs to -20.
    p["leg_ff"].angle = -12;
    p["head"].angle = -52 + 4 * bob;
    p["tail"].bend = {-40, -30, -20, -14, -8};
    p.face.eyes = Eyes::Wide;
    p.face.look = {0.3, 0.6};
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose waveHello(const FrameTime& f) {
    Pose p = sit();
    // Uses progress, not phase, as this clip plays once: the paw swings through two full waves
    // around 118.
    nearPaw(p, 118 + 22 * wave(f.progress * 2), 20);
    p["head"].angle += 6;
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose blink(const FrameTime& f) {
    Pose p = stand();
    const Eyes eyes[] = {Eyes::Open, Eyes::Half, Eyes::Closed, Eyes::Closed, Eyes::Half, Eyes::Open};
    p.face.eyes = eyes[std::clamp(f.i, 0, 5)];
    p.face.mouth = Mouth::Smile;
    p["head"].angle = 5 * bump(f.progress, 0, 1);
    return p;
}

Pose jump(const FrameTime& f) {
    const double ys[] = {0, 0, 0, 4, 12, 16, 14, 7, 0, 0};
    const int i = std::clamp(f.i, 0, 9);
    // Frames 0 to 2 sink into the crouch by 0, 0.4 and 0.8, frame 8 returns to 0.8 for the
    // landing, and the rest, including the last, start from a plain stand.
    Pose p = i <= 2 || i == 8 ? mix(stand(), crouch(), i == 8 ? 0.8 : 0.4 * i) : stand();
    p.y += ys[i];
    if (i >= 3 && i <= 7) {
        // The window from -0.2 to 1.2 is wider than the flight's 0 to 1, so the legs are already
        // partly tucked at take-off (frame 3) and still are at frame 7.
        const double tuck = bump((i - 3) / 4.0, -0.2, 1.2);
        for (const char* leg : {"leg_fn", "leg_ff"}) p[leg].bend = {0, -60 * tuck};
        for (const char* leg : {"leg_bn", "leg_bf"}) p[leg].bend = {30 * tuck, -80 * tuck};
        p["tail"].bend = {-30, 20, 20, 10, 10};
        p.face.eyes = Eyes::Wide;
    }
    if (i == 8) p.fx = {{.kind = FxKind::Puff, .at = {0, 2}, .size = 6}};
    return p;
}

Pose sneeze(const FrameTime& f) {
    Pose p = stand();
    const int i = std::clamp(f.i, 0, 9);
    const double build = std::min(1.0, i / 5.0);
    if (i < 5) {
        p["head"].angle = 16 * build;
        p.face.eyes = i >= 2 ? Eyes::Squint : Eyes::Open;
        p.face.mouth = i >= 3 ? Mouth::Open : Mouth::Closed;
    } else if (i < 7) {
        p["head"].angle = -18;
        p.x = -1.5;
        p.angle = -3;
        p.face.eyes = Eyes::Closed;
        p.face.mouth = Mouth::Open;
        p["ear_near"].angle = -20;
        // Measured after the head angle, body tilt and shift are set, so the puff starts at the
        // nose where this pose really has it. Moving this line up would leave the puff behind.
        const gfx::Point nose = locate(character(), p, "head", {20, 6});
        p.fx = {{.kind = FxKind::Puff, .at = nose + gfx::Point{4, -2}, .size = i == 5 ? 7.0 : 9.0,
                 .alpha = i == 5 ? 1 : 0.6}};
    } else {
        p["head"].angle = 4 * wave((i - 7) / 3.0);
        p.face.eyes = Eyes::Happy;
    }
    return p;
}

Pose chaseTail(const FrameTime& f) {
    Pose p = stand();
    gait(p, f.progress * 4, {.swing = 30, .lift = 40, .bob = 1.2, .tailSway = 0}, {});
    // Two turns against four step cycles over the clip, so the legs run through two cycles per
    // turn.
    spin(p, 2 * f.progress);
    p["head"].angle = -10;
    p["tail"].bend = {-70, -30, -30, -20, -10};
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Open;
    p.fx = {{.kind = FxKind::Lines, .at = {-28, 18}, .size = 5, .alpha = 0.7}};
    return p;
}

Pose sleepBelly(const FrameTime& f) {
    Pose p = stand();
    p.angle = 180;
    p.y = -8 + 0.5 * wave(f.phase);
    p.sy = 1 + 0.02 * wave(f.phase);
    for (const char* leg : {"leg_fn", "leg_ff", "leg_bn", "leg_bf"}) p[leg].bend = {0, 55};
    p["leg_fn"].angle = 12 + 4 * wave(f.phase);
    p["leg_ff"].angle = 24;
    p["leg_bn"].angle = -14;
    p["leg_bf"].angle = -2;
    // Counters the upside-down body: 180 + 150 = 330, the same as -30, so the face stays nearly
    // upright while the paws point up.
    p["head"].angle = 150;
    p["head"].dx = 2;
    p["tail"].bend = {-20, 20, 20, 14, 8};
    p.face.eyes = Eyes::Closed;
    p.face.mouth = Mouth::Smile;
    p.fx = zees(f.phase, {-20, 27});
    return p;
}

Pose stretchYawn(const FrameTime& f) {
    const double t = f.progress;
    Pose bow = stand();
    bow.angle = -15;
    bow.y = -1;
    bow.x = -2;
    for (const char* leg : {"leg_fn", "leg_ff"}) {
        bow[leg].angle = 62;
        bow[leg].sy = 1.12;
    }
    for (const char* leg : {"leg_bn", "leg_bf"}) bow[leg].bend = {0, -6};
    bow["tail"].bend = {-60, 20, 26, 20, 10};
    bow["head"].angle = 8;
    bow.face.eyes = Eyes::Closed;
    Pose yawn = stand();
    yawn["head"].angle = 24;
    yawn.face.eyes = Eyes::Closed;
    yawn.face.mouth = Mouth::Wide;
    yawn["ear_near"].angle = -14;
    yawn.sy = 1.03;
    if (t < 0.45) return mix(stand(), bow, ramp(t, 0, 0.18));
    if (t < 0.9) return mix(mix(bow, stand(), ramp(t, 0.45, 0.6)), yawn, ramp(t, 0.6, 0.72));
    return mix(yawn, stand(), ramp(t, 0.9, 1));
}

}  // namespace

std::vector<Clip> trickClips(const Atlas& atlas) {
    Clip swatting = once("swat", 10, 14, swat);
    // swat() reads just the frame index, so the other timing fields can stay unset. Taking the
    // point from the posed paw keeps the hit in step with the raise and curl tables.
    const gfx::Point paw = framePoint(atlas, swat({.i = kSwatFrame, .n = 10}), "leg_fn", {}, true);
    swatting.hit = {kSwatFrame, paw.x, paw.y};
    Clip pouncing = once("pounce", 12, 14, pounce);
    pouncing.mx = true;
    std::vector<Clip> clips{
        once("stretch_yawn", 14, 9, stretchYawn),
        once("meow", 6, 8, meow),
        swatting,
        pouncing,
        looping("hunt", 6, 10, hunt),
        looping("groom", 8, 6, groom),
        looping("knead", 6, 6, knead),
        looping("beg", 6, 6, beg),
        once("wave", 8, 10, waveHello),
        once("blink", 6, 10, blink),
        once("jump", 10, 14, jump),
        once("sneeze", 10, 12, sneeze),
        once("chase_tail", 12, 14, chaseTail),
        looping("sleep_belly", 8, 3, sleepBelly),
    };
    // The range loop keeps the returned vector alive until it ends, so its clips can be moved out.
    for (Clip& dance : danceClips()) clips.push_back(std::move(dance));
    return clips;
}

}  // namespace petgen::cat
