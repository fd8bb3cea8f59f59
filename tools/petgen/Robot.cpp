// The robot: a compact, friendly tin robot with a box head, a dark screen for a face (the face
// itself is drawn by the application over the quad each frame names), an antenna with a bulb,
// a round chest light, hose arms with claw hands and boots with jets. It beeps, scans, charges,
// hovers and flies on its jets, sneaks low, kicks, pulls with a magnet, dances like a robot and
// teleports away and back.
#include <algorithm>

#include "tools/petgen/Biped.h"
#include "tools/petgen/Extras.h"
#include "tools/petgen/Motion.h"

namespace petgen {

namespace {

// These measurements feed both the character's parts and the shared two-legged poses and clips, so
// a change here moves the figure and its motions together.
const biped::Build kBuild{.hip = 9.5, .leg = 4.6, .shoulder = 22, .arm = 5.4, .front = 9,
                          .hasFace = false};

// The screen in the head's space: 12 × 6.4 pixels, a little ahead of the head's middle.
const gfx::Rect kScreen{-3.2, -2.2, 12.4, 6.6};

// The glass is cut from kScreen, the same rectangle screenQuad reports, with a margin of 1 on each
// side. Changing that rectangle moves the painted glass and the reported corners together.
void drawHead(Canvas& canvas, const Joint&) {
    canvas.shaded(gfx::Path::roundedRect({-6.5, -5.5, 17.5, 13}, 3.5), canvas.paint("metal"));
    // The dark glass of the screen, left blank: the face appears on it.
    canvas.flat(gfx::Path::roundedRect(kScreen.insetBy(-1, -1), 2), gfx::Color::hex(0x1d2433));
    canvas.flat(gfx::Path::circle({-6.5, 0.5}, 1.8), canvas.paint("bolt").fill);
}

void drawAntenna(Canvas& canvas, const Joint& joint) {
    canvas.line({{0, 0}, {0, 6}}, 1.2, canvas.character().ink);
    const gfx::Color bulb = joint.value > 0.5 ? gfx::Color::hex(0xffe066) : gfx::Color::hex(0xff6b6b);
    // The glow shares the bulb's centre at (0, 7.5) and is drawn first, so it shows as a halo
    // around it.
    if (joint.value > 0.5) {
        canvas.context().setFillColor(gfx::Color::hex(0xffe066, 0.45));
        canvas.context().fillEllipse({-4, 3.5, 8, 8});
    }
    canvas.flat(gfx::Path::circle({0, 7.5}, 1.9), bulb);
}

// Like the antenna, the chest light reads the joint's value as a switch: above 0.5 it is bright,
// otherwise dim.
void drawChest(Canvas& canvas, const Joint& joint) {
    const gfx::Color light = joint.value > 0.5 ? gfx::Color::hex(0x7cf0ff) : gfx::Color::hex(0x46a7c4);
    canvas.flat(gfx::Path::circle({0, 0}, 2.2), light);
    canvas.line({{-4, -4}, {4, -4}}, 0.8, canvas.character().ink.withAlpha(0.5));
}

// The horseshoe opens downwards in its own space, with the tips reaching y = −8.2. The point {0,
// −8} given for the magnet clip lies between them, so the two should change together.
void drawMagnet(Canvas& canvas, const Joint&) {
    canvas.tube({{-2.5, -7}, {-2.5, -2}, {0, 0}, {2.5, -2}, {2.5, -7}}, 2.4, gfx::Color::hex(0xe03131));
    canvas.flat(gfx::Path::roundedRect({-3.7, -8.2, 2.4, 2}, 0.5), gfx::Color::hex(0xdee2e6));
    canvas.flat(gfx::Path::roundedRect({1.3, -8.2, 2.4, 2}, 0.5), gfx::Color::hex(0xdee2e6));
}

void drawPlug(Canvas& canvas, const Joint&) {
    canvas.line({{0, 0}, {-6, -4}, {-14, -8}}, 1.2, canvas.character().ink);
    canvas.flat(gfx::Path::roundedRect({-16, -10, 4, 3}, 0.8), gfx::Color::hex(0x495057));
}

Character robotCharacter() {
    const biped::Build& b = kBuild;
    // The empty face part matches no part name in drawPose, so no face is painted there and the
    // screen stays blank.
    Character c{
        .name = "robot",
        .scale = 1.15,
        .pivot = {0, b.hip},
        .paints =
            {
                {"metal", paintOf(0xc9d3de, 0x8d9bab, 0xf4f8fc)},
                {"metalFar", paintOf(0xa9b5c2, 0x76849a, 0xd2dbe4)},
                {"accent", paintOf(0x4dabf7, 0x2b7bbf, 0x9fd4ff)},
                {"accentFar", paintOf(0x3b8fd0, 0x236aa4, 0x7fbce8)},
                {"joint", paintOf(0x5c677d, 0x3d4658, 0x7d889c)},
                {"bolt", paintOf(0xffa94d, 0xffa94d, 0xffa94d)},
            },
        .ink = gfx::Color::hex(0x27303e),
        .line = 1.25,
        .face = {.part = ""},
        .hat = {.part = "head", .at = {2.5, 7}, .angle = 6, .size = 10},
    };
    // Pivots are in the parent's space, so heights measured from the ground have the hip taken
    // off: the head hangs at 22 − 9.5 + 6 = 18.5 above the body's pivot, 28 above the ground
    // before scaling. The plug and the magnet are props, hidden until a pose shows them.
    c.parts = {
        biped::arm("arm_f", {0, b.shoulder - b.hip - 1}, b, false, 2.6, "jointFar", "accentFar", 2.2),
        biped::leg("leg_f", {-1.5, 1}, b, false, 3.2, "jointFar", "accentFar", 3.0),
        {.name = "body",
         .pivot = {0, b.hip},
         .shape = {.kind = ShapeKind::Blob,
                   .outline = {{-6.5, -2}, {-7.5, 6}, {-6.5, 12}, {0, 13}, {7, 12}, {8, 6},
                               {7, -2}, {0, -3}}},
         .paint = "metal",
         .z = 0},
        {.name = "chest", .parent = "body", .pivot = {3, 6.5},
         .shape = {.kind = ShapeKind::Custom, .draw = drawChest}, .paint = "accent", .z = 1},
        {.name = "plug", .parent = "body", .pivot = {-6, 4},
         .shape = {.kind = ShapeKind::Custom, .draw = drawPlug}, .paint = "joint", .z = -2, .hidden = true},
        biped::leg("leg_n", {1.5, 1}, b, true, 3.4, "joint", "accent", 3.2),
        {.name = "antenna", .parent = "head", .pivot = {1, 7.5},
         .shape = {.kind = ShapeKind::Custom, .draw = drawAntenna}, .paint = "metal", .z = 5},
        {.name = "head", .parent = "body", .pivot = {1, b.shoulder - b.hip + 6},
         .shape = {.kind = ShapeKind::Custom, .draw = drawHead}, .paint = "metal", .z = 6},
        {.name = "magnet", .parent = "arm_n", .pivot = {0, -1},
         .shape = {.kind = ShapeKind::Custom, .draw = drawMagnet}, .paint = "accent", .z = 9,
         .hidden = true},
        biped::arm("arm_n", {0, b.shoulder - b.hip - 1}, b, true, 2.8, "joint", "accent", 2.4),
    };
    // Adding this after the parts is fine, because parts hold paint names that are looked up only
    // when drawn.
    c.paints["jointFar"] = paintOf(0x4a5468, 0x333b4b, 0x667188);
    return c;
}

using biped::armTo;

Pose stand() { return biped::stand(kBuild); }

// Jets under both boots, flickering with the frame.
void jets(Pose& p, int frame, double strength) {
    if (strength <= 0) return;
    // Built once and kept, since this runs for frame after frame and the character never changes.
    static const Character robot = robotCharacter();
    for (const char* leg : {"leg_n", "leg_f"}) {
        // The foot is found from the pose as it stands at this moment. Later changes to the body
        // or the legs don't move flames already added.
        const gfx::Point foot = locate(robot, p, leg, {}, true);
        // Even frames give size 5 and odd ones 6.5, times the strength; the flame points down and
        // leans with the body.
        p.fx.push_back({.kind = FxKind::Fire, .at = foot + gfx::Point{0, -2},
                        .size = (5 + (frame % 2) * 1.5) * strength, .angle = -90 + p.angle});
    }
}

// Replaces the legs' angles and bends instead of adding to them. An amount of 0.5 turns the near
// leg by 15 and bends its second segment by −30; the far leg folds a little less.
void tuckLegs(Pose& p, double amount) {
    p["leg_n"].angle = 30 * amount;
    p["leg_n"].bend = {0, -60 * amount};
    p["leg_f"].angle = 20 * amount;
    p["leg_f"].bend = {0, -50 * amount};
}

// The take-off ends at this height, the hover loop sways about it and the landing starts from it,
// which lets those clips follow each other without a jump.
constexpr double kHover = 14;

Pose beep(const FrameTime& f) {
    Pose p = stand();
    // One value drives the hop, the arm and the note. It peaks at progress 0.45, where the body is
    // 3 higher, the arm is at 68 and the note is fully opaque; outside 0.2 to 0.7 the note is
    // invisible.
    const double hop = bump(f.progress, 0.2, 0.7);
    p.y += 3 * hop;
    p["antenna"].value = f.i % 2 == 0 ? 1 : 0;
    p["chest"].value = 1;
    armTo(p, true, 8 + 60 * hop, 40);
    p.fx = {{.kind = FxKind::Note, .at = {14, 40 + 2 * f.progress}, .size = 3, .alpha = hop}};
    return p;
}

Pose scan(const FrameTime& f) {
    Pose p = stand();
    p["head"].angle = 12 * wave(f.phase);
    p["antenna"].value = f.i % 3 == 0 ? 1 : 0;
    // The antenna hangs on the head, so this counter-turn nearly cancels the head's: at the peak
    // 12 − 10 leaves it tilted by only 2.
    p["antenna"].angle = -10 * wave(f.phase);
    return p;
}

Pose charge(const FrameTime& f) {
    Pose p = biped::sit(kBuild);
    // The plug is hidden by default and has to be switched on in each frame of this clip.
    p["plug"].shown = true;
    p["chest"].value = f.i % 2;
    p["head"].angle = -8;
    p["antenna"].value = f.i % 4 == 0 ? 1 : 0;
    p.fx = {{.kind = FxKind::Bolt, .at = {-16, 14.0 + f.i % 2}, .size = 3, .alpha = f.i % 2 ? 1 : 0.5}};
    return p;
}

Pose hovering(double height, int frame, double phase) {
    Pose p = stand();
    // The sway is 1.5 either way, so at kHover the height runs between 12.5 and 15.5.
    p.y = height + 1.5 * wave(phase);
    tuckLegs(p, 0.5);
    armTo(p, true, 30, 30);
    armTo(p, false, 20, 30);
    jets(p, frame, 1);
    return p;
}

Pose hoverUp(const FrameTime& f) {
    const double t = f.progress;
    Pose p = stand();
    // The jets light from the first moment and the legs start to tuck at 0.2, both before the body
    // leaves the ground at 0.25. The tuck and the near arm end at 0.5 and 30, the values the hover
    // loop holds.
    p.y = kHover * ramp(t, 0.25, 1);
    tuckLegs(p, 0.5 * ramp(t, 0.2, 0.6));
    armTo(p, true, 8 + 22 * ramp(t, 0.2, 0.6), 30);
    jets(p, f.i, ramp(t, 0, 0.3));
    return p;
}

Pose hoverDown(const FrameTime& f) {
    const double t = f.progress;
    Pose p = stand();
    // The body is down by 0.75 while the jets burn fully until 0.7 and fade out by 1, so they
    // carry it through nearly the whole descent.
    p.y = kHover * (1 - ramp(t, 0, 0.75));
    tuckLegs(p, 0.5 * (1 - ramp(t, 0.4, 0.8)));
    armTo(p, true, 30 - 22 * ramp(t, 0.4, 0.8), 30);
    jets(p, f.i, 1 - ramp(t, 0.7, 1));
    return p;
}

Pose fly(const FrameTime& f) {
    Pose p = hovering(kHover, f.i, f.phase);
    // The base pose has already added flames for an upright body. They are dropped and made again
    // below, once the tilt is set, so that they sit under the feet and lean with the body.
    p.fx.clear();
    p.angle = -24;
    armTo(p, true, -40, 0);
    armTo(p, false, -50, 0);
    jets(p, f.i, 1.3);
    p.fx.push_back({.kind = FxKind::Lines, .at = {-18, kHover + 14}, .size = 5, .alpha = 0.7});
    return p;
}

Pose tuckWalk(const FrameTime& f) {
    Pose p = stand();
    // The head sinks into the body on top of the squash, and the antenna is folded well over,
    // which lowers the whole outline.
    p["head"].dy = -4;
    p.sy = 0.82;
    biped::stride(p, kBuild, f.phase, 22, 40, 10);
    p["antenna"].angle = -50;
    return p;
}

// Used both for the sparks in the pose and for the strike in robotAtlas, so the effect starts on
// the frame the clip names.
constexpr int kMagnetFrame = 5;

Pose magnet(const FrameTime& f) {
    Pose p = stand();
    // The product of a rise and a fall gives a plateau: 0 at the start, 1 from progress 0.45 to
    // 0.85, and 0 again at the end. The magnet is shown only above 0.2, so it is put away at both
    // ends.
    const double reach = ramp(f.progress, 0, 0.45) * (1 - ramp(f.progress, 0.85, 1));
    armTo(p, true, 8 + 82 * reach, 0);
    p["magnet"].shown = reach > 0.2;
    p["magnet"].angle = 0;
    p.angle = -6 * reach;
    p["chest"].value = reach > 0.5 ? 1 : 0;
    if (f.i >= kMagnetFrame && f.i <= kMagnetFrame + 2)
        p.fx = {{.kind = FxKind::Bolt, .at = {30, 24}, .size = 3}, {.kind = FxKind::Bolt, .at = {34, 18}, .size = 2.5}};
    return p;
}

Pose danceRobot(const FrameTime& f) {
    Pose p = stand();
    // Each step holds for two frames: frames 0 to 7 give steps 0, 0, 1, 1, 2, 2, 3, 3. The
    // one-pixel rise below comes on the second frame of each.
    const int step = f.i / 2 % 4;
    // One row for each step, with the near arm first and the far arm second.
    const double arms[4][2] = {{90, 0}, {180, 90}, {90, 180}, {0, 90}};
    armTo(p, true, arms[step][0], step % 2 ? 90 : 0);
    armTo(p, false, arms[step][1], step % 2 ? 0 : 90);
    p["head"].angle = step % 2 ? 8 : -8;
    p.y += f.i % 2 ? 1 : 0;
    p["antenna"].value = step % 2;
    return p;
}

Pose danceHover(const FrameTime& f) {
    Pose p = hovering(8, f.i, f.phase);
    p.angle = 12 * wave(f.phase);
    // The arms swing against each other: when the wave is at 1 the near one is at 160 and the far
    // one at 100.
    armTo(p, true, 130 + 30 * wave(f.phase), 30);
    armTo(p, false, 130 - 30 * wave(f.phase), 30);
    return p;
}

Pose danceBounce(const FrameTime& f) {
    Pose p = stand();
    // The absolute value makes two bounces in each loop, touching down at phase 0 and 0.5. The
    // body is squashed to 0.92 of its height there and back to full at the top.
    const double up = std::fabs(wave(f.phase));
    p.y += 6 * up;
    p.sy *= 1 - 0.08 * (1 - up);
    armTo(p, true, 40 + 100 * up, 20);
    armTo(p, false, 40 + 100 * up, 20);
    p["antenna"].value = up > 0.5 ? 1 : 0;
    return p;
}

// Teleporting: the robot narrows into a column of light and is gone (in reverse, it arrives).
Pose teleport(double gone, int frame) {
    Pose p = stand();
    // The width stops at 0.02 so that it never reaches zero, while the height grows to 1.5.
    p.sx = std::max(0.02, 1 - gone);
    p.sy = 1 + 0.5 * gone;
    p["antenna"].value = 1;
    // Sparkles are brightest halfway, at 1, and fall to 0.4 towards either end; above 0.98 gone
    // they are switched off.
    const double a = 1 - std::fabs(2 * gone - 1) * 0.6;
    // The sparkles stand in three columns and climb 8 a frame, wrapping after five steps. Frame 0
    // puts them at heights 10, 26 and 42, and frame 1 at 18, 34 and 10.
    for (int k = 0; k < 3; ++k)
        p.fx.push_back({.kind = FxKind::Sparkle,
                        .at = {-8.0 + 8 * k, 10.0 + ((frame + k * 2) % 5) * 8},
                        .size = 2.5, .alpha = gone > 0.98 ? 0 : a});
    return p;
}

// The screen's corners in frame pixels: top right, top left, bottom left, bottom right (y
// down), so p0 lies to the right of p1 however the robot is turned.
base::Json screenQuad(const Atlas& atlas, const Pose& pose, const FrameTime&) {
    const gfx::Rect r = kScreen;
    gfx::Point q[4] = {framePoint(atlas, pose, "head", {r.maxX(), r.maxY()}),
                       framePoint(atlas, pose, "head", {r.minX(), r.maxY()}),
                       framePoint(atlas, pose, "head", {r.minX(), r.minY()}),
                       framePoint(atlas, pose, "head", {r.maxX(), r.minY()})};
    // A mirrored body puts the head's right edge on the left of the frame. Both the top and the
    // bottom pair must be swapped, since swapping one alone would cross the quad's sides.
    if (q[0].x < q[1].x) {
        std::swap(q[0], q[1]);
        std::swap(q[2], q[3]);
    }
    base::Json out = base::Json::array();
    // The result is one flat list of eight numbers, x before y for each corner, rounded to a tenth
    // of a pixel.
    for (const gfx::Point& p : q) {
        out.push_back(std::round(p.x * 10) / 10);
        out.push_back(std::round(p.y * 10) / 10);
    }
    return out;
}

}  // namespace

// The character is set before the clips are made, because the kick and magnet clips are given the
// atlas. Clips gather in a local list and reach the atlas only near the end, so those helpers see
// whatever it held before.
Atlas robotAtlas() {
    Atlas atlas{.name = "robot", .character = robotCharacter()};
    atlas.frameData["screen"] = screenQuad;
    std::vector<Clip> clips = biped::everydayClips(kBuild);
    clips.push_back(once("beep", 8, 10, beep));
    clips.push_back(looping("scan", 8, 8, scan));
    clips.push_back(looping("charge", 4, 4, charge));
    clips.push_back(once("hover_up", 8, 12, hoverUp));
    clips.push_back(looping("hover", 6, 10, [](const FrameTime& f) { return hovering(kHover, f.i, f.phase); }));
    clips.push_back(once("hover_down", 8, 12, hoverDown));
    Clip flying = looping("fly", 6, 12, fly);
    flying.speed = 60;
    clips.push_back(flying);
    Clip tuck = looping("tuck_walk", 8, 10, tuckWalk);
    tuck.speed = 14;
    clips.push_back(tuck);
    clips.push_back(biped::kick(atlas, kBuild));
    clips.push_back(striking(atlas, once("magnet", 10, 10, magnet), kMagnetFrame, "magnet", {0, -8}));
    clips.push_back(looping("dance_robot", 8, 8, danceRobot));
    clips.push_back(looping("dance_hover", 8, 10, danceHover));
    clips.push_back(looping("dance_bounce", 6, 10, danceBounce));
    clips.push_back(once("teleport_out", 8, 12, [](const FrameTime& f) { return teleport(f.progress, f.i); }));
    // Arriving is the departure with its progress reversed, but the frame number still counts up,
    // so the sparkles climb in both.
    clips.push_back(once("teleport_in", 8, 12, [](const FrameTime& f) { return teleport(1 - f.progress, f.i); }));
    atlas.clips = std::move(clips);
    grabAt(atlas, "head", {1, 6});
    return atlas;
}

}  // namespace petgen
