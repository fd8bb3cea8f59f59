// The drawings of Santa's gift, the fox's wind-up mouse and the dragon's gem.
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "main/pet/PetToyArt.h"

namespace tessaline {

namespace {

constexpr double kPi = std::numbers::pi;

// A point or direction in the gift box's own space: origin at the box's centre, y up, half an edge
// 11 long.
struct Vec3 {
    double x = 0, y = 0, z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator*(double k, Vec3 a) {
    return {k * a.x, k * a.y, k * a.z};
}

// The corners must come in order round the outline; otherwise the sides cross.
gfx::Path quad(gfx::Point a, gfx::Point b, gfx::Point c, gfx::Point d) {
    gfx::Path path;
    path.addLines({a, b, c, d});
    path.close();
    return path;
}

// The ribbon colour lit by b: each channel × (0.7 + 0.45 b), capped at 1.
gfx::Color lit(std::uint32_t rgb, double b) {
    return PetToyArt::color(rgb, 1, 0.7 + 0.45 * b);
}

// The gift box turning about its vertical axis, seen from a little above.
class GiftView {
  public:
    // Sixteen steps of pi / 32 make only a quarter turn. The box and its ribbon look the same
    // after 90°, so frame 15 still runs on into frame 0.
    explicit GiftView(int frame)
        : cos_(std::cos(frame * kPi / 32)), sin_(std::sin(frame * kPi / 32)) {
        // Finds the lowest projected bottom corner, which project then puts on the floor. It lies
        // at about -14.5 in frame 0 and -16.4 in frame 8, when a corner points at the viewer;
        // without this the box would bob by almost 2 px.
        low_ = 1e9;
        for (const double x : {-11.0, 11.0})
            for (const double z : {-11.0, 11.0})
                low_ = std::min(low_, -11 * kCosPhi - depth({x, 0, z}) * kSinPhi);
    }
    gfx::Point project(Vec3 p) const {
        // 20 is the middle of the 40 px frame and 6 the floor's height, 46 - 40 from the strip
        // call in gift. Nearer points land lower, as seen from above.
        return {20 + p.x * cos_ + p.z * sin_, 6 + p.y * kCosPhi - depth(p) * kSinPhi - low_};
    }
    // Cosine of the angle between a unit normal and the direction to the viewer; positive means
    // the face is visible.
    double facing(Vec3 n) const { return depth(n) * kCosPhi + n.y * kSinPhi; }
    double light(Vec3 n) const {
        // Light comes from the viewer, from above and from the left. The weights apply after the
        // turn, so the light stands still while the box rotates. The top gets about 0.89, the
        // front in frame 0 about 0.15.
        return std::max(0.0, 0.5 * facing(n) + 0.75 * (n.y * kCosPhi - depth(n) * kSinPhi) -
                                 0.45 * (n.x * cos_ + n.z * sin_));
    }
    // Corners are c ± u ± v, with u and v as half edges. A shortened u or v therefore gives a
    // narrower strip centred on the same face.
    gfx::Path face(Vec3 c, Vec3 u, Vec3 v) const {
        return quad(project(c + -1 * u + -1 * v), project(c + u + -1 * v), project(c + u + v),
                    project(c + -1 * u + v));
    }

    // Cosine and sine of one tilt angle, 0.42 radians or about 24°; change them together.
    static constexpr double kCosPhi = 0.9130889403123083;
    static constexpr double kSinPhi = 0.40776045305957015;

  private:
    double depth(Vec3 p) const { return p.z * cos_ - p.x * sin_; }
    double cos_, sin_, low_ = 0;
};

void drawGift(gfx::BitmapContext& g, int frame, std::uint32_t box, std::uint32_t ribbon) {
    const gfx::Color outline = PetToyArt::color(0x2A1414);
    const GiftView view(frame);
    struct Face {
        Vec3 c, u, v;
        bool cross;
    };
    // The bottom is left out because it faces away at this tilt. Order doesn't matter: the visible
    // faces of a box don't overlap on screen.
    const std::array<Face, 5> faces{{
        {{0, 11, 0}, {11, 0, 0}, {0, 0, 11}, true},
        {{0, 0, 11}, {11, 0, 0}, {0, 11, 0}, false},
        {{0, 0, -11}, {-11, 0, 0}, {0, 11, 0}, false},
        {{11, 0, 0}, {0, 0, -11}, {0, 11, 0}, false},
        {{-11, 0, 0}, {0, 0, 11}, {0, 11, 0}, false},
    }};
    for (const Face& f : faces) {
        // Each face's centre lies 11 from the origin along its normal, so dividing by 11 gives the
        // unit normal.
        const Vec3 n = (1.0 / 11) * f.c;
        // Drops hidden and edge-on faces: in frame 0 both x faces have facing 0, and from frame 1
        // the -x face passes with about 0.09.
        if (view.facing(n) <= 0.02) continue;
        const double b = view.light(n);
        g.setFillColor(PetToyArt::color(box, 1, 0.55 + 0.6 * b));
        g.fill(view.face(f.c, f.u, f.v));
        g.setFillColor(lit(ribbon, b));
        g.fill(view.face(f.c, 0.2 * f.u, f.v));
        // The top needs a second band, so that a ribbon runs on from each side face.
        if (f.cross) g.fill(view.face(f.c, f.u, 0.2 * f.v));
        g.setStrokeColor(outline);
        g.setLineWidth(1.1);
        g.stroke(view.face(f.c, f.u, f.v));
    }
    // The bow is placed on the projected centre of the lid, so it rises and falls with it as the
    // view of the box changes.
    const gfx::Point top = view.project({0, 11, 0});
    g.setLineWidth(1);
    for (const double left : {top.x - 10.45, top.x + 0.55}) {
        const gfx::Rect loop{left, top.y - 0.5, 9.9, 6.82};
        g.setFillColor(PetToyArt::color(ribbon));
        g.fillEllipse(loop);
        g.setFillColor(PetToyArt::color(ribbon, 1, 0.62));
        g.fillEllipse(loop.insetBy(2.42, 1.76));
        g.setStrokeColor(outline);
        g.stroke(gfx::Path::ellipse(loop));
    }
    // Painted last, to close the 1.1 px gap between the loops.
    const gfx::Rect knot{top.x - 2.2, top.y - 0.3, 4.4, 4.18};
    g.setFillColor(PetToyArt::color(ribbon, 1, 1.08));
    g.fillEllipse(knot);
    g.setStrokeColor(outline);
    g.stroke(gfx::Path::ellipse(knot));
}

void mouseTail(gfx::BitmapContext& g, double phi) {
    const double t = 2.2 * std::sin(phi);
    gfx::Path tail;
    tail.moveTo({16.4, 9.2});
    // The control points before and after (9, 14 + t) lie on one line through it, 2 across and 5
    // up. All three move by the same t, so the curves join without a kink while the tail swings.
    tail.curveTo({13, 7}, {7, 9 + t}, {9, 14 + t});
    tail.curveTo({11, 19 + t}, {15, 19}, {14, 17 + 0.6 * t});
    g.setStrokeColor(PetToyArt::color(0x22252B));
    g.setLineWidth(2);
    g.stroke(tail);
    g.setStrokeColor(PetToyArt::color(0xE7A9B8));
    g.setLineWidth(1);
    g.stroke(tail);
}

void mouseBody(gfx::BitmapContext& g, double w) {
    gfx::Path body;
    body.moveTo({42, 9.2 + w});
    body.curveTo({37, 15 + w}, {31, 18.5 + w}, {23, 18.5 + w});
    body.curveTo({17, 18.5 + w}, {14.5, 11 + w}, {17, 7 + w});
    body.quadTo({29, 5.6 + w}, {42, 9.2 + w});
    body.close();
    g.save();
    g.clip(body);
    const gfx::Gradient fur{{{0, PetToyArt::color(0xC9CED6)},
                             {0.55, PetToyArt::color(0x8D939C)},
                             {1, PetToyArt::color(0x6C727B)}}};
    g.drawLinearGradient(fur, {25, 19}, {31, 6});
    gfx::Path shine;
    shine.moveTo({19, 12 + w});
    shine.quadTo({29, 16 + w}, {39, 11 + w});
    g.setStrokeColor(gfx::Color::grey(1, 0.45));
    g.setLineWidth(0.6);
    g.setLineDash(0, {1.2, 1.2});
    g.stroke(shine);
    g.setLineDash(0, {});
    // Ends the clip before the outline, which would otherwise lose its outer half.
    g.restore();
    g.setStrokeColor(PetToyArt::color(0x22252B));
    g.setLineWidth(1.2);
    g.stroke(body);
}

void mouseHead(gfx::BitmapContext& g, double w) {
    const gfx::Rect ear{30.5, 15 + w, 6.4, 6.4};
    g.setFillColor(PetToyArt::color(0x9AA0A8));
    g.fillEllipse(ear);
    g.setFillColor(PetToyArt::color(0xF4A6B8));
    g.fillEllipse(ear.insetBy(1.4, 1.4));
    g.setStrokeColor(PetToyArt::color(0x22252B));
    g.setLineWidth(1);
    g.stroke(gfx::Path::ellipse(ear));
    g.setFillColor(PetToyArt::color(0x101114));
    g.fillEllipse({35.6, 12 + w, 2.2, 2.4});
    g.setFillColor(gfx::Color::white());
    g.fillEllipse({36.4, 13.4 + w, 0.8, 0.8});
    g.setFillColor(PetToyArt::color(0xF07A95));
    g.fillEllipse({41, 8.4 + w, 2.4, 2.2});
    gfx::Path whiskers;
    whiskers.moveTo({41, 9.6 + w});
    whiskers.lineTo({46, 7.2 + w});
    whiskers.moveTo({41, 9.6 + w});
    whiskers.lineTo({46, 10.8 + w});
    g.setStrokeColor(PetToyArt::color(0x2A2D33, 0.8));
    g.setLineWidth(0.5);
    g.stroke(whiskers);
}

void mouseKey(gfx::BitmapContext& g, double phi, double w) {
    gfx::Path stem;
    stem.moveTo({26, 18.3 + w});
    stem.lineTo({26, 22.5 + w});
    g.setStrokeColor(PetToyArt::color(0x7A5A12));
    g.setLineWidth(1.6);
    g.stroke(stem);
    // Width of one wing as the key turns: 4.1 in frame 0, 0.7 in frame 2 when seen edge-on, 4.1
    // again in frame 4. The 0.7 keeps the wings from vanishing.
    const double k = 0.7 + 3.4 * std::fabs(std::cos(2 * phi));
    const gfx::Rect left{26 - k, 21.3 + w, k, 3.2}, right{26, 21.3 + w, k, 3.2};
    g.setLineWidth(0.7);
    for (const auto& [wing, shade] : {std::pair{left, 1.08}, std::pair{right, 0.86}}) {
        g.setFillColor(PetToyArt::color(0xE0B84A, 1, shade));
        g.fillEllipse(wing);
        g.setStrokeColor(PetToyArt::color(0x5A410C));
        g.stroke(gfx::Path::ellipse(wing));
    }
}

void drawMouse(gfx::BitmapContext& g, int frame) {
    const double phi = frame * 2 * kPi / 16;
    // Enlarges the mouse by a quarter about (29, 5), the middle of the frame at floor height, so
    // it grows without leaving the floor. The coordinates in the mouse functions are those before
    // scaling.
    g.translate(29, 5);
    g.scaleBy(1.25, 1.25);
    g.translate(-29, -5);
    // The feet run half a cycle apart, twice per loop: in frame 2 the front one is 1.1 up and the
    // rear one down. The max stops a foot from sinking below the floor.
    for (const auto& [base, phase] : {std::pair{34.0, 2 * phi}, std::pair{24.0, 2 * phi + kPi}}) {
        g.setFillColor(PetToyArt::color(0x4A4F57));
        g.fillEllipse({base + 1.6 * std::cos(phase) - 2.2, 5 + 1.1 * std::max(0.0, std::sin(phase)),
                       4.4, 2.6});
    }
    mouseTail(g, phi);
    // One bob shared by body, head and key; they must all get the same value or they drift apart.
    const double w = 0.35 * std::sin(2 * phi);
    mouseBody(g, w);
    mouseHead(g, w);
    mouseKey(g, phi, w);
}

void drawGem(gfx::BitmapContext& g, int frame, std::uint32_t gem) {
    // A full clockwise turn over the strip, 22.5° a frame.
    const double rho = -frame * kPi / 8;
    auto corner = [rho](int k, double r) {
        // k = 8 gives the same point as k = 0, so the facet loop can ask for k + 1 without
        // wrapping.
        const double a = k * kPi / 4 + kPi / 8 + rho;
        return gfx::Point{17 + r * std::cos(a), 15.5 + r * std::sin(a)};
    };
    constexpr double outer = 10.5, table = 5.775;
    g.setLineWidth(0.5);
    for (int k = 0; k < 8; ++k) {
        // Compares the direction of the facet's middle with a fixed light at 2.2 radians, the
        // upper left. In frame 0 facet 2 points to 135° and gets shade 1.29; the facet opposite
        // gets about 0.55.
        const double l = 0.5 + 0.5 * std::cos((k + 0.5) * kPi / 4 + kPi / 8 + rho - 2.2);
        const gfx::Path facet =
            quad(corner(k, outer), corner(k + 1, outer), corner(k + 1, table), corner(k, table));
        g.setFillColor(PetToyArt::color(gem, 1, 0.55 + 0.75 * l));
        g.fill(facet);
        g.setStrokeColor(gfx::Color::grey(1, 0.25));
        g.stroke(facet);
    }
    auto octagon = [&](double r) {
        gfx::Path path;
        for (int k = 0; k < 8; ++k) k == 0 ? path.moveTo(corner(k, r)) : path.lineTo(corner(k, r));
        path.close();
        return path;
    };
    const gfx::Path top = octagon(table);
    g.setFillColor(PetToyArt::color(gem, 1, 1.25));
    g.fill(top);
    g.save();
    // Keeps the white sheen on the flat top, off the facets around it.
    g.clip(top);
    g.drawLinearGradient({{{0, gfx::Color::grey(1, 0.75)}, {1, gfx::Color::grey(1, 0)}}},
                         {11.75, 20.75}, {17, 15.5});
    g.restore();
    g.setStrokeColor(PetToyArt::color(0x1C1424));
    g.setLineWidth(1.2);
    g.stroke(octagon(outer));
    // Past this point comes only the glint, on two frames out of every four.
    if (frame % 4 > 1) return;
    const double arm = frame % 4 == 0 ? 3.2 : 2.2;
    gfx::Path star;
    star.moveTo({12.59 - arm, 20.33});
    star.lineTo({12.59 + arm, 20.33});
    star.moveTo({12.59, 20.33 - arm});
    star.lineTo({12.59, 20.33 + arm});
    g.setStrokeColor(gfx::Color::grey(1, 0.95));
    g.setLineWidth(0.9);
    g.stroke(star);
}

}  // namespace

// The double remainder also brings negative variants into the table: 4 picks entry 1, and -1 picks
// entry 2.
std::optional<PetToyArt::Art> PetToyArt::gift(int variant) {
    static constexpr std::array<std::array<std::uint32_t, 2>, 3> kColours{
        {{0xD7263D, 0xF5C542}, {0x2F6FD6, 0xEEF4FF}, {0x2E9B57, 0xE8323C}}};
    // Named copies, not a structured binding: clang 14 cannot capture those.
    const auto& colours = kColours[static_cast<std::size_t>(((variant % 3) + 3) % 3)];
    const std::uint32_t box = colours[0];
    const std::uint32_t ribbon = colours[1];
    return strip(40, 46, 40, 12.1, 4.2, color(box),
                 [box, ribbon](gfx::BitmapContext& g, int i) { drawGift(g, i, box, ribbon); });
}

std::optional<PetToyArt::Art> PetToyArt::mouse() {
    // The floor is at 38 - 33 = 5, the height drawMouse scales about and sets the feet on.
    return strip(58, 38, 33, 9, 4.4, color(0x9AA0A8), drawMouse);
}

std::optional<PetToyArt::Art> PetToyArt::gem(int variant) {
    static constexpr std::array<std::uint32_t, 5> kColours{0xE0245E, 0x21C07A, 0x2F6BFF, 0x9B5CFF,
                                                           0xFFB020};
    const std::uint32_t colour = kColours[static_cast<std::size_t>(((variant % 5) + 5) % 5)];
    // The floor at 34 - 29 = 5 plus 10.5 gives the centre height 15.5 used in drawGem, and 10.5 is
    // also its outer radius. Change these together.
    return strip(34, 34, 29, 10.5, 3.4, color(colour),
                 [colour](gfx::BitmapContext& g, int i) { drawGem(g, i, colour); });
}

}  // namespace tessaline
