/*
 * Builds the character data for a duck, or a duckling when the flag is set, along with a standing
 * and a sitting pose. Two small builders make the legs and wings in near and far copies, and
 * character() sets them among the body, neck, head and beak. The duckling takes shape in two
 * stages: its sizes are picked while the parts are listed, then a last pass lowers and reshapes
 * them by name. Poses find parts by those same names, so a part has to be renamed in both places.
 */
#include "tools/petgen/DuckRig.h"

namespace petgen::duck {

namespace {

// The far leg's z of -6 puts it behind the body at 0 and the far wing at -5; the near leg's 1 puts
// it over the body but under the near wing at 3. The foot is the knob at the end of the chain and
// takes the leg's own paint.
PartDef leg(const char* name, gfx::Point pivot, bool near) {
    return {
        .name = name,
        .pivot = pivot,
        .shape = {.kind = ShapeKind::Chain,
                  .segments = {5, 5.4},
                  .width = 2.8,
                  .endWidth = 2.6,
                  .knob = 3.0,
                  .knobPaint = near ? "foot" : "footFar",
                  .knobForward = 0.55,
                  .knobFlat = 0.62},
        .paint = near ? "foot" : "footFar",
        .z = near ? 1 : -6,
    };
}

// Outline points count from the wing's pivot: the root is near 0,0 and the feathers trail back
// along negative x, to -19 on the duck and -9.5 on the duckling. The far wing starts from the same
// pivot at both ages, until character() lowers the duckling's.
PartDef wing(const char* name, bool near, bool baby) {
    const std::vector<gfx::Point> big{{2, 1.5}, {-4, 4.5}, {-13, 3}, {-19, -2.5},
                                      {-11, -5},  {-1, -3.5}};
    const std::vector<gfx::Point> small{{1.5, 1.5}, {-3, 3.5}, {-8, 1.5}, {-9.5, -2.5},
                                        {-4, -4},   {0, -2.5}};
    return {
        .name = name,
        .pivot = near ? gfx::Point{baby ? 1.0 : 2.0, baby ? 22.0 : 23.5} : gfx::Point{0, 25},
        .shape = {.kind = ShapeKind::Blob, .outline = baby ? small : big},
        .paint = near ? "wing" : "featherFar",
        .z = near ? 3 : -5,
    };
}

}  // namespace

Character character(bool baby) {
    Character c{
        .name = baby ? "duckling" : "duck",
        .scale = baby ? 0.62 : 1.12,
        .pivot = {0, 20},
        .paints =
            baby ? std::map<std::string, Paint>{{"feather", paintOf(0xffd84a, 0xf0ad22, 0xfff3a6)},
                                                {"featherFar", paintOf(0xf2bf2e, 0xd89a1a, 0xffde70)},
                                                {"wing", paintOf(0xffcf3a, 0xeaa21c, 0xfff0a0)},
                                                {"beak", paintOf(0xff9a2e, 0xe0741a, 0xffc583)},
                                                {"foot", paintOf(0xff9a2e, 0xe0741a, 0xffc583)},
                                                {"footFar", paintOf(0xe8851f, 0xc86a14, 0xf6a860)}}
                 : std::map<std::string, Paint>{{"feather", paintOf(0xfbf8f0, 0xd8cfbf, 0xffffff)},
                                                {"featherFar", paintOf(0xe4ddd0, 0xc6bcaa, 0xf3eee4)},
                                                {"wing", paintOf(0xf3eee4, 0xcfc4b1, 0xffffff)},
                                                {"beak", paintOf(0xffa53a, 0xe07b16, 0xffd08a)},
                                                {"foot", paintOf(0xff9b30, 0xdf7a16, 0xffc27a)},
                                                {"footFar", paintOf(0xe58624, 0xc56a12, 0xf4a85a)}},
        .ink = gfx::Color::hex(0x3a2e28),
        .line = baby ? 2.0 : 1.2,
        .face =
            {
                .eyeNear = {baby ? 5.5 : 5.2, baby ? 8.5 : 8.8},
                .eyeFar = {baby ? 0.2 : 0.8, baby ? 8.8 : 9.2},
                .eyeW = baby ? 2.0 : 1.6,
                .eyeH = baby ? 2.5 : 2.1,
                .cheek = gfx::Point{5, 4.5},
                .centerX = 1.5,
            },
        .hat = {.part = "head", .at = {0, baby ? 14.5 : 13.5}, .angle = 10, .size = baby ? 13.0 : 11.0},
    };
    // The head and both beak halves use this radius, so the beak stays at the front of the face
    // when it changes: the beak's pivot is at 5.5 inside a head reaching 8, or at 7 inside 9.5 for
    // the duckling.
    const double headR = baby ? 9.5 : 8;
    c.parts = {
        wing("wing_far", false, baby),
        leg("leg_far", {-1, 13}, false),
        {.name = "tail",
         .pivot = {baby ? -11.0 : -17.0, baby ? 20.0 : 22.0},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = baby ? std::vector<gfx::Point>{{2, 2}, {-4, 4}, {-5, 6}, {1, -2}}
                                   : std::vector<gfx::Point>{{3, 3}, {-5, 5}, {-8, 9}, {-6, 4},
                                                             {2, -3}}},
         .paint = "feather",
         .z = -1},
        {.name = "body",
         .shape = {.kind = ShapeKind::Blob,
                   .outline = baby ? std::vector<gfx::Point>{{-13, 19}, {-10, 26}, {-2, 29},
                                                             {6, 27}, {10, 20}, {7, 13},
                                                             {-2, 11}, {-10, 13}}
                                   : std::vector<gfx::Point>{{-19, 20}, {-15, 27.5}, {-4, 31},
                                                             {8, 29.5}, {15, 22}, {12, 14},
                                                             {0, 10.5}, {-12, 11.5}, {-18, 15}}},
         .paint = "feather",
         .z = 0},
        leg("leg_near", {2, 12.5}, true),
        wing("wing_near", true, baby),
        {.name = "neck",
         .pivot = {baby ? 3.5 : 9.0, baby ? 24.0 : 26.0},
         .shape = {.kind = ShapeKind::Chain,
                   .segments = baby ? std::vector<double>{1.2, 1.2} : std::vector<double>{5, 5},
                   .width = baby ? 9 : 8.5,
                   .endWidth = baby ? 9 : 7.5,
                   .rest = 84},
         .paint = "feather",
         .z = 4},
        {.name = "head",
         .parent = "neck",
         .pivot = {0, -2},
         .shape = {.kind = ShapeKind::Ellipse, .oval = {-headR, -1, 2 * headR, 2 * headR - 1}},
         .paint = "feather",
         .z = 6},
        {.name = "beak_low",
         .parent = "head",
         .pivot = {headR - 2.5, 3},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{0, 0.4}, {5.5, -0.3}, {7, -1.2}, {4.5, -2.3}, {0, -1.6}}},
         .paint = "beak",
         .z = 7},
        {.name = "beak",
         .parent = "head",
         .pivot = {headR - 2.5, 3},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = baby ? std::vector<gfx::Point>{{-0.5, 3}, {4, 2.2}, {6, 0.6},
                                                             {3, -0.5}, {-0.5, -0.3}}
                                   : std::vector<gfx::Point>{{-0.5, 3.2}, {5.5, 2.6}, {8.5, 0.6},
                                                             {6, -0.4}, {-0.5, -0.2}}},
         .paint = "beak",
         .z = 8},
    };
    if (baby) {
        // A duckling sits low on short legs: everything on the body comes down, the legs shrink
        // and the beak grows a little so it still reads at its small size.
        c.pivot.y -= 4;
        for (PartDef& part : c.parts) {
            // Parts with a parent are left alone. The head is placed from the neck and the beak
            // from the head, so they come down with the neck; moving them here too would lower the
            // head by 8 and the beak by 12.
            if (part.parent.empty()) part.pivot.y -= 4;
            if (part.name == "body")
                for (gfx::Point& point : part.shape.outline) point.y -= 4;
            // The legs lose 3.8 of their 10.4, close to the 4 their pivots drop, so the feet stay
            // about level: hanging straight, the far leg ends at 13 - 10.4 = 2.6 before and 9 -
            // 6.6 = 2.4 after.
            if (part.name == "leg_near" || part.name == "leg_far") part.shape.segments = {3.2, 3.4};
            // Points are scaled about the pivot, so the beak grows outward from where it joins the
            // head: the upper tip goes from {6, 0.6} to {7.8, 0.78}.
            if (part.name == "beak" || part.name == "beak_low")
                for (gfx::Point& point : part.shape.outline) point = point * 1.3;
        }
    }
    return c;
}

Pose stand() { return {}; }

Pose sit(bool baby) {
    Pose p;
    p.y = baby ? -5 : -8.5;
    // With the body this low the legs would go through the ground: the duck's far leg ends near
    // 2.6 when standing, and 2.6 - 8.5 is -5.9.
    for (const char* leg : {"leg_near", "leg_far"}) p[leg].shown = false;
    p["neck"].bend = {-6, 4};
    return p;
}

}  // namespace petgen::duck
