// The dragon: a small, friendly green dragon with a butter-yellow belly, cream horns, a row of
// soft spikes, little bat wings and a spade-tipped tail. It stands on the cat's skeleton (the
// same part names), with its wings hung on the body; its own clips roar, puff fire and smoke,
// flap and hop into the air, chomp, nudge and swat with the tail.
#include <algorithm>

#include "tools/petgen/CatClips.h"
#include "tools/petgen/CatRig.h"
#include "tools/petgen/Extras.h"
#include "tools/petgen/Motion.h"

namespace petgen {

namespace {

// Near legs take a z above the body's 0 and far legs one below it, so the body covers the tops of
// the far pair. The hind near leg gets 1 rather than 3 because the haunch sits at 2 and has to
// hide its hip. There are two segments, so a pose gives each leg two bends: hip, then knee.
PartDef dragonLeg(const char* name, gfx::Point pivot, bool near, bool hind) {
    return {
        .name = name,
        .pivot = pivot,
        .shape = {.kind = ShapeKind::Chain,
                  .segments = {6.8, 6.8},
                  .width = hind ? 8 : 6.6,
                  .endWidth = 6,
                  .knob = 3.5,
                  .knobForward = 0.3,
                  .knobFlat = 0.85},
        .paint = near ? "scale" : "scaleFar",
        .z = near ? (hind ? 1 : 3) : -4,
    };
}

// A bat wing: `value` spreads it from folded along the back (0) to wide open (1). Two finger
// bones run from the elbow to the scalloped trailing edge.
void drawWing(Canvas& canvas, const Joint& joint, bool near) {
    // Even folded, the wing stands a little off the back, so it reads as a wing.
    const double s = 0.35 + 0.65 * std::clamp(joint.value, 0.0, 1.0);
    // Each wing point slides in a straight line from its folded to its open place and is then
    // enlarged by 1.2. At value 0, s is 0.35 and the elbow lands at (-1.5, 8.55); at value 1, s is
    // 1 and it lands at (2.4, 14.4).
    auto at = [s](gfx::Point folded, gfx::Point open) {
        return (folded + (open - folded) * s) * 1.2;
    };
    const gfx::Point root{0, 0};
    const gfx::Point elbow = at({-3, 4.5}, {2, 12});
    const gfx::Point tip = at({-15, 4}, {-9, 23});
    const gfx::Point finger1 = at({-11, 1.5}, {-12, 12});
    const gfx::Point finger2 = at({-6, 0.5}, {-7, 4.5});
    // The result is the control point for a quadTo, 30% of the way from the midpoint to the elbow,
    // so the drawn curve sags less than the point itself.
    auto dent = [&](gfx::Point a, gfx::Point b) {
        // The membrane sags between two fingers, towards the elbow.
        return (a + b) * 0.5 + (elbow - (a + b) * 0.5) * 0.3;
    };
    // The outline runs along the stiff front edge, root to elbow to tip, and comes back through
    // finger1 and finger2 to the root in three curves. Keep this order, as swapping the fingers
    // would make the edge cross itself.
    gfx::Path wing;
    wing.moveTo(root);
    wing.lineTo(elbow);
    wing.lineTo(tip);
    wing.quadTo(dent(tip, finger1), finger1);
    wing.quadTo(dent(finger1, finger2), finger2);
    wing.quadTo(dent(finger2, root), root);
    wing.close();
    canvas.shaded(wing, canvas.paint(near ? "wing" : "wingFar"));
    // The bones are drawn after the membrane, which would otherwise paint over them. The front
    // edge gets 1.7 and the fingers 0.9, so the wing's leading arm looks the strongest.
    const gfx::Color ink = canvas.character().ink;
    canvas.line({elbow, finger1}, 0.9, ink);
    canvas.line({elbow, finger2}, 0.9, ink);
    canvas.line({root, elbow, tip}, 1.7, ink);
}

// The draw callback receives just a canvas and a joint, so `near` is captured by value to stay
// valid after this function returns. It is drawWing that picks "wing" or "wingFar"; the part's own
// paint is the same on both sides.
PartDef wingPart(const char* name, gfx::Point pivot, bool near) {
    return {.name = name,
            .parent = "body",
            .pivot = pivot,
            .shape = {.kind = ShapeKind::Custom,
                      .draw = [near](Canvas& c, const Joint& j) { drawWing(c, j, near); }},
            .paint = "wing",
            .z = near ? 4 : -5};
}

// The four points follow the top of the body outline. Each spike starts 1.5 below its point and
// ends 3.6 above it, so the one at (-5, 31) spans y 29.5 to 34.6. The part's z of -1 lets the body
// hide the bases; a change to the back's outline needs these points moved as well.
void drawSpikes(Canvas& canvas, const Joint&) {
    for (const gfx::Point at : {gfx::Point{-12, 29}, {-5, 31}, {2, 31}, {9, 29.5}}) {
        canvas.shaded(smoothLoop({{at.x - 2.6, at.y - 1.5}, {at.x - 0.4, at.y + 3.6},
                                  {at.x + 2.6, at.y - 1.5}}),
                      canvas.paint("horn"));
    }
}

// Paints and parts are tied together by plain strings: each paint named by a part or a drawing
// function needs an entry in the table here, and the poses reach the joints by the part names.
// Both dragonAtlas and mouthAt build from this function, so effects are placed on the same
// geometry that is drawn.
Character dragonCharacter() {
    Character c{
        .name = "dragon",
        .pivot = {0, 20},
        .paints =
            {
                {"scale", paintOf(0x5cbf6a, 0x3b9150, 0x9be39a)},
                {"scaleFar", paintOf(0x47a457, 0x2f7a41, 0x7cc983)},
                {"belly", paintOf(0xffe08a, 0xf0c45a, 0xfff3c4)},
                {"horn", paintOf(0xfff1cf, 0xe2c99a, 0xffffff)},
                {"wing", paintOf(0x8fd6a0, 0x5cae78, 0xc8f2d0)},
                {"wingFar", paintOf(0x6fbd85, 0x4b9463, 0xa3dcb3)},
                {"cheek", paintOf(0xff9f9f, 0xff9f9f, 0xff9f9f)},
            },
        .ink = gfx::Color::hex(0x1f3a2a),
        .line = 1.25,
        .face =
            {
                .eyeNear = {11.5, 11},
                .eyeFar = {4.5, 11.3},
                .eyeW = 2.3,
                .eyeH = 3.0,
                .nose = gfx::Point{20.5, 8.2},
                .noseSize = 0.9,
                .mouth = gfx::Point{18.4, 4.2},
                .mouthW = 2.4,
                .cheek = gfx::Point{13, 6.5},
                .centerX = 8,
                .iris = gfx::Color::hex(0x2a2030),
                .nosePaint = gfx::Color::hex(0x2f6a3e),
            },
        .hat = {.part = "head", .at = {8, 16}, .angle = 6, .size = 12},
    };
    // The parts are listed from back to front, in rising z. A parent may come later than its
    // child: wing_far names the body, and the ears name the head, further down. The ears stay at
    // 5, under the head's 6, so that their flat roots are hidden.
    c.parts = {
        {.name = "tail",
         .pivot = {-18, 22},
         .shape = {.kind = ShapeKind::Chain,
                   .segments = {6, 6, 5.5, 5, 4},
                   .width = 8,
                   .endWidth = 4,
                   .rest = 165,
                   .knob = 3.2,
                   .knobPaint = "horn",
                   .knobForward = 0.6,
                   .knobFlat = 0.8},
         .paint = "scale",
         .z = -6},
        wingPart("wing_far", {0, 28}, false),
        dragonLeg("leg_bf", {-13, 16}, false, true),
        dragonLeg("leg_ff", {11, 16}, false, false),
        {.name = "spikes", .parent = "body", .shape = {.kind = ShapeKind::Custom, .draw = drawSpikes},
         .paint = "horn", .z = -1},
        {.name = "body",
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-21, 20}, {-17, 28}, {-6, 31}, {7, 30.5}, {17, 28}, {22, 22},
                               {19, 12.5}, {6, 10.5}, {-8, 11}, {-18, 13.5}},
                   .marks = {{.outline = {{-10, 11}, {6, 10}, {19, 13}, {21, 20}, {10, 17}, {-4, 15.5}},
                              .paint = "belly"}}},
         .paint = "scale",
         .z = 0},
        dragonLeg("leg_bn", {-14, 15}, true, true),
        {.name = "haunch",
         .pivot = {-13, 19},
         .shape = {.kind = ShapeKind::Ellipse, .oval = {-8, -7.5, 16, 16}},
         .paint = "scale",
         .z = 2},
        dragonLeg("leg_fn", {12.5, 14.5}, true, false),
        wingPart("wing_near", {2, 28.5}, true),
        {.name = "ear_far",
         .parent = "head",
         .pivot = {2, 14.5},
         .shape = {.kind = ShapeKind::Blob, .outline = {{-2, 0}, {-4.5, 6.5}, {-5.5, 9}, {-2, 6.5}, {2, 0}}},
         .paint = "horn",
         .z = 5},
        {.name = "ear_near",
         .parent = "head",
         .pivot = {8, 15.5},
         .shape = {.kind = ShapeKind::Blob, .outline = {{-2.2, 0}, {-4.5, 7}, {-5.5, 10}, {-1.5, 7}, {2.4, 0}}},
         .paint = "horn",
         .z = 5},
        {.name = "head",
         .pivot = {15, 25},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-4, 8}, {-2, 15}, {6, 17.5}, {13, 15}, {17, 11}, {21.5, 9.5},
                               {22, 4}, {16, 0.5}, {4, 0.5}, {-3, 3}},
                   .marks = {{.outline = {{6, 0.5}, {16, 0.5}, {22, 3.5}, {14, 3}}, .paint = "belly"}}},
         .paint = "scale",
         .z = 6},
    };
    return c;
}

// The far wing gets 90% of the spread and 80% of the flap, so the two don't move as one: a flap of
// 35 turns it by 28. Values are assigned, so a second call replaces the first.
void wings(Pose& p, double spread, double flap) {
    p["wing_near"].value = spread;
    p["wing_far"].value = spread * 0.9;
    p["wing_near"].angle = flap;
    p["wing_far"].angle = flap * 0.8;
}

// The point {22, 4} is the front of the snout in the head outline, carried through the pose by
// locate. Call this after the body and head have been moved, because the result reflects the pose
// as it is at that moment. The static character is built on the first call and kept, which saves
// rebuilding it for each frame.
gfx::Point mouthAt(const Pose& p) {
    static const Character dragon = dragonCharacter();
    return locate(dragon, p, "head", {22, 4});
}

// One value, `say`, drives head, stretch, wings and face, so they rise and fall together. The head
// angle is added and the height multiplied, which keeps whatever the sitting pose already set.
Pose roar(const FrameTime& f) {
    Pose p = cat::sit();
    const double say = bump(f.progress, 0.15, 0.95);
    p["head"].angle += 18 * say;
    p.sy *= 1 + 0.04 * say;
    wings(p, 0.7 * say, 10 * say);
    p.face.mouth = say > 0.4 ? Mouth::Wide : Mouth::Open;
    p.face.eyes = say > 0.4 ? Eyes::Squint : Eyes::Open;
    // The lines wait until `say` passes 0.5, a little after the mouth goes wide at 0.4, so they
    // never come from a half-open mouth.
    if (say > 0.5) p.fx = {{.kind = FxKind::Lines, .at = mouthAt(p) + gfx::Point{9, 0}, .size = 4, .angle = 180, .alpha = 0.8}};
    return p;
}

// Shared by the pose, which starts the flame here, and by dragonAtlas, which marks the strike
// here; using one constant keeps the two on the same frame.
constexpr int kFireFrame = 5;

Pose firePuff(const FrameTime& f) {
    Pose p = cat::stand();
    const int i = std::clamp(f.i, 0, 9);
    // The breath is drawn in over frames 0 to 4 as 0, 0.2, 0.4, 0.6 and 0.8, lifting the head to
    // 11.2 degrees. At frame 5 it drops straight to -6, and that sudden change gives the puff its
    // kick. The cast keeps the division from rounding down to 0.
    const double draw = i < kFireFrame ? i / static_cast<double>(kFireFrame) : 0;
    p["head"].angle = i < kFireFrame ? 14 * draw : -6;
    p.sy *= 1 + 0.05 * draw;
    p.face.eyes = i < kFireFrame ? Eyes::Closed : Eyes::Squint;
    p.face.mouth = i >= kFireFrame && i <= 8 ? Mouth::Wide : Mouth::Closed;
    if (i >= kFireFrame && i <= 8) {
        // The flame grows and dies by size: 11.2 at frame 5, 16 at frames 6 and 7, 9.6 at frame 8.
        // Frame 9 has none and the mouth is shut.
        const double k = i == kFireFrame ? 0.7 : i == 8 ? 0.6 : 1;
        p.fx = {{.kind = FxKind::Fire, .at = mouthAt(p) + gfx::Point{1, 0}, .size = 16 * k, .angle = -6}};
    }
    return p;
}

constexpr int kSneezeFrame = 5;

Pose sneeze(const FrameTime& f) {
    Pose p = cat::stand();
    const int i = std::clamp(f.i, 0, 9);
    // The head climbs 4 degrees a frame to 16, with the eyes squinting from frame 2 and the mouth
    // opening from frame 3, then is thrown to -16 at kSneezeFrame. Frames 8 and 9 drop all of this
    // and show the plain standing pose with happy eyes.
    if (i < kSneezeFrame) {
        p["head"].angle = 4 * i;
        p.face.eyes = i >= 2 ? Eyes::Squint : Eyes::Open;
        p.face.mouth = i >= 3 ? Mouth::Open : Mouth::Closed;
    } else if (i < 8) {
        p["head"].angle = -16;
        p.x = -1.5;
        p.face.eyes = Eyes::Closed;
        p.face.mouth = Mouth::Open;
        // Here i - 5 counts the frames since the sneeze, so it has to change along with
        // kSneezeFrame. Over frames 5, 6 and 7 the cloud drifts from (5, 2) to (11, 4) off the
        // mouth, grows from 5 to 7 and fades from 1 to 0.5.
        p.fx = {{.kind = FxKind::Smoke, .at = mouthAt(p) + gfx::Point{5.0 + 3 * (i - 5), 2.0 + i - 5},
                 .size = 5.0 + i - 5, .alpha = 1 - 0.25 * (i - 5)}};
    } else {
        p.face.eyes = Eyes::Happy;
    }
    return p;
}

Pose flap(const FrameTime& f) {
    Pose p = cat::stand();
    const double up = bump(f.progress, 0.2, 0.85);
    p.y += 6 * up;
    // The beat runs on three times the phase while the height follows `up`, so the wings flap
    // several times during one rise and fall.
    wings(p, 1, 35 * wave(f.phase * 3));
    for (const char* leg : {"leg_bn", "leg_bf", "leg_fn", "leg_ff"}) p[leg].bend = {0, 25 * up};
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Open;
    return p;
}

Pose hopFly(const FrameTime& f) {
    Pose p = cat::stand();
    const double t = f.progress;
    const double up = bump(t, 0.1, 0.9);
    p.y += 22 * up;
    // Multiplying the tilt by `up` makes it vanish whenever the dragon is on the ground, so it
    // takes off and lands level.
    p.angle = 10 * up * wave(t);
    wings(p, 1, 40 * wave(f.phase * 4));
    // The hind legs swing at the hip as well as folding at the knee; the front pair just folds.
    // The tail below takes five bends, one for each of its segments.
    for (const char* leg : {"leg_bn", "leg_bf"}) p[leg].bend = {20 * up, -50 * up};
    for (const char* leg : {"leg_fn", "leg_ff"}) p[leg].bend = {0, -50 * up};
    p["tail"].bend = {-30 * up, 10, 10, 10, 0};
    p.face.eyes = up > 0.5 ? Eyes::Happy : Eyes::Open;
    p.face.mouth = Mouth::Smile;
    if (t < 0.12 || t > 0.9) p.fx = {{.kind = FxKind::Puff, .at = {0, 2}, .size = 6}};
    return p;
}

Pose preen(const FrameTime& f) {
    Pose p = cat::sit();
    const double s = wave(f.phase);
    wings(p, 0.8, 10);
    // Angle and offset are assigned here, replacing the sitting head pose: the head has to reach
    // back to the wing, wherever it was before. The mouth opens on the half of the rub where the
    // angle is above -70, so it nibbles in time.
    p["head"].angle = -70 + 10 * s;
    p["head"].dx = -8;
    p["head"].dy = -1;
    p.face.eyes = Eyes::Closed;
    p.face.mouth = s > 0 ? Mouth::Open : Mouth::Closed;
    return p;
}

Pose chomp(const FrameTime& f) {
    Pose p = cat::sit();
    // Open on even frames, shut on odd ones, with the head 16 degrees lower at the bite. The loop
    // needs an even number of frames, or two open mouths would meet where it restarts.
    const bool bite = f.i % 2 == 1;
    p["head"].angle += bite ? -10 : 6;
    p.face.mouth = bite ? Mouth::Closed : Mouth::Wide;
    p.face.eyes = Eyes::Happy;
    return p;
}

Pose sniff(const FrameTime& f) {
    Pose p = cat::stand();
    p.angle = -5;
    p["head"].angle = -24 + 5 * wave(f.phase * 2);
    p.face.eyes = Eyes::Half;
    if (f.i % 2 == 0) p.fx = {{.kind = FxKind::Smoke, .at = mouthAt(p) + gfx::Point{3, 1}, .size = 2.5, .alpha = 0.7}};
    return p;
}

// The nudge pose doesn't read this constant. It follows a window of progress from 0.25 to 0.85,
// and frame 5 of 10 lies close to its middle, so moving the window means choosing the frame again.
constexpr int kNudgeFrame = 5;

Pose nudge(const FrameTime& f) {
    Pose p = cat::stand();
    const double push = bump(f.progress, 0.25, 0.85);
    p.x = 5 * push;
    p.angle = -8 * push;
    p["head"].angle = -18 * push;
    p["head"].dx = 3 * push;
    p.face.eyes = push > 0.5 ? Eyes::Closed : Eyes::Open;
    return p;
}

constexpr int kTailFrame = 4;

Pose tailSwat(const FrameTime& f) {
    Pose p = cat::stand();
    const int i = std::clamp(f.i, 0, 7);
    // One entry for each of the clip's eight frames; the clamp above keeps the index inside the
    // table. The tail winds up to 50, then whips from 20 to -60 at kTailFrame, where its first
    // bend becomes -70 and its third 4.
    const double swing[] = {0, 30, 50, 20, -60, -50, -20, 0};
    p["tail"].bend = {-10 + swing[i], 18, 22 + swing[i] * 0.3, 16, 8};
    p.angle = i == kTailFrame ? 4 : 0;
    p["head"].angle = -10;
    // The negative x turns the eyes back towards the tail, which is attached at x -18.
    p.face.look = {-0.8, 0};
    p.face.eyes = i == kTailFrame ? Eyes::Squint : Eyes::Open;
    return p;
}

Pose danceWings(const FrameTime& f) {
    Pose p = cat::sit();
    const double s = wave(f.phase);
    wings(p, 1, 25 * s);
    p.angle += 6 * s;
    // The head turns against the body's tilt, so it doesn't swing out as far as the wings and back
    // do.
    p["head"].angle -= 10 * s;
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose danceStomp(const FrameTime& f) {
    Pose p = cat::stand();
    // The raised front leg changes every two frames: near on 0 and 1, far on 2 and 3. The pattern
    // repeats after four, so the frame count should stay a multiple of four. Even frames lift the
    // body and odd ones raise the dust.
    const bool nearUp = f.i % 4 < 2;
    p[nearUp ? "leg_fn" : "leg_ff"].bend = {0, -60};
    p[nearUp ? "leg_fn" : "leg_ff"].angle = 30;
    p.angle = nearUp ? -4 : 4;
    p.y += f.i % 2 == 0 ? 1.5 : 0;
    wings(p, 0.5, 0);
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Open;
    if (f.i % 2 == 1) p.fx = {{.kind = FxKind::Puff, .at = {14, 2}, .size = 5, .alpha = 0.7}};
    return p;
}

Pose danceBob(const FrameTime& f) {
    Pose p = cat::sit();
    const double beat = wave(f.phase);
    p["head"].angle += 14 * beat;
    // Clipping the beat at 0 lifts the body and opens the wings on one half of it alone, while the
    // head and tail swing both ways. The spread therefore stays between 0.4 and 0.7.
    p.y += 1.5 * std::max(0.0, beat);
    wings(p, 0.4 + 0.3 * std::max(0.0, beat), 0);
    addBend(p["tail"], {0, 15 * beat, 15 * beat, 10 * beat, 0});
    p.face.eyes = Eyes::Closed;
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose danceSpin(const FrameTime& f) {
    Pose p = cat::sit();
    spin(p, f.phase);
    p.y += 2 * std::fabs(wave(f.phase));
    wings(p, 1, 15);
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Open;
    return p;
}

}  // namespace

// The character is set first because trickClips and striking both take the atlas while its clip
// list is still empty. The clips gather in `own`, are moved in at the end, and grabAt follows once
// they are in place.
Atlas dragonAtlas() {
    Atlas atlas{.name = "dragon", .character = dragonCharacter()};
    std::vector<Clip> own = cat::everydayClips();
    const std::vector<Clip> tricks = cat::trickClips(atlas);
    // From the cat's tricks just these five are taken, by name, while its everyday clips are taken
    // whole.
    for (const char* name : {"stretch_yawn", "blink", "jump", "dance", "wave"})
        own.push_back(clipNamed(tricks, name));
    own.push_back(once("roar", 8, 10, roar));
    // The strike point is in the head's own coordinates. Fire reaches {30, 4}, 8 units beyond the
    // mouth point at {22, 4}, and the sneeze below stops at {26, 5}.
    own.push_back(striking(atlas, once("fire_puff", 10, 12, firePuff), kFireFrame, "head", {30, 4}));
    own.push_back(striking(atlas, once("sneeze", 10, 12, sneeze), kSneezeFrame, "head", {26, 5}));
    own.push_back(once("flap", 10, 14, flap));
    own.push_back(once("hop_fly", 14, 14, hopFly));
    own.push_back(looping("preen", 8, 8, preen));
    own.push_back(looping("chomp", 4, 8, chomp));
    own.push_back(looping("sniff", 6, 8, sniff));
    own.push_back(striking(atlas, once("nudge", 10, 12, nudge), kNudgeFrame, "head", {22, 8}));
    own.push_back(striking(atlas, once("tail_swat", 8, 12, tailSwat), kTailFrame, "tail", {}, true));
    own.push_back(looping("dance_wings", 8, 8, danceWings));
    own.push_back(looping("dance_stomp", 8, 10, danceStomp));
    own.push_back(looping("dance_bob", 6, 10, danceBob));
    own.push_back(looping("dance_spin", 8, 10, danceSpin));
    atlas.clips = std::move(own);
    grabAt(atlas, "head", {-1, 13});
    return atlas;
}

}  // namespace petgen
