// The pendant packs: glass baubles that twist on their threads and flat faceted stars that
// turn, each strip covering half a turn; foil ornaments that shed sequins; the glint, the
// sequin, the hanger caps and the thread beads both packs share.
#include <cmath>
#include <functional>

#include "tools/decorgen/Art.h"
#include "tools/decorgen/Pack.h"

namespace decorgen {

namespace {

using namespace art;

// In points. The glass begins this far below the top of the frame; bauble() and baubleSprite()
// both count the centre from it, so that the glint spots meet the painted highlights.
constexpr double kCap = 1.4;  // the metal cap over a bauble

// Picks the pattern that decorate() paints. Spiral and Helix share one branch there and differ
// only through the bauble's colours, radius and stretch.
enum class Deco { Band, Glitter, Snow, Meridians, Dots, Spiral, Ring, Helix, Foil, Ornate };

// Filled by position in baublesPack(), so the order of the fields matters. The name becomes the
// sprite's name, and with it the PNG's file name and the manifest key; r is in points.
struct Bauble {
    const char* name;
    double r;
    Color glass;
    Color ink;
    Deco deco;
    double stretch = 1;  // > 1: a drop drawn out below
};

// The cap reaches from top + 0.45 to top + 1.65, which is 0.25 below the upper edge of the glass
// at kCap, so no gap shows between them. Its gradient runs sideways only, which makes the flat
// rectangle look like a round sleeve.
void cap(BitmapContext& g, double cx, double top, double r) {
    const gfx::Rect c{cx - r * 0.32, top + 0.45, r * 0.64, kCap - 0.2};
    fillLinear(g, Path::roundedRect(c, 0.25), {c.minX(), 0}, {c.maxX(), 0},
               {{0, hex(0x6b4d12)}, {0.35, hex(0xffe9a3)}, {0.6, hex(0xc99a34)},
                {1, hex(0x5a3e0c)}});
    Path loop;
    loop.addEllipse({cx - 0.45, top, 0.9, 0.8});
    stroke(g, loop, 0.22, hex(0xb8892c));
}

// A mark on the turning surface at longitude lon and latitude lat (radians), seen turned by
// `rot`: drawn only on the front, squeezed as it turns away.
void mark(BitmapContext& g, Point c, double r, double lon, double lat, double rot, double size,
          const Color& ink, double stretch, bool star = false) {
    const double l = lon + rot;
    const double front = std::cos(l);
    // Also drops marks within about 3 degrees of the rim, where they would be too thin to see.
    if (front <= 0.05) return;
    // The sphere seen straight on: at latitude 0 with r = 3.6, a mark turned by 30 degrees lies
    // 1.8 pt right of the centre. Positive latitudes are above the centre, since y grows
    // downwards, and only the lower half is stretched, as in baubleShape().
    const Point p{c.x + r * std::cos(lat) * std::sin(l), c.y - r * std::sin(lat) * (lat < 0 ? stretch : 1)};
    const double w = size * front, h = size * std::cos(lat * 0.8);
    // Dots keep their full ink until front falls below 0.625, then fade towards the rim instead of
    // vanishing suddenly.
    g.setFillColor(ink.withAlpha(ink.a * std::min(1.0, front * 1.6)));
    if (!star) {
        g.fillEllipse({p.x - w / 2, p.y - h / 2, w, h});
        return;
    }
    std::vector<Point> pts;
    for (int i = 0; i < 12; ++i) {
        // Twelve corners 30 degrees apart, alternating between the full and 0.3 of the radius,
        // make six rays. The w and h of the mark squeeze them just like a dot.
        const double a = i * kPi / 6, rr = i % 2 ? 0.3 : 1.0;
        pts.push_back({p.x + rr * w / 2 * std::cos(a), p.y + rr * h / 2 * std::sin(a)});
    }
    fill(g, polygon(pts), ink);
}

// The upper half follows the circle, since 0.7 is close to the cosine of 45 degrees; the lower
// half narrows down to r * stretch. A drop with r = 3 and stretch 1.7 ends 5.1 pt below the
// centre. The points go round in order, as the smooth curve needs.
Path baubleShape(Point c, double r, double stretch) {
    if (stretch <= 1) return Path::circle(c, r);
    const double below = r * stretch;
    return smoothClosed({{c.x, c.y - r}, {c.x + r * 0.7, c.y - r * 0.7}, {c.x + r, c.y},
                         {c.x + r * 0.55, c.y + below * 0.65}, {c.x, c.y + below},
                         {c.x - r * 0.55, c.y + below * 0.65}, {c.x - r, c.y},
                         {c.x - r * 0.7, c.y - r * 0.7}});
}

// Expects the caller to have clipped to the glass: the bands are plain rectangles of the full
// width, and marks may reach over the edge. Bands ignore rot, because a ring about the upright
// axis looks the same at every turn. Evenly spaced marks need an even number round the bauble, so
// that half a turn carries the set onto itself and the strip can loop.
void decorate(BitmapContext& g, const Bauble& b, Point c, double rot) {
    const double r = b.r;
    switch (b.deco) {
        case Deco::Band:
            g.setFillColor(b.ink.withAlpha(0.9));
            g.fillRect({c.x - r, c.y - r * 0.16, 2 * r, r * 0.32});
            for (int i = 0; i < 8; ++i)
                mark(g, c, r, i * kPi / 4, 0, rot, r * 0.28, lighter(b.ink, 0.5), 1);
            break;
        case Deco::Glitter:
            // Places and brightness come from the index, not from the frame, so a speck stays
            // fixed to the glass and only rot moves it.
            for (int i = 0; i < 70; ++i)
                mark(g, c, r, hash(i) * 2 * kPi, (hash(i + 90) - 0.5) * 2.8, rot, 0.32,
                     Color::white().withAlpha(0.3 + 0.6 * hash(i + 7)), 1);
            break;
        case Deco::Snow:
            for (int i = 0; i < 4; ++i) {
                mark(g, c, r, i * kPi / 2, 0.25, rot, r * 0.55, b.ink, 1, true);
                // Shifted by half the spacing, so the smaller flakes hang between those of the
                // upper row.
                mark(g, c, r, i * kPi / 2 + kPi / 4, -0.55, rot, r * 0.3, b.ink, 1, true);
            }
            break;
        case Deco::Meridians:
            for (int i = 0; i < 12; ++i)
                for (int j = -6; j <= 6; ++j)
                    mark(g, c, r, i * kPi / 6, j * 0.22, rot, r * 0.16, b.ink, 1);
            break;
        case Deco::Dots:
            // Each row is shifted by π/8, half of the π/4 spacing, which staggers the dots from
            // row to row.
            for (int i = 0; i < 8; ++i)
                for (int j = -1; j <= 1; ++j)
                    mark(g, c, r, i * kPi / 4 + j * kPi / 8, j * 0.6, rot, r * 0.3, b.ink, 1);
            break;
        case Deco::Spiral:
        case Deco::Helix:
            // Six slanted lines of 17 dots. From end to end a line moves 3.2 radians in longitude,
            // about half a turn, while the latitude goes from -1.36 to 1.36. The stretch is passed
            // on so that the lower dots follow a drawn-out drop.
            for (int i = 0; i < 6; ++i)
                for (int j = -8; j <= 8; ++j)
                    mark(g, c, r, i * kPi / 3 + j * 0.2, j * 0.17, rot, r * 0.2, b.ink, b.stretch);
            break;
        case Deco::Ring:
            g.setFillColor(b.ink);
            g.fillRect({c.x - r, c.y - r * 0.1, 2 * r, r * 0.2});
            for (int i = 0; i < 6; ++i)
                mark(g, c, r, i * kPi / 3, 0.45, rot, r * 0.25, b.ink, b.stretch);
            break;
        case Deco::Foil:
            // Crinkled foil: small facets, each bright when it faces the light.
            for (int i = 0; i < 90; ++i) {
                const double lon = hash(i) * 2 * kPi, lat = (hash(i + 300) - 0.5) * 2.9;
                // Brightest when the facet is turned 0.7 radians, about 40 degrees, to the left of
                // the viewer. The fourth power makes the flash short: 45 degrees away from that
                // direction, lit is down to 0.25.
                const double lit = std::pow(std::max(0.0, std::cos(lon + rot + 0.7)), 4);
                mark(g, c, r, lon, lat, rot, 0.7, lighter(b.glass, 0.3 + 0.7 * lit).withAlpha(0.85),
                     1);
            }
            break;
        case Deco::Ornate:
            g.setFillColor(b.ink.withAlpha(0.95));
            g.fillRect({c.x - r, c.y - r * 0.12, 2 * r, r * 0.24});
            g.fillRect({c.x - r, c.y - r * 0.55, 2 * r, r * 0.08});
            g.fillRect({c.x - r, c.y + r * 0.47, 2 * r, r * 0.08});
            for (int i = 0; i < 6; ++i) {
                // The stars fill the space between the middle band and the upper line: their
                // centres lie about 0.31 r above the equator and they reach roughly from 0.16 r to
                // 0.47 r. The dots below sit half a step aside.
                mark(g, c, r, i * kPi / 3, 0.32, rot, r * 0.32, b.ink, 1, true);
                mark(g, c, r, i * kPi / 3 + kPi / 6, -0.32, rot, r * 0.22, lighter(b.ink, 0.4), 1);
            }
            break;
    }
}

void bauble(BitmapContext& g, const Bauble& b, double w, const Frame& f) {
    const double rot = f.phase * kPi;  // the strip covers half a turn
    const Point c{w / 2, kCap + b.r};
    const Path shape = baubleShape(c, b.r, b.stretch);
    // Only this flat first fill casts a shadow; restoring the state keeps the layers above from
    // each adding their own.
    g.save();
    g.setShadow({.offset = {0.2, 0.5}, .blur = 1.0, .color = hex(0x000000, 0.35)});
    fill(g, shape, b.glass);
    g.restore();
    // The gradient starts at the upper left, where the light comes from. Its radius grows for long
    // shapes, or their tips would lie wholly in the darkest colour: a stretch of 1.7 multiplies it
    // by 1.36.
    fillRadial(g, shape, {c.x - b.r * 0.35, c.y - b.r * 0.4}, b.r * 1.5 * std::max(1.0, b.stretch * 0.8),
               {{0, lighter(b.glass, 0.55)}, {0.35, b.glass}, {0.8, darker(b.glass, 0.45)},
                {1, darker(b.glass, 0.7)}});
    // Holds the pattern and the reflection inside the glass. The rim is stroked after the restore,
    // since the clip would cut off the outer half of its line.
    g.save();
    g.clip(shape);
    decorate(g, b, c, rot);
    // The room's light reflected low on the right, and the rim.
    sheen(g, {c.x + b.r * 0.45, c.y + b.r * 0.5}, b.r * 0.35, b.r * 0.22, 0.25);
    g.restore();
    stroke(g, shape, 0.2, darker(b.glass, 0.6).withAlpha(0.6));
    // Highlights are placed without rot and above the pattern, so the light stands still while the
    // decoration turns beneath it.
    sheen(g, {c.x - b.r * 0.38, c.y - b.r * 0.42}, b.r * 0.26, b.r * 0.18, 0.9);
    g.setFillColor(Color::white());
    g.fillEllipse({c.x - b.r * 0.45, c.y - b.r * 0.5, b.r * 0.14, b.r * 0.1});
    cap(g, c.x, 0, b.r);
}

// Points are relative to the anchor, which for both kinds of pendant is the top centre of the
// frame: x is 0 in the middle and y counts down from the top. Two decimals keep the manifest text
// stable.
base::Json glintSpots(std::initializer_list<Point> spots) {
    base::Json list = base::Json::array();
    for (const Point& p : spots) list.push_back({std::round(p.x * 100) / 100, std::round(p.y * 100) / 100});
    return list;
}

// The width leaves 0.8 pt on either side of the glass and the height 1.2 pt below it, room for the
// soft shadow. For r = 3.6 that is 8.8 by 9.8 pt, or 26 by 29 pixels.
Sprite baubleSprite(const Bauble& b) {
    const double w = 2 * b.r + 1.6, h = kCap + b.r * (1 + std::max(1.0, b.stretch)) + 1.2;
    // Captured by value because painting happens long after baublesPack() has returned and its
    // array is gone. Only the name stays a pointer, and it points to a string literal.
    Sprite out = sprite(b.name, w, h, 0.5, 0,
                        [=](BitmapContext& g, const Frame& f) { bauble(g, b, w, f); });
    out.frames = 12;
    out.fps = 12;
    const double cy = kCap + b.r;
    // The first two spots are the centres of the two sheens in bauble(); move them together.
    out.info["glint_pt"] = glintSpots({{-b.r * 0.38, cy - b.r * 0.42}, {b.r * 0.45, cy + b.r * 0.5},
                                       {-b.r * 0.6, cy + b.r * 0.1}});
    return out;
}

// A flat star with a raised facet down every arm, turning about its upright axis.
struct Star {
    const char* name;
    int points;
    double r;
    Color face;
    bool foil = false;
};

void star(BitmapContext& g, const Star& s, double w, const Frame& f) {
    const double rot = f.phase * kPi;
    // Edge-on, the star keeps 8% of its width instead of shrinking to nothing: in frame 8 of 16
    // the cosine is 0 and the limit takes over. The absolute value lets it widen again in the
    // second half of the strip.
    const double squash = std::max(0.08, std::fabs(std::cos(rot)));
    const Point c{w / 2, 1.2 + s.r};
    // Radius of the notches as a share of r: slimmer arms for four points, fuller ones for eight
    // or more.
    const double inner = s.points == 4 ? 0.32 : s.points >= 8 ? 0.55 : 0.45;
    // The light falls from the upper left; turning changes which facets face it.
    const double turnLight = std::sin(rot);
    // Drawn before the squash is set, so the hanging ring keeps its shape while the star turns.
    Path ring;
    ring.addEllipse({c.x - 0.45, 0.1, 0.9, 0.9});
    stroke(g, ring, 0.22, hex(0xc9a23c));
    g.save();
    // The origin moves to the centre before scaling, so the star narrows about its own upright
    // axis and the outline can be given around zero.
    g.translate(c.x, c.y);
    g.scaleBy(squash, 1);
    std::vector<Point> outline;
    for (int i = 0; i < 2 * s.points; ++i) {
        // Starts at -π/2, which is straight up because y grows downwards, so the first tip is
        // under the ring. Tips and notches alternate; five points give ten corners 36 degrees
        // apart.
        const double a = -kPi / 2 + i * kPi / s.points, rr = i % 2 ? s.r * inner : s.r;
        outline.push_back({rr * std::cos(a), rr * std::sin(a)});
    }
    g.save();
    g.setShadow({.offset = {0.2, 0.5}, .blur = 1.0, .color = hex(0x000000, 0.35)});
    fill(g, polygon(outline), s.face);
    g.restore();
    for (int i = 0; i < 2 * s.points; ++i) {
        // Each facet is a triangle from the centre to one edge, so every arm has two of them with
        // a ridge between; the modulo closes the last edge back to the first corner.
        const Point a = outline[i], b = outline[(i + 1) % outline.size()];
        const double mid = std::atan2((a.y + b.y) / 2, (a.x + b.x) / 2);
        // The light sits at -2.4 radians, the upper left. Seen from the front, a facet facing it
        // gets 0.95 and the opposite one 0.05. Its weight falls from 1 to 0.2 over the half turn,
        // while the last term brightens the right side in the middle of it.
        double lit = 0.5 + 0.45 * std::cos(mid - (-2.4)) * (0.6 + 0.4 * std::cos(rot)) +
                     0.2 * turnLight * std::cos(mid);
        lit = std::clamp(lit, 0.0, 1.0);
        // 0.5 leaves the face colour as it is: 0.95 lightens it by about 0.59, 0.05 darkens it by
        // about 0.5.
        const Color facet = lit > 0.5 ? lighter(s.face, (lit - 0.5) * 1.3) : darker(s.face, (0.5 - lit) * 1.1);
        fill(g, polygon({{0, 0}, a, b}), facet);
    }
    if (s.foil)
        for (int i = 0; i < 40; ++i) {
            const double a = hash(i) * 2 * kPi, rr = std::sqrt(hash(i + 50)) * s.r * 0.7;
            // rot * 2 runs through a full circle over the strip, so the twinkle of each speck
            // comes back to its start when the frames loop.
            const double on = std::pow(std::max(0.0, std::cos(a * 3 + rot * 2)), 6);
            g.setFillColor(Color::white().withAlpha(0.25 + 0.7 * on));
            g.fillEllipse({rr * std::cos(a) - 0.2, rr * std::sin(a) - 0.2, 0.4, 0.4});
        }
    stroke(g, polygon(outline), 0.18, darker(s.face, 0.55).withAlpha(0.7));
    g.restore();
    // Painted outside the squashed state, so position and width are scaled by hand; the extra 0.2
    // keeps the highlight visible edge-on.
    sheen(g, {c.x - s.r * 0.2 * squash, c.y - s.r * 0.25}, s.r * 0.25 * squash + 0.2, s.r * 0.2,
          0.5 + 0.3 * std::cos(rot));
}

// 1.2 pt above the star hold the ring and 1.4 pt below it the shadow. Sixteen frames over half a
// turn make steps of 11.25 degrees.
Sprite starSprite(const Star& s) {
    const double w = 2 * s.r + 1.4, h = 2 * s.r + 2.6;
    Sprite out = sprite(s.name, w, h, 0.5, 0,
                        [=](BitmapContext& g, const Frame& f) { star(g, s, w, f); });
    out.frames = 16;
    out.fps = 12;
    const double cy = 1.2 + s.r;
    out.info["glint_pt"] = glintSpots({{0, cy - s.r * 0.85}, {-s.r * 0.3, cy - s.r * 0.1},
                                       {s.r * 0.5, cy + s.r * 0.3}});
    return out;
}

// The small pieces both packs share.
std::vector<Sprite> hardware() {
    // Still sprites, one frame each. shared() refers to the hook, the bow, the beads and the glint
    // by name, so a rename has to be made there too.
    std::vector<Sprite> out;
    out.push_back(sprite("cap_hook", 2.6, 3.4, 0.5, 0.8, [](BitmapContext& g, const Frame&) {
        Path hook;
        hook.moveTo({1.3, 0.1});
        hook.lineTo({1.3, 1.6});
        hook.curveTo({1.3, 3.3}, {0.3, 3.2}, {0.45, 2.3});
        // A broad dark line under a thin bright one makes the flat stroke look like round wire.
        stroke(g, hook, 0.4, hex(0x8a6418));
        stroke(g, hook, 0.15, hex(0xffe59a, 0.9));
    }));
    out.push_back(sprite("cap_bow", 6.4, 4.0, 0.5, 0.5, [](BitmapContext& g, const Frame&) {
        const Point c{3.2, 2.0};
        // Both halves come from one set of offsets mirrored by side; the knot is painted last to
        // cover the point where loops and tails meet.
        for (int side : {-1, 1}) {
            const Path loop = smoothClosed({{c.x, c.y}, {c.x + side * 1.6, c.y - 1.7},
                                            {c.x + side * 3.0, c.y - 0.9}, {c.x + side * 2.6, c.y + 0.9},
                                            {c.x + side * 1.2, c.y + 0.6}});
            fillRadial(g, loop, {c.x + side * 1.8, c.y - 0.6}, 2.4,
                       {{0, hex(0xe8413c)}, {0.7, hex(0xb01d22)}, {1, hex(0x6e0c12)}});
            const Path tail = polygon({{c.x, c.y}, {c.x + side * 1.0, c.y + 1.9},
                                       {c.x + side * 0.4, c.y + 1.7}, {c.x + side * 0.1, c.y + 1.9}});
            fill(g, tail, hex(0x9c1a1f));
        }
        fillRadial(g, Path::circle(c, 0.75), {c.x - 0.2, c.y - 0.2}, 0.9,
                   {{0, hex(0xf25a50)}, {1, hex(0x8a1418)}});
    }));
    const auto bead = [](const std::string& name, Color c) {
        // Copies the colour, since the paint function outlives this call.
        return sprite(name, 2.0, 2.0, 0.5, 0.5, [c](BitmapContext& g, const Frame&) {
            fillRadial(g, Path::circle({1, 1}, 0.8), {0.75, 0.7}, 1.0,
                       {{0, lighter(c, 0.6)}, {0.6, c}, {1, darker(c, 0.45)}});
            sheen(g, {0.72, 0.68}, 0.22, 0.18, 0.9);
        });
    };
    out.push_back(bead("bead_gold", hex(0xe0b040)));
    out.push_back(bead("bead_pearl", hex(0xf1ece2)));
    out.push_back(bead("bead_red", hex(0xc8202a)));
    out.push_back(sprite("glint", 7, 7, 0.5, 0.5, [](BitmapContext& g, const Frame&) {
        sparkle(g, {3.5, 3.5}, 3.3, hex(0xffefc2), 1.0);
    }));
    out.push_back(sprite("sequin", 2.0, 2.0, 0.5, 0.5, [](BitmapContext& g, const Frame&) {
        fillLinear(g, Path::circle({1, 1}, 0.85), {0.2, 0.2}, {1.8, 1.8},
                   {{0, hex(0xffe3f1)}, {0.45, hex(0xe06aa8)}, {1, hex(0x7e2a62)}});
        g.setFillColor(hex(0x5a1a44));
        g.fillEllipse({0.85, 0.85, 0.3, 0.3});
    }));
    return out;
}

// Builds the keys common to both packs; only the hero, cluster and spin blocks differ. The names
// defined here, "gold" and "silver" for threads, "hook" and "bow" for hardware, are the ones
// clusterKeys() and heroKeys() pick from.
base::Json shared(const base::Json& hero, const base::Json& clusters, const base::Json& spin) {
    base::Json k = base::Json::object();
    k["layout"] = "pendants";
    k["pendants"] = {{"start_pt", {4, 18}}, {"hero", hero}, {"clusters", clusters}};
    k["threads"] = {
        {"gold", {{"strokes", base::Json::array({{{"color", "#8a6a24"}, {"alpha", 1}, {"width_pt", 0.5}},
                                                 {{"color", "#ffe7a0"}, {"alpha", 0.8}, {"width_pt", 0.18},
                                                  {"offset_pt", -0.1}}})}}},
        {"silver", {{"strokes", base::Json::array({{{"color", "#7f8894"}, {"alpha", 1}, {"width_pt", 0.45}},
                                                   {{"color", "#f2f6fb"}, {"alpha", 0.8}, {"width_pt", 0.16},
                                                    {"offset_pt", -0.1}}})}}}};
    k["hardware"] = {{"hook", {{"thread_top_pt", 0.6}, {"sprite", "cap_hook"}}},
                     {"bow", {{"thread_top_pt", 1.2}, {"sprite", "cap_bow"}}}};
    k["thread_beads"] = {{"min_thread_pt", 4}, {"share", 0.35},
                         {"sprites", {"bead_gold", "bead_pearl", "bead_red"}}, {"at", {0.3, 0.7}}};
    k["jitter"] = {{"scale", {0.92, 1.08}}, {"rest_deg", {-1.5, 1.5}}};
    k["swing"] = {{"k_period", 0.88}, {"tip_max_pt", 1.6}, {"wave_pt", 360}, {"mod_amp_factor", 0.35}};
    k["spin"] = spin;
    k["spin_still_share"] = 0;
    k["thread_pt"] = {1.2, 13};
    k["size_boost"] = 1;
    k["motion"] = base::Json::array(
        {{{"event", "gust"}, {"speed_pt_s", 140}, {"every_s", {40, 80}}},
         {{"event", "twirl"}, {"every_s", {20, 45}}, {"duration_s", 2.5}},
         {{"event", "sequin"}, {"every_s", {30, 70}}},
         {{"type", "glint"}, {"sprite", "glint"}, {"every_s", {10, 20}}, {"duration_s", 0.6}}});
    return k;
}

base::Json clusterKeys(const base::Json& items) {
    // One thread table serves both packs, so each manifest also lists silver pieces that belong to
    // the other pack. Pieces not named fall under "default".
    return {{"items", items},           {"count", {1, 2, 3}},  {"depth_levels", {0, 0.5, 1}},
            {"inner_gap_pt", {0.5, 3}}, {"gap_pt", {20, 42}}, {"bottom_pt", {9, 19.5}},
            {"thread", {{"default", "gold"}, {"ball_silver", "silver"}, {"star_silver", "silver"},
                        {"foil_star_silver", "silver"}}},
            {"hardware", "hook"}};
}

base::Json heroKeys(const std::vector<std::string>& names) {
    return {{"choose", names},   {"first_pt", {30, 110}}, {"every_pt", {150, 240}},
            {"bottom_pt", {20, 23}}, {"thread", "gold"},  {"hardware", "bow"}};
}

}  // namespace

Pack baublesPack() {
    Pack pack{.id = "baubles"};
    const Bauble balls[] = {
        {"ball_red", 3.6, hex(0xc8141e), hex(0xf3c24a), Deco::Band},
        {"ball_gold", 3.4, hex(0xd9a13a), hex(0xffffff), Deco::Glitter},
        {"ball_green", 3.6, hex(0x11713c), hex(0xf2f6f0), Deco::Snow},
        {"ball_blue", 3.3, hex(0x1d4fb8), hex(0xdbe6ff, 0.85), Deco::Meridians},
        {"ball_silver", 3.5, hex(0xa9b4c2), hex(0xe34a8a), Deco::Dots},
        {"drop_purple", 3.0, hex(0x6a2aa0), hex(0xf1d7ff, 0.9), Deco::Spiral, 1.7},
        {"finial_gold", 2.8, hex(0xcf9a2e), hex(0xb8141e), Deco::Ring, 2.0},
        {"ball_striped", 3.4, hex(0xf4f1ea), hex(0xd2202a), Deco::Helix},
        {"foil_pink", 3.5, hex(0xe05aa0), hex(0xffffff), Deco::Foil},
        {"foil_teal", 3.3, hex(0x1aa6a6), hex(0xffffff), Deco::Foil},
        {"hero_red", 5.6, hex(0xb3101c), hex(0xf5cc58), Deco::Ornate},
        {"hero_gold", 5.4, hex(0xd4a03a), hex(0x8c1220), Deco::Ornate},
    };
    // These names must match the array above. Each bauble is listed once, the two large ones as
    // heroes and the other ten as cluster items; a new one needs an entry here as well.
    pack.keys = shared(heroKeys({"hero_red", "hero_gold"}),
                       clusterKeys({{"ball_red", 1.2}, {"ball_gold", 1.0}, {"ball_green", 1.0},
                                    {"ball_blue", 1.0}, {"ball_silver", 0.9}, {"drop_purple", 0.7},
                                    {"finial_gold", 0.6}, {"ball_striped", 0.8}, {"foil_pink", 0.6},
                                    {"foil_teal", 0.6}}),
                       {{"mode", "torsion"}, {"fps", 12}, {"turn_s", 12},
                        {"torsion_period_s", {8, 11}}, {"torsion_amp_deg", 48},
                        {"hero_torsion_amp_deg", 34}, {"sequence_fps", 12}});
    for (const Bauble& b : balls) pack.sprites.push_back(baubleSprite(b));
    // The shared pieces follow the pendants, and each pack gets freshly built copies that it can
    // move from.
    for (Sprite& s : hardware()) pack.sprites.push_back(std::move(s));
    return pack;
}

Pack starsPack() {
    Pack pack{.id = "stars"};
    const Star stars[] = {
        {"star_gold", 5, 3.8, hex(0xe6b23a)},
        {"star_silver", 5, 3.6, hex(0xc3ccd8)},
        {"star_red", 5, 3.5, hex(0xc8202a)},
        {"star6_ice", 6, 3.6, hex(0xa9d8f2)},
        {"star8_gold", 8, 3.6, hex(0xf0c24e)},
        {"star4_white", 4, 3.9, hex(0xf2f0ea)},
        {"foil_star_gold", 5, 3.7, hex(0xd9a12c), true},
        {"foil_star_silver", 5, 3.6, hex(0xb7c2d0), true},
        {"hero_star_gold", 5, 6.2, hex(0xecb636), true},
        {"hero_star_silver", 6, 6.0, hex(0xccd6e2), true},
    };
    // The same rule as for the baubles: eight stars are cluster items and two are heroes. The spin
    // block differs from theirs only in its mode and in an fps of 6 instead of 12.
    pack.keys = shared(heroKeys({"hero_star_gold", "hero_star_silver"}),
                       clusterKeys({{"star_gold", 1.2}, {"star_silver", 1.0}, {"star_red", 0.8},
                                    {"star6_ice", 0.9}, {"star8_gold", 0.7}, {"star4_white", 0.8},
                                    {"foil_star_gold", 0.6}, {"foil_star_silver", 0.6}}),
                       {{"mode", "turning"}, {"fps", 6}, {"turn_s", 12},
                        {"torsion_period_s", {8, 11}}, {"torsion_amp_deg", 48},
                        {"hero_torsion_amp_deg", 34}, {"sequence_fps", 12}});
    for (const Star& s : stars) pack.sprites.push_back(starSprite(s));
    for (Sprite& s : hardware()) pack.sprites.push_back(std::move(s));
    return pack;
}

}  // namespace decorgen
