// The fox: a red fox with a white chest, black socks and a bushy white-tipped tail. It shares
// the cat's skeleton (the same part names and joints), so the cat's everyday motions and tricks
// fit it; its own clips listen for mice under the snow, dive into its burrow and pop out again.
#include <algorithm>

#include "tools/petgen/CatClips.h"
#include "tools/petgen/CatRig.h"
#include "tools/petgen/Extras.h"
#include "tools/petgen/Motion.h"

namespace petgen {

namespace {

// Depth runs from the far legs at -4 through the body at 0, near hind leg 1 and haunch 2 to the
// near front leg at 3, so the haunch covers the top of the near hind leg. Hanging straight, the
// 15.2 of leg ends at 2.8 on the far side but at 0.3 for the near front leg, which stands the far
// feet a little higher.
PartDef foxLeg(const char* name, gfx::Point pivot, bool near, bool hind) {
    return {
        .name = name,
        .pivot = pivot,
        .shape = {.kind = ShapeKind::Chain,
                  .segments = {7.6, 7.6},
                  .width = hind ? 6.4 : 5.6,
                  .endWidth = 4.6,
                  .knob = 3.0,
                  .knobPaint = near ? "sock" : "sockFar"},
        .paint = near ? "fur" : "furFar",
        .z = near ? (hind ? 1 : 3) : -4,
    };
}

Character foxCharacter() {
    Character c{
        .name = "fox",
        .pivot = {0, 20},
        .paints =
            {
                {"fur", paintOf(0xf07b2c, 0xc4561a, 0xffb070)},
                {"furFar", paintOf(0xd2651f, 0xa84812, 0xe98c4c)},
                {"sock", paintOf(0x3b2a2a, 0x241818, 0x5a4444)},
                {"sockFar", paintOf(0x2e2020, 0x1c1212, 0x4a3838)},
                {"white", paintOf(0xfff7ee, 0xe8d8c8, 0xffffff)},
                {"earTip", paintOf(0x3b2a2a, 0x3b2a2a, 0x3b2a2a)},
                {"innerEar", paintOf(0xffe2cc, 0xffe2cc, 0xffe2cc)},
            },
        .ink = gfx::Color::hex(0x3a2018),
        .line = 1.25,
        .face =
            {
                .eyeNear = {12.5, 10.5},
                .eyeFar = {5.5, 10.8},
                .eyeW = 1.9,
                .eyeH = 2.5,
                .nose = gfx::Point{22.6, 6.6},
                .noseSize = 1.5,
                .mouth = gfx::Point{20.2, 4.2},
                .mouthW = 1.8,
                .centerX = 8,
                .iris = gfx::Color::hex(0x2a1a14),
                .nosePaint = gfx::Color::hex(0x2a1a14),
            },
        .hat = {.part = "head", .at = {6.5, 16.5}, .angle = 10, .size = 12},
    };
    // The tail has five segments, and the bend lists in the poses below give one entry for each.
    // The ears hang from the head but lie at z 5 under its 6, so the head hides their roots.
    c.parts = {
        {.name = "tail",
         .pivot = {-18, 24},
         .shape = {.kind = ShapeKind::Chain,
                   .segments = {5.5, 6, 6, 5.5, 4},
                   .width = 9.5,
                   .endWidth = 8,
                   .rest = 160,
                   .knob = 4.4,
                   .knobPaint = "white"},
         .paint = "fur",
         .z = -6},
        foxLeg("leg_bf", {-13, 18}, false, true),
        foxLeg("leg_ff", {11, 18}, false, false),
        {.name = "body",
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-21, 21}, {-18, 28}, {-8, 30.5}, {6, 30}, {16, 28.5}, {21.5, 23},
                               {18, 14.5}, {6, 13}, {-8, 13.5}, {-18, 15}},
                   .marks = {{.oval = {8, 9, 16, 14}, .paint = "white"}}},
         .paint = "fur",
         .z = 0},
        foxLeg("leg_bn", {-14, 16}, true, true),
        {.name = "haunch",
         .pivot = {-13, 20},
         .shape = {.kind = ShapeKind::Ellipse, .oval = {-7.5, -7, 15, 15}},
         .paint = "fur",
         .z = 2},
        foxLeg("leg_fn", {12.5, 15.5}, true, false),
        {.name = "ear_far",
         .parent = "head",
         .pivot = {2.5, 14},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-4.5, -1}, {-2.5, 6}, {-0.5, 12.5}, {2.5, 6}, {5, 0}},
                   .marks = {{.outline = {{-3, 8}, {-0.5, 14}, {2, 8}}, .paint = "earTip"}}},
         .paint = "furFar",
         .z = 5},
        {.name = "ear_near",
         .parent = "head",
         .pivot = {10.5, 15},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-5, -1}, {-2, 6}, {1, 13}, {3.6, 6}, {5, -1.5}},
                   .marks = {{.outline = {{-2.5, 0}, {0.8, 9}, {3, 0}}, .paint = "innerEar"},
                             {.outline = {{-2.5, 8.5}, {1, 15}, {4, 8.5}}, .paint = "earTip"}}},
         .paint = "fur",
         .z = 5},
        {.name = "head",
         .pivot = {15, 26},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-4, 8}, {-2, 14.5}, {6, 17}, {13, 15}, {17, 10}, {23.5, 7},
                               {22.5, 3.5}, {14, 1}, {3, 0.5}, {-3, 3}},
                   .marks = {{.outline = {{7, 1}, {15, 6.5}, {23, 5}, {23, 2}, {14, 0}, {6, 0}},
                              .paint = "white"},
                             {.oval = {-4.5, 0, 9, 7}, .paint = "white"}}},
         .paint = "fur",
         .z = 6},
    };
    return c;
}

// Ears turned to the ground and the head cocked: a fox hearing a mouse under the snow.
Pose listen(const FrameTime& f) {
    Pose p = cat::sit();
    const double tilt = wave(f.phase);
    // Added to whatever angle the sitting pose gives the head, while the ears are set outright.
    // The ears swing against each other: at tilt 1 the near one is at 6 and the far one at -6, at
    // tilt -1 they are at -18 and 18.
    p["head"].angle += -22 + 10 * tilt;
    p["head"].dx = 1.5;
    p["ear_near"].angle = -6 + 12 * tilt;
    p["ear_far"].angle = 6 - 12 * tilt;
    p.face.look = {0.6, -0.8};
    // One half-blink in the middle of the six-frame loop.
    p.face.eyes = f.i == 3 ? Eyes::Half : Eyes::Open;
    return p;
}

Pose sniff(const FrameTime& f) {
    Pose p = cat::stand();
    // Two nods to one sway of the tail. Whole numbers of waves let the last frame lead back into
    // the first.
    const double bob = wave(f.phase * 2);
    p.angle = -6;
    p["head"].angle = -28 + 4 * bob;
    p["head"].dy = -2;
    p["leg_fn"].angle = 8;
    p["leg_ff"].angle = 4;
    addBend(p["tail"], {0, 6 * wave(f.phase), 8 * wave(f.phase), 0, 0});
    p.face.eyes = Eyes::Half;
    // Lines show on frames 0, 2 and 4 of 6, and the even count keeps them alternating across the
    // loop's seam. Their place is fixed and does not follow the nodding head.
    if (f.i % 2 == 0) {
        const gfx::Point nose{40, 17};
        p.fx = {{.kind = FxKind::Lines, .at = nose, .size = 2.5, .angle = 180, .alpha = 0.6}};
    }
    return p;
}

Pose playBow(const FrameTime& f) {
    Pose bow = cat::stand();
    bow.angle = -16;
    bow.y = -1;
    for (const char* leg : {"leg_fn", "leg_ff"}) {
        bow[leg].angle = 64;
        bow[leg].sy = 1.1;
    }
    bow["tail"].bend = {-70, 10, 10, 6, 0};
    bow["head"].angle = 16;
    bow.face.mouth = Mouth::Open;
    bow.face.tongue = true;
    bow.face.eyes = Eyes::Happy;
    // The weight of the bow rises over the first 0.3 and falls over the last 0.2, so the clip
    // starts and ends in the plain stand. Of its ten frames, 3 to 7 hold the full bow (progress
    // 0.33 to 0.78).
    const double in = ramp(f.progress, 0, 0.3) * (1 - ramp(f.progress, 0.8, 1));
    Pose p = mix(cat::stand(), bow, in);
    // The wag is added after the mix and carries the weight itself; inside the bow it would be
    // weighted twice. The fourth segment runs 0.2 of a wave behind the third, so the wag travels
    // down the tail.
    addBend(p["tail"], {0, 0, 22 * wave(f.phase * 3) * in, 22 * wave(f.phase * 3 - 0.2) * in, 0});
    return p;
}

Pose chew(const FrameTime& f) {
    Pose p = cat::loaf();
    const bool bite = f.i % 2 == 0;
    // Even frames give -10 with the mouth open, odd ones -4 with it shut: two bites in four
    // frames.
    p["head"].angle = -6 + (bite ? -4 : 2);
    p.face.mouth = bite ? Mouth::Open : Mouth::Closed;
    p.face.eyes = Eyes::Happy;
    p["leg_fn"].angle = 70;
    return p;
}

// A leap up and a nose-first plunge into the snow: the burrow swallows the fox.
Pose dive(const FrameTime& f) {
    const double t = f.progress;
    Pose p = cat::stand();
    const double up = bump(t, 0, 0.55);
    p.x = 22 * t;
    // The fall begins at 0.45, before the leap's bump is over at 0.55, so the two join in one arc.
    // It ends at -60, under the ground, with the nose pointing almost straight down.
    p.y = 14 * up - 60 * ramp(t, 0.45, 1);
    p.angle = -80 * ramp(t, 0.15, 0.55);
    for (const char* leg : {"leg_fn", "leg_ff"}) p[leg].angle = 60 * ramp(t, 0.1, 0.5);
    for (const char* leg : {"leg_bn", "leg_bf"}) p[leg].angle = -40 * ramp(t, 0.1, 0.5);
    p["tail"].bend = {-30, 10, 10, 10, 10};
    p.face.eyes = t < 0.3 ? Eyes::Wide : Eyes::Closed;
    return p;
}

Pose burrowOut(const FrameTime& f) {
    const double t = f.progress;
    Pose p = cat::stand();
    // The climb from -46 reaches ground level at 0.6, but the hop has begun at 0.4, so the fox
    // shoots past the surface and lands at 0.85.
    p.y = -46 * (1 - ramp(t, 0, 0.6)) + 8 * bump(t, 0.4, 0.85);
    p.angle = 40 * (1 - ramp(t, 0.1, 0.7));
    p["ear_near"].angle = -20 * (1 - ramp(t, 0.6, 1));
    p.face.eyes = t > 0.75 ? Eyes::Happy : Eyes::Open;
    // Over ten frames these limits pick 5 to 8, progress 0.56 to 0.89.
    if (t > 0.55 && t < 0.9) p.fx = {{.kind = FxKind::Puff, .at = {-6, 2}, .size = 7},
                                     {.kind = FxKind::Puff, .at = {18, 2}, .size = 6}};
    return p;
}

Pose danceHop(const FrameTime& f) {
    Pose p = cat::stand();
    // Dropping the sign makes two hops out of one wave. The lean below keeps it, so the fox tips
    // one way on the first hop and the other way on the second.
    const double hop = std::fabs(wave(f.phase));
    p.y += 7 * hop;
    p.angle = 6 * wave(f.phase);
    for (const char* leg : {"leg_fn", "leg_ff"}) p[leg].bend = {0, -50 * hop};
    for (const char* leg : {"leg_bn", "leg_bf"}) p[leg].bend = {20 * hop, -50 * hop};
    addBend(p["tail"], {0, 20 * wave(f.phase), 20 * wave(f.phase), 10, 0});
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Open;
    return p;
}

Pose danceTail(const FrameTime& f) {
    Pose p = cat::sit();
    const double s = wave(f.phase);
    p["tail"].bend = {-40 + 50 * s, 30 * s, 30 * s, 25 * s, 10 * s};
    // The rig keeps the tail behind the body at -6; this brings it in front, where the swing can
    // be seen.
    p["tail"].z = 7;
    p.angle += 5 * s;
    p["head"].angle -= 10 * s;
    p.face.eyes = Eyes::Happy;
    p.face.mouth = Mouth::Smile;
    return p;
}

}  // namespace

Atlas foxAtlas() {
    Atlas atlas{.name = "fox", .character = foxCharacter()};
    std::vector<Clip> own = cat::everydayClips();
    // The tricks are built from the atlas, so its character has to be set first. If the cat loses
    // a trick named below, clipNamed throws and the generator stops.
    const std::vector<Clip> tricks = cat::trickClips(atlas);
    for (const char* name : {"stretch_yawn", "swat", "pounce", "groom", "beg", "wave", "blink",
                             "jump", "dance", "sneeze"})
        own.push_back(clipNamed(tricks, name));
    own.push_back(renamed(clipNamed(tricks, "meow"), "yip"));
    own.push_back(renamed(clipNamed(tricks, "chase_tail"), "tail_chase"));
    own.push_back(renamed(clipNamed(tricks, "dance_twirl"), "dance_spin"));
    own.push_back(renamed(clipNamed(tricks, "dance_headbang"), "dance_sway"));
    own.push_back(looping("listen", 6, 6, listen));
    own.push_back(looping("sniff", 6, 8, sniff));
    own.push_back(once("play_bow", 10, 10, playBow));
    own.push_back(looping("chew", 4, 6, chew));
    Clip diving = once("dive", 10, 14, dive);
    // Set before push_back, which stores a copy. Both burrow clips take the fox below ground
    // level, to -60 and -46.
    diving.underground = true;
    Clip out = once("burrow_out", 10, 14, burrowOut);
    out.underground = true;
    own.push_back(diving);
    own.push_back(out);
    own.push_back(looping("dance_hop", 8, 10, danceHop));
    own.push_back(looping("dance_tail", 8, 8, danceTail));
    atlas.clips = std::move(own);
    // Must come after the clips are moved in, since it searches atlas.clips. The point lies just
    // inside the top of the head, behind both ears.
    grabAt(atlas, "head", {-2, 13});
    return atlas;
}

}  // namespace petgen
