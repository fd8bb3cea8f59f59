// Krampus: a shaggy brown, goat-legged creature with curled horns, a long red tongue, a string
// of brass bells across his chest, a birch switch in his far hand and a tufted tail. He sticks
// out his tongue, rings his bells, swats with the switch, kicks, leaps like a goat, scratches
// and stomps, and headbangs with his horns.
#include <algorithm>

#include "tools/petgen/Biped.h"
#include "tools/petgen/Extras.h"
#include "tools/petgen/Motion.h"

namespace petgen {

namespace {

// Goat legs: the thigh forward and the long shin back.
const std::vector<double> kHock{34, -62};

// The hook bends the legs for the base called "stand" and leaves other bases as they are. goatLeap
// and danceLeap write the hock's 34 and -62 out as numbers, so a change to kHock has to be made
// there too.
const biped::Build kBuild{.hip = 13.5, .leg = 7, .shoulder = 30, .arm = 6.6, .front = 10,
                          .dress = [](Pose& p, const std::string& base) {
                              if (base == "stand")
                                  for (const char* leg : {"leg_n", "leg_f"}) {
                                      p[leg].angle = -14;
                                      p[leg].bend = kHock;
                                  }
                          }};

void drawHorns(Canvas& canvas, const Joint&) {
    const gfx::Color horn = canvas.paint("horn").fill;
    canvas.tube({{0, 0}, {-3, 5}, {-8, 7}, {-11, 4}, {-10, 1}}, 2.6, horn);
}

// The joint's value is the swing's angle in radians. Each bell is one radian ahead of the last, so
// they don't move as one: at value 0 they shift by 0, 0.67 and 0.73, and the shift stays within
// 0.8. The cord goes first so the bells lie over it.
void drawBells(Canvas& canvas, const Joint& joint) {
    canvas.line({{-6, 6}, {0, 2}, {7, 4}}, 1.0, canvas.character().ink);
    int k = 0;
    for (const gfx::Point at : {gfx::Point{-4, 4.5}, {1, 2.2}, {6, 3.5}}) {
        const double swing = std::sin(joint.value + k++) * 0.8;
        canvas.shaded(gfx::Path::circle({at.x + swing, at.y - 1.8}, 1.9), canvas.paint("brass"));
    }
}

void drawSwitch(Canvas& canvas, const Joint&) {
    const gfx::Color twig = gfx::Color::hex(0x8a6a4a);
    // Degrees, turned into radians for the sine: the outer twigs end 14 * sin(8 degrees) = 1.95 to
    // either side of the middle one, with the three tips level at -16.
    for (const double a : {-8.0, 0.0, 8.0})
        canvas.tube({{0, 2}, {std::sin(a * kTau / 360) * 14, -16}}, 0.9, twig);
}

void drawTongue(Canvas& canvas, const Joint& joint) {
    // The length runs from 4 at value 0 to 10 at value 1. It does not shrink to nothing, so a pose
    // has to hide the tongue through the joint's shown flag.
    const double len = 4 + 6 * joint.value;
    canvas.tube({{0, 0}, {len * 0.6, -len * 0.5}, {len * 0.8, -len}}, 2.2, gfx::Color::hex(0xe0485a));
}

Character krampusCharacter() {
    const biped::Build& b = kBuild;
    Character c{
        .name = "krampus",
        .pivot = {0, b.hip},
        .paints =
            {
                {"fur", paintOf(0x6b4a36, 0x4a3122, 0x916a50)},
                {"furFar", paintOf(0x56392a, 0x3c271b, 0x76543e)},
                {"face", paintOf(0xd9a37c, 0xb5805c, 0xf2c4a0)},
                {"hoof", paintOf(0x2b2220, 0x1a1412, 0x463a36)},
                {"hand", paintOf(0x4a3122, 0x33221a, 0x6b4a36)},
                {"horn", paintOf(0xe8dcc4, 0xc2b294, 0xfff6e4)},
                {"brass", paintOf(0xf0c040, 0xc89424, 0xffe488)},
            },
        .ink = gfx::Color::hex(0x2a1c16),
        .line = 1.25,
        .face =
            {
                .eyeNear = {5.5, 2.4},
                .eyeFar = {0.8, 2.6},
                .eyeW = 1.4,
                .eyeH = 1.9,
                .nose = gfx::Point{9.6, 0.2},
                .noseSize = 1.3,
                .mouth = gfx::Point{8, -3},
                .mouthW = 2,
                .centerX = 3,
                .iris = gfx::Color::hex(0x5a1010),
                .nosePaint = gfx::Color::hex(0x3a2420),
            },
        .hat = {.part = "head", .at = {2, 5}, .angle = 10, .size = 10},
    };
    // The body's pivot is at the hip and its children are placed from there: the head's 30 - 13.5
    // + 5 = 21.5 puts it 35 above the ground. The switch hangs from the far arm and swings with
    // it, and the tongue stays hidden until a pose shows it.
    c.parts = {
        {.name = "tail", .parent = "body", .pivot = {-6, 2},
         .shape = {.kind = ShapeKind::Chain, .segments = {4, 4, 3}, .width = 2, .endWidth = 2,
                   .rest = 200, .knob = 2.2},
         .paint = "fur", .z = -7},
        biped::arm("arm_f", {1, b.shoulder - b.hip}, b, false, 4.6, "furFar", "hand", 2.2),
        {.name = "switch", .parent = "arm_f", .pivot = {0, 0}, .shape = {.kind = ShapeKind::Custom, .draw = drawSwitch},
         .paint = "fur", .z = -4},
        {.name = "horn_far", .parent = "head", .pivot = {0, 4}, .shape = {.kind = ShapeKind::Custom, .draw = drawHorns},
         .paint = "horn", .z = 4},
        biped::leg("leg_f", {-1, 1}, b, false, 5.6, "furFar", "hoof", 2.6),
        {.name = "body",
         .pivot = {0, b.hip},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-7, -2}, {-8.5, 6}, {-7, 13}, {-2, 17.5}, {4, 17}, {8, 12},
                               {8.5, 4}, {6, -2.5}, {0, -3.5}}},
         .paint = "fur",
         .z = 0},
        {.name = "bells", .parent = "body", .pivot = {0, 10}, .shape = {.kind = ShapeKind::Custom, .draw = drawBells},
         .paint = "brass", .z = 3},
        biped::leg("leg_n", {1, 1}, b, true, 5.8, "fur", "hoof", 2.8),
        {.name = "head",
         .parent = "body",
         .pivot = {2, b.shoulder - b.hip + 5},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-5, -3}, {-5.5, 3}, {-2, 7}, {4, 7}, {8, 4}, {11, 1}, {10, -3},
                               {6, -5.5}, {0, -6}},
                   .marks = {{.outline = {{1, -5}, {4, 2}, {9, 3.5}, {11, 0}, {9, -4}}, .paint = "face"}}},
         .paint = "fur",
         .z = 6},
        {.name = "tongue", .parent = "head", .pivot = {8.5, -3.2},
         .shape = {.kind = ShapeKind::Custom, .draw = drawTongue}, .paint = "face", .z = 7, .hidden = true},
        {.name = "horn_near", .parent = "head", .pivot = {1, 5}, .shape = {.kind = ShapeKind::Custom, .draw = drawHorns},
         .paint = "horn", .z = 5},
        biped::arm("arm_n", {0, b.shoulder - b.hip}, b, true, 4.8, "fur", "hand", 2.4),
    };
    return c;
}

using biped::armTo;

Pose stand() { return biped::stand(kBuild); }

Pose tongue(const FrameTime& f) {
    Pose p = stand();
    const double out = bump(f.progress, 0.1, 0.95);
    // The tongue and the open mouth share the 0.1 limit, so the tongue is not seen through closed
    // lips. Its wag and the head's tilt are scaled by the same bump and die away with it.
    p["tongue"].shown = out > 0.1;
    p["tongue"].value = out;
    p["tongue"].angle = 10 * wave(f.phase * 3) * out;
    p["head"].angle = 10 * out;
    p.face.eyes = out > 0.3 ? Eyes::Squint : Eyes::Open;
    p.face.mouth = out > 0.1 ? Mouth::Open : Mouth::Closed;
    return p;
}

// The pose starts its notes here and krampusAtlas sets the strike here, so both stay on one frame.
constexpr int kRingFrame = 4;

Pose ring(const FrameTime& f) {
    Pose p = stand();
    const double s = wave(f.phase * 3) * bump(f.progress, 0, 1);
    p.angle = 8 * s;
    // Comes to three full turns over the clip, in step with the body's three sways: frame 4 of 10
    // gives 0.4 * 3 = 1.2 turns.
    p["bells"].value = 6 * f.phase * kTau / 6 * 3;
    armTo(p, true, 50 + 30 * s, 40);
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    if (f.i >= kRingFrame && f.i <= kRingFrame + 3)
        p.fx = {{.kind = FxKind::Note, .at = {14, 30.0 + 2 * (f.i - kRingFrame)}, .size = 3.2},
                {.kind = FxKind::Sparkle, .at = {-8, 24}, .size = 2.2}};
    return p;
}

constexpr int kSwatFrame = 5;

Pose switchSwat(const FrameTime& f) {
    Pose p = stand();
    // One arm angle for each of the clip's ten frames: wound up to 170 by frame 4, then down by
    // 110 in a single step, which is the blow on kSwatFrame. The first and last entries match, so
    // the arm returns to where it began. In a longer clip the clamp would hold the last entry.
    const double arc[] = {-6, 40, 100, 150, 170, 60, 20, 10, 0, -6};
    const int i = std::clamp(f.i, 0, 9);
    armTo(p, false, arc[i], 10);
    // The far arm and its switch normally lie behind the body; for the swat they come to the
    // front, the switch one step above the arm.
    p["arm_f"].z = 9;
    p["switch"].z = 10;
    p.angle = i == kSwatFrame ? -8 : 0;
    p.face.eyes = i >= 3 && i <= 6 ? Eyes::Squint : Eyes::Open;
    p.face.mouth = i == kSwatFrame ? Mouth::Open : Mouth::Smile;
    if (i == kSwatFrame) p.fx = {{.kind = FxKind::Lines, .at = {34, 18}, .size = 5, .angle = 200}};
    return p;
}

constexpr double kLeap = 36;

Pose goatLeap(const FrameTime& f) {
    const int n = f.n;
    const double t = f.progress;
    Pose p = stand();
    const double air = ramp(t, 0.2, 0.8);
    // He moves forward between 0.2 and 0.8 only. The dips of 3 in the height below fall before and
    // after that, so he crouches on the spot to take off and to land, and the clip ends kLeap away
    // from its start.
    p.x = kLeap * air;
    const double up = bump(t, 0.15, 0.85);
    p.y += 18 * up - 3 * bump(t, 0, 0.2) - 3 * bump(t, 0.8, 1);
    p.angle = -12 * up;
    for (const char* leg : {"leg_n", "leg_f"}) {
        p[leg].angle = -14 + 50 * up;
        // At up = 0 these are the standing angle and hock, so the legs leave the ground and return
        // without a jolt; at the top the bend is {64, -122}.
        p[leg].bend = {34 + 30 * up, -62 - 60 * up};
    }
    armTo(p, true, 8 + 120 * up, 30);
    armTo(p, false, -6 + 110 * up, 30);
    p.face.eyes = up > 0.3 ? Eyes::Happy : Eyes::Open;
    p.face.mouth = up > 0.3 ? Mouth::Open : Mouth::Smile;
    // Frame 10 of 12, progress 0.91, just after the jump's bump ends at 0.85.
    if (f.i == n - 2) p.fx = {{.kind = FxKind::Puff, .at = {kLeap, 2}, .size = 6}};
    return p;
}

Pose scratch(const FrameTime& f) {
    Pose p = stand();
    armTo(p, true, 150 + 8 * wave(f.phase * 2), 90);
    p["head"].angle = -10;
    p.angle = 4;
    p.face.eyes = Eyes::Squint;
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose munch(const FrameTime& f) {
    Pose p = biped::sit(kBuild);
    const bool bite = f.i % 2 == 0;
    // The hand is up on the frames where the mouth is open, so arm, head and mouth must switch on
    // the same test.
    armTo(p, true, bite ? 110 : 95, 80);
    p["head"].angle = bite ? -6 : 2;
    p.face.eyes = Eyes::Happy;
    p.face.mouth = bite ? Mouth::Wide : Mouth::Closed;
    return p;
}

Pose sniff(const FrameTime& f) {
    Pose p = stand();
    p.angle = -10;
    p["head"].angle = -14 + 5 * wave(f.phase * 2);
    p.face.eyes = Eyes::Half;
    if (f.i % 2 == 0) p.fx = {{.kind = FxKind::Lines, .at = {24, 32}, .size = 2.5, .angle = 180, .alpha = 0.6}};
    return p;
}

Pose danceStomp(const FrameTime& f) {
    Pose p = stand();
    // Two frames to a leg: near on 0 and 1, far on 2 and 3, twice over in eight frames. The other
    // leg keeps its standing bend, and the arm on the raised leg's side goes higher.
    const bool nearUp = f.i % 4 < 2;
    Joint& leg = p[nearUp ? "leg_n" : "leg_f"];
    leg.angle = 40;
    leg.bend = {20, -100};
    armTo(p, true, nearUp ? 130 : 60, 40);
    armTo(p, false, nearUp ? 60 : 130, 40);
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Open;
    if (f.i % 2 == 1) p.fx = {{.kind = FxKind::Puff, .at = {4, 2}, .size = 5, .alpha = 0.7}};
    return p;
}

Pose danceBells(const FrameTime& f) {
    Pose p = stand();
    const double s = wave(f.phase);
    p.angle = 10 * s;
    // Two swings to one sway of the body; a whole number of turns lets the loop close.
    p["bells"].value = kTau * f.phase * 2;
    armTo(p, true, 140 + 20 * s, 20);
    armTo(p, false, 140 - 20 * s, 20);
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    // The comparison counts as 1 or 0, so the note is at x 14 on frames 0 and 4 and at -12 on 2
    // and 6.
    if (f.i % 2 == 0) p.fx = {{.kind = FxKind::Note, .at = {-12 + 26.0 * (f.i % 4 == 0), 34}, .size = 3}};
    return p;
}

Pose danceLeap(const FrameTime& f) {
    Pose p = stand();
    // Two leaps from one wave, both upward because the sign is dropped.
    const double up = std::fabs(wave(f.phase));
    p.y += 10 * up;
    for (const char* leg : {"leg_n", "leg_f"}) p[leg].bend = {34 + 30 * up, -62 - 50 * up};
    armTo(p, true, 100 + 60 * up, 20);
    armTo(p, false, 90 + 60 * up, 20);
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Open;
    return p;
}

Pose headbang(const FrameTime& f) {
    Pose p = stand();
    const double beat = wave(f.phase);
    p.angle = -6 * beat;
    // Both halves meet at 0, so the head changes direction without a jump. It drops by up to 34
    // but lifts by only 14, while the body tips the opposite way.
    p["head"].angle = beat > 0 ? 14 * beat : 34 * beat;
    armTo(p, true, 120, 30);
    p.face.eyes = Eyes::Closed;
    p.face.mouth = beat < 0 ? Mouth::Open : Mouth::Smile;
    return p;
}

}  // namespace

Atlas krampusAtlas() {
    Atlas atlas{.name = "krampus", .character = krampusCharacter()};
    std::vector<Clip> clips = biped::everydayClips(kBuild);
    clips.push_back(once("tongue", 10, 10, tongue));
    // The strike point is worked out from the posed rig, so the atlas needs its character by now,
    // though not its clips.
    clips.push_back(striking(atlas, once("ring", 10, 12, ring), kRingFrame, "bells", {1, 2}));
    // The point is the middle twig's tip in drawSwitch; if the twigs change length, change it too.
    clips.push_back(striking(atlas, once("switch_swat", 10, 14, switchSwat), kSwatFrame, "switch", {0, -16}));
    clips.push_back(biped::kick(atlas, kBuild));
    Clip leap = once("goat_leap", 12, 12, goatLeap);
    leap.mx = true;
    clips.push_back(leap);
    clips.push_back(looping("scratch", 6, 10, scratch));
    clips.push_back(looping("munch", 4, 6, munch));
    clips.push_back(looping("sniff", 6, 8, sniff));
    clips.push_back(looping("dance_stomp", 8, 10, danceStomp));
    clips.push_back(looping("dance_bells", 8, 8, danceBells));
    clips.push_back(looping("dance_leap", 8, 8, danceLeap));
    clips.push_back(looping("dance_headbang", 6, 12, headbang));
    atlas.clips = std::move(clips);
    // Comes after the move because it searches atlas.clips. The point is just under the top of the
    // head, by the roots of the horns.
    grabAt(atlas, "head", {1, 6});
    return atlas;
}

}  // namespace petgen
