// Santa: a round, rosy Father Christmas in a fur-trimmed coat and cap, with a big white beard,
// a crystal-topped staff in his far hand and his sack on his back. He laughs, taps his staff
// for snow, strokes his beard, takes tea, breathes frost and dances a squatting prisyadka. His
// coat comes in red (his own strips) and in blue and green skins.
#include <algorithm>

#include "tools/petgen/Biped.h"
#include "tools/petgen/Extras.h"
#include "tools/petgen/Motion.h"

namespace petgen {

namespace {

// The measures are shared by the parts, the poses and the biped clips. The dress hook adjusts a
// pose according to the name of its base, which lets the shared clips deal with a staff they know
// nothing about.
const biped::Build kBuild{.hip = 12, .leg = 5.6, .shoulder = 27, .arm = 6.4, .front = 12,
                          .sleepsSitting = true,
                          .dress = [](Pose& p, const std::string& base) {
                              // The staff part is not hidden by default, unlike the cup, so it has
                              // to be switched off for every base other than "stand".
                              if (base != "stand") p["staff"].shown = false;
                              // He holds his staff out in front in his near hand.
                              if (base == "stand") {
                                  p["arm_n"].angle = 40;
                                  p["arm_n"].bend = {0, 40};
                              }
                          }};

// The cone uses the coat paint, so the cap changes colour with the skin. Band and bobble are drawn
// after it to cover its edges; the bobble is centred on the outline's tip at (-11, 9.5), and the
// two must move together.
void drawCap(Canvas& canvas, const Joint&) {
    const std::vector<gfx::Point> cone{{-7.5, 0},  {-6, 5},  {-3, 9}, {-7, 11.5}, {-11, 9.5},
                                       {-9.5, 7.5}, {-6.5, 8}, {1, 8.5}, {6, 5}, {7.5, 0}};
    canvas.shaded(smoothLoop(cone), canvas.paint("coat"));
    canvas.shaded(gfx::Path::roundedRect({-8.5, -1.5, 17, 4}, 2), canvas.paint("fur"));
    canvas.shaded(gfx::Path::circle({-11, 9.5}, 2.3), canvas.paint("fur"));
}

// The shaft runs from y -14 to 22 around the part's origin. The crystal, centred at 24.5 with
// radius 3.2, reaches down to 21.3 and so covers the shaft's top end. santaAtlas uses the lower
// end, (0, -14), as the place where the tap strikes; keep them equal if the length changes.
void drawStaff(Canvas& canvas, const Joint&) {
    canvas.tube({{0, -14}, {0, 22}}, 2.2, gfx::Color::hex(0xb07a45));
    canvas.shaded(gfx::Path::circle({0, 24.5}, 3.2), canvas.paint("crystal"));
    canvas.context().setFillColor(gfx::Color::hex(0xffffff, 0.9));
    canvas.context().fillEllipse({-1.6, 24.5, 1.8, 1.8});
}

void drawSack(Canvas& canvas, const Joint&) {
    const std::vector<gfx::Point> sack{{-6, -8}, {-8.5, -2}, {-7, 5}, {-2.5, 8}, {1.5, 9.5},
                                       {4, 6},   {4.5, -2},   {2, -7.5}};
    canvas.shaded(smoothLoop(sack), canvas.paint("sack"));
    canvas.line({{-2.5, 7.5}, {1.5, 8.8}}, 1.4, gfx::Color::hex(0xd9b45a));
}

// The handle is an open line that starts and ends at x 5, the cup's right side (-1 plus width 6),
// so it must be moved if the cup's width changes.
void drawCup(Canvas& canvas, const Joint&) {
    canvas.shaded(gfx::Path::roundedRect({-1, -3, 6, 5.5}, 1.5), canvas.paint("cup"));
    canvas.line({{5, 1}, {6.5, 0}, {5, -1.8}}, 0.9, canvas.character().ink);
}

// Only coat and coatFar depend on the arguments; the remaining paints and all the parts are the
// same for each skin, so poses and clips fit them all. The far limbs take the coat's shade as
// their main colour and the coat itself as their light, which sets them back behind the near ones.
Character santaCharacter(std::uint32_t coat, std::uint32_t shade, std::uint32_t light) {
    const biped::Build& b = kBuild;
    Character c{
        .name = "santa",
        .pivot = {0, b.hip},
        .paints =
            {
                {"coat", paintOf(coat, shade, light)},
                {"coatFar", paintOf(shade, shade, coat)},
                {"fur", paintOf(0xfffdf8, 0xdfe3ea, 0xffffff)},
                {"boot", paintOf(0x3a2a26, 0x221816, 0x5a4640)},
                {"mitten", paintOf(0xfffdf8, 0xdfe3ea, 0xffffff)},
                {"skin", paintOf(0xffd9c2, 0xf2b89c, 0xffeee2)},
                {"belt", paintOf(0x2b2226, 0x2b2226, 0x2b2226)},
                {"buckle", paintOf(0xf5c542, 0xf5c542, 0xf5c542)},
                {"crystal", paintOf(0x9fdcff, 0x5fb0e8, 0xe8f7ff)},
                {"sack", paintOf(0xc49a6c, 0x9c7448, 0xe0c29c)},
                {"cup", paintOf(0xf7f3ec, 0xd8cfc2, 0xffffff)},
            },
        .ink = gfx::Color::hex(0x3a2424),
        .line = 1.25,
        .face =
            {
                .part = "beard",
                .eyeNear = {5.2, 2.2},
                .eyeFar = {0.6, 2.4},
                .eyeW = 1.5,
                .eyeH = 2.0,
                .nose = gfx::Point{8.4, 0},
                .noseSize = 2.0,
                .mouth = gfx::Point{6.2, -3.8},
                .mouthW = 1.8,
                .cheek = gfx::Point{4.5, -0.4},
                .centerX = 2.5,
                .nosePaint = gfx::Color::hex(0xf08a8a),
            },
        .hat = {.part = "cap", .at = {5, 1}, .angle = 0, .size = 6, .draw = drawHolly},
    };
    // Parents are named by string and may come later in the list, as arm_n does for the staff and
    // cup. Both hang on the near arm and move with it, so a pose that gives this hand another task
    // has to hide the staff. The sack's z of -7 puts it behind the body's 0.
    c.parts = {
        {.name = "sack", .parent = "body", .pivot = {-8, 11},
         .shape = {.kind = ShapeKind::Custom, .draw = drawSack}, .paint = "sack", .z = -7},
        biped::arm("arm_f", {2, b.shoulder - b.hip}, b, false, 5.2, "coatFar", "mitten", 2.4),
        biped::leg("leg_f", {-1, 1}, b, false, 5.4, "coatFar", "boot", 3.2),
        {.name = "body",
         .pivot = {0, b.hip},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-9, 2}, {-11, 9}, {-9, 15}, {-5, 17.5}, {3, 17.5}, {8, 14},
                               {11.5, 7}, {10, 0}, {6, -2.5}, {-4, -2.5}},
                   .marks = {{.outline = {{-11, -3}, {11, -3}, {11.5, 0.5}, {-11, 0.5}}, .paint = "fur"},
                             {.outline = {{-11, 6.8}, {12, 6.8}, {12, 9.2}, {-11, 9.2}}, .paint = "belt"},
                             {.oval = {7.5, 6.4, 3.4, 3.2}, .paint = "buckle"},
                             {.outline = {{5, 17}, {7, 17}, {11, 0}, {9, 0}}, .paint = "fur"}}},
         .paint = "coat",
         .z = 0},
        biped::leg("leg_n", {1, 1}, b, true, 5.6, "coat", "boot", 3.4),
        {.name = "head",
         .parent = "body",
         .pivot = {2, b.shoulder - b.hip + 5},
         .shape = {.kind = ShapeKind::Ellipse, .oval = {-5.5, -5, 13, 12}},
         .paint = "skin",
         .z = 6},
        {.name = "beard",
         .parent = "head",
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-3.5, 0.5}, {1, -1.2}, {6, -0.5}, {8.5, -1.2}, {10.5, -3},
                               {10, -8}, {7, -13}, {3, -14.5}, {-1, -11}, {-4, -5}}},
         .paint = "fur",
         .z = 7},
        {.name = "cap", .parent = "head", .pivot = {1.5, 4.5},
         .shape = {.kind = ShapeKind::Custom, .draw = drawCap}, .paint = "coat", .z = 7},
        {.name = "staff", .parent = "arm_n", .shape = {.kind = ShapeKind::Custom, .draw = drawStaff},
         .paint = "coat", .z = 5, .upright = true},
        {.name = "cup", .parent = "arm_n", .shape = {.kind = ShapeKind::Custom, .draw = drawCup},
         .paint = "cup", .z = 9, .hidden = true},
        biped::arm("arm_n", {1, b.shoulder - b.hip}, b, true, 5.6, "coat", "mitten", 2.6),
    };
    return c;
}

using biped::armTo;

// Returns a new pose at each call, so the changes a pose function makes stay within its own frame.
Pose stand() { return biped::stand(kBuild); }

Pose laugh(const FrameTime& f) {
    Pose p = stand();
    // One bump sets the strength of the whole laugh: the body's squash and stretch, the lean and
    // the head thrown back. The face changes once it passes 0.2 and the sparkle waits until 0.3,
    // blinking on even frames.
    const double jolly = bump(f.progress, 0.05, 0.95);
    // Multiplied rather than assigned, to keep the height scale that the rest pose came with. The
    // change is at most 4 percent when both bump and wave are at 1.
    p.sy *= 1 + 0.04 * jolly * wave(f.phase * 3);
    p.angle = -6 * jolly;
    p["head"].angle = 14 * jolly;
    armTo(p, false, 50, 60);
    p.face.eyes = jolly > 0.2 ? Eyes::Happy : Eyes::Open;
    p.face.mouth = jolly > 0.2 ? Mouth::Wide : Mouth::Smile;
    if (jolly > 0.3 && f.i % 2 == 0)
        p.fx = {{.kind = FxKind::Sparkle, .at = {15, 38}, .size = 3.4}};
    return p;
}

// The first entry in staffTap's lift table that is back at 0, after 30 on frame 5. The head, eyes,
// flakes and the strike in santaAtlas are timed by it, so it must follow any change to the table.
constexpr int kTapFrame = 6;

Pose staffTap(const FrameTime& f) {
    Pose p = stand();
    const double lift[] = {0, 20, 40, 50, 50, 30, 0, 0, 0, 0};
    const int i = std::clamp(f.i, 0, 9);
    // The arm straightens as it rises: lift 0 gives angle 30 and bend 40, while lift 50 gives 80
    // and 15.
    armTo(p, true, 30 + lift[i], 40 - lift[i] * 0.5);
    p["head"].angle = i >= kTapFrame ? -4 : 6;
    p.face.eyes = i == kTapFrame ? Eyes::Squint : Eyes::Open;
    p.face.mouth = Mouth::Smile;
    // For three frames the flakes climb from the ground: the first goes through (22, 8), (20, 12)
    // and (18, 16), the second straight up from (31, 4) to (31, 14). The sparkle stays in place.
    if (i >= kTapFrame && i <= kTapFrame + 2)
        p.fx = {{.kind = FxKind::Flake, .at = {22 - 2.0 * (i - kTapFrame), 8.0 + 4 * (i - kTapFrame)}, .size = 3.4},
                {.kind = FxKind::Flake, .at = {31, 4.0 + 5 * (i - kTapFrame)}, .size = 2.8},
                {.kind = FxKind::Sparkle, .at = {26, 22}, .size = 3.4}};
    return p;
}

Pose beardStroke(const FrameTime& f) {
    Pose p = stand();
    const double s = wave01(f.phase);
    armTo(p, true, 70 + 20 * s, 80);
    // The staff hangs on the near arm, which strokes the beard here, and would swing about with it
    // if left visible.
    p["staff"].shown = false;
    p["head"].angle = 6;
    p.face.eyes = Eyes::Half;
    p.face.look = {0.4, 0.6};
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose tea(const FrameTime& f) {
    Pose p = biped::sit(kBuild);
    // The sip is confined to the middle of the loop and moves arm, head and eyes together: from 0
    // to 1 the arm goes from 70 and 100 to 110 and 80, and the head from -6 to 4.
    const double sip = bump(f.progress, 0.3, 0.7);
    armTo(p, true, 70 + 40 * sip, 100 - 20 * sip);
    p["cup"].shown = true;
    p["head"].angle = -6 + 10 * sip;
    p.face.eyes = sip > 0.3 ? Eyes::Closed : Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    p.fx = {{.kind = FxKind::Steam, .at = {17, 23 + 2 * wave(f.phase)}, .size = 6, .alpha = 0.9}};
    return p;
}

constexpr int kFrostFrame = 5;

Pose frostBreath(const FrameTime& f) {
    Pose p = stand();
    const int i = std::clamp(f.i, 0, 9);
    // The cast is needed, as whole-number division would give 0 on every frame before the breath.
    // The values run 0, 0.2, 0.4, 0.6, 0.8 and then drop to 0 at kFrostFrame, so the chest and
    // head let go at once.
    const double inhale = i < kFrostFrame ? i / static_cast<double>(kFrostFrame) : 0;
    p.sy *= 1 + 0.05 * inhale;
    p["head"].angle = i < kFrostFrame ? 10 * inhale : -4;
    p.face.eyes = i < kFrostFrame ? Eyes::Closed : Eyes::Squint;
    p.face.mouth = i >= kFrostFrame && i <= 8 ? Mouth::Open : Mouth::Closed;
    // Four flakes on frames 5 to 8, smaller and more solid near the mouth, larger and fainter
    // further out. All drift forward 2 a frame: the first starts at x 17 and ends at 23, where the
    // second began. Frame 9 has none, and the mouth is closed again.
    if (i >= kFrostFrame && i <= 8)
        for (int k = 0; k < 4; ++k)
            p.fx.push_back({.kind = FxKind::Flake, .at = {17.0 + 6 * k + 2 * (i - kFrostFrame), 34.0 + (k % 2) * 3 - k},
                            .size = 3.0 + 0.3 * k, .alpha = 1 - 0.15 * k});
    return p;
}

Pose prisyadka(const FrameTime& f) {
    Pose p = stand();
    // Each leg is out for two frames: the near one on 0 and 1, the far one on 2 and 3. The frame
    // count must be a multiple of 4, as 8 is, for the loop to join evenly.
    const bool nearOut = f.i % 4 < 2;
    // Assigned, not added, so the squat depth does not depend on the rest pose. The bounce further
    // down is added to it, giving -5.5 on even frames and -7 on odd ones, and must stay after this
    // line.
    p.y = -7;
    p["leg_n"].angle = nearOut ? 80 : 60;
    p["leg_n"].bend = {0, nearOut ? 0.0 : -120.0};
    p["leg_f"].angle = nearOut ? 60 : 80;
    p["leg_f"].bend = {0, nearOut ? -120.0 : 0.0};
    armTo(p, true, 80, 20);
    p["staff"].shown = false;
    armTo(p, false, 70, 20);
    p.y += f.i % 2 == 0 ? 1.5 : 0;
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Open;
    return p;
}

Pose danceStaff(const FrameTime& f) {
    Pose p = stand();
    armTo(p, true, 150, 10);
    // One full turn per loop: 45 degrees a frame over 8 frames, ending at 315 so that the wrap to
    // 0 is one more equal step. The sparkle circles (10, 54) at the same pace.
    p["staff"].angle = 360 * f.phase;
    p.angle = 5 * wave(f.phase);
    p["leg_n"].angle = 15 * std::max(0.0, wave(f.phase));
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    p.fx = {{.kind = FxKind::Sparkle, .at = {10 + 8 * std::cos(kTau * f.phase), 54 + 6 * std::sin(kTau * f.phase)}, .size = 2.5}};
    return p;
}

Pose danceClap(const FrameTime& f) {
    Pose p = biped::sit(kBuild);
    // On even frames the arms come close together at 70 and 76; on odd ones they part to 100 and
    // 40. The even frame count keeps them alternating across the loop.
    const bool clap = f.i % 2 == 0;
    armTo(p, true, clap ? 70 : 100, clap ? 20 : 10);
    armTo(p, false, clap ? 76 : 40, clap ? 20 : 10);
    p.angle += clap ? -3 : 3;
    p.face.eyes = Eyes::Happy;
    p.face.mouth = clap ? Mouth::Open : Mouth::Smile;
    if (clap) p.fx = {{.kind = FxKind::Sparkle, .at = {18, 24}, .size = 2.4}};
    return p;
}

}  // namespace

// The red coat is the atlas's own character, and blue and green are added as skins. The clips are
// gathered once for all three, in a local list that is moved in before grabAt; striking and kick
// receive the atlas with its character and skins but no clips yet.
Atlas santaAtlas() {
    Atlas atlas{.name = "santa", .character = santaCharacter(0xd93a3a, 0xa82630, 0xff7a70)};
    atlas.skins = {{"blue", santaCharacter(0x3c6fd8, 0x2a4fa6, 0x7aa6ff)},
                   {"green", santaCharacter(0x2f9e5a, 0x22784a, 0x6fd08f)}};
    std::vector<Clip> clips = biped::everydayClips(kBuild);
    clips.push_back(once("laugh", 10, 10, laugh));
    // The offset is the lower end of the shaft in drawStaff, so the strike lies where the staff
    // meets the ground.
    clips.push_back(striking(atlas, once("staff_tap", 10, 12, staffTap), kTapFrame, "staff", {0, -14}));
    clips.push_back(looping("beard_stroke", 8, 6, beardStroke));
    clips.push_back(looping("tea", 10, 5, tea));
    clips.push_back(striking(atlas, once("frost_breath", 10, 10, frostBreath), kFrostFrame, "head", {18, -2}));
    clips.push_back(biped::kick(atlas, kBuild));
    clips.push_back(looping("dance_prisyadka", 8, 10, prisyadka));
    clips.push_back(looping("dance_staff", 8, 8, danceStaff));
    clips.push_back(looping("dance_clap", 6, 10, danceClap));
    atlas.clips = std::move(clips);
    grabAt(atlas, "cap", {0, 2});
    return atlas;
}

}  // namespace petgen
