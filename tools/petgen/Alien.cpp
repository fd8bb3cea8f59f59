// The alien: a little green visitor with a big head, large dark eyes, two bobbing antennae and
// a silver suit, and a flying saucer with a glass dome that it rides. It boops, scans, hovers
// and flies in the saucer, beams a menu-bar icon up into it (the beam and the icon are drawn by
// the application where the clip's per-frame "beam" and "icon" data say), dances, moonwalks and
// leaves by being beamed away. Its frames are taller than the others', for the saucer and beam.
#include <algorithm>

#include "tools/petgen/Biped.h"
#include "tools/petgen/Extras.h"
#include "tools/petgen/Motion.h"

namespace petgen {

namespace {

// The parts and the biped helpers, from stand and stride to the everyday clips, all receive these
// same measures, so limbs and motions fit each other.
const biped::Build kBuild{.hip = 8, .leg = 3.8, .shoulder = 17, .arm = 4.6, .front = 7};

// ufoUp ends at this height, the flying clips move around it and ufoDown starts from it, so one
// clip can follow another without a jump.
constexpr double kUfo = 18;            // how high the saucer hovers (its rider's feet)
// Matches the lowest point of the hull ellipse in drawSaucer, so the two must change together. The
// beam and icon positions are worked out from it.
constexpr gfx::Point kUnder{0, -5.5};  // the saucer's underside, in its own space

void drawAntenna(Canvas& canvas, const Joint& joint) {
    canvas.line({{0, 0}, {1.5, 4}, {1, 7}}, 1.0, canvas.character().ink);
    // A joint value above 0.5 lights the antenna. The glow is drawn before the tip and shares its
    // centre, (1, 8), so the tip stays crisp on top.
    if (joint.value > 0.5) {
        canvas.context().setFillColor(gfx::Color::hex(0xd3f9d8, 0.5));
        canvas.context().fillEllipse({-2.5, 4.5, 7, 7});
    }
    canvas.flat(gfx::Path::circle({1, 8}, 1.7), gfx::Color::hex(joint.value > 0.5 ? 0xfff3a0 : 0xb2f2bb));
}

void drawSaucer(Canvas& canvas, const Joint& joint) {
    canvas.shaded(gfx::Path::ellipse({-21, -5.5, 42, 10}), canvas.paint("hull"));
    canvas.shaded(gfx::Path::ellipse({-12, -7, 24, 5}), canvas.paint("hullDark"));
    for (int k = 0; k < 5; ++k) {
        const double x = -14 + 7 * k;
        // The value is a frame number that shifts the pattern: at 0 lamps 0, 2 and 4 are lit, at 1
        // lamps 1 and 3, so the lights alternate from frame to frame.
        const bool lit = (k + static_cast<int>(joint.value)) % 2 == 0;
        canvas.flat(gfx::Path::circle({x, 0}, 1.3), gfx::Color::hex(lit ? 0xffe066 : 0x74c0fc));
    }
}

void drawDome(Canvas& canvas, const Joint&) {
    const gfx::Path dome = smoothLoop({{-12, 0}, {-10, 11}, {0, 17}, {10, 11}, {12, 0}});
    // The fill is mostly transparent because the dome is drawn over the head and body, which have
    // to show through.
    canvas.context().setFillColor(gfx::Color::hex(0xd0ebff, 0.28));
    canvas.context().fill(dome);
    canvas.context().setStrokeColor(canvas.character().ink.withAlpha(0.8));
    canvas.context().setLineWidth(1);
    canvas.context().stroke(dome);
    canvas.line({{-7, 9}, {-4, 13}}, 1.2, gfx::Color::hex(0xffffff, 0.8));
}

// The parts refer to paints and to their parents by name, so each name used in the list below must
// match an entry here exactly.
Character alienCharacter() {
    const biped::Build& b = kBuild;
    Character c{
        .name = "alien",
        .scale = 1.2,
        .pivot = {0, b.hip},
        .paints =
            {
                {"skin", paintOf(0x8ce99a, 0x51cf66, 0xd3f9d8)},
                {"skinFar", paintOf(0x69db7c, 0x40c057, 0xb2f2bb)},
                {"suit", paintOf(0xb8c4d6, 0x8294ad, 0xe9eef5)},
                {"suitFar", paintOf(0x97a5ba, 0x6b7c95, 0xc6d0dd)},
                {"boot", paintOf(0x7048e8, 0x5032b8, 0x9775fa)},
                {"hull", paintOf(0xaeb8c6, 0x748296, 0xeef2f7)},
                {"hullDark", paintOf(0x8a96a8, 0x5e6a7c, 0xc2cad6)},
            },
        .ink = gfx::Color::hex(0x1f2d25),
        .line = 1.2,
        .face =
            {
                .eyeNear = {6.2, 1},
                .eyeFar = {0.6, 1.2},
                .eyeW = 2.2,
                .eyeH = 3.0,
                .mouth = gfx::Point{6.5, -4.6},
                .mouthW = 1.5,
                .centerX = 3,
                .iris = gfx::Color::hex(0x101418),
                .mouthInk = gfx::Color::hex(0x1f4d2a),
            },
        .hat = {.part = "head", .at = {1.5, 6.5}, .angle = 4, .size = 10},
    };
    // Attached parts are placed relative to their parent, so heights above the ground have the hip
    // taken off: the shoulder is at 17 - 8 = 9 on the body. The saucer and dome have no parent,
    // are hidden until a pose shows them, and have a z above the body, head and antennae.
    c.parts = {
        biped::arm("arm_f", {0, b.shoulder - b.hip}, b, false, 2.6, "suitFar", "skinFar", 1.8),
        biped::leg("leg_f", {-1.2, 1}, b, false, 3, "suitFar", "boot", 2.4),
        {.name = "body",
         .pivot = {0, b.hip},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-4.5, -1.5}, {-5, 4}, {-3.5, 9}, {0, 10}, {4, 9}, {5.5, 4}, {5, -1.5}, {0, -2.5}},
                   .marks = {{.oval = {-1, 3, 5, 4}, .paint = "boot"}}},
         .paint = "suit",
         .z = 0},
        biped::leg("leg_n", {1.2, 1}, b, true, 3.2, "suit", "boot", 2.6),
        {.name = "antenna_far", .parent = "head", .pivot = {-1.5, 6},
         .shape = {.kind = ShapeKind::Custom, .draw = drawAntenna}, .paint = "skin", .z = 5},
        {.name = "head", .parent = "body", .pivot = {1, b.shoulder - b.hip + 6.5},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-6.5, 1}, {-5, 6}, {1, 8}, {7, 6.5}, {10, 1.5}, {9, -4}, {6, -7}, {1, -7}, {-4.5, -4}}},
         .paint = "skin", .z = 6},
        {.name = "antenna_near", .parent = "head", .pivot = {3, 6.5},
         .shape = {.kind = ShapeKind::Custom, .draw = drawAntenna}, .paint = "skin", .z = 7},
        biped::arm("arm_n", {0, b.shoulder - b.hip}, b, true, 2.8, "suit", "skin", 2),
        {.name = "saucer", .pivot = {0, 7}, .shape = {.kind = ShapeKind::Custom, .draw = drawSaucer},
         .paint = "hull", .z = 10, .hidden = true},
        {.name = "dome", .pivot = {0, 9}, .shape = {.kind = ShapeKind::Custom, .draw = drawDome},
         .paint = "hull", .z = 11, .hidden = true},
    };
    return c;
}

using biped::armTo;

Pose stand() { return biped::stand(kBuild); }

// Riding the saucer `grown` (0 … 1) big, `height` up.
Pose riding(double height, double grown, int frame) {
    Pose p = stand();
    p.y = height;
    for (const char* part : {"saucer", "dome"}) {
        p[part].shown = grown > 0.02;
        // The floor of 0.02 keeps the scale from reaching zero; at that size the parts are hidden
        // anyway by the test above.
        p[part].sx = p[part].sy = std::max(0.02, grown);
    }
    // Passes the frame number on to drawSaucer, which uses it to step the lamps.
    p["saucer"].value = frame;
    p["leg_n"].bend = {0, -30};
    p["leg_f"].bend = {0, -30};
    armTo(p, true, 40, 40);
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose boop(const FrameTime& f) {
    Pose p = stand();
    // One out-and-back movement drives the whole clip, so its parts stay in time: the arm goes
    // from 8 to 90 degrees, the antennae light and the eyes smile above 0.6, and the sparkle
    // appears above 0.8.
    const double poke = bump(f.progress, 0.15, 0.85);
    armTo(p, true, 8 + 82 * poke, 0);
    p.angle = -4 * poke;
    for (const char* a : {"antenna_near", "antenna_far"}) p[a].value = poke > 0.6 ? 1 : 0;
    p.face.eyes = poke > 0.6 ? Eyes::Happy : Eyes::Open;
    p.face.mouth = Mouth::Smile;
    if (poke > 0.8) p.fx = {{.kind = FxKind::Sparkle, .at = {17, 17}, .size = 2.6}};
    return p;
}

Pose ufoUp(const FrameTime& f) {
    // The saucer grows to full size in the first 35 percent and the climb starts after that, so
    // the alien doesn't leave the ground before it has something to ride.
    const double t = f.progress;
    return riding(kUfo * ramp(t, 0.35, 1), ramp(t, 0, 0.35), f.i);
}

Pose ufoDown(const FrameTime& f) {
    // The reverse of ufoUp: it has landed at 65 percent, and then the saucer shrinks away.
    const double t = f.progress;
    return riding(kUfo * (1 - ramp(t, 0, 0.65)), 1 - ramp(t, 0.65, 1), f.i);
}

Pose ufoHover(const FrameTime& f) {
    // Height and tilt follow the same wave, so the saucer leans as it bobs.
    Pose p = riding(kUfo + 1.5 * wave(f.phase), 1, f.i);
    p.angle = 3 * wave(f.phase);
    return p;
}

Pose ufoFly(const FrameTime& f) {
    Pose p = riding(kUfo + wave(f.phase), 1, f.i);
    p.angle = -12;
    // Turns the head back against the lean of -12, so the face stays closer to level.
    p["head"].angle = 8;
    // Placed relative to the hover height, so the speed lines remain beside the saucer if kUfo
    // changes.
    p.fx = {{.kind = FxKind::Lines, .at = {-24, kUfo + 6}, .size = 5, .alpha = 0.7}};
    return p;
}

// The clip's length, the beam's fade and the icon's appearance all depend on this count, so
// changing it keeps them aligned.
constexpr int kBeamFrames = 24;

Pose ufoBeam(const FrameTime& f) {
    Pose p = riding(kUfo, 1, f.i);
    p["head"].angle = -16;
    p.face.look = {0.2, -1};
    p.face.eyes = Eyes::Wide;
    // Four times the phase makes the raised arm wave four times in the clip.
    armTo(p, true, 60 + 10 * wave(f.phase * 4), 20);
    return p;
}

double beamStrength(int i) {
    // Frames 0, 1 and 23 have no beam. Leaving early also avoids the negative strength that the
    // formula would give for frame 0.
    if (i < 2 || i > kBeamFrames - 2) return 0;
    // The smallest of the three gives a ramp at each end: frames 2, 3 and 4 get 1/3, 2/3 and 1,
    // and frames 20, 21 and 22 get 1, 2/3 and 1/3.
    return std::min({1.0, (i - 1) / 3.0, (kBeamFrames - 1 - i) / 3.0});
}

base::Json beamData(const Atlas& atlas, const Pose& pose, const FrameTime& f) {
    const double strength = beamStrength(f.i);
    // Null marks a frame without a beam; otherwise the data is x, y and strength.
    if (strength <= 0) return nullptr;
    // Converts the underside from the saucer's own space to frame coordinates for this pose, so
    // the beam follows the saucer wherever the pose puts it.
    const gfx::Point under = framePoint(atlas, pose, "saucer", kUnder);
    return {std::round(under.x * 10) / 10, std::round(under.y * 10) / 10, strength};
}

base::Json iconData(const Atlas& atlas, const Pose& pose, const FrameTime& f) {
    // The icon is present from frame 4 to frame 19, all of them frames in which beamStrength is 1,
    // so it never hangs in a fading beam.
    if (f.i < 4 || f.i > kBeamFrames - 5) return nullptr;
    const gfx::Point under = framePoint(atlas, pose, "saucer", kUnder);
    return {std::round(under.x * 10) / 10, std::round((under.y + 4) * 10) / 10};
}

Pose danceUfo(const FrameTime& f) {
    // The absolute value turns each sway to either side into a hop: at wave 1 and -1 alike the
    // height is 21, and it never drops below kUfo.
    Pose p = riding(kUfo + 3 * std::fabs(wave(f.phase)), 1, f.i);
    p.angle = 14 * wave(f.phase);
    armTo(p, true, 150, 20);
    armTo(p, false, 140, 20);
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Open;
    return p;
}

Pose scan(const FrameTime& f) {
    Pose p = stand();
    p["head"].angle = 10 * wave(f.phase);
    p.face.look = {1.2 * wave(f.phase), 0};
    for (const char* a : {"antenna_near", "antenna_far"}) {
        // The antennae swing against the head and a tenth of a cycle apart from it, so they seem
        // to trail behind.
        p[a].angle = -20 * wave(f.phase + 0.1);
        // In the eight-frame clip this lights both tips on frames 0 and 4, as two short blinks.
        p[a].value = f.i % 4 == 0 ? 1 : 0;
    }
    return p;
}

Pose tuckWalk(const FrameTime& f) {
    Pose p = stand();
    p.angle = -10;
    // The lowered head, the squash to 85 percent and the antennae laid over at -60 together make
    // the figure much lower than when it stands.
    p["head"].dy = -3;
    p.sy = 0.85;
    biped::stride(p, kBuild, f.phase, 22, 40, 10);
    for (const char* a : {"antenna_near", "antenna_far"}) p[a].angle = -60;
    return p;
}

Pose danceAntenna(const FrameTime& f) {
    Pose p = stand();
    const double s = wave(f.phase);
    p["antenna_near"].angle = 30 * s;
    // The opposite sign makes the antennae mirror each other, while the next line flashes both on
    // every second frame.
    p["antenna_far"].angle = -30 * s;
    for (const char* a : {"antenna_near", "antenna_far"}) p[a].value = f.i % 2;
    p.angle = 6 * s;
    // The arms move in opposition around 110 degrees: with s at 1 the near arm is at 140 and the
    // far one at 80.
    armTo(p, true, 110 + 30 * s, 40);
    armTo(p, false, 110 - 30 * s, 40);
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose moonwalk(const FrameTime& f) {
    Pose p = stand();
    biped::stride(p, kBuild, f.phase, 18, 30, 14);
    // Leans the other way from tuckWalk and ufoFly, whose angles are negative.
    p.angle = 6;
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    return p;
}

// Beamed away: the alien rises, narrows and fades into a column of sparkles (in reverse, it
// arrives).
Pose beamed(double gone, int frame) {
    Pose p = stand();
    // Squaring makes the rise start slowly: halfway through it has reached 7.5 of its 30.
    p.y = 30 * gone * gone;
    // Narrows with `gone` but stops at 0.02, so the scale never reaches zero.
    p.sx = std::max(0.02, 1 - gone);
    p.sy = 1 + 0.4 * gone;
    for (const char* a : {"antenna_near", "antenna_far"}) p[a].value = 1;
    // Three sparkles at x = -7, 0 and 7 climb 9 per frame and wrap after five steps. On frame 0
    // they are at heights 6, 24 and 42. They turn fully transparent once `gone` passes 0.98.
    for (int k = 0; k < 3; ++k)
        p.fx.push_back({.kind = FxKind::Sparkle,
                        .at = {-7.0 + 7 * k, 6.0 + ((frame + 2 * k) % 5) * 9},
                        .size = 2.4, .alpha = gone > 0.98 ? 0 : 1 - 0.5 * gone});
    return p;
}

}  // namespace

Atlas alienAtlas() {
    Atlas atlas{.name = "alien", .height = 96, .anchor = {67, 93}, .character = alienCharacter()};
    std::vector<Clip> clips = biped::everydayClips(kBuild);
    clips.push_back(once("boop", 8, 10, boop));
    clips.push_back(once("ufo_up", 10, 12, ufoUp));
    clips.push_back(looping("ufo_hover", 8, 8, ufoHover));
    clips.push_back(once("ufo_down", 10, 12, ufoDown));
    Clip flying = looping("ufo_fly", 6, 12, ufoFly);
    flying.speed = 60;
    clips.push_back(flying);
    Clip beam = once("ufo_beam", kBeamFrames, 8, ufoBeam);
    // These functions supply the per-frame data under the names "beam" and "icon"; both place
    // their points from the pose of the frame they are given.
    beam.frameData = {{"beam", beamData}, {"icon", iconData}};
    clips.push_back(beam);
    clips.push_back(looping("dance_ufo", 8, 8, danceUfo));
    clips.push_back(looping("scan", 8, 8, scan));
    Clip tuck = looping("tuck_walk", 8, 10, tuckWalk);
    tuck.speed = 14;
    clips.push_back(tuck);
    // This runs before the clips are moved into the atlas, so push sees its name, size, anchor and
    // character but an empty clip list.
    clips.push_back(biped::push(atlas, kBuild));
    clips.push_back(looping("dance_antenna", 8, 8, danceAntenna));
    Clip moon = looping("dance_moonwalk", 8, 10, moonwalk);
    moon.speed = 30;
    clips.push_back(moon);
    clips.push_back(once("edge_out", 10, 12, [](const FrameTime& f) { return beamed(f.progress, f.i); }));
    // The same pose function as edge_out with the progress reversed, so arriving starts from the
    // state in which leaving ends.
    clips.push_back(once("edge_in", 10, 12, [](const FrameTime& f) { return beamed(1 - f.progress, f.i); }));
    atlas.clips = std::move(clips);
    // The point is in the head's own space, just under the top of its outline at (1, 8).
    grabAt(atlas, "head", {1, 7});
    return atlas;
}

}  // namespace petgen
