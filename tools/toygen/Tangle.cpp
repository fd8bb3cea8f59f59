// The yarn tangled round the cat: for each clip the cat plays while tangled, a strip laid out
// exactly like the cat's own (same frames, same frame size) whose loops follow the cat's pose
// frame by frame, because they are placed on the cat rig's parts; and the pile of yarn the cat
// leaves where it sat. The hat variant adds a loop caught on the festive hat.
#include <cmath>
#include <numbers>

#include "tools/petgen/Atlas.h"
#include "tools/petgen/Rig.h"
#include "tools/toygen/ToyArt.h"

namespace toygen {

namespace {

constexpr double kPi = std::numbers::pi;
const gfx::Color kInk = gfx::Color::hex(0x28201a);
const char* const kClips[] = {"sit_down", "sit", "look_up", "shake"};

// Thread in the cat's pixels: an outline, the wool and a dashed twist of light fibre.
void thread(gfx::BitmapContext& g, const gfx::Path& path, const Yarn& yarn, double width = 1.7) {
    g.setLineCap(gfx::LineCap::Round);
    g.setLineJoin(gfx::LineJoin::Round);
    g.setStrokeColor(kInk.withAlpha(0.9));
    g.setLineWidth(width + 1.1);
    g.stroke(path);
    g.setStrokeColor(gfx::Color::hex(yarn.base));
    g.setLineWidth(width);
    g.stroke(path);
    g.setStrokeColor(gfx::Color::hex(yarn.light, 0.85));
    g.setLineWidth(width * 0.35);
    g.setLineDash(0, {1.1, 1.5});
    g.stroke(path);
    g.setLineDash(0, {});
}

// Points of a part's own space carried into character space in this pose.
std::vector<gfx::Point> onPart(const petgen::Atlas& atlas, const petgen::Pose& pose,
                               const std::string& part, const std::vector<gfx::Point>& local) {
    std::vector<gfx::Point> out;
    for (const gfx::Point& p : local) out.push_back(petgen::locate(atlas.character, pose, part, p));
    return out;
}

// The front half of a band round a part: an ellipse in the part's space, from its top round
// the side that faces the viewer to its bottom.
std::vector<gfx::Point> band(gfx::Point c, double rx, double ry, double tilt) {
    std::vector<gfx::Point> points;
    for (int i = 0; i <= 12; ++i) {
        const double t = kPi / 2 - kPi * i / 12;
        const double u = rx * std::cos(t), v = ry * std::sin(t);
        points.push_back({c.x + u * std::cos(tilt) - v * std::sin(tilt),
                          c.y + u * std::sin(tilt) + v * std::cos(tilt)});
    }
    return points;
}

// The hat's cone in the head's space (where the rig puts the hat).
gfx::Point onHat(const petgen::HatDef& hat, gfx::Point p) {
    const double a = hat.angle * kPi / 180;
    const gfx::Point s{p.x * hat.size, p.y * hat.size};
    return {hat.at.x + s.x * std::cos(a) - s.y * std::sin(a),
            hat.at.y + s.x * std::sin(a) + s.y * std::cos(a)};
}

void drawTangle(gfx::BitmapContext& g, const petgen::Atlas& atlas, const petgen::Pose& pose,
                const Yarn& yarn, bool hat) {
    for (const double x : {-13.0, -3.0, 8.0})
        thread(g,
               petgen::smoothLine(onPart(atlas, pose, "body",
                                         band({x, 21.5}, 2.8, 10.8, 0.18 * (x > 0 ? 1 : -1)))),
               yarn);
    // Round the near front leg and up across the chest to the neck.
    const gfx::Point paw = petgen::locate(atlas.character, pose, "leg_fn", {}, true);
    const gfx::Point knee = petgen::locate(atlas.character, pose, "leg_fn", {0, -6});
    const auto neck = onPart(atlas, pose, "head", {{-1.5, 3}, {4, -0.5}});
    thread(g,
           petgen::smoothLine({{paw.x - 2.5, paw.y + 2.2}, {knee.x + 3, knee.y}, neck[1], neck[0]}),
           yarn);
    thread(g,
           petgen::smoothLine(
               {{knee.x - 3, knee.y - 2}, {knee.x + 2.8, knee.y - 1}, {paw.x + 2.6, paw.y + 3}}),
           yarn, 1.4);
    // A loop over the head between the ears, and one hanging from the haunch to the floor.
    thread(g,
           petgen::smoothLine(
               onPart(atlas, pose, "head", {{-4.5, 5.5}, {-3, 12.5}, {2.5, 17.4}, {8.5, 18.2}})),
           yarn, 1.5);
    const auto haunch = onPart(atlas, pose, "haunch", {{-4, -4}, {-6.5, -9}});
    thread(g,
           petgen::smoothLine({haunch[0],
                               haunch[1],
                               {haunch[1].x - 1.5, 1.2},
                               {haunch[1].x + 4, 0.8},
                               {haunch[1].x + 2, 3.5}}),
           yarn, 1.4);
    if (hat) {
        const petgen::HatDef& h = atlas.character.hat;
        thread(g,
               petgen::smoothLine(onPart(atlas, pose, "head",
                                         {onHat(h, {-0.75, 0.3}), onHat(h, {-0.2, 0.72}),
                                          onHat(h, {0.45, 0.5}), onHat(h, {0.7, 0.2})})),
               yarn, 1.4);
    }
}

gfx::ImageRef tangleStrip(const petgen::Atlas& atlas, const petgen::Clip& clip, const Yarn& yarn,
                          bool hat) {
    auto g =
        gfx::BitmapContext::makePixels(atlas.width * clip.n, atlas.height, 1,
                                       gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    for (int i = 0; i < clip.n; ++i) {
        g->save();
        g->clip(gfx::Rect{static_cast<double>(i * atlas.width), 0, static_cast<double>(atlas.width),
                          static_cast<double>(atlas.height)});
        g->translate(i * atlas.width + atlas.anchor.x, atlas.anchor.y);
        g->scaleBy(1, -1);
        const petgen::FrameTime time{.i = i,
                                     .n = clip.n,
                                     .phase = double(i) / clip.n,
                                     .progress = clip.n > 1 ? double(i) / (clip.n - 1) : 1.0};
        drawTangle(*g, atlas, clip.pose(time), yarn, hat);
        g->restore();
    }
    return g->makeImage();
}

// A heap of loops on the floor where the cat sat, in the cat's frame.
gfx::ImageRef pile(const petgen::Atlas& atlas, const Yarn& yarn) {
    auto g = gfx::BitmapContext::makePixels(
        atlas.width, atlas.height, 1, gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    g->translate(atlas.anchor.x - 4, atlas.anchor.y);
    g->scaleBy(1, -1);
    g->drawRadialGradient({{{0, gfx::Color::grey(0, 0.22)}, {1, gfx::Color::grey(0, 0)}}}, {0, 0.5},
                          0, {0, 0.5}, 15);
    const double loops[][4] = {{-9, 3.2, 6.5, 3.4}, {4, 3.4, 7, 3.6},   {-2, 5.8, 7.5, 4.2},
                               {9, 5, 4.5, 3},      {-12, 6.5, 4, 2.8}, {2, 8.6, 6, 3.4},
                               {-5, 10, 4.2, 2.6}};
    for (int i = 0; i < 7; ++i) {
        const auto& l = loops[i];
        std::vector<gfx::Point> ring;
        for (int j = 0; j < 10; ++j) {
            const double t = 2 * kPi * j / 10 + i;
            ring.push_back({l[0] + l[2] * std::cos(t), l[1] + l[3] * std::sin(t)});
        }
        thread(*g, petgen::smoothLoop(ring), yarn, 1.6);
    }
    thread(*g, petgen::smoothLine({{12, 3}, {17, 1.5}, {23, 1.2}}), yarn, 1.4);
    return g->makeImage();
}

}  // namespace

std::vector<ToyFile> tangleArt(const Yarn& yarn) {
    static const petgen::Atlas cat = petgen::catAtlas();
    std::vector<ToyFile> files;
    const std::string dir = "tangle/" + yarn.name + "/";
    for (const char* name : kClips)
        for (const petgen::Clip& clip : cat.clips)
            if (clip.name == name)
                for (const bool hat : {false, true})
                    files.push_back({dir + (hat ? "hat/" : "plain/") + name + ".png",
                                     tangleStrip(cat, clip, yarn, hat)});
    const gfx::ImageRef heap = pile(cat, yarn);
    files.push_back({dir + "plain/pile.png", heap});
    files.push_back({dir + "hat/pile.png", heap});
    return files;
}

}  // namespace toygen
