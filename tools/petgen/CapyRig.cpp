/*
 * Describes the capybara as layered parts with their paints, draws its props, and supplies the
 * base poses its clips start from. character() gathers the parts, and a pose then addresses each
 * one by name, so the strings in the poses must match the part names. Props start hidden; a pose
 * shows them and can pass one number through the joint's value, which the drawing function reads
 * as a wheel angle, a bob, a wing beat or a bend. sit(), lie() and inCar() begin with stand() and
 * override it, so a change there reaches them too. Measurements have y pointing up from the
 * ground.
 */
#include "tools/petgen/CapyRig.h"

#include <cmath>

namespace petgen::capy {

namespace {

// Near legs get the lighter fur and layer 2, far ones the darker fur and -4, which places the
// body's layer 0 between them. Two segments of 5.6 and the 3.4 knob add up to 14.6, close to the
// pivot heights of 14 and 15, so the leg length and those pivots should change together.
PartDef leg(const char* name, gfx::Point pivot, bool near) {
    return {
        .name = name,
        .pivot = pivot,
        .shape = {.kind = ShapeKind::Chain,
                  .segments = {5.6, 5.6},
                  .width = 8,
                  .endWidth = 7,
                  .knob = 3.4,
                  .knobPaint = "paw"},
        .paint = near ? "fur" : "furFar",
        .z = near ? 2 : -4,
    };
}

// A friendly little teal car seen from the side, facing +x; `turn` spins the wheel spokes.
void drawCar(Canvas& canvas, const Joint& joint) {
    auto& g = canvas.context();
    const std::vector<gfx::Point> shell{{-46, 9},  {-47, 19}, {-40, 25}, {-12, 26},
                                        {8, 25},   {22, 23},  {40, 20},  {47, 14},
                                        {45, 7},   {30, 4},   {-30, 4}};
    canvas.shaded(smoothLoop(shell), canvas.paint("car"),
                  {{.outline = {{-46, 15}, {46, 15}, {46, 12.5}, {-46, 12.5}}, .paint = "carStripe"}});
    // The windscreen, the door line, a headlight and the bumper.
    canvas.flat(smoothLoop({{10, 24}, {17, 34}, {20, 33.5}, {16, 23.5}}),
                gfx::Color::hex(0xbfe9ff, 0.9));
    canvas.line({{-8, 22}, {-8, 8}}, 0.9, canvas.character().ink.withAlpha(0.6));
    canvas.flat(gfx::Path::ellipse({41, 15, 5, 4}), gfx::Color::hex(0xfff1a8));
    canvas.flat(gfx::Path::roundedRect({-49, 5, 5, 4}, 1.5), gfx::Color::hex(0xd9d4cc));
    // The wheels are drawn last so that they cover the lower edge of the shell. Their centre
    // height equals their radius, 7.5, which rests them on the ground line at 0.
    for (const double x : {-29.0, 29.0}) {
        canvas.flat(gfx::Path::circle({x, 7.5}, 7.5), gfx::Color::hex(0x2f2a33));
        canvas.flat(gfx::Path::circle({x, 7.5}, 3.6), gfx::Color::hex(0xe6e1d8), false);
        for (int k = 0; k < 3; ++k) {
            // The spokes are a third of a turn apart, 2.094 radians, so a value of 0 puts them at
            // 0, 120 and 240 degrees. Their length of 3.4 stays within the 3.6 hub.
            const double a = joint.value + k * 2.094;
            canvas.line({{x, 7.5}, {x + 3.4 * std::cos(a), 7.5 + 3.4 * std::sin(a)}}, 1.0,
                        gfx::Color::hex(0x8d8690));
        }
    }
    (void)g;
}

// The seat is apart from the rest of the car because the capybara sits between them: this part is
// on layer -10 and the car on 10.
void drawCarBack(Canvas& canvas, const Joint&) {
    canvas.shaded(smoothLoop({{-40, 22}, {-36, 36}, {-28, 37}, {-24, 24}}), canvas.paint("seat"));
}

void drawTub(Canvas& canvas, const Joint& joint) {
    auto& g = canvas.context();
    const std::vector<gfx::Point> tub{{-37, 21}, {37, 21}, {33, 1}, {-33, 1}};
    gfx::Path body;
    body.addLines(tub);
    body.close();
    canvas.shaded(body, canvas.paint("wood"));
    for (const double x : {-18.0, 0.0, 18.0})
        canvas.line({{x, 20}, {x * 0.93, 2}}, 0.8, canvas.character().ink.withAlpha(0.45));
    // The hoops narrow with the tub, whose sides lean in by 0.2 for each unit of height. At y 6
    // the wall is 34 from the middle and the hoop ends at 33, at y 16 they are 36 and 35, so both
    // hoops stay 1 inside the edge.
    for (const double y : {6.0, 16.0})
        canvas.tube({{-36 + (21 - y) * 0.2, y}, {36 - (21 - y) * 0.2, y}}, 1.6,
                    gfx::Color::hex(0x9aa3ad));
    // The water line in front of the bather, with a yuzu bobbing on it.
    canvas.flat(gfx::Path::ellipse({-36, 18.5, 72, 6}), gfx::Color::hex(0x8fd6f0));
    // The value is an angle, so a full turn over the loop brings the fruit back to where it began.
    // The leaf below uses the same bob and stays attached.
    const double bob = std::sin(joint.value) * 0.8;
    canvas.flat(gfx::Path::circle({22, 23 + bob}, 4), gfx::Color::hex(0xffc23d));
    g.setFillColor(gfx::Color::hex(0x6fbf4a));
    g.fillEllipse({22, 26 + bob, 3.5, 2});
}

void drawBird(Canvas& canvas, const Joint& joint) {
    const double flap = joint.value;
    auto& g = canvas.context();
    canvas.flat(gfx::Path::ellipse({-4.5, -0.5, 9, 6}), gfx::Color::hex(0x5aa9e6));
    canvas.flat(gfx::Path::circle({3.5, 5.5}, 3.2), gfx::Color::hex(0x5aa9e6));
    g.setFillColor(gfx::Color::hex(0xfff4e4));
    g.fillEllipse({-1.5, -0.2, 5, 3});
    gfx::Path beak;
    beak.addLines({{6.2, 6.3}, {9, 5.4}, {6.2, 4.5}});
    beak.close();
    canvas.flat(beak, gfx::Color::hex(0xffa62b));
    g.setFillColor(canvas.character().ink);
    g.fillEllipse({3.8, 5.6, 1.4, 1.6});
    // Moves the wing tip while the two points at its root stay fixed. A value of 1 raises the tip
    // from 4 to 10, -0.6 lowers it to 0.4, and 0 is the folded wing.
    const double lift = 6 * flap;
    canvas.flat(smoothLoop({{-3, 3}, {-6, 4 + lift}, {-2, 5 + lift * 0.6}, {2, 3.5}}),
                gfx::Color::hex(0x3d86c6));
    canvas.tube({{-4, 1}, {-8, 3}}, 2, gfx::Color::hex(0x3d86c6));
}

void drawGrass(Canvas& canvas, const Joint& joint) {
    const double sway = joint.value;
    // The end at the mouth is fixed, the middle moves by the sway and the tip by twice as much, so
    // the blade bends instead of sliding.
    canvas.tube({{21, 1}, {27, -1 + sway}, {32, -4 + 2 * sway}}, 1.4, gfx::Color::hex(0x7cc45a));
}

// Builds a part that is drawn by a function and stays hidden until a pose shows it. The "fur"
// paint is no guide to its look: the drawing functions here choose their own colours.
PartDef prop(const char* name, const char* parent, gfx::Point pivot, int z,
             std::function<void(Canvas&, const Joint&)> draw) {
    return {.name = name,
            .parent = parent,
            .pivot = pivot,
            .shape = {.kind = ShapeKind::Custom, .draw = std::move(draw)},
            .paint = "fur",
            .z = z,
            .hidden = true};
}

}  // namespace

Character character() {
    // The face and hat positions are measured from the head's pivot, like the head's outline: the
    // nose at 23.2, 7.8 lies just inside the snout's tip at 25.5, 7. Reshaping the head means
    // moving these as well.
    Character c{
        .name = "capy",
        .pivot = {0, 22},
        .paints =
            {
                {"fur", paintOf(0xb07f52, 0x8a5d37, 0xd0a273)},
                {"furFar", paintOf(0x976a42, 0x77512f, 0xb0855a)},
                {"paw", paintOf(0x5e4232, 0x4a3225, 0x7a5a46)},
                {"muzzle", paintOf(0x8f6645, 0x8f6645, 0x8f6645)},
                {"earInner", paintOf(0x6e4c35, 0x6e4c35, 0x6e4c35)},
                {"car", paintOf(0x2ec4b6, 0x1f8f86, 0x8ff0e6)},
                {"carStripe", paintOf(0xfff4dc, 0xfff4dc, 0xfff4dc)},
                {"seat", paintOf(0x6b4f8a, 0x4d3866, 0x8c70aa)},
                {"wood", paintOf(0xc9894d, 0x9c6436, 0xe4ad73)},
            },
        .ink = gfx::Color::hex(0x33241c),
        .line = 1.3,
        .face =
            {
                .eyeNear = {11.5, 9.5},
                .eyeFar = {5.8, 10},
                .eyeW = 1.6,
                .eyeH = 1.9,
                .nose = gfx::Point{23.2, 7.8},
                .noseSize = 1.7,
                .mouth = gfx::Point{22, 2.8},
                .mouthW = 1.8,
                .centerX = 9,
                .nosePaint = gfx::Color::hex(0x3b2a20),
                .mouthInk = gfx::Color::hex(0x3b2a20),
            },
        .hat = {.part = "head", .at = {6.5, 14.5}, .angle = 8, .size = 12.5},
    };
    // The z values decide what covers what, from the seat at -10 to the bird at 12. The ears at 5
    // tuck behind the head at 6, the grass at 7 lies over the muzzle, and the car and tub at 10
    // hide the lower body. The ears are listed before the head they hang from, so a parent is not
    // bound to come first.
    c.parts = {
        prop("car_back", "world", {}, -10, drawCarBack),
        leg("leg_bf", {-15, 15}, false),
        leg("leg_ff", {12, 15}, false),
        {.name = "body",
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-27, 22}, {-25, 32}, {-13, 37.5}, {4, 37.5}, {16, 34.5},
                               {23, 27}, {22, 17}, {12, 11}, {-6, 10}, {-21, 12}}},
         .paint = "fur",
         .z = 0},
        leg("leg_bn", {-17, 14}, true),
        leg("leg_fn", {14.5, 14}, true),
        {.name = "ear_far",
         .parent = "head",
         .pivot = {0.5, 14},
         .shape = {.kind = ShapeKind::Ellipse,
                   .oval = {-2.8, -1.5, 5.6, 5.4},
                   .marks = {{.oval = {-1.2, -0.5, 2.8, 3}, .paint = "earInner"}}},
         .paint = "furFar",
         .z = 5},
        {.name = "ear_near",
         .parent = "head",
         .pivot = {5.5, 15.5},
         .shape = {.kind = ShapeKind::Ellipse,
                   .oval = {-2.8, -1.5, 5.6, 5.4},
                   .marks = {{.oval = {-1.2, -0.5, 2.8, 3}, .paint = "earInner"}}},
         .paint = "fur",
         .z = 5},
        {.name = "head",
         .pivot = {16, 29},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-5, 6}, {-3, 13}, {5, 16.5}, {14, 15.5}, {21, 13}, {25.5, 7},
                               {24.5, 0.5}, {17, -3}, {5, -3}, {-3, 0}},
                   .marks = {{.oval = {15, -4, 12, 10.5}, .paint = "muzzle"}}},
         .paint = "fur",
         .z = 6},
        prop("grass", "head", {}, 7, drawGrass),
        prop("bird", "head", {7, 16.5}, 12, drawBird),
        prop("car", "world", {}, 10, drawCar),
        prop("tub", "world", {}, 10, drawTub),
    };
    return c;
}

// The common base of the other poses. The hind legs get a slight bend while the front ones stay
// straight, and the half-shut eyes remain unless a later pose changes them.
Pose stand() {
    Pose p;
    for (const char* leg : {"leg_bn", "leg_bf"}) p[leg].bend = {8, -14};
    p.face.eyes = Eyes::Half;
    return p;
}

// Tilting the body by 26 raises the chest. The front legs at -28 nearly cancel that and stand
// upright, stretched by 1.3 to reach the ground from the higher shoulders. The head at -24
// likewise ends up almost level, so a new body tilt needs both of these adjusted.
Pose sit() {
    Pose p = stand();
    p.angle = 26;
    p.y = -3.5;
    p.x = -2;
    for (const char* leg : {"leg_bn", "leg_bf"}) {
        p[leg].angle = 72;
        // The second bend folds the lower leg back under the raised thigh, giving the haunches of
        // a sitting dog.
        p[leg].bend = {0, -125};
    }
    for (const char* leg : {"leg_fn", "leg_ff"}) {
        p[leg].angle = -28;
        p[leg].sy = 1.3;
    }
    p["leg_ff"].dx = -2;
    p["head"].angle = -24;
    return p;
}

Pose lie() {
    Pose p = stand();
    // The body outline's lowest point is at y 10, so dropping by 10 puts the belly on the ground.
    // The legs are then turned nearly flat, or they would reach below it.
    p.y = -10;
    p.sx = 1.03;
    for (const char* leg : {"leg_bn", "leg_bf"}) {
        p[leg].angle = 82;
        p[leg].bend = {0, -150};
    }
    for (const char* leg : {"leg_fn", "leg_ff"}) {
        p[leg].angle = 84;
        p[leg].sy = 0.8;
        p[leg].dy = -1.5;
    }
    // Shifts the far front leg forward so that it shows beside the near one.
    p["leg_ff"].dx = 3;
    p["head"].angle = 4;
    p["head"].dy = -1.5;
    return p;
}

// wheelTurn is in radians and goes to the car part, the one that draws wheels. The head's -10
// cancels the body's tilt of 10 and keeps the driver looking ahead. Callers add their motion on
// top of this pose, and board() turns the legs on again for the frames before the capybara is
// inside.
Pose inCar(double wheelTurn) {
    Pose p = stand();
    p.y = 7;
    p.angle = 10;
    for (const char* leg : {"leg_bn", "leg_bf", "leg_fn", "leg_ff"}) p[leg].shown = false;
    p["head"].angle = -10;
    p["car"].shown = true;
    p["car"].value = wheelTurn;
    p["car_back"].shown = true;
    p.face.eyes = Eyes::Open;
    p.face.mouth = Mouth::Smile;
    return p;
}

}  // namespace petgen::capy
