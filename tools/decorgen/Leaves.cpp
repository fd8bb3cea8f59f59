// The autumn leaves: maple, oak and birch leaves that hang from a twine, acorns and rowan
// berries between them, a large hero maple, the brass tack that ties the twine, and the two
// falling leaves that tumble through their strips.
#include <cmath>

#include "tools/decorgen/Art.h"
#include "tools/decorgen/Pack.h"

namespace decorgen {

namespace {

using namespace art;

// The shape picks the outline formula, the vein pattern and whether the outline is drawn with
// corners or smoothed.
enum class Shape { Maple, Oak, Birch };

// A leaf's outline about its base at the origin, the blade pointing down (+y), `len` long.
std::vector<Point> outline(Shape shape, double len) {
    std::vector<Point> pts;
    if (shape == Shape::Maple) {
        // Five pointed lobes with toothed edges, the middle one longest; the right half is
        // drawn from the stem round to the middle tip, then mirrored.
        const Point half[] = {{0.0, 0.1},   {0.18, 0.03}, {0.42, 0.02}, {0.74, -0.06},
                              {0.58, 0.12}, {0.66, 0.19}, {0.47, 0.26}, {0.8, 0.32},
                              {1.0, 0.35},  {0.82, 0.47}, {0.86, 0.56}, {0.63, 0.57},
                              {0.4, 0.56},  {0.43, 0.71}, {0.3, 0.73},  {0.22, 0.86},
                              {0.0, 1.05}};
        for (const Point& p : half) pts.push_back({p.x * len * 0.55, p.y * len * 0.92});
        // Starts one before the last point and stops before the first, because both lie on the
        // midrib and mirroring them would double them. The 17 points become 32.
        for (int i = static_cast<int>(std::size(half)) - 2; i > 0; --i)
            pts.push_back({-half[i].x * len * 0.55, half[i].y * len * 0.92});
        return pts;
    }
    const int n = 120;
    for (int i = 0; i < n; ++i) {
        // The first half of the loop runs from the tip to the base on the right, the second back
        // up on the left. An even n puts a point exactly on the base: i = 60 gives t = 0.5 and s =
        // 0.
        const double t = i / static_cast<double>(n);  // once round, from the tip
        // Oak and birch: an outline along the midrib, s from the base (0) to the tip (1).
        const double s = t < 0.5 ? 1 - 2 * t : 2 * t - 1;
        const double side = t < 0.5 ? 1 : -1;
        double w;
        if (shape == Shape::Oak)
            w = len * 0.3 * std::pow(std::sin(kPi * std::min(s * 1.05, 1.0)), 0.7) *
                (0.62 + 0.38 * std::fabs(std::cos(3.5 * kPi * s)));
        else
            w = len * 0.33 * std::pow(std::sin(kPi * std::pow(s, 0.8)), 0.9) *
                (1 + 0.06 * std::sin(s * 60));
        // The blade starts at 0.05 of its length below the origin and ends at its full length.
        pts.push_back({side * w, len * (0.05 + 0.95 * s)});
    }
    return pts;
}

struct LeafLook {
    Color edge;    // the outer colour
    Color middle;  // the colour along the midrib
};

// Drawn in the blade's own coordinates, so the veins are squeezed and turned together with it.
void veins(BitmapContext& g, Shape shape, double len, const Color& c) {
    Path mid;
    mid.moveTo({0, 0});
    mid.lineTo({0, len * 0.95});
    stroke(g, mid, 0.3, c);
    if (shape == Shape::Maple) {
        // From the stem out to the lobes' tips.
        for (const Point tip : {Point{0.74, -0.06}, Point{1.0, 0.35}}) {
            for (double side : {-1.0, 1.0}) {
                Path v;
                v.moveTo({0, len * 0.1});
                v.lineTo({side * tip.x * len * 0.5, tip.y * len * 0.92});
                stroke(g, v, 0.2, c);
            }
        }
        return;
    }
    for (int i = 1; i <= 5; ++i)
        for (double side : {-1.0, 1.0}) {
            // The five pairs leave the midrib at 0.26 to 0.82 of the length and slope towards the
            // tip.
            const double y = len * (0.12 + i * 0.14);
            Path v;
            v.moveTo({0, y});
            v.lineTo({side * len * 0.2, y + len * 0.09});
            stroke(g, v, 0.15, c);
        }
}

// A leaf with its stem at `base`, turned by `turn` and squeezed across by `squash`.
void leaf(BitmapContext& g, Shape shape, Point base, double len, const LeafLook& look,
          double turn = 0, double squash = 1, double stemLen = 1.8) {
    // The order of the transforms matters. The turn is about the point where the leaf hangs, and
    // the squeeze comes only after the stem is drawn and the origin has moved to its end, so the
    // stem keeps its thickness while the blade narrows.
    g.save();
    g.translate(base.x, base.y);
    g.rotate(turn);
    Path stem;
    stem.moveTo({0, 0});
    // Runs 0.3 past the stem's nominal end, so it reaches into the blade and no gap opens between
    // them.
    stem.quadTo({0.3, stemLen * 0.5}, {0, stemLen + 0.3});
    stroke(g, stem, 0.4, darker(look.middle, 0.45));
    g.translate(0, stemLen);
    g.scaleBy(squash, 1);
    // The maple's points are joined by straight lines to keep its teeth sharp, while oak and birch
    // are smoothed through their 120 points.
    const Path blade = shape == Shape::Maple ? polygon(outline(shape, len))
                                              : smoothClosed(outline(shape, len));
    // The flat fill is there to cast the shadow. Restoring the state before the gradient is
    // painted over it keeps the shadow from being drawn twice.
    g.save();
    g.setShadow({.offset = {0.2, 0.4}, .blur = 0.7, .color = hex(0x000000, 0.3)});
    fill(g, blade, look.edge);
    g.restore();
    // The gradient ends in the edge colour, so it blends into the flat fill beneath it.
    fillRadial(g, blade, {-len * 0.1, len * 0.35}, len * 0.65,
               {{0, lighter(look.middle, 0.2)}, {0.55, look.middle}, {1, look.edge}});
    veins(g, shape, len, darker(look.middle, 0.35).withAlpha(0.7));
    stroke(g, blade, 0.15, darker(look.edge, 0.45).withAlpha(0.7));
    g.restore();
}

struct Hung {
    const char* name;
    Shape shape;
    double len;
    LeafLook look;
};

const Hung kMain[] = {
    {"maple_red", Shape::Maple, 8.6, {hex(0x9c1710), hex(0xd93a1e)}},
    {"maple_orange", Shape::Maple, 8.2, {hex(0xc2470f), hex(0xf29a25)}},
    {"oak_rust", Shape::Oak, 9.6, {hex(0x6e3314), hex(0xb45f22)}},
    {"oak_ochre", Shape::Oak, 9.2, {hex(0x8a6416), hex(0xd3a53a)}},
    {"birch_gold", Shape::Birch, 7.4, {hex(0xb07c10), hex(0xf0c12c)}},
};

Sprite hungSprite(const Hung& h, bool main) {
    const double w = 11, ht = h.len + 3.2;
    // The lambda holds a copy of h. For birch_yellow the Hung is a temporary that ends with the
    // call in leavesPack, so a captured reference would dangle.
    Sprite out = sprite(h.name, w, ht, 0.5, 0.03, [=](BitmapContext& g, const Frame&) {
        leaf(g, h.shape, {w / 2, 0.2}, h.len, h.look, 0.05);
    });
    // leavesPack passes false only for birch_yellow, whose sprite then carries no class.
    if (main) out.info["class"] = "main";
    return out;
}

// The hero: a broad maple whose sheen slides across as it turns in the light.
Sprite heroSprite() {
    const double w = 15, ht = 15.5;
    Sprite out = sprite("maple_hero", w, ht, 0.5, 0.03, [=](BitmapContext& g, const Frame& f) {
        const LeafLook look{hex(0xa3180e), hex(0xf0a02a)};
        leaf(g, Shape::Maple, {w / 2, 0.2}, 12.2, look, 0.0, 1, 2.2);
        // The sheen travels from 0.15 of the width towards 0.85. Its strength follows a half sine
        // that is 0 at the start and approaches 0 again at the end, so the jump back to the left
        // does not show; at phase 0.5 it is in the middle at its full 0.35.
        const double x = w * (0.15 + 0.7 * f.phase);
        g.save();
        // Cuts off the glow above y = 3, so it does not light the stem, which ends at about 2.7.
        g.clip(Path::rect({0, 3, w, ht}));
        glowEllipse(g, {x, ht * 0.5}, 2.2, 5.5, hex(0xfff1c4), 0.35 * std::sin(f.phase * kPi));
        g.restore();
    });
    out.frames = 6;
    out.fps = 6;
    return out;
}

Sprite acornsSprite() {
    const double w = 9, ht = 9;
    return sprite("acorns", w, ht, 0.5, 0.03, [=](BitmapContext& g, const Frame&) {
        // Painted first, so the acorns lie on top of the leaf.
        leaf(g, Shape::Oak, {w / 2 + 0.4, 0.2}, 6.4, {hex(0x5d6a1e), hex(0x9aa33a)}, -0.7);
        for (const double dx : {-1.6, 1.4}) {
            // The right acorn hangs 0.9 lower than the left one. The caps are 3.0 wide and the
            // centres 3.0 apart, so the caps just touch at x = 4.4 without overlapping.
            const Point c{w / 2 + dx, 4.6 + (dx > 0 ? 0.9 : 0)};
            const Path nut = Path::ellipse({c.x - 1.3, c.y - 0.6, 2.6, 3.4});
            fillRadial(g, nut, {c.x - 0.4, c.y + 0.6}, 2.4,
                       {{0, hex(0xd9a35c)}, {0.6, hex(0xa8672a)}, {1, hex(0x5e3414)}});
            sheen(g, {c.x - 0.5, c.y + 0.6}, 0.35, 0.7, 0.6);
            // Drawn after the nut, whose top 1.2 it overlaps.
            const Path cap = Path::ellipse({c.x - 1.5, c.y - 1.1, 3.0, 1.7});
            fill(g, cap, hex(0x6e4a26));
            for (int i = 0; i < 6; ++i) {
                g.setFillColor(hex(0x9a7448, 0.8));
                g.fillEllipse({c.x - 1.2 + i * 0.45, c.y - 0.7 + (i % 2) * 0.4, 0.35, 0.35});
            }
            Path stalk;
            stalk.moveTo({c.x, c.y - 1.1});
            // Both stalks run to the same point near the top, so the pair hangs from one place.
            stalk.lineTo({w / 2, 0.3});
            stroke(g, stalk, 0.3, hex(0x5e3a1a));
        }
    });
}

Sprite berriesSprite() {
    const double w = 9, ht = 9.5;
    return sprite("berries", w, ht, 0.5, 0.03, [=](BitmapContext& g, const Frame&) {
        const Point top{w / 2, 0.3};
        // The stalks get a loop of their own so that each one lies behind every berry, not only
        // behind its own.
        for (int i = 0; i < 9; ++i) {
            const Point c{w / 2 + (hash(i + 5) - 0.5) * 5.0, 3.6 + hash(i + 15) * 4.6};
            Path stalk;
            stalk.moveTo(top);
            // The control point is straight above the berry, so the stalk leaves sideways and
            // arrives vertically.
            stalk.quadTo({c.x, top.y + 1.5}, c);
            stroke(g, stalk, 0.16, hex(0x6a4a2a));
        }
        for (int i = 0; i < 9; ++i) {
            // The same seeds and formula as in the first loop give back the same places. A change
            // to one has to be made in both, or the stalks miss their berries.
            const Point c{w / 2 + (hash(i + 5) - 0.5) * 5.0, 3.6 + hash(i + 15) * 4.6};
            fillRadial(g, Path::circle(c, 1.05), {c.x - 0.35, c.y - 0.35}, 1.3,
                       {{0, hex(0xff7a4a)}, {0.6, hex(0xd9261a)}, {1, hex(0x7d0f0c)}});
            g.setFillColor(hex(0x3a0c08, 0.8));
            g.fillEllipse({c.x - 0.15, c.y + 0.65, 0.3, 0.3});
            sheen(g, {c.x - 0.35, c.y - 0.35}, 0.3, 0.25, 0.8);
        }
    });
}

Sprite tackSprite() {
    const double s = 3.2;
    return sprite("tack", s, s, 0.5, 0.5, [=](BitmapContext& g, const Frame&) {
        const Point c{s / 2, s / 2};
        // The shadow applies to the disc alone; the rim and the highlight are drawn after it is
        // switched off.
        g.save();
        g.setShadow({.offset = {0.15, 0.3}, .blur = 0.5, .color = hex(0x000000, 0.45)});
        fillRadial(g, Path::circle(c, 1.25), {c.x - 0.4, c.y - 0.4}, 1.6,
                   {{0, hex(0xfff1b8)}, {0.4, hex(0xd8aa48)}, {1, hex(0x7a5614)}});
        g.restore();
        stroke(g, Path::circle(c, 1.25), 0.15, hex(0x5a3e0c, 0.8));
        sheen(g, {c.x - 0.4, c.y - 0.45}, 0.4, 0.3, 0.9);
    });
}

// A falling leaf tumbling through a turn: it narrows, flips and widens again as it spins.
Sprite fallSprite(const std::string& name, Shape shape, double len, const LeafLook& look) {
    const double s = 12;
    Sprite out = sprite(name, s, s, 0, 0, [=](BitmapContext& g, const Frame& f) {
        const double a = f.phase * 2 * kPi;
        // The floor keeps the leaf from vanishing when it is edge on: at phase 0.25 the cosine is
        // 0 and the leaf is drawn at 0.18 of its width.
        const double squash = std::max(0.18, std::fabs(std::cos(a)));
        // A negative cosine means the back is showing, in paler colours. At phase 0.375 it is
        // about -0.71, so the back appears at 0.71 of the full width.
        const LeafLook shown = std::cos(a) >= 0 ? look
                                                : LeafLook{lighter(look.edge, 0.15),
                                                           lighter(look.middle, 0.2)};
        // About the leaf's middle, so the turn stays in place.
        g.save();
        g.translate(s / 2, s / 2);
        g.rotate(a * 0.5);
        // Starting 0.55 of the length above the origin puts the leaf roughly around its middle. A
        // maple of length 8 runs from -4.4 to about 4.5.
        leaf(g, shape, {0, -len * 0.55}, len, shown, 0, squash, 1.2);
        g.restore();
    });
    out.frames = 8;
    out.fps = 10;
    // Must match the point the drawing is moved to before it turns.
    out.info["centre_pt"] = {s / 2, s / 2};
    out.info["loop"] = true;
    return out;
}

}  // namespace

Pack leavesPack() {
    Pack pack{.id = "leaves"};
    base::Json& k = pack.keys;
    // As on the garland's wire, the light dashes stay within the darker stroke: 0.15 plus half of
    // 0.35 is 0.325, less than 0.45.
    k["wire"] = {{"end_y_pt", 1.2},
                 {"span_pt", {125, 175}},
                 {"sag_pt", {4, 6.5}},
                 {"strokes", base::Json::array({{{"color", "#6b5232"}, {"alpha", 1},
                                                 {"width_pt", 0.9}},
                                                {{"color", "#c4a26c"}, {"alpha", 0.9},
                                                 {"width_pt", 0.35}, {"dash_pt", {1.2, 0.9}},
                                                 {"offset_pt", -0.15}}})}};
    k["placement"] = {{"pitch_pt", {15, 20}}, {"first_last_margin_pt", 8},
                      {"scale_jitter", {0.93, 1.06}}};
    k["motion"] = base::Json::array({{{"what", "gust"}, {"every_s", {35, 80}}},
                                     {{"what", "lets go"}, {"every_s", {25, 60}}}});
    for (const Hung& h : kMain) pack.sprites.push_back(hungSprite(h, true));
    pack.sprites.push_back(
        hungSprite({"birch_yellow", Shape::Birch, 6.8, {hex(0xc7a012), hex(0xffe15a)}}, false));
    pack.sprites.push_back(acornsSprite());
    pack.sprites.push_back(berriesSprite());
    pack.sprites.push_back(heroSprite());
    pack.sprites.push_back(tackSprite());
    pack.sprites.push_back(fallSprite("fall_maple_gold", Shape::Maple, 8.0,
                                      {hex(0xc27a0e), hex(0xf6c23a)}));
    pack.sprites.push_back(fallSprite("fall_oak_ochre", Shape::Oak, 8.6,
                                      {hex(0x8a5c14), hex(0xcf9a34)}));
    return pack;
}

}  // namespace decorgen
