// The fairy lights: tiny warm LED seeds and glass dew beads on a copper wire, each lit, unlit
// (painted under the lit one) and flaring, a glass jar with fireflies inside, the wire's hook
// and the firefly that escapes from a jar.
#include <cmath>
#include <optional>

#include "tools/decorgen/Art.h"
#include "tools/decorgen/Pack.h"

namespace decorgen {

namespace {

using namespace art;

Color lightOf(const std::string& temp) { return temp == "warm" ? hex(0xffd27a) : hex(0xffa23a); }

struct Bead {
    const char* kind;  // "seed", "dewa", "dewb", "dewc"
    double w, h;       // the glass
    double drop;       // anchor down to the glass's top
};

const Bead kBeads[] = {{"seed", 1.5, 2.6, 0.2},
                       {"dewa", 2.6, 2.6, 0.3},
                       {"dewb", 2.4, 3.4, 0.3},
                       {"dewc", 1.9, 3.9, 0.3}};
constexpr double kFrame = 7.0;  // bead frames: glass and glow
constexpr double kFlare = 9.0;  // flare frames: the rays reach further

Path beadShape(const Bead& b, Point top) {
    const double cx = top.x, y = top.y, w = b.w, h = b.h;
    const std::string kind = b.kind;
    if (kind == "seed") return Path::roundedRect({cx - w / 2, y, w, h}, w * 0.5);
    if (kind == "dewa") return Path::ellipse({cx - w / 2, y, w, h});
    if (kind == "dewb")  // a drop, narrow at the wire
        return smoothClosed({{cx, y}, {cx + w * 0.33, y + h * 0.35}, {cx + w * 0.5, y + h * 0.7},
                             {cx, y + h}, {cx - w * 0.5, y + h * 0.7},
                             {cx - w * 0.33, y + h * 0.35}});
    // dewc: a cut rice bead with flat facets.
    return polygon({{cx - w * 0.25, y}, {cx + w * 0.25, y}, {cx + w * 0.5, y + h * 0.3},
                    {cx + w * 0.5, y + h * 0.7}, {cx + w * 0.25, y + h},
                    {cx - w * 0.25, y + h}, {cx - w * 0.5, y + h * 0.7},
                    {cx - w * 0.5, y + h * 0.3}});
}

// A bead hanging from `top`: lit it glows in its temperature, unlit it is clear resin with the
// dark chip inside.
void bead(BitmapContext& g, const Bead& b, Point top, const Color& light, bool lit) {
    const Point glassTop{top.x, top.y + b.drop};
    const Path shape = beadShape(b, glassTop);
    const Point centre{top.x, glassTop.y + b.h * 0.5};
    // The wire's solder point.
    g.setFillColor(hex(0x7a4a22));
    g.fillEllipse({top.x - 0.35, top.y - 0.1, 0.7, b.drop + 0.5});
    if (lit) {
        glow(g, centre, 3.2, light, 0.5);
        fillRadial(g, shape, {centre.x, centre.y + b.h * 0.08}, std::max(b.w, b.h) * 0.6,
                   {{0, hex(0xfffbea)}, {0.35, lighter(light, 0.55)}, {0.8, light},
                    {1, darker(light, 0.15)}});
    } else {
        fillRadial(g, shape, centre, std::max(b.w, b.h) * 0.6,
                   {{0, hex(0xd9d4c4, 0.75)}, {0.7, hex(0x9d9684, 0.7)},
                    {1, hex(0x5b5548, 0.85)}});
        g.setFillColor(hex(0x3b2d1c, 0.9));
        g.fillRect({centre.x - 0.3, centre.y - 0.15, 0.6, 0.45});
    }
    stroke(g, shape, 0.15, lit ? darker(light, 0.35).withAlpha(0.55) : hex(0x4a4438, 0.7));
    sheen(g, {centre.x - b.w * 0.18, glassTop.y + b.h * 0.28}, b.w * 0.16, b.h * 0.16,
          lit ? 0.9 : 0.7);
}

Sprite beadSprite(const Bead& b, const std::string& temp, const std::string& variant) {
    const std::string name = std::string(b.kind) + "_" + temp + variant;
    const Color light = lightOf(temp);
    const double top = 1.0;  // the anchor's row in a bead frame
    if (variant == "_flare") {
        // Centred on the glass, the anchor where the bead's anchor is.
        const double cy = b.drop + b.h / 2;
        const double ay = (kFlare / 2 - cy) / kFlare;
        return sprite(name, kFlare, kFlare, 0.5, ay, [=](BitmapContext& g, const Frame&) {
            const Point c{kFlare / 2, kFlare / 2};
            glow(g, c, 4.4, lighter(light, 0.3), 0.7);
            sparkle(g, c, 4.2, lighter(light, 0.5), 1.0);
            const double d = 2.2;  // the diagonal rays, shorter
            g.save();
            g.translate(c.x, c.y);
            g.rotate(kPi / 4);
            fill(g, polygon({{-d, 0}, {0, -0.25}, {d, 0}, {0, 0.25}}), Color::white().withAlpha(0.8));
            fill(g, polygon({{0, -d}, {0.25, 0}, {0, d}, {-0.25, 0}}), Color::white().withAlpha(0.8));
            g.restore();
        });
    }
    Sprite out = sprite(name, kFrame, kFrame, 0.5, top / kFrame,
                        [=](BitmapContext& g, const Frame&) {
                            bead(g, b, {kFrame / 2, top}, light, variant.empty());
                        });
    out.depths = variant.empty();
    return out;
}

// A little glass jar on a wire bail, fireflies drifting and blinking inside.
Sprite jarSprite() {
    const double w = 6.0, h = 9.0;
    Sprite out = sprite("jar", w, h, 0.5, 0.02, [=](BitmapContext& g, const Frame& f) {
        const double cx = w / 2;
        const gfx::Rect body{cx - 2.2, 2.7, 4.4, 5.6};
        const Path glass = Path::roundedRect(body, 1.1);
        // The glow of what lives inside, through the glass.
        const double breathe = 0.5 + 0.5 * std::sin(f.phase * 2 * kPi);
        glow(g, {cx, body.minY() + 3.2}, 4.2, hex(0xd8ff6a), 0.25 + 0.2 * breathe);
        fillLinear(g, glass, {body.minX(), 0}, {body.maxX(), 0},
                   {{0, hex(0x8fb3a2, 0.55)}, {0.3, hex(0xdcefe6, 0.3)},
                    {0.7, hex(0x9cc2b0, 0.25)}, {1, hex(0x5d8473, 0.6)}});
        g.save();
        g.clip(glass);
        for (int i = 0; i < 3; ++i) {
            const double t = f.phase * 2 * kPi + i * 2.1;
            const Point p{cx + 1.1 * std::sin(t + i), body.minY() + 2.6 + 1.3 * std::cos(t * 0.5 + i * 1.7)};
            const double on = std::pow(0.5 + 0.5 * std::sin(t * 2 + i), 2);
            glow(g, p, 1.5, hex(0xe4ff70), 0.35 + 0.5 * on);
            g.setFillColor(hex(0xf6ffc0, 0.5 + 0.5 * on));
            g.fillEllipse({p.x - 0.3, p.y - 0.3, 0.6, 0.6});
        }
        g.restore();
        stroke(g, glass, 0.22, hex(0x3e5d50, 0.8));
        sheen(g, {body.minX() + 0.9, body.minY() + 1.6}, 0.35, 1.5, 0.75);
        // Lid and the wire bail it hangs by.
        const gfx::Rect lid{cx - 2.4, 2.0, 4.8, 1.0};
        fillLinear(g, Path::roundedRect(lid, 0.3), {lid.minX(), 0}, {lid.maxX(), 0},
                   {{0, hex(0x6b4220)}, {0.4, hex(0xd79b57)}, {1, hex(0x5a3519)}});
        Path bail;
        bail.moveTo({cx - 2.2, 2.4});
        bail.curveTo({cx - 2.0, 0.2}, {cx + 2.0, 0.2}, {cx + 2.2, 2.4});
        stroke(g, bail, 0.3, hex(0x9b6634));
    });
    out.frames = 8;
    out.fps = 6;
    return out;
}

Sprite hookSprite() {
    const double w = 2.8, h = 4.6, ay = 0.5;
    return sprite("hook", w, h, 0.5, ay, [=](BitmapContext& g, const Frame&) {
        const double cx = w / 2, yA = h * ay;
        Path hook;
        hook.moveTo({cx, 0.1});
        hook.lineTo({cx, yA - 0.2});
        hook.curveTo({cx, yA + 1.4}, {cx - 1.2, yA + 1.3}, {cx - 1.0, yA + 0.3});
        stroke(g, hook, 0.55, hex(0x5a3416));
        stroke(g, hook, 0.22, hex(0xe0a566, 0.9));
    });
}

Sprite fireflySprite() {
    const double s = 4.0;
    return sprite("firefly", s, s, 0.5, 0.5, [=](BitmapContext& g, const Frame&) {
        const Point c{s / 2, s / 2};
        glow(g, {c.x + 0.3, c.y + 0.4}, 2.0, hex(0xd9ff5a), 0.75);
        g.setFillColor(hex(0xc9d8ff, 0.45));  // wings
        g.fillEllipse({c.x - 1.3, c.y - 1.2, 1.3, 0.8});
        g.fillEllipse({c.x - 0.1, c.y - 1.3, 1.3, 0.8});
        g.setFillColor(hex(0x2a2418));
        g.fillEllipse({c.x - 0.45, c.y - 0.9, 0.9, 1.0});
        g.setFillColor(hex(0xf4ff9c));
        g.fillEllipse({c.x - 0.5, c.y - 0.05, 1.1, 1.2});
    });
}

base::Json strand(double scale, double wireWidth, std::optional<double> opacity) {
    base::Json s = {{"span_pt", {90, 140}},  {"sag_pt", {7, 10}},   {"scale", scale},
                    {"wire_width_scale", wireWidth}, {"first_pt", {4, 6}}, {"step_pt", {8, 11}},
                    {"end_margin_pt", 4}};
    if (opacity) s["opacity"] = *opacity;
    return s;
}

}  // namespace

Pack fairyPack() {
    Pack pack{.id = "fairy"};
    base::Json& k = pack.keys;
    // The back string hangs further off: smaller and dimmer beads on a finer wire.
    k["strands"] = {{"back", strand(0.85, 0.8, 0.7)}, {"front", strand(1.0, 1.0, std::nullopt)}};
    k["wire"] = {{"strokes", base::Json::array({{{"color", "#5c3214"}, {"alpha", 1},
                                                 {"width_pt", 0.55}},
                                                {{"color", "#d9955a"}, {"alpha", 0.85},
                                                 {"width_pt", 0.2}, {"offset_pt", -0.12}}})}};
    k["hooks"] = {{"wire_rest_pt", 2.0}};
    k["item_rules"] = {{"temp_p", {{"warm", 0.7}}},
                       {"solid_max_pt", 20},
                       {"any_max_pt", 25.6},
                       {"jar_first_pt", {50, 140}},
                       {"jar_every_pt", {130, 240}},
                       {"jar_drop_pt", {2, 4.5}},
                       {"seed_in_front", 0.22}};
    k["motion"] = base::Json::array(
        {{{"type", "sparkle"}, {"every_s_per_640pt", {2, 5}}},
         {{"type", "spark run"}, {"every_s", {20, 60}}, {"speed_pt_s", 140}},
         {{"type", "firefly escapes"}, {"every_s", {30, 80}}}});
    for (const Bead& b : kBeads)
        for (const char* temp : {"warm", "amber"})
            for (const char* variant : {"", "_dim", "_flare"})
                pack.sprites.push_back(beadSprite(b, temp, variant));
    pack.sprites.push_back(jarSprite());
    pack.sprites.push_back(hookSprite());
    pack.sprites.push_back(fireflySprite());
    return pack;
}

}  // namespace decorgen
