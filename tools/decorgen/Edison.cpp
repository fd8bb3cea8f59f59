// The Edison bulbs: amber glass lamps of four shapes with glowing filaments on brass screw
// bases, each lit, unlit and as the low glow under the lit glass, and the canopy that holds the
// cords at the bar's edge.
#include <cmath>
#include <functional>

#include "tools/decorgen/Art.h"
#include "tools/decorgen/Pack.h"

namespace decorgen {

namespace {

using namespace art;

// Builds the "edison" pack by crossing the lamp table with three looks, giving twelve lamp
// sprites, and adding the canopy. Dimensions flow from a table row into lampSprite, which sizes
// the frame, and then into lamp, which stacks the parts with the base at the top and the glass
// starting at the base height. The glass and filament shapes are chosen by comparing the kind
// string. Low stops after its glow, while Lit and Off share the remaining steps with different
// colours. The lambdas ignore their frame, so these are still pictures.
enum class Look { Lit, Off, Low };

// The kind text does several jobs: it selects glass and filament, begins the sprite's name, and
// matches the keys written in edisonPack. A kind that neither shape function tests for falls
// through to the globe glass and the g95 cage.
struct Lamp {
    const char* kind;
    double w;      // the glass's widest
    double glass;  // glass height
    double bw;     // base width and height
    double bh;
};

// The half_w_pt values in edisonPack are typed in separately, such as 5.5 for the g95's width of
// 11.0, so a width changed here needs a matching edit there.
const Lamp kLamps[] = {{"st64", 6.4, 8.4, 2.3, 2.4},
                       {"t45", 4.5, 9.4, 2.0, 2.2},
                       {"g40", 5.0, 5.0, 2.0, 2.0},
                       {"g95", 11.0, 10.6, 3.2, 2.9}};
constexpr double kMargin = 2.6;  // room for the glow around the glass

// The path starts at y0, where the neck meets the base. The neck's half width is 0.45 of the base
// width, a little under the base's own half, so the glass tucks in behind the brass.
Path glassOf(const Lamp& l, double cx, double y0) {
    const std::string kind = l.kind;
    const double w = l.w, h = l.glass, n = l.bw * 0.45;
    Path p;
    if (kind == "t45") {
        p.moveTo({cx - n, y0});
        p.curveTo({cx - w / 2, y0 + 0.6}, {cx - w / 2, y0 + 0.8}, {cx - w / 2, y0 + 1.6});
        p.lineTo({cx - w / 2, y0 + h - w / 2});
        // A cubic whose two controls share one depth reaches three quarters of the way to them.
        // The t45's rounded end therefore bottoms out about 8.9 below y0, a little short of the
        // nominal 9.4.
        p.curveTo({cx - w / 2, y0 + h + 0.1}, {cx + w / 2, y0 + h + 0.1}, {cx + w / 2, y0 + h - w / 2});
        p.lineTo({cx + w / 2, y0 + 1.6});
        p.curveTo({cx + w / 2, y0 + 0.8}, {cx + w / 2, y0 + 0.6}, {cx + n, y0});
        p.close();
        return p;
    }
    if (kind == "st64") {
        p.moveTo({cx - n, y0});
        p.curveTo({cx - n, y0 + h * 0.2}, {cx - w / 2, y0 + h * 0.3}, {cx - w / 2, y0 + h * 0.62});
        // The pear is widest at 0.62 of the height. Its controls at 1.02 bring the bottom to about
        // 0.92 of the height, or 7.7 for the st64.
        p.curveTo({cx - w / 2, y0 + h * 1.02}, {cx + w / 2, y0 + h * 1.02}, {cx + w / 2, y0 + h * 0.62});
        p.curveTo({cx + w / 2, y0 + h * 0.3}, {cx + n, y0 + h * 0.2}, {cx + n, y0});
        p.close();
        return p;
    }
    // Globes: a circle with a short neck into the base.
    const double r = w / 2;
    // The centre is measured up from the bottom, so the leftover height becomes neck: the g95's
    // centre is 5.1 below y0 although its radius is 5.5.
    const Point c{cx, y0 + h - r};
    p.moveTo({cx - n, y0});
    p.curveTo({cx - n, y0 + 0.5}, {c.x - r, c.y - r * 0.7}, {c.x - r, c.y});
    // The factor 1.33 is close to 4/3, and three quarters of that is one radius, so the lower half
    // ends almost exactly at y0 + h.
    p.curveTo({c.x - r, c.y + r * 1.33}, {c.x + r, c.y + r * 1.33}, {c.x + r, c.y});
    p.curveTo({c.x + r, c.y - r * 0.7}, {cx + n, y0 + 0.5}, {cx + n, y0});
    p.close();
    return p;
}

// The filament's course for each shape, in the glass's frame (top of the glass at y0).
Path filamentOf(const Lamp& l, double cx, double y0) {
    const std::string kind = l.kind;
    const double h = l.glass, w = l.w;
    Path p;
    if (kind == "st64") {  // the squirrel cage: four loops hung between two rings
        const double top = y0 + h * 0.3, bottom = y0 + h * 0.72;
        for (int i = 0; i < 4; ++i) {
            // Subtracting 1.5 centres the four strands on the lamp: for the st64 they stand 0.48
            // and 1.44 to either side.
            const double x = cx + (i - 1.5) * w * 0.15;
            p.moveTo({x, top});
            // Controls pushed to opposite sides bend each strand into a slight S while both ends
            // stay at the same x.
            p.curveTo({x - 0.5, top + 1.2}, {x + 0.5, bottom - 1.2}, {x, bottom});
        }
        return p;
    }
    if (kind == "t45") {  // a long spiral
        const double top = y0 + h * 0.25, bottom = y0 + h * 0.8;
        p.moveTo({cx, top});
        const int turns = 14;
        for (int i = 1; i <= turns; ++i) {
            const double y = top + (bottom - top) * i / turns;
            // Seen from the side, the spiral is a zigzag: odd steps go 0.6 right and even ones 0.6
            // left, each about 0.37 further down for the t45.
            p.lineTo({cx + (i % 2 ? 0.6 : -0.6), y});
        }
        return p;
    }
    if (kind == "g40") {  // a hairpin loop
        const double top = y0 + h * 0.25;
        p.moveTo({cx - 0.7, top});
        // Controls 2.4 below the ends bring the loop's lowest point 1.8 below top.
        p.curveTo({cx - 1.4, top + 2.4}, {cx + 1.4, top + 2.4}, {cx + 0.7, top});
        return p;
    }
    // g95: a tall cage of six loops, wider than the pear's, filling the globe's middle.
    const double r = w / 2;
    const double top = y0 + h * 0.28, bottom = y0 + h - r * 0.55;
    for (int i = 0; i < 6; ++i) {
        // Strands start close together and spread: the outermost go from 0.625 off centre at the
        // top to 2.75 at the bottom, and bow pushes their controls further out still.
        const double x = cx + (i - 2.5) * r * 0.2;
        const double bow = (i - 2.5) * 0.35;
        p.moveTo({cx + (i - 2.5) * 0.25, top});
        p.curveTo({x + bow, top + (bottom - top) * 0.4}, {x + bow * 1.6, bottom - 1.0}, {x, bottom});
    }
    return p;
}

void base(BitmapContext& g, double cx, const Lamp& l) {
    const gfx::Rect cap{cx - l.bw * 0.32, 0.1, l.bw * 0.64, 0.55};
    fill(g, Path::roundedRect(cap, 0.2), hex(0x1d1712));
    // The brass reaches 0.15 below l.bh, where the glass begins, so the joint is covered as long
    // as the base is drawn after the glass.
    const gfx::Rect r{cx - l.bw / 2, 0.6, l.bw, l.bh - 0.45};
    fillLinear(g, Path::roundedRect(r, 0.35), {r.minX(), 0}, {r.maxX(), 0},
               {{0, hex(0x5a4018)}, {0.3, hex(0xe6c277)}, {0.55, hex(0xb48a3e)},
                {1, hex(0x4a3312)}});
    g.save();
    // The threads run the full width of the brass, so the clip trims their slanted ends to the
    // rounded corners.
    g.clip(Path::roundedRect(r, 0.35));
    // The number of threads follows the base height: the st64's brass ends at 2.55, which leaves
    // room for threads at 1.05, 1.6 and 2.15.
    for (double y = r.minY() + 0.45; y < r.maxY(); y += 0.55) {
        Path thread;
        thread.moveTo({r.minX(), y + 0.2});
        thread.lineTo({r.maxX(), y - 0.2});
        stroke(g, thread, 0.16, hex(0x3a280c, 0.7), gfx::LineCap::Butt);
    }
    g.restore();
}

void lamp(BitmapContext& g, const Lamp& l, double cx, Look look) {
    const double y0 = l.bh;
    const Path glass = glassOf(l, cx, y0);
    const Point mid{cx, y0 + l.glass * 0.55};
    const Color amber = hex(0xffa43c);
    // The low glow is a sprite of its own, without glass, filament or base, and is made larger
    // than the glow in the Lit branch: for the st64 the sizes passed are 6.96 by 7.08 against 5.8
    // by 6.2.
    if (look == Look::Low) {
        glowEllipse(g, mid, l.w * 0.9 + 1.2, l.glass * 0.7 + 1.2, amber, 0.55);
        return;
    }
    const Path filament = filamentOf(l, cx, y0);
    if (look == Look::Lit) {
        // The glow goes down before the glass, whose fill is partly transparent and lets it show
        // through.
        glowEllipse(g, mid, l.w * 0.75 + 1.0, l.glass * 0.62 + 1.0, amber, 0.4);
        // Using the larger of width and height lets one formula cover both tall and round lamps:
        // 5.04 for the st64, 6.6 for the g95.
        fillRadial(g, glass, mid, std::max(l.w, l.glass) * 0.6,
                   {{0, hex(0xffe2a6, 0.62)}, {0.6, hex(0xf4a441, 0.62)},
                    {1, hex(0xb8661c, 0.85)}});
    } else {
        fillRadial(g, glass, mid, std::max(l.w, l.glass) * 0.6,
                   {{0, hex(0xcdb89a, 0.55)}, {0.7, hex(0x9c8363, 0.6)},
                    {1, hex(0x6b5438, 0.85)}});
    }
    // Support wires and the glass stem.
    g.save();
    // Keeps the stem and the wide halo of the lit filament from spilling past the glass.
    g.clip(glass);
    Path stem;
    stem.moveTo({cx - 0.35, y0});
    stem.lineTo({cx - 0.25, y0 + l.glass * 0.3});
    stem.moveTo({cx + 0.35, y0});
    stem.lineTo({cx + 0.25, y0 + l.glass * 0.3});
    stroke(g, stem, 0.14, hex(0x5c5246, 0.8));
    if (look == Look::Lit) {
        // The same path is stroked three times from wide and faint to thin and nearly white. In
        // the reverse order the wider strokes would cover the hot core.
        stroke(g, filament, 0.9, hex(0xff8a1c, 0.35));
        stroke(g, filament, 0.42, hex(0xffcf5a));
        stroke(g, filament, 0.16, hex(0xfffbe8));
    } else {
        stroke(g, filament, 0.2, hex(0x4a3a28, 0.9));
    }
    // The clip has to end before the outline is stroked, or the outer half of that line would be
    // cut away.
    g.restore();
    stroke(g, glass, 0.2, look == Look::Lit ? hex(0x9b5412, 0.7) : hex(0x4f3f2a, 0.8));
    sheen(g, {cx - l.w * 0.28, y0 + l.glass * 0.4}, l.w * 0.08, l.glass * 0.2, 0.7);
    sheen(g, {cx + l.w * 0.3, y0 + l.glass * 0.62}, l.w * 0.04, l.glass * 0.08, 0.4);
    // The base comes last so that it covers the neck and the start of the stem.
    base(g, cx, l);
}

Sprite lampSprite(const Lamp& l, Look look) {
    // The lit sprite has the bare kind as its name, so st64 yields st64, st64_off and st64_low.
    const char* suffix = look == Look::Lit ? "" : look == Look::Off ? "_off" : "_low";
    // The margin is added at both sides and below but not above, because the anchor is the top
    // edge of the base. The st64's frame is 11.6 by 13.4.
    const double w = l.w + 2 * kMargin, h = l.bh + l.glass + kMargin;
    Sprite out = sprite(std::string(l.kind) + suffix, w, h, 0.5, 0,
                        [=](BitmapContext& g, const Frame&) { lamp(g, l, w / 2, look); });
    out.depths = look == Look::Lit;
    return out;
}

// The cup at the bar's edge: its top 30 % lies over the bar, the cords leave at its bottom.
Sprite canopySprite() {
    const double w = 6.4, h = 3.4, edge = 0.3;
    Sprite out = sprite("canopy", w, h, 0.5, 0.94, [=](BitmapContext& g, const Frame&) {
        const double cx = w / 2;
        Path cup;
        cup.moveTo({cx - 2.9, 0.2});
        cup.lineTo({cx + 2.9, 0.2});
        cup.curveTo({cx + 2.7, 1.8}, {cx + 1.6, 2.6}, {cx + 0.7, 2.8});
        // The stem spans y 2.8 to 3.3, and the anchor at 0.94 of the height, about 3.2, falls
        // inside it.
        cup.lineTo({cx + 0.6, h - 0.1});
        cup.lineTo({cx - 0.6, h - 0.1});
        cup.lineTo({cx - 0.7, 2.8});
        cup.curveTo({cx - 1.6, 2.6}, {cx - 2.7, 1.8}, {cx - 2.9, 0.2});
        cup.close();
        fillLinear(g, cup, {cx - 3, 0}, {cx + 3, 0},
                   {{0, hex(0x111112)}, {0.35, hex(0x4a4540)}, {0.5, hex(0x2a2725)},
                    {1, hex(0x0b0b0c)}});
        Path rim;
        rim.moveTo({cx - 2.8, 0.45});
        rim.lineTo({cx + 2.8, 0.45});
        stroke(g, rim, 0.3, hex(0xc49a52, 0.9), gfx::LineCap::Butt);
    });
    // Stored as a fraction of the sprite's height, which puts the bar's edge 1.02 below the top.
    out.info["bar_edge_y"] = edge;
    return out;
}

}  // namespace

Pack edisonPack() {
    Pack pack{.id = "edison"};
    base::Json& k = pack.keys;
    k["size_boost"] = 1.0;
    k["cord"] = {{"strokes", base::Json::array({{{"color", "#1b1410"}, {"alpha", 1},
                                                 {"width_pt", 0.95}},
                                                {{"color", "#7a6048"}, {"alpha", 0.8},
                                                 {"width_pt", 0.35}, {"dash_pt", {0.9, 0.7}},
                                                 {"offset_pt", -0.12}}})}};
    // The value's shape differs by kind: three lamps hold separate normal and deep ranges, while
    // the g95 holds one plain range. Code reading this key has to handle both.
    k["thread_pt_by_kind"] = {{"st64", {{"normal", {1.5, 8}}, {"deep", {1.5, 11}}}},
                              {"t45", {{"normal", {1.5, 8}}, {"deep", {1.5, 10}}}},
                              {"g40", {{"normal", {2, 10}}, {"deep", {2, 13}}}},
                              {"g95", {1, 6}}};
    // The three weights add up to 1, as do the three cluster probabilities. The g95 has a half
    // width here but no weight.
    k["item_rules"] = {{"weights", {{"st64", 0.45}, {"t45", 0.3}, {"g40", 0.25}}},
                       {"half_w_pt", {{"st64", 3.3}, {"t45", 2.4}, {"g40", 2.5}, {"g95", 5.5}}},
                       {"cluster_n_p", {{"1", 0.25}, {"2", 0.4}, {"3", 0.35}}},
                       {"in_gap_pt", {2.5, 5}},
                       {"cluster_gap_pt", {34, 74}},
                       {"hero_first_pt", {40, 130}},
                       {"hero_every_pt", {140, 240}},
                       {"any_max_pt", 25.6},
                       {"scale_jitter", {0.93, 1.03}},
                       {"stagger_min_pt", 1.5},
                       {"deep_share_max", 0}};
    k["motion"] = base::Json::array(
        {{{"type", "struggles"}}, {{"type", "nudge"}, {"every_s", {40, 100}}}});
    for (const Lamp& l : kLamps)
        for (const Look look : {Look::Lit, Look::Off, Look::Low})
            pack.sprites.push_back(lampSprite(l, look));
    pack.sprites.push_back(canopySprite());
    return pack;
}

}  // namespace decorgen
