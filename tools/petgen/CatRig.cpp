// The cat: a ginger tabby with cream paws and muzzle, drawn as parts on pivots, and the base
// poses its clips start from.
#include "tools/petgen/CatRig.h"

namespace petgen::cat {

namespace {

// Builds one two-segment leg, so a leg's bend list holds two angles. Depths decide the overlap:
// both far legs sit at -4 behind the body at 0, the near hind leg at 1 goes under the haunch at 2,
// and the near front leg at 3 covers it.
PartDef leg(const char* name, gfx::Point pivot, bool near, bool hind) {
    return {
        .name = name,
        .pivot = pivot,
        .shape = {.kind = ShapeKind::Chain,
                  .segments = {7.4, 7.4},
                  .width = hind ? 7 : 6.4,
                  .endWidth = 5.6,
                  .knob = 3.3,
                  .knobPaint = near ? "paw" : "pawFar"},
        .paint = near ? "fur" : "furFar",
        .z = near ? (hind ? 1 : 3) : -4,
    };
}

}  // namespace

// Rig space has y pointing up and the cat facing +x: the back peaks at 31.5, the belly lies near
// 12, and the legs hang 14.8 units of segment from pivots at 15.5 to 18. Clips and poses look
// parts up by the names given here, so renaming one means changing them too.
Character character() {
    Character c{
        .name = "cat",
        .pivot = {0, 20},
        .paints =
            {
                {"fur", paintOf(0xf4a65e, 0xcf7a3c, 0xffd9a6)},
                {"furFar", paintOf(0xdc8a48, 0xb2652f, 0xeeaa70)},
                {"paw", paintOf(0xfff4e4, 0xe6cdb3, 0xffffff)},
                {"pawFar", paintOf(0xeadbc6, 0xcdb79e, 0xf6ecde)},
                {"cream", paintOf(0xfff4e4, 0xe6cdb3, 0xffffff)},
                {"stripe", paintOf(0xd4783a, 0xd4783a, 0xd4783a)},
                {"innerEar", paintOf(0xf6a9b4, 0xf6a9b4, 0xf6a9b4)},
            },
        .ink = gfx::Color::hex(0x3b2a26),
        .line = 1.25,
        .face =
            {
                .eyeNear = {12, 10.5},
                .eyeFar = {4.8, 10.8},
                .eyeW = 2.1,
                .eyeH = 2.8,
                .nose = gfx::Point{16.2, 7.2},
                .noseSize = 1.4,
                .mouth = gfx::Point{15.6, 4.6},
                .mouthW = 1.9,
                .cheek = gfx::Point{12.5, 6.5},
                .centerX = 7,
            },
        .hat = {.part = "head", .at = {7, 17.2}, .angle = 8, .size = 12.5},
    };
    // The body part sets no pivot, so these outlines use the same coordinates as the body's own.
    // Marks on the haunch, head and ears are instead given relative to those parts' pivots.
    const std::vector<Mark> stripes{
        {.outline = {{-6, 32}, {-4, 32}, {-6.5, 25}, {-8.5, 25.5}}, .paint = "stripe"},
        {.outline = {{-13, 31}, {-11, 31.5}, {-13, 24.5}, {-15, 25}}, .paint = "stripe"},
        {.outline = {{1, 32}, {3, 32}, {1.5, 26}, {-0.5, 26.5}}, .paint = "stripe"},
    };
    std::vector<Mark> bodyMarks = stripes;
    // The chest patch spans x 9 to 23 and y 10 to 22, reaching past the body outline at the front
    // and below.
    bodyMarks.push_back({.oval = {9, 10, 14, 12}, .paint = "cream"});
    // Ears name the head as their parent and so move with it. Their depth of 5 lies just under the
    // head's 6, which hides the ear bases behind the skull.
    c.parts = {
        {.name = "tail",
         .pivot = {-18, 25},
         .shape = {.kind = ShapeKind::Chain,
                   .segments = {6, 6, 6, 5.5, 5},
                   .width = 5.2,
                   .endWidth = 4.6,
                   .rest = 160,
                   .knob = 0},
         .paint = "fur",
         .z = -6},
        leg("leg_bf", {-13, 18}, false, true),
        leg("leg_ff", {11, 18}, false, false),
        {.name = "body",
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-21, 21}, {-18, 28.5}, {-8, 31.5}, {6, 31}, {16, 29}, {21.5, 23},
                               {18, 14.5}, {6, 12}, {-8, 12.5}, {-18, 14.5}},
                   .marks = bodyMarks},
         .paint = "fur",
         .z = 0},
        leg("leg_bn", {-14, 16}, true, true),
        {.name = "haunch",
         .pivot = {-13, 20},
         .shape = {.kind = ShapeKind::Ellipse,
                   .oval = {-7.5, -7.5, 15, 16},
                   .marks = {{.outline = {{-2, 8}, {0, 8.5}, {-1, 2}, {-3, 2.5}}, .paint = "stripe"}}},
         .paint = "fur",
         .z = 2},
        leg("leg_fn", {12.5, 15.5}, true, false),
        {.name = "ear_far",
         .parent = "head",
         .pivot = {1.5, 14.5},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-4.5, -1}, {-2.2, 5}, {-1.2, 10}, {1.5, 6}, {5, 0.5}},
                   .marks = {{.outline = {{-2.5, 0}, {-1.2, 7.5}, {2.5, 1}}, .paint = "innerEar"}}},
         .paint = "furFar",
         .z = 5},
        {.name = "ear_near",
         .parent = "head",
         .pivot = {11.5, 15.5},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-5, -1}, {-1.5, 5}, {1.8, 10.5}, {3.8, 5}, {5, -1.5}},
                   .marks = {{.outline = {{-2.5, 0}, {1.6, 8}, {3, 0}}, .paint = "innerEar"}}},
         .paint = "fur",
         .z = 5},
        {.name = "head",
         .pivot = {15, 26},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-5, 9}, {-3, 15.5}, {6, 18.5}, {15, 16}, {18.5, 9}, {17.5, 3.5},
                               {12, 0}, {2, 0.5}, {-3.5, 3}},
                   .marks = {{.oval = {9.5, 1, 10, 7.5}, .paint = "cream"},
                             {.outline = {{5, 19}, {6.5, 19}, {6.2, 14.5}, {5.2, 14.5}},
                              .paint = "stripe"},
                             {.outline = {{1.5, 18}, {3, 18.5}, {3.2, 14}, {2.2, 14}},
                              .paint = "stripe"}}},
         .paint = "fur",
         .z = 6},
    };
    return c;
}

// A const at namespace scope would be private to this file without the extern declaration in the
// header. It is filled during static initialisation, so another file's static initialiser must not
// call stand(), which reads it.
const std::vector<double> kHind{14, -28};

Pose stand() {
    Pose p;
    p["leg_bn"].bend = kHind;
    p["leg_bf"].bend = kHind;
    p["tail"].bend = {-10, 18, 22, 16, 8};
    return p;
}

// Tipping the body by 32 lifts the chest, and the other parts turn back against it: the near front
// leg ends at 32 - 34 = -2, almost upright, and the head at 2. The front legs are stretched by
// 1.22 to bridge the extra height of the shoulder.
Pose sit() {
    Pose p;
    p.angle = 32;
    p.y = -4.5;
    p.x = -3;
    for (const char* name : {"leg_bn", "leg_bf"}) {
        p[name].angle = 70;
        p[name].bend = {0, -118};
    }
    // Comes after the loop, which gives both hind legs 70; the small difference keeps the far leg
    // from hiding exactly behind the near one. The far front leg is offset in the same way below.
    p["leg_bf"].angle = 64;
    for (const char* name : {"leg_fn", "leg_ff"}) {
        p[name].angle = -34;
        p[name].sy = 1.22;
    }
    p["leg_ff"].angle = -28;
    p["leg_ff"].dx = -2.5;
    p["haunch"].sx = 1.08;
    p["haunch"].sy = 1.1;
    p["head"].angle = -30;
    p["head"].dy = 1;
    p["tail"].angle = 30;
    p["tail"].bend = {-62, -30, -22, -16, -10};
    return p;
}

// Drops the body by 9.5 and folds the legs under it: the hind legs double back by 140, the front
// ones lie nearly flat at 86 and are shortened.
Pose loaf() {
    Pose p;
    p.y = -9.5;
    p.sx = 1.04;
    for (const char* name : {"leg_bn", "leg_bf"}) {
        p[name].angle = 80;
        p[name].bend = {0, -140};
    }
    for (const char* name : {"leg_fn", "leg_ff"}) {
        p[name].angle = 86;
        p[name].bend = {0, -6};
        p[name].sy = 0.82;
        p[name].dy = -1.5;
    }
    p["leg_ff"].dx = 3;
    p["head"].angle = 6;
    p["head"].dy = -1;
    // Brings the tail in front of the body, the haunch and the near legs, the deepest of which is
    // at 3, while the head and ears still cover it.
    p["tail"].z = 4;
    p["tail"].bend = {45, 38, 38, 34, 26};
    return p;
}

// Starts from stand() and overrides what differs, so the hind bend of 14, -28 becomes a deep 40,
// -90. Lying down and jumping blend towards this pose as well, so changes here also show in those
// clips.
Pose crouch() {
    Pose p = stand();
    p.y = -4.5;
    p.angle = -4;
    for (const char* name : {"leg_bn", "leg_bf"}) p[name].bend = {40, -90};
    for (const char* name : {"leg_fn", "leg_ff"}) {
        p[name].angle = 30;
        p[name].bend = {0, -70};
    }
    p["head"].angle = 4;
    p["head"].dy = -2;
    p["tail"].bend = {-40, 10, 10, 10, 8};
    p["ear_near"].angle = -18;
    p["ear_far"].angle = -14;
    return p;
}

}  // namespace petgen::cat
