// The sakura branch: two tiles of a flowering cherry branch that join seamlessly, blossom twigs
// that hang from the tiles' attachment points, and the falling petals.
#include <algorithm>
#include <cmath>

#include "tools/decorgen/Art.h"
#include "tools/decorgen/Pack.h"

namespace decorgen {

namespace {

using namespace art;

// The waves in BranchLine, the bark outline, the spur slots and the pack's tile_pt key all take
// the tile length from here, so art and layout data stay in step.
constexpr double kTile = 480;    // tile length
constexpr double kTileH = 14;    // tile height
// tileSprite turns this row into the vertical anchor fraction, 2 / 14, and subtracts it from
// attachment depths, so those depths are measured from the anchor and not from the top of the
// image.
constexpr double kAbove = 2.0;   // rows above the bar's edge (the anchor's row)

const Color kBark = hex(0x4b2a24);
const Color kPetal = hex(0xffd6e2);
const Color kPetalDeep = hex(0xf08fb1);

// A petal pointing along `a` from the flower's centre, notched at its tip.
Path petalShape(Point c, double a, double len, double wid) {
    // Maps petal coordinates to the canvas: a rotation by `a`, then a move to `c`. With a = 0,
    // at(3, 1) is simply {c.x + 3, c.y + 1}.
    const auto at = [&](double along, double side) {
        return Point{c.x + along * std::cos(a) - side * std::sin(a),
                     c.y + along * std::sin(a) + side * std::cos(a)};
    };
    // The tip's two corners lie at the full length and the point between them at 0.86 of it, which
    // makes the notch. The points run once around the petal, up one side and back down the other,
    // so the loop doesn't cross itself.
    return smoothClosed({at(0.15 * len, 0), at(0.45 * len, -wid * 0.45), at(0.9 * len, -wid * 0.5),
                         at(1.0 * len, -wid * 0.2), at(0.86 * len, 0), at(1.0 * len, wid * 0.2),
                         at(0.9 * len, wid * 0.5), at(0.45 * len, wid * 0.45)});
}

// Paints from back to front: glow, petals, stamens, centre dot. `turn` rotates petals and stamens
// together, while `open` changes the petals' length but not their width or the radius of their
// gradient.
void blossom(BitmapContext& g, Point c, double r, double turn, double open = 1) {
    glow(g, c, r * 1.5, hex(0xffffff), 0.12);
    for (int i = 0; i < 5; ++i) {
        const double a = turn + i * 2 * kPi / 5;
        const Path petal = petalShape(c, a, r * open, r * 0.95);
        fillRadial(g, petal, c, r,
                   {{0, kPetalDeep}, {0.35, lighter(kPetalDeep, 0.45)}, {0.75, kPetal},
                    {1, hex(0xfff2f6)}});
        stroke(g, petal, 0.12, hex(0xd77a9a, 0.45));
    }
    // Stamens with their yellow tips.
    for (int i = 0; i < 9; ++i) {
        const double a = turn + i * 2 * kPi / 9 + 0.3;
        const Point tip{c.x + r * 0.45 * std::cos(a), c.y + r * 0.45 * std::sin(a)};
        Path s;
        s.moveTo(c);
        s.lineTo(tip);
        stroke(g, s, 0.1, hex(0xc2456e, 0.8));
        g.setFillColor(hex(0xf7d45a));
        // The ellipse is given by its corner and size, so half the size, 0.17, is taken off to
        // centre it on the tip.
        g.fillEllipse({tip.x - 0.17, tip.y - 0.17, 0.34, 0.34});
    }
    g.setFillColor(hex(0xb8325c));
    g.fillEllipse({c.x - 0.3, c.y - 0.3, 0.6, 0.6});
}

void bud(BitmapContext& g, Point p, double a, double size) {
    const Path b = petalShape({p.x, p.y}, a, size, size * 0.75);
    fillRadial(g, b, p, size, {{0, hex(0x6d7d3a)}, {0.4, hex(0xd9577f)}, {1, hex(0xf7a0bd)}});
}

// The branch's middle line and thickness, periodic over the tile so tiles join.
struct BranchLine {
    // Any phases will do: in both waves the factor sin(u / 2) is zero at x = 0 and at x = kTile.
    // Every tile therefore has height 5.4 and thickness 2.9 at its ends, and tiles with different
    // phases still meet. A new wave term needs the same factor.
    double p1, p2, p3;  // phases of the tile's own waves
    double y(double x) const {
        const double u = x / kTile * 2 * kPi;
        // The waves add at most 1.8 either way, so the middle line stays between 3.6 and 7.2, well
        // inside the 14-point tile.
        return kAbove + 3.4 + 1.1 * std::sin(u * 2 + p1) * std::sin(u * 0.5) +
               0.7 * std::sin(u * 5 + p2) * std::sin(u * 0.5);
    }
    double thick(double x) const {
        const double u = x / kTile * 2 * kPi;
        // Ranges from 2.0 to 3.8 at the extremes, so the top and bottom edges built from it can't
        // cross.
        return 2.9 + 0.6 * std::sin(u * 3 + p3) * std::sin(u * 0.5) + 0.3 * std::sin(u * 11 + p1) * std::sin(u * 0.5);
    }
};

void bark(BitmapContext& g, const BranchLine& line) {
    std::vector<Point> top, bottom;
    // Sampling runs 2 points past both ends, which puts the outline's closing sides outside the
    // tile. Otherwise the shadow and edge strokes would show an end cap at each join.
    for (double x = -2; x <= kTile + 2; x += 2) {
        top.push_back({x, line.y(x) - line.thick(x) / 2});
        bottom.push_back({x, line.y(x) + line.thick(x) / 2});
    }
    std::vector<Point> outline = top;
    // The bottom edge is appended backwards, so the outline goes right along the top and returns
    // left along the bottom as one simple loop.
    outline.insert(outline.end(), bottom.rbegin(), bottom.rend());
    const Path body = polygon(outline);
    g.save();
    // The shadow is set inside its own save and restore, so the highlight, shade and bark marks
    // drawn later don't cast one too.
    g.setShadow({.offset = {0.2, 0.5}, .blur = 0.8, .color = hex(0x000000, 0.35)});
    fill(g, body, kBark);
    g.restore();
    g.save();
    // The edge strokes are centred on the outline, so half their width would fall outside the
    // bark; the clip keeps just the inner half, 0.45 of the 0.9 highlight.
    g.clip(body);
    // Lit from above: a warm highlight along the top, shade along the bottom.
    Path upper, lower;
    upper.addLines(top);
    lower.addLines(bottom);
    stroke(g, upper, 0.9, hex(0x8c5a49, 0.75));
    stroke(g, lower, 0.8, hex(0x24130f, 0.7));
    // Cherry bark's horizontal lenticels.
    for (int i = 0; i < 150; ++i) {
        // The first phase also serves as a seed, so the two tiles scatter their marks differently:
        // 0.3 shifts the hash input by 3 and 2.1 shifts it by 21.
        const double x = hash(i * 7 + static_cast<int>(line.p1 * 10)) * kTile;
        // For hash values from 0 to 1 the mark stays within 0.3 of the thickness from the middle
        // line, clear of the lit and shaded edges.
        const double y = line.y(x) + (hash(i * 7 + 3) - 0.5) * line.thick(x) * 0.6;
        g.setFillColor(hex(0xb08a74, 0.6));
        g.fillRect({x, y - 0.08, 0.8 + hash(i) * 0.7, 0.18});
    }
    g.restore();
}

// Short spurs along the branch, most carrying a little cluster of blossoms, some a bud.
void spurs(BitmapContext& g, const BranchLine& line, int seed) {
    for (int i = 0; i < 24; ++i) {
        // The tile less 14 points at each end is cut into 24 slots of about 18.8 points. The
        // jitter covers at most 0.7 of a slot, so spurs keep their order and spacing, and the end
        // margins keep blossoms from being cut at a join.
        const double x = 14 + (i + hash(seed + i) * 0.7) * (kTile - 28) / 24;
        // This is the sign of the y direction, and y grows downwards: -1 sends the spur above the
        // branch, 1 below it.
        const double up = hash(seed + i + 50) > 0.6 ? -1 : 1;
        // The spur starts inside the bark, 0.3 of the thickness from the middle line, so no gap
        // shows at its root.
        const Point from{x, line.y(x) + up * line.thick(x) * 0.3};
        const Point to{x + 2.0 + hash(seed + i + 9) * 2.0, from.y + up * (1.4 + hash(seed + i + 3))};
        Path twig;
        twig.moveTo(from);
        twig.quadTo({from.x + 1.2, from.y + up * 0.4}, to);
        stroke(g, twig, 0.6, kBark);
        // A hanging spur carries one to three flowers: a hash of 0.3 gives 1 + 0, 0.5 gives 1 + 1
        // and 0.9 gives 1 + 2. A spur above the branch carries one flower or bud.
        const int flowers = up > 0 ? 1 + static_cast<int>(hash(seed + i + 70) * 2.6) : 1;
        for (int f = flowers - 1; f >= 0; --f) {
            // Centres the cluster on the spur's end: three flowers sit at -2.6, 0 and 2.6, with
            // the middle one 0.9 lower. Counting down draws the first flower last, on top of its
            // neighbours.
            const Point p{to.x + (f - (flowers - 1) / 2.0) * 2.6, to.y + (f % 2) * 0.9};
            if (up < 0 && hash(seed + i + 30) < 0.5)
                bud(g, p, -kPi / 2 + 0.4, 1.3);
            else
                blossom(g, p, up > 0 ? 2.0 : 1.6, hash(seed + i * 3 + f + 20) * kPi);
        }
    }
}

Sprite tileSprite(const std::string& name, BranchLine line, int seed,
                  const std::vector<double>& attachX) {
    Sprite out = sprite(name, kTile, kTileH, 0, kAbove / kTileH,
                        [=](BitmapContext& g, const Frame&) {
                            bark(g, line);
                            spurs(g, line, seed);
                        });
    base::Json points = base::Json::array();
    for (double x : attachX) {
        // A quarter of the thickness below the middle line is still inside the wood, so a twig
        // hung there seems to grow out of the branch. At the tile's ends this gives 5.4 + 0.725 -
        // 2, about 4.1.
        const double depth = line.y(x) + line.thick(x) * 0.25 - kAbove;
        points.push_back({{"x", x}, {"y", std::round(depth * 100) / 100}});
    }
    out.info["attach_pt"] = points;
    return out;
}

struct Twig {
    const char* name;
    double len;    // twig length
    double below;  // how far the blossoms hang below the attachment
    int flowers;
    int buds;
};

Sprite twigSprite(const Twig& t) {
    // The lowest a flower's centre can be is below + 1.2, so 4.3 points remain under it. That
    // holds the largest glow, 1.5 × 2.6 = 3.9.
    const double w = 15, h = t.below + 5.5;
    Sprite out = sprite(t.name, w, h, 0.5, 0.02, [=](BitmapContext& g, const Frame&) {
        const double cx = w / 2;
        const Point end{cx + 0.8, t.len};
        Path twig;
        twig.moveTo({cx, 0.1});
        twig.curveTo({cx - 0.6, t.len * 0.4}, {cx + 1.2, t.len * 0.7}, end);
        stroke(g, twig, 0.6, kBark);
        stroke(g, twig, 0.2, hex(0x8c5a49, 0.6));
        // Stalks from the twig's end to each flower; the lower ones hang further.
        const int n = t.flowers + t.buds;
        for (int i = 0; i < n; ++i) {
            // Fans the stalks evenly around straight down, and tighter when there are more than
            // four. Three stalks point at -0.5, 0 and 0.5 radians from the vertical. The smaller
            // angles lean right, so flowers fill the fan from the right and buds take its left
            // end.
            const double a = kPi / 2 + (i - (n - 1) / 2.0) * (n > 4 ? 0.36 : 0.5);
            // For twig_a, with length 7 and below 11, the reach runs from 4 × 0.7 + 1.2 = 4.0 to 4
            // + 1.2 = 5.2 as the hash goes from 0 to 1.
            const double reach = (t.below - t.len) * (0.7 + 0.3 * hash(i + t.flowers * 13)) + 1.2;
            // Kept inside the frame, blossom and all.
            const Point p{std::clamp(end.x + std::cos(a) * reach * 0.9, 2.8, w - 2.8),
                          end.y + std::sin(a) * reach};
            Path stalk;
            stalk.moveTo(end);
            // The control point sits above or below the flower's own x, near the twig's end, so
            // the stalk first runs sideways and then droops.
            stalk.quadTo({p.x, end.y + 0.5}, p);
            stroke(g, stalk, 0.22, hex(0x7f8a42));
            if (i < t.flowers)
                blossom(g, p, t.flowers >= 5 ? 2.6 : 2.3, hash(i * 5 + 1) * kPi);
            else
                bud(g, p, a, 1.4);
        }
    });
    out.info["len_pt"] = t.len;
    out.info["below_pt"] = t.below;
    return out;
}

// A single petal, tiny: the builder shows it 2.9 times enlarged.
void petal(BitmapContext& g, double w, double h, double turn, double squash, double tint) {
    g.save();
    g.translate(w / 2, h / 2);
    g.rotate(turn);
    // Being the innermost transform, the squash acts along the petal's own length whatever its
    // turn.
    g.scaleBy(squash, 1);
    // Starting at -0.48 h puts the tip at 0.47 h, so the petal turns roughly about its middle and
    // not about its root.
    const Path p = petalShape({-h * 0.48, 0}, 0, h * 0.95, h * 0.8);
    fillLinear(g, p, {-h * 0.5, 0}, {h * 0.5, 0},
               {{0, kPetalDeep.mix(kPetal, 0.3 + tint)}, {0.6, kPetal}, {1, hex(0xfff4f7)}});
    g.restore();
}

Sprite petalSprite(const std::string& name, double turn, double tint) {
    const double w = 1.7, h = 1.7;
    Sprite out = sprite(name, w, h, 0.5, 0.5, [=](BitmapContext& g, const Frame&) {
        petal(g, w, h, turn, 1, tint);
    });
    out.info["centre_pt"] = {0, 0};
    return out;
}

Sprite tumbleSprite() {
    const double w = 1.7, h = 1.7;
    Sprite out = sprite("petal_tumble", w, h, 0.5, 0.5, [=](BitmapContext& g, const Frame& f) {
        // Over a cycle the cosine runs 1, 0, -1, 0, 1. Its size sets the squash, with a floor of
        // 0.2 so the edge-on petal stays a visible sliver, and its sign selects the paler tint.
        const double a = f.phase * 2 * kPi;
        // Turning over: the petal narrows, shows its paler back, and widens again.
        petal(g, w, h, 0.4 + a * 0.25, std::max(0.2, std::fabs(std::cos(a))),
              std::cos(a) < 0 ? 0.5 : 0.0);
    });
    out.frames = 8;
    out.fps = 12;
    out.info["centre_pt"] = {0, 0};
    out.info["loop"] = true;
    return out;
}

}  // namespace

Pack sakuraPack() {
    Pack pack{.id = "sakura"};
    base::Json& k = pack.keys;
    // These keys refer to sprites by name, so a renamed tile or twig below must be renamed here as
    // well. The three twig weights add up to 1.
    k["tiles"] = {{"sprites", {"branch_a", "branch_b"}}, {"tile_pt", kTile}};
    k["twigs"] = {{"fill_probability", 0.4},
                  {"weights", {{"twig_a", 0.4}, {"twig_b", 0.35}, {"twig_c", 0.25}}},
                  {"scale_jitter", {0.95, 1.05}},
                  {"rot_jitter_deg", 4.0}};
    k["motion"] = base::Json::array({{{"type", "event"}, {"what", "shake"}, {"every_s", {30, 80}}}});
    std::vector<double> attachA, attachB;
    for (int i = 0; i < 13; ++i) {
        // A step of 36 less a jitter of up to 14 keeps neighbours at least 22 points apart, more
        // than a 15-point twig even at scale 1.05. The last point is at most 12 + 432 + 14 = 458,
        // inside the tile.
        attachA.push_back(std::round(12 + i * 36 + hash(i + 300) * 14));
        attachB.push_back(std::round(20 + i * 35 + hash(i + 400) * 12));
    }
    pack.sprites.push_back(tileSprite("branch_a", {0.3, 1.7, 2.2}, 11, attachA));
    pack.sprites.push_back(tileSprite("branch_b", {2.1, 0.4, 4.0}, 57, attachB));
    pack.sprites.push_back(twigSprite({"twig_hero", 9, 15, 5, 2}));
    pack.sprites.push_back(twigSprite({"twig_a", 7, 11, 2, 1}));
    pack.sprites.push_back(twigSprite({"twig_b", 8, 12, 3, 1}));
    pack.sprites.push_back(twigSprite({"twig_c", 5, 9, 1, 2}));
    pack.sprites.push_back(petalSprite("petal_a", 0.3, 0.0));
    pack.sprites.push_back(petalSprite("petal_b", 1.6, 0.2));
    pack.sprites.push_back(petalSprite("petal_c", 2.6, 0.4));
    pack.sprites.push_back(tumbleSprite());
    return pack;
}

}  // namespace decorgen
