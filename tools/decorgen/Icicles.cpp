// The icicles: clear ice in four classes whose strips run a gleam down the ice, two tiles of a
// snow cap that join seamlessly, the drop that forms at a tip, the glitter in the snow and the
// clump of snow that breaks up as it falls.
#include <cmath>

#include "tools/decorgen/Art.h"
#include "tools/decorgen/Pack.h"

namespace decorgen {

namespace {

using namespace art;

struct Icicle {
    const char* name;
    double w;                         // frame width, the nominal width
    double tip;                       // the main tip's depth below the anchor
    std::vector<Point> sideTips;      // (x offset from the middle, depth)
    double lean = 0;                  // the main tip's x offset from the middle
};

// The ice of one icicle: a tapering cone with ripples.
Path bodyShape(const Icicle& ic) {
    // Half the body is 0.42 of the width, and the ripple adds at most 8 percent, giving 0.454, so
    // the cone stays inside the frame before it leans.
    const double cx = ic.w / 2, half = ic.w * 0.42;
    std::vector<Point> left, right;
    // Thirteen levels run from 0.3 above the anchor, which keeps the flat top out of sight, down
    // to the tip. At v = 1 the width is 0, so both sides meet there. Halfway down long_a the half
    // width is about 0.85, the middle has moved 0.05 of its 0.2 lean, and the depth is 7.85. Using
    // the tip's depth in the sine gives icicles of different lengths different ripples.
    for (int i = 0; i <= 12; ++i) {
        const double v = i / 12.0;
        const double width = half * std::pow(1 - v, 1.35) * (1 + 0.08 * std::sin(v * 19 + ic.tip));
        const double x = cx + ic.lean * v * v;
        left.push_back({x - width, -0.3 + v * (ic.tip + 0.3)});
        right.push_back({x + width, -0.3 + v * (ic.tip + 0.3)});
    }
    std::vector<Point> pts = left;
    // Down the left side and back up the right, so the outline does not cross itself.
    pts.insert(pts.end(), right.rbegin(), right.rend());
    return polygon(pts);
}

// The side points some icicles grow, wound as the body is so the two add up.
Path spikeShape(const Icicle& ic) {
    // Each spike starts at 45 percent of its depth, 1.5 wide, and ends in a blunt point 0.15 wide.
    // For hero_a's tip at (-2.2, 13) the base is at depth 5.85. If it were wound against the body,
    // the overlap would cancel out under the nonzero rule and leave a hole.
    Path p;
    for (const Point& s : ic.sideTips) {
        const double x = ic.w / 2 + s.x, baseY = s.y * 0.45;
        p.addPath(polygon({{x - 0.75, baseY}, {x - 0.1, s.y}, {x + 0.05, s.y}, {x + 0.75, baseY}}));
    }
    return p;
}

void ice(BitmapContext& g, const Icicle& ic, const Frame& f) {
    const Path body = bodyShape(ic), spikes = spikeShape(ic);
    // Body and spikes are filled as one path because the ice is translucent; filled one after the
    // other, their overlap would look denser.
    Path shape = body;
    shape.addPath(spikes);
    const double cx = ic.w / 2;
    fillLinear(g, shape, {cx - ic.w * 0.45, 0}, {cx + ic.w * 0.45, 0},
               {{0, hex(0xbfe2f6, 0.85)}, {0.25, hex(0xf4fbff, 0.92)}, {0.5, hex(0x9fcbe8, 0.75)},
                {0.8, hex(0xd5ecfa, 0.85)}, {1, hex(0x7fb2d6, 0.9)}});
    g.save();
    g.clip(shape);
    // Frosty near the top, clear further down.
    g.drawLinearGradient({{{0, hex(0xffffff, 0.55)}, {0.3, hex(0xffffff, 0.0)}, {1, hex(0xffffff, 0)}}},
                         {0, 0}, {0, ic.tip}, gfx::GradientExtend::none());
    // A bright line left of the middle that bends with the lean and stops just before the tip.
    Path spine;
    spine.moveTo({cx - ic.w * 0.16, 0.5});
    spine.quadTo({cx - ic.w * 0.1, ic.tip * 0.6}, {cx + ic.lean * 0.8, ic.tip * 0.95});
    stroke(g, spine, 0.35, hex(0xffffff, 0.8));
    // Frame 0 shows the ice at rest, and the test also avoids dividing by zero in a strip of one
    // frame. With five frames the gleam sits at 1/8, 3/8, 5/8 and 7/8 of the depth, which on
    // long_a is 2, 6, 10 and 14.
    if (f.i > 0) {
        // The gleam runs down the ice in frames 1 … n − 1.
        const double y = ic.tip * (f.i - 0.5) / (f.n - 1);
        g.drawLinearGradient({{{0, hex(0xffffff, 0)}, {0.5, hex(0xffffff, 0.85)}, {1, hex(0xffffff, 0)}}},
                             {0, y - 2.2}, {0, y + 2.2}, gfx::GradientExtend::none());
    }
    g.restore();
    stroke(g, body, 0.15, hex(0x5f93bb, 0.6));
    // The spikes' outline only where it shows outside the body.
    Path outside = Path::rect({-1, -1, ic.w + 2, ic.tip + 4});
    // Under the even-odd rule a point in the body is inside both paths and drops out, while a
    // point in the rectangle alone stays. The rectangle has to enclose the whole icicle for this
    // to work.
    outside.addPath(body);
    g.save();
    g.clip(outside, gfx::FillRule::EvenOdd);
    stroke(g, spikes, 0.15, hex(0x5f93bb, 0.6));
    g.restore();
}

Sprite icicleSprite(const Icicle& ic) {
    Sprite out = sprite(ic.name, ic.w, ic.tip + 1.2, 0.5, 0,
                        [=](BitmapContext& g, const Frame& f) { ice(g, ic, f); });
    out.frames = 5;
    out.fps = 12;
    base::Json tips = base::Json::array();
    // Tips are measured from the frame's left edge, rounded to hundredths, the main tip first. For
    // long_b this gives (2.6, 14) and then (1.5, 8). They use the same offsets as bodyShape and
    // spikeShape, so a change to the drawing belongs here too.
    tips.push_back({std::round((ic.w / 2 + ic.lean) * 100) / 100, ic.tip});
    for (const Point& s : ic.sideTips) tips.push_back({std::round((ic.w / 2 + s.x) * 100) / 100, s.y});
    out.info["w_pt"] = out.widthPt();
    out.info["tips_pt"] = tips;
    out.info["drop"] = false;
    return out;
}

constexpr double kTile = 400, kCapH = 7.5, kCapAbove = 2.2;

// The snow's lower edge, periodic over the tile so tiles join.
double snowEdge(double x, double p) {
    // Every varying term is multiplied by sin(u / 2), which is 0 at x = 0 and x = 400. The edge is
    // therefore 4.6 deep at both ends whatever p is, so cap_a and cap_b can follow each other in
    // either order. In between it stays from 3.4 to 6.7, inside the tile's height of 7.5.
    const double u = x / kTile * 2 * kPi;
    return kCapAbove + 2.4 + 0.8 * std::sin(u * 7 + p) * std::sin(u * 0.5) +
           (0.9 * std::pow(std::fabs(std::sin(u * 23 + p * 2)), 3) + 0.4 * std::sin(u * 41 + p)) *
               std::sin(u * 0.5);
}

Sprite capSprite(const std::string& name, double p) {
    return sprite(name, kTile, kCapH, 0, kCapAbove / kCapH, [=](BitmapContext& g, const Frame&) {
        // The outline overruns the tile by 1 on each side, so the polygon's upright ends and their
        // soft edges fall outside the frame and leave no seam.
        std::vector<Point> pts{{-1, 0.4}};
        // The top edge is also damped to 0.4 at the tile's ends, to meet its neighbour.
        for (double x = -1; x <= kTile + 1; x += 1) pts.push_back({x, 0.4 + 0.3 * std::sin(x / kTile * 2 * kPi * 37 + p) * std::sin(x / kTile * kPi)});
        for (double x = kTile + 1; x >= -1; x -= 1) pts.push_back({x, snowEdge(x, p)});
        const Path snow = polygon(pts);
        g.save();
        // Set only for this fill; the specks below would otherwise each cast a shadow.
        g.setShadow({.offset = {0, 0.4}, .blur = 0.8, .color = hex(0x1e3450, 0.35)});
        fill(g, snow, hex(0xf4f8fc));
        g.restore();
        g.save();
        g.clip(snow);
        g.drawLinearGradient({{{0, hex(0xffffff)}, {0.55, hex(0xeef4fa)}, {1, hex(0xa9c4de)}}},
                             {0, 0}, {0, kCapAbove + 4}, gfx::GradientExtend::both());
        for (int i = 0; i < 260; ++i) {
            // Adding p to the seed gives the two tiles different scatters.
            const double x = hash(i + static_cast<int>(p * 100)) * kTile;
            // The range follows the edge at this x, so a speck's centre stays at least 0.4 above
            // it as long as hash does not exceed 1.
            const double y = 0.6 + hash(i + 1000) * (snowEdge(x, p) - 1.0);
            g.setFillColor(hex(i % 3 ? 0xffffff : 0xc7e6ff, 0.9));
            g.fillEllipse({x - 0.15, y - 0.15, 0.3, 0.3});
        }
        g.restore();
    });
}

}  // namespace

Pack iciclesPack() {
    Pack pack{.id = "icicles"};
    // Names here are repeated in the "classes" lists below, and the two must be kept in step.
    const Icicle icicles[] = {
        {"long_a", 5.0, 16.0, {}, 0.2},
        {"long_b", 5.6, 14.0, {{-1.3, 8.0}}, -0.2},
        {"long_c", 4.6, 17.5, {}, 0.4},
        {"short_a", 4.2, 11.0, {}, 0.1},
        {"short_b", 4.6, 9.5, {{1.1, 5.5}}, -0.1},
        {"short_c", 3.8, 12.5, {}, 0.3},
        {"stub_a", 3.2, 6.0, {}, 0},
        {"stub_b", 3.6, 4.5, {}, 0.1},
        {"stub_c", 2.8, 7.5, {}, -0.1},
        {"hero_a", 8.0, 21.0, {{-2.2, 13.0}, {2.3, 10.0}}, 0.3},
        {"hero_b", 7.5, 20.0, {{2.0, 14.0}}, -0.3},
    };
    base::Json& k = pack.keys;
    k["layout"] = "edge";
    k["placement"] = {
        {"classes", {{"main_long", {"long_a", "long_b", "long_c"}},
                     {"main_short", {"short_a", "short_b", "short_c"}},
                     {"secondary", {"stub_a", "stub_b", "stub_c"}},
                     {"hero", {"hero_a", "hero_b"}}}},
        {"cluster_size", {{"n", {1, 2, 3}}, {"weight", {1.0, 1.0, 1.0}}}},
        {"start_pt", {2, 8}},
        {"hero_every_pt", {120, 250}},
        {"scale_jitter", {0.93, 1.06}},
        {"gap_in_cluster_pt", {0.4, 2.2}},
        {"gap_between_clusters_pt", {11, 26}},
        {"rot_jitter_deg", 1.5},
        {"lone_stub_in_gap", 0}};
    k["cap"] = {{"tiles", {"cap_a", "cap_b"}}, {"tile_pt", kTile}};
    k["motion"] = base::Json::array(
        {{{"sprite", "drop"}},
         {{"sprite", "snow_clump"}, {"every_s", {40, 90}}, {"centre_pt", {4, 2}}}});
    for (const Icicle& ic : icicles) pack.sprites.push_back(icicleSprite(ic));
    pack.sprites.push_back(capSprite("cap_a", 0.4));
    pack.sprites.push_back(capSprite("cap_b", 2.3));
    pack.sprites.push_back(sprite("drop", 1.8, 2.8, 0.5, 0, [](BitmapContext& g, const Frame&) {
        const Path d = smoothClosed({{0.9, 0.1}, {1.4, 1.3}, {1.5, 2.0}, {0.9, 2.7}, {0.3, 2.0}, {0.4, 1.3}});
        fillRadial(g, d, {0.75, 1.6}, 1.2,
                   {{0, hex(0xffffff, 0.95)}, {0.5, hex(0xcde9fb, 0.85)}, {1, hex(0x5c9cc8, 0.9)}});
        sheen(g, {0.7, 1.6}, 0.22, 0.35, 0.9);
    }));
    Sprite glitter = sprite("glitter", 4, 4, 0.5, 0.5, [](BitmapContext& g, const Frame& f) {
        // The brightness rises from 0 to 1 at half the loop and falls again, so the first frame is
        // empty and the strip can start and repeat without a jump. At the peak the star's size is
        // 2.0, half the frame.
        const double a = std::sin(f.phase * kPi);
        if (a > 0.02) sparkle(g, {2, 2}, 0.6 + 1.4 * a, hex(0xd5f0ff), a);
    });
    glitter.frames = 6;
    glitter.fps = 12;
    pack.sprites.push_back(glitter);
    Sprite clump = sprite("snow_clump", 8, 7, 0, 0, [](BitmapContext& g, const Frame& f) {
        // Whole at first, then crumbling into smaller pieces that drift apart.
        const double spread = f.i * 0.55;
        const int pieces = 1 + f.i * 2;
        for (int i = 0; i < pieces; ++i) {
            const double a = hash(i + 40) * 2 * kPi;
            const double d = i == 0 ? 0 : spread * (0.5 + hash(i + 60));
            // The first piece shrinks from 1.5 to 0.62 in the last frame. An eighth frame would
            // make this radius negative.
            const double r = i == 0 ? 1.5 - f.i * 0.22 : 0.35 + hash(i + 80) * 0.35;
            const Point c{4 + d * std::cos(a), 2 + d * std::sin(a) * 0.7 + f.i * 0.2};
            fillRadial(g, Path::circle(c, r), {c.x - r * 0.3, c.y - r * 0.3}, r * 1.3,
                       {{0, hex(0xffffff)}, {0.7, hex(0xe9f1f8)}, {1, hex(0xa6c0da)}});
        }
    });
    clump.frames = 5;
    clump.fps = 8;
    pack.sprites.push_back(clump);
    return pack;
}

}  // namespace decorgen
