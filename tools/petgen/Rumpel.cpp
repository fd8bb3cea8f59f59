// Rumpelstiltskin: a small, mischievous gnome in a green tunic and a tall, crooked rust-red hat,
// with a big nose, a short ginger beard and curled shoes. He giggles, hushes, tiptoes, schemes
// rubbing his hands, stomps, spins gold thread and dances on one foot.
#include <algorithm>

#include "tools/petgen/Biped.h"
#include "tools/petgen/Extras.h"
#include "tools/petgen/Motion.h"

namespace petgen {

namespace {

// Hip, shoulder and limb measures that the character's parts, the poses and the shared biped clips
// all read, so a change here moves everything together. The part pivots below are derived from it:
// shoulder 21 minus hip 9.5 puts the arms 11.5 above the body's pivot.
const biped::Build kBuild{.hip = 9.5, .leg = 4.8, .shoulder = 21, .arm = 5.2, .front = 8};

// The outline climbs to a tip bent backwards at (-8, 22). The band is painted last because it has
// to cover the hat's lower edge: it spans y -1.5 to 1.7, and the outline ends at y 0.
void drawHat(Canvas& canvas, const Joint&) {
    const std::vector<gfx::Point> hat{{-7, 0},  {-5, 6},  {-3, 12}, {-2, 17}, {-5, 21},
                                      {-8, 22}, {-6, 19.5}, {0, 16}, {3, 9}, {6.5, 0}};
    canvas.shaded(smoothLoop(hat), canvas.paint("hat"));
    canvas.shaded(gfx::Path::roundedRect({-8, -1.5, 16, 3.2}, 1.6), canvas.paint("hatBand"));
}

// joint.value is an angle in radians, set by spinning. Both ends stay put while the second point
// circles (3, 3) at radius 2, so at 0 it lies at (5, 3) and after a full turn it is back there.
void drawThread(Canvas& canvas, const Joint& joint) {
    // A loop of gold thread between his hands while he spins.
    const double t = joint.value;
    canvas.line({{0, 0}, {3 + 2 * std::cos(t), 3 + 2 * std::sin(t)}, {6, 1}, {10, 3}}, 1.1,
                gfx::Color::hex(0xf5c542));
}

Character rumpelCharacter() {
    const biped::Build& b = kBuild;
    Character c{
        .name = "rumpel",
        .scale = 1.1,
        .pivot = {0, b.hip},
        .paints =
            {
                {"tunic", paintOf(0x4f9a52, 0x37753c, 0x85c985)},
                {"tunicFar", paintOf(0x3f8044, 0x2c5f31, 0x6aac6c)},
                {"trousers", paintOf(0x8a5a3c, 0x66402a, 0xb07e5c)},
                {"trousersFar", paintOf(0x70472e, 0x52331f, 0x906446)},
                {"shoe", paintOf(0x5a3a28, 0x3c2618, 0x7c563e)},
                {"skin", paintOf(0xffd2b0, 0xf0b08c, 0xffe8d6)},
                {"beard", paintOf(0xe8893a, 0xc06a26, 0xffb070)},
                {"hat", paintOf(0xc2452d, 0x962f1e, 0xf07a5c)},
                {"hatBand", paintOf(0xf5c542, 0xd6a22c, 0xffe08a)},
                {"belt", paintOf(0x3a2a20, 0x3a2a20, 0x3a2a20)},
                {"bread", paintOf(0xe8b56a, 0xc08a44, 0xffd89a)},
            },
        .ink = gfx::Color::hex(0x33241c),
        .line = 1.2,
        .face =
            {
                .eyeNear = {5, 2.5},
                .eyeFar = {0.5, 2.6},
                .eyeW = 1.3,
                .eyeH = 1.8,
                .nose = gfx::Point{8.8, 0},
                .noseSize = 2.2,
                .mouth = gfx::Point{6, -3.4},
                .mouthW = 1.8,
                .centerX = 2.5,
                .nosePaint = gfx::Color::hex(0xf0a080),
            },
        .hat = {.part = "cap", .at = {4.5, 0.8}, .size = 4, .draw = drawHolly},
    };
    // Parts name their parent by string, and a parent may stand later in the list: the ear comes
    // before the head, and the bread and thread before arm_n. Poses look parts up by the same
    // names, so a renamed part must be renamed there too. Bread and thread start hidden and appear
    // only in poses that set shown.
    c.parts = {
        biped::arm("arm_f", {1, b.shoulder - b.hip}, b, false, 4.2, "tunicFar", "skin", 2.1),
        biped::leg("leg_f", {-1, 1}, b, false, 4.4, "trousersFar", "shoe", 2.8),
        {.name = "body",
         .pivot = {0, b.hip},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-6, -1.5}, {-7, 5}, {-5, 11}, {0, 12.5}, {5, 11}, {7, 5},
                               {7.5, -2}, {0, -3}},
                   .marks = {{.outline = {{-8, 2}, {8, 2}, {8, 4}, {-8, 4}}, .paint = "belt"}}},
         .paint = "tunic",
         .z = 0},
        biped::leg("leg_n", {1, 1}, b, true, 4.6, "trousers", "shoe", 3.0),
        {.name = "ear", .parent = "head", .pivot = {-1, 1},
         .shape = {.kind = ShapeKind::Blob, .outline = {{-1.5, -1.5}, {-6, 2.5}, {-1, 2}}},
         .paint = "skin", .z = 7},
        {.name = "head",
         .parent = "body",
         .pivot = {1.5, b.shoulder - b.hip + 4},
         .shape = {.kind = ShapeKind::Ellipse, .oval = {-5, -5, 11.5, 10.5}},
         .paint = "skin",
         .z = 6},
        {.name = "beard",
         .parent = "head",
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-3.5, -1}, {2, -2.5}, {7.5, -2}, {6, -6}, {2, -8.5}, {-2, -6}}},
         .paint = "beard",
         .z = 7},
        {.name = "cap", .parent = "head", .pivot = {0.5, 3.5},
         .shape = {.kind = ShapeKind::Custom, .draw = drawHat}, .paint = "hat", .z = 8},
        {.name = "bread", .parent = "arm_n", .pivot = {1, 0},
         .shape = {.kind = ShapeKind::Ellipse, .oval = {-2.5, -2, 6, 4}}, .paint = "bread",
         .z = 9, .hidden = true},
        {.name = "thread", .parent = "arm_n", .shape = {.kind = ShapeKind::Custom, .draw = drawThread},
         .paint = "hatBand", .z = 9, .hidden = true},
        biped::arm("arm_n", {0, b.shoulder - b.hip}, b, true, 4.4, "tunic", "skin", 2.3),
    };
    // His face sits on his beard, drawn over it.
    c.face.part = "beard";
    return c;
}

using biped::armTo;

// Each call returns a new rest pose, so a pose function can change it freely and nothing carries
// over from one frame to the next.
Pose stand() { return biped::stand(kBuild); }

Pose giggle(const FrameTime& f) {
    Pose p = stand();
    // The wave gives the quick shaking and the bump over the whole clip scales its strength; tilt
    // and bounce both use the product, so they stay in step.
    const double shake = wave(f.phase * 4) * bump(f.progress, 0, 1);
    armTo(p, true, 100, 110);
    p.angle = -5 + 4 * shake;
    // The absolute value makes both halves of the shake lift him, so he never dips below his
    // standing height.
    p.y += 1 * std::fabs(shake);
    p["head"].angle = 8;
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    return p;
}

// In a clip of 10 frames, frame 4 has progress 4/9, about 0.44, the first one past the 0.4 where
// the arm's rise ends. Frame 3 is still at 0.33. A different frame count needs a new value here.
constexpr int kShhFrame = 4;

Pose shh(const FrameTime& f) {
    Pose p = stand();
    // One factor raises the arm over the first 0.4 of the clip and the other lowers it again from
    // 0.85 on; between them the pose holds. Arm, lean, head and eyes all follow this one number.
    const double up = ramp(f.progress, 0, 0.4) * (1 - ramp(f.progress, 0.85, 1));
    armTo(p, true, 8 + 110 * up, 12 + 110 * up);
    p.angle = -6 * up;
    p["head"].angle = 6 * up;
    p.face.eyes = up > 0.5 ? Eyes::Squint : Eyes::Open;
    p.face.look = {0.6, 0};
    return p;
}

Pose tiptoe(const FrameTime& f) {
    Pose p = stand();
    p.angle = -10;
    biped::stride(p, kBuild, f.phase, 20, 90, 0);
    // Added after stride, on top of the height already in the pose. The constant 2 keeps him
    // raised even when the wave is zero.
    p.y += 2 + 1.5 * std::fabs(wave(f.phase));
    armTo(p, true, 60 + 10 * wave(f.phase), 80);
    armTo(p, false, 50 - 10 * wave(f.phase), 80);
    p.face.eyes = Eyes::Squint;
    p.face.look = {-0.5, 0};
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose scheme(const FrameTime& f) {
    Pose p = stand();
    // The hands get the same wave with opposite signs, so they slide past each other: at 1 the
    // near arm is at 68 and the far one at 58, at -1 they are at 52 and 74.
    const double rub = wave(f.phase * 2);
    armTo(p, true, 60 + 8 * rub, 70);
    armTo(p, false, 66 - 8 * rub, 70);
    p.angle = -6;
    p["head"].angle = -8;
    p.face.eyes = Eyes::Squint;
    p.face.mouth = Mouth::Smile;
    return p;
}

// The first entry of stomp's lift table where the leg is back at 0 after 70. Table and constant
// must change together, since the squash, face, puff and the strike in rumpelAtlas are all timed
// by it.
constexpr int kStompFrame = 5;

Pose stomp(const FrameTime& f) {
    Pose p = stand();
    const double lift[] = {0, 30, 60, 80, 70, 0, 0, 0, 0, 0};
    // Keeps the index inside the ten entries of lift, whatever frame number comes in.
    const int i = std::clamp(f.i, 0, 9);
    p["leg_n"].angle = lift[i];
    // The knee folds in proportion to the lift: at the highest entry, 80, the bend is -96, and at
    // 0 the leg is straight for the landing.
    p["leg_n"].bend = {0, -lift[i] * 1.2};
    armTo(p, true, 8 + lift[i], 30);
    armTo(p, false, -6 + lift[i], 30);
    p.sy = i == kStompFrame ? 0.9 : 1;
    p.face.eyes = i >= kStompFrame - 1 && i <= kStompFrame + 1 ? Eyes::Squint : Eyes::Open;
    p.face.mouth = i >= kStompFrame ? Mouth::Open : Mouth::Closed;
    // The puff lasts three frames, growing and fading as it goes: sizes 6, 8 and 10 with alpha 1,
    // 0.7 and 0.4.
    if (i >= kStompFrame && i <= kStompFrame + 2)
        p.fx = {{.kind = FxKind::Puff, .at = {7, 2}, .size = 6.0 + 2 * (i - kStompFrame), .alpha = 1 - 0.3 * (i - kStompFrame)}};
    return p;
}

Pose spinning(const FrameTime& f) {
    Pose p = biped::sit(kBuild);
    // One full turn per loop drives both the near hand and the thread, so they move together and
    // the last frame leads back into the first.
    const double a = kTau * f.phase;
    armTo(p, true, 70 + 20 * std::sin(a), 40 + 20 * std::cos(a));
    armTo(p, false, 60, 50);
    p["thread"].shown = true;
    p["thread"].value = a;
    p.face.eyes = Eyes::Half;
    p.face.mouth = Mouth::Smile;
    // In the loop of 8 frames this sparkles on 0, 3 and 6, and then again on 0 after only two
    // frames.
    if (f.i % 3 == 0) p.fx = {{.kind = FxKind::Sparkle, .at = {16, 17}, .size = 2.2}};
    return p;
}

Pose munch(const FrameTime& f) {
    Pose p = biped::sit(kBuild);
    // Bites fall on even frames. The clip needs an even frame count, as its 4 are, or two bites
    // would meet where it loops.
    const bool bite = f.i % 2 == 0;
    armTo(p, true, bite ? 110 : 95, 80);
    p["bread"].shown = true;
    p["head"].angle = bite ? -4 : 2;
    p.face.eyes = Eyes::Happy;
    p.face.mouth = bite ? Mouth::Open : Mouth::Closed;
    return p;
}

Pose danceFeet(const FrameTime& f) {
    Pose p = stand();
    const double s = wave(f.phase * 2);
    p["leg_n"].angle = 25 * s;
    p["leg_f"].angle = -25 * s;
    // Only the leg swinging forward bends its knee: with s at 1 the near leg is at 25 with bend
    // -30, while the far leg is at -25 and straight. With s at -1 they trade places.
    p["leg_n"].bend = {0, -30 * std::max(0.0, s)};
    p["leg_f"].bend = {0, -30 * std::max(0.0, -s)};
    armTo(p, true, 40, 90);
    armTo(p, false, 40, 90);
    p.y += std::fabs(s);
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Open;
    return p;
}

Pose danceTiptoe(const FrameTime& f) {
    Pose p = stand();
    p.y += 2 + 2 * std::fabs(wave(f.phase));
    armTo(p, true, 160, 30);
    armTo(p, false, 150, 30);
    p["leg_n"].bend = {0, -40 * std::max(0.0, wave(f.phase))};
    p.angle = 8 * wave(f.phase);
    p.face.eyes = Eyes::Closed;
    p.face.mouth = Mouth::Smile;
    return p;
}

Pose danceOneFoot(const FrameTime& f) {
    Pose p = stand();
    // The absolute value turns each half of the wave into a hop, so the two waves in a loop give
    // four hops. The raised near leg keeps its fixed angle and bend throughout.
    const double hop = std::fabs(wave(f.phase * 2));
    p.y += 5 * hop;
    p["leg_n"].angle = 70;
    p["leg_n"].bend = {0, -110};
    armTo(p, true, 120, 60);
    armTo(p, false, 140, 40);
    p.angle = -6 + 6 * wave(f.phase);
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Wide;
    return p;
}

}  // namespace

// The character is in the atlas from the start because striking and push are handed the atlas
// while the clips are still being gathered in a local list. That list is moved in before grabAt
// runs.
Atlas rumpelAtlas() {
    Atlas atlas{.name = "rumpel", .character = rumpelCharacter()};
    std::vector<Clip> clips = biped::everydayClips(kBuild);
    clips.push_back(once("giggle", 10, 12, giggle));
    clips.push_back(striking(atlas, once("shh", 10, 10, shh), kShhFrame, "head", {9, 0}));
    Clip tiptoeing = looping("tiptoe", 8, 8, tiptoe);
    // The speed has to be set before push_back, which stores a copy; a later change to tiptoeing
    // would not reach the list.
    tiptoeing.speed = 12;
    clips.push_back(tiptoeing);
    clips.push_back(looping("scheme", 6, 8, scheme));
    clips.push_back(striking(atlas, once("stomp", 10, 12, stomp), kStompFrame, "leg_n", {}, true));
    clips.push_back(looping("spinning", 8, 8, spinning));
    clips.push_back(biped::push(atlas, kBuild));
    clips.push_back(looping("munch", 4, 6, munch));
    clips.push_back(looping("dance_feet", 8, 12, danceFeet));
    clips.push_back(looping("dance_tiptoe", 8, 8, danceTiptoe));
    clips.push_back(looping("dance_onefoot", 8, 10, danceOneFoot));
    atlas.clips = std::move(clips);
    grabAt(atlas, "cap", {-1, 10});
    return atlas;
}

}  // namespace petgen
