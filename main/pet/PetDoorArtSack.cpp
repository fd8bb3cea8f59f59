// Santa's gift sack whose drawstring loosens and whose mouth spills blue light, the fox's earth
// mound with a widening burrow, and the dragon's speckled egg whose cap cracks off.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "main/pet/PetDoorArt.h"

namespace tessaline {

namespace {

using A = PetDoorArt;
using gfx::Point;
constexpr double kPi = std::numbers::pi;

gfx::Color rgb255(double r, double g, double b) {
    return gfx::Color::rgba(r / 255, g / 255, b / 255);
}

// A six-armed snowflake with two barbs on each arm.
void snowflake(A::Context& ctx, Point c, double R, const gfx::Color& color, double width) {
    gfx::Path p;
    for (int k = 0; k < 6; ++k) {
        // The first arm points straight up and the others follow every 60 degrees.
        const double a = kPi / 2 + k * kPi / 3;
        p.moveTo(c);
        p.lineTo({c.x + R * std::cos(a), c.y + R * std::sin(a)});
        const Point b{c.x + 0.55 * R * std::cos(a), c.y + 0.55 * R * std::sin(a)};
        // Barbs leave the arm at 55 percent of its length, turned about 43 degrees to either side.
        for (const double side : {-0.75, 0.75}) {
            p.moveTo(b);
            p.lineTo({b.x + 0.32 * R * std::cos(a + side), b.y + 0.32 * R * std::sin(a + side)});
        }
    }
    ctx.setStrokeColor(color);
    ctx.setLineWidth(width);
    ctx.stroke(p);
}

// A closed Catmull-Rom curve through the points.
gfx::Path closedSpline(const std::vector<Point>& pts) {
    gfx::Path p;
    const auto n = static_cast<int>(pts.size());
    // Wraps the index both ways round the ring: with 15 points, -1 gives 14 and 15 gives 0. The
    // list must not be empty, as the remainder would divide by zero.
    const auto at = [&](int i) { return pts[static_cast<std::size_t>((i % n + n) % n)]; };
    p.moveTo(pts[0]);
    for (int i = 0; i < n; ++i) {
        const Point p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // Handles are a sixth of the distance between a point's two neighbours. Adjoining curves
        // use the same direction at their shared point, so there is no kink. The last curve ends
        // on the first point.
        p.curveTo({p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6},
                  {p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6}, p2);
    }
    p.close();
    return p;
}

// The sack's measures at an opening t.
struct Sack {
    // m is half the neck's width and yM its height, k scales the body to that height, g is the
    // light's strength, cy, RX and RY place the mouth's oval, and q is the depth of its ripples.
    double w, h, t, m, yM, k, g, lw, cy, RX, RY, q;

    Point frill(double a, double shrink = 1) const {
        // Both waves have whole-number frequencies, so the edge meets itself after a full turn.
        // The differing phases keep the ripples from looking regular.
        const double r = 1 + q * std::sin(6 * a + 0.7) + 0.07 * std::sin(11 * a + 1.3);
        return {0.5 * w + shrink * r * RX * std::cos(a), cy + shrink * r * RY * std::sin(a)};
    }
    gfx::Path frillPath(double shrink = 1) const {
        gfx::Path p;
        p.moveTo(frill(0, shrink));
        // Starts at 1 because the path already begins at angle 0, and stops at 47 because closing
        // it draws the last step.
        for (int i = 1; i < 48; ++i) p.lineTo(frill(2 * kPi * i / 48, shrink));
        p.close();
        return p;
    }
    gfx::Path body() const {
        // Fractions of the width and of the scaled height, going down the left side, along the
        // base and up the right.
        static const Point shape[] = {{0.31, 0.665}, {0.17, 0.6},   {0.115, 0.49}, {0.05, 0.31},
                                      {0.055, 0.12}, {0.17, 0.02},  {0.5, 0},      {0.83, 0.02},
                                      {0.955, 0.13}, {0.975, 0.31}, {0.905, 0.45}, {0.875, 0.555},
                                      {0.72, 0.645}};
        // The two neck points are the first and last of the list, so the spline's closing stretch
        // spans the neck. Their height, 0.7 k h, works out to yM, where the mouth and the cord are
        // attached.
        std::vector<Point> pts{{0.5 * w - m, 0.7 * k * h}};
        for (const Point& s : shape) pts.push_back({s.x * w, s.y * k * h});
        pts.push_back({0.5 * w + m, 0.7 * k * h});
        return closedSpline(pts);
    }
    gfx::Path lip() const {
        // Angles from 180 to 360 degrees are the lower half of the rim, the side nearest the
        // viewer. The lip climbs from the neck to the rim's left end, follows that near edge to
        // the right end and comes back down, so the mouth above it stays uncovered.
        const Point left = frill(kPi);
        const Point right = frill(2 * kPi);
        gfx::Path p;
        p.moveTo({0.5 * w - m, yM});
        p.curveTo({0.5 * w - 1.3 * m, yM + 0.45 * (cy - yM)},
                  {left.x + 0.15 * RX, left.y - 1.2 * RY}, left);
        for (int i = 1; i <= 24; ++i) p.lineTo(frill(kPi + kPi * i / 24));
        p.curveTo({right.x - 0.15 * RX, right.y - 1.2 * RY},
                  {0.5 * w + 1.3 * m, yM + 0.45 * (cy - yM)}, {0.5 * w + m, yM});
        p.close();
        return p;
    }
};

const gfx::Color kSackInk = gfx::Color::hex(0x2A0E10);

void sackBody(A::Context& ctx, const Sack& s) {
    const double w = s.w, h = s.h, m = s.m, yM = s.yM, lw = s.lw;
    const gfx::Path body = s.body();
    ctx.save();
    ctx.clip(body);
    A::vgrad(ctx, {0, 0, w, h}, A::rgb(0xD8423F), A::rgb(0x8C1A22));
    A::glow(ctx, {0.2 * w, 0.55 * h}, 0.2 * w, 0xFF9C8E, 0.55);
    A::glow(ctx, {0.82 * w, 0.48 * h}, 0.22 * w, 0xFF9C8E, 0.45);
    A::glow(ctx, {0.36 * w, 0.3 * h}, 0.32 * w, 0xFF7F78, 0.3);
    struct Crease {
        // s is the place across the neck, with 0.5 in the middle; ex and ey are the crease's end
        // as fractions of the sack, and d is its sideways bend.
        double s, ex, ey, d;
    };
    for (const Crease& c : {Crease{0.47, 0.3, 0.1, -0.06}, Crease{0.56, 0.62, 0.08, 0.04},
                            Crease{0.42, 0.14, 0.14, -0.1}, Crease{0.6, 0.86, 0.14, 0.08}}) {
        // Starting points spread with the neck: s = 0.6 begins 0.24 m right of centre, so the
        // creases fan out further as the sack loosens.
        const Point a{0.5 * w + 2.4 * m * (c.s - 0.5), yM - 0.02 * h};
        const Point e{c.ex * w, c.ey * h};
        const Point mid{(a.x + e.x) / 2 + c.d * w, (a.y + e.y) / 2};
        gfx::Path crease;
        crease.moveTo(a);
        crease.quadTo(mid, e);
        ctx.setStrokeColor(A::rgb(0x5A0E14, 0.5));
        ctx.setLineWidth(0.9 * lw);
        ctx.stroke(crease);
        // The highlight repeats the crease slightly to its right, which makes the fold look
        // raised.
        gfx::Path shine;
        shine.moveTo({a.x + 0.8 * lw, a.y});
        shine.quadTo({mid.x + 0.9 * lw, mid.y}, {e.x + 0.9 * lw, e.y});
        ctx.setStrokeColor(A::rgb(0xFFB3A8, 0.28));
        ctx.setLineWidth(0.5 * lw);
        ctx.stroke(shine);
    }
    gfx::Path gathers;
    for (const double c : {-0.5, -0.3, -0.1, 0.1, 0.3, 0.5}) {
        // The outermost gathers start at the neck's edges, one m from centre, and spread to 1.45 m
        // lower down.
        gathers.moveTo({0.5 * w + 2 * c * m, yM - 0.005 * h});
        gathers.lineTo({0.5 * w + 2.9 * c * m, yM - 0.075 * h});
    }
    ctx.setStrokeColor(A::rgb(0x5A0E14, 0.55));
    ctx.setLineWidth(0.55 * lw);
    ctx.stroke(gathers);
    snowflake(ctx, {0.43 * w, 0.33 * h}, 0.13 * w, A::rgb(0xF4FAFF, 0.95), std::max(0.6, 0.6 * lw));
    ctx.restore();
    // The outline follows the restore, so the clip doesn't cut off the outer half of its stroke.
    ctx.setStrokeColor(kSackInk);
    ctx.setLineWidth(lw);
    ctx.stroke(body);
}

void sackMouth(A::Context& ctx, const Sack& s) {
    const double w = s.w, m = s.m, yM = s.yM, lw = s.lw, cy = s.cy, RX = s.RX, RY = s.RY;
    const gfx::Path frill = s.frillPath();
    ctx.setFillColor(A::rgb(0xA52830));
    ctx.fill(frill);
    // Below this the mouth is a plain patch of cloth. Above it the interior is painted in the
    // rim's shape at 0.8 size, leaving a border of cloth around it.
    if (s.t > 0.08) {
        ctx.save();
        ctx.clip(s.frillPath(0.8));
        const gfx::Rect box = frill.boundingBox();
        A::vgrad(ctx, box, A::mixRGB(rgb255(26, 10, 16), rgb255(30, 62, 110), s.g),
                 A::mixRGB(rgb255(10, 3, 6), rgb255(214, 242, 255), s.g));
        // The last argument matches the mouth's proportions; the lower bound of 1 on RX avoids
        // dividing by almost nothing on a tiny sack.
        A::glow(ctx, {0.5 * w, cy - 0.2 * RY}, 0.9 * RX, 0xE8FBFF, 0.7 * s.g,
                RY / std::max(RX, 1.0));
        if (s.t > 0.5) {
            // The parcel reaches past the interior's lower edge, and the clip cuts it there so
            // that it seems to stand inside the sack.
            const gfx::Rect gift{0.5 * w - 0.42 * RX, cy - 0.9 * RY, 0.55 * RX, 1.25 * RY};
            ctx.setFillColor(A::rgb(0x2E9B57));
            ctx.fillRect(gift);
            ctx.setFillColor(A::rgb(0xE8323C));
            ctx.fillRect(
                {gift.midX() - gift.width() / 10, gift.minY(), gift.width() / 5, gift.height()});
            ctx.setStrokeColor(A::rgb(0x10301C));
            ctx.setLineWidth(0.5 * lw);
            ctx.strokeRect(gift);
        }
        ctx.restore();
    }
    const gfx::Path lip = s.lip();
    ctx.save();
    ctx.clip(lip);
    A::vgrad(ctx, {0.5 * w - 1.2 * RX, yM, 2.4 * RX, cy + RY - yM}, A::rgb(0xE0524E),
             A::rgb(0xA42229));
    // Each row holds the start across the neck in units of m, the end's angle in degrees from the
    // rim's lowest point, and the sideways bend. The first begins 0.8 m left of centre and ends at
    // 270 - 75.7 = 194.3 degrees, near the rim's left end.
    constexpr double folds[][3] = {
        {-0.8, -75.7, -0.3}, {-0.4, -37.8, -0.15}, {0, 0, 0}, {0.4, 37.8, 0.15}, {0.8, 75.7, 0.3}};
    for (const auto& f : folds) {
        const Point a{0.5 * w + f[0] * m, yM};
        const Point e = s.frill((270 + f[1]) * kPi / 180);
        gfx::Path fold;
        fold.moveTo(a);
        fold.quadTo({(a.x + e.x) / 2 + f[2] * m, (a.y + e.y) / 2}, e);
        ctx.setStrokeColor(A::rgb(0x6A1018, 0.5));
        ctx.setLineWidth(0.6 * lw);
        ctx.stroke(fold);
    }
    ctx.restore();
    // The rim is outlined after the lip has been filled, since that fill reaches the rim's near
    // edge and would cover part of the line.
    ctx.setStrokeColor(A::rgb(0x4A0C12, 0.85));
    ctx.setLineWidth(0.55 * lw);
    ctx.stroke(frill);
    ctx.setStrokeColor(kSackInk);
    ctx.setLineWidth(0.8 * lw);
    ctx.stroke(lip);
}

// A cord drawn dark and then gold over it.
void cord(A::Context& ctx, const gfx::Path& path, double dark, double gold) {
    // The dark width must be the larger one: half the difference shows as an edge on either side
    // of the gold.
    ctx.setStrokeColor(A::rgb(0x6B4A0C));
    ctx.setLineWidth(dark);
    ctx.stroke(path);
    ctx.setStrokeColor(A::rgb(0xF2C14E));
    ctx.setLineWidth(gold);
    ctx.stroke(path);
}

void sackString(A::Context& ctx, const Sack& s) {
    const double w = s.w, h = s.h, m = s.m, yM = s.yM, lw = s.lw, t = s.t;
    for (const double y : {yM + 0.012 * h, yM - 0.016 * h}) {
        gfx::Path c;
        c.moveTo({0.5 * w - 1.08 * m, y});
        // The curve sags by half its control point's drop, so by 0.0175 h when closed and 0.0325 h
        // when fully open.
        c.quadTo({0.5 * w, y - (0.035 + 0.03 * t) * h}, {0.5 * w + 1.08 * m, y});
        cord(ctx, c, 1.45 * lw, 0.85 * lw);
    }
    const Point knot{0.5 * w + 0.45 * m, yM - (0.03 + 0.03 * t) * h};
    // The bow shrinks as the sack opens and is gone from an opening of about 0.61, which also
    // keeps the ellipses from getting negative sizes.
    const double b = 1 - 1.6 * t;
    if (b > 0.02) {
        // The loops are 0.13 w b wide with a gap of 0.01 w b on both sides of the knot.
        for (const double x0 : {knot.x - 0.14 * w * b, knot.x + 0.01 * w * b})
            cord(ctx, gfx::Path::ellipse({x0, knot.y - 0.015 * h * b, 0.13 * w * b, 0.07 * h * b}),
                 1.3 * lw, 0.75 * lw);
    }
    // The loose ends move lower and wider as the bow comes undone; the left one's drop grows from
    // 0.2 h to 0.28 h.
    const Point ends[] = {{knot.x - 0.05 * w * (1 + t), knot.y - (0.2 + 0.08 * t) * h},
                          {knot.x + 0.06 * w * (1 + t), knot.y - (0.15 + 0.08 * t) * h}};
    const double pulls[] = {-0.11 * w, 0.132 * w};
    for (int i = 0; i < 2; ++i) {
        gfx::Path tail;
        tail.moveTo(knot);
        tail.quadTo({knot.x + pulls[i], (knot.y + ends[i].y) / 2}, ends[i]);
        cord(ctx, tail, 1.2 * lw, 0.7 * lw);
        A::fillStroke(
            ctx, gfx::Path::ellipse({ends[i].x - 1.2 * lw, ends[i].y - 2.6 * lw, 2.4 * lw, 3 * lw}),
            A::rgb(0xF2C14E), A::rgb(0x6B4A0C), 0.45 * lw);
    }
    // The bead comes last and hides the place where the tails start.
    ctx.setFillColor(A::rgb(0xFFD866));
    ctx.fillEllipse({knot.x - 1.1 * lw, knot.y - 1.1 * lw, 2.2 * lw, 2.2 * lw});
}

}  // namespace

void PetDoorArt::drawSack(Context& ctx, double w, double h, double open, bool festive) {
    const double t = open;
    const double yM = (0.68 - 0.03 * t) * h;
    // From closed to open the neck's half-width goes from 0.09 w to 0.17 w, RX from 0.21 w to 0.38
    // w and RY from 0.035 h to 0.11 h. The light g stays at 0 until t = 0.15 and is full at 0.775.
    const Sack s{.w = w,
                 .h = h,
                 .t = t,
                 .m = (0.09 + 0.08 * t) * w,
                 .yM = yM,
                 .k = yM / (0.7 * h),
                 .g = std::clamp(1.6 * (t - 0.15), 0.0, 1.0),
                 .lw = std::max(0.75, 0.034 * h),
                 .cy = yM + (0.17 - 0.06 * t) * h,
                 .RX = (0.21 + 0.17 * t) * w,
                 .RY = (0.035 + 0.075 * t) * h,
                 .q = 0.15 - 0.03 * t};
    glow(ctx, {0.5 * w, yM + 0.12 * h}, w, 0x9FD8FF, 0.6 * s.g, 0.75);
    sackBody(ctx, s);
    sackMouth(ctx, s);
    sackString(ctx, s);
    // Two flakes float out above the mouth once t passes about 0.34. They rise and become more
    // solid with g.
    if (s.g > 0.3) {
        snowflake(ctx, {0.5 * w - 0.35 * s.RX, s.cy + s.RY + 0.08 * h * s.g}, 0.06 * w,
                  rgb(0xEAF8FF, s.g), std::max(0.5, 0.5 * s.lw));
        snowflake(ctx, {0.5 * w + 0.3 * s.RX, s.cy + s.RY + 0.16 * h * s.g}, 0.045 * w,
                  rgb(0xEAF8FF, 0.85 * s.g), std::max(0.45, 0.45 * s.lw));
    }
    if (!festive) return;
    // The shoulder piles use the same k as the body, so they settle with it as the neck sinks. The
    // third pile takes its ends from the rim itself and follows the opening mouth.
    snowPile(ctx, {0.16 * w, 0.595 * s.k * h}, {0.33 * w, 0.67 * s.k * h}, 0.022 * h, s.lw);
    snowPile(ctx, {0.69 * w, 0.655 * s.k * h}, {0.87 * w, 0.565 * s.k * h}, 0.02 * h, s.lw);
    snowPile(ctx, s.frill(198 * kPi / 180), s.frill(252 * kPi / 180), 0.02 * h, s.lw);
}

void PetDoorArt::drawBurrow(Context& ctx, double w, double h, double open, bool festive) {
    const double t = open;
    const double lw = std::max(0.7, 0.07 * h);
    const gfx::Color ink = gfx::Color::hex(0x24170C);
    gfx::Path mound;
    mound.moveTo({0, 0});
    mound.curveTo({0.12 * w, 0.75 * h}, {0.28 * w, h}, {0.5 * w, h});
    mound.curveTo({0.72 * w, h}, {0.88 * w, 0.75 * h}, {w, 0});
    mound.close();
    ctx.save();
    ctx.clip(mound);
    vgrad(ctx, {0, 0, w, h}, rgb(0xB07A45), rgb(0x6E4523));
    ctx.setFillColor(rgb(0x8E6238, 0.9));
    // Positions are fractions of the width and height, but the radius is a fraction of the height
    // alone, so the pebbles keep their shape however wide the mound is.
    for (const auto [x, y, r] : {std::array{0.2, 0.3, 0.08}, std::array{0.78, 0.36, 0.07},
                                 std::array{0.64, 0.7, 0.06}, std::array{0.33, 0.62, 0.05}})
        ctx.fillEllipse({x * w - r * h, y * h - 0.7 * r * h, 2 * r * h, 1.4 * r * h});
    ctx.restore();
    ctx.setStrokeColor(ink);
    ctx.setLineWidth(lw);
    ctx.stroke(mound);
    // The hole grows from 0.12 w to 0.36 w in half-width and from 0.08 h to 0.63 h in height.
    const double hw = (0.12 + 0.24 * t) * w;
    const double hh = (0.08 + 0.55 * t) * h;
    // It starts 0.15 hh below the ground and is 1.15 hh tall, which puts its top exactly at hh.
    // The mound's clip removes the buried part.
    const gfx::Rect hole{0.5 * w - hw, -0.15 * hh, 2 * hw, 1.15 * hh};
    ctx.save();
    ctx.clip(mound);
    ctx.setFillColor(rgb(0xC9935A));
    ctx.fillEllipse({hole.minX() - 1.2 * lw, hole.minY() - 0.9 * lw, hole.width() + 2.4 * lw,
                     hole.height() + 1.8 * lw});
    // Clips combine, so the dark fill stays within both the hole and the mound, and the lighter
    // ring of earth remains visible around it.
    ctx.clip(gfx::Path::ellipse(hole));
    vgrad(ctx, hole, rgb(0x0E0804), rgb(0x2C1A0D));
    ctx.restore();
    if (festive) snowPile(ctx, {0.12 * w, 0.62 * h}, {0.88 * w, 0.62 * h}, 0.32 * h, lw);
    // With snow on the mound the grass starts higher, so that its blades aren't rooted beneath the
    // pile.
    const double base = festive ? 0.98 * h : 0.9 * h;
    const gfx::Color blade = rgb(festive ? 0x4E7A3A : 0x5DA03E);
    // Unit directions about 31 and 10 degrees left of upright; the right-hand blades negate x.
    const Point side{-0.5227, 0.8525}, up{0, 1}, leanL{-0.1823, 0.9832};
    const auto tuft = [&](double x0, std::initializer_list<Point> dirs) {
        for (const Point& d : dirs)
            line(ctx, {x0, base}, {x0 + d.x * 0.4 * h, base + d.y * 0.45 * h}, blade, 0.7 * lw);
    };
    tuft(0.3 * w, {side, up, {-side.x, side.y}});
    tuft(0.55 * w, {side, leanL, {-leanL.x, leanL.y}, {-side.x, side.y}});
    tuft(0.74 * w, {side, up, {-side.x, side.y}});
}

namespace {

struct Egg {
    // yc is the crack's mean height, and u is half the egg's width there.
    double w, h, rx, yc, u, lw;
    std::vector<Point> crack;

    gfx::Path outline() const {
        gfx::Path p;
        for (int i = 0; i < 48; ++i) {
            const double a = 2 * kPi * i / 48;
            const double s = std::sin(a), c = std::cos(a);
            // The egg is widest at 0.42 h, where both formulas agree. Above that it is 0.58 h tall
            // and narrows by up to 16 percent towards the tip; below, it is a plain half ellipse.
            const Point q = s > 0 ? Point{rx + c * rx * (1 - 0.16 * s), 0.42 * h + 0.58 * h * s}
                                  : Point{rx + c * rx, 0.42 * h + 0.42 * h * s};
            if (i == 0) {
                p.moveTo(q);
            } else {
                p.lineTo(q);
            }
        }
        p.close();
        return p;
    }
    // Everything below the crack (edge −1) or above it (edge h + 1).
    gfx::Path region(double edge) const {
        gfx::Path p;
        p.moveTo({-1, edge});
        // The region extends one unit beyond both sides of the egg, so the crack is the boundary
        // that divides the shell.
        p.lineTo({-1, crack.front().y});
        for (const Point& q : crack) p.lineTo(q);
        p.lineTo({w + 1, crack.back().y});
        p.lineTo({w + 1, edge});
        p.close();
        return p;
    }
};

void paintShell(A::Context& ctx, const Egg& e, const gfx::Path& path) {
    const double w = e.w, h = e.h;
    ctx.save();
    ctx.clip(path);
    // Shading and spots are laid out for the whole egg whichever half is being painted, so the
    // pattern matches across the crack while the egg is closed.
    A::vgrad(ctx, {0, 0, w, h}, A::rgb(0xFFF8E6), A::rgb(0xE9D7B0));
    A::glow(ctx, {0.34 * w, 0.66 * h}, 0.4 * w, 0xFFFFFF, 0.6);
    struct Spot {
        std::uint32_t color;
        double x, y, r;
    };
    for (const Spot& s : {Spot{0x3BB3A0, 0.3, 0.3, 0.1}, Spot{0xFF8A3D, 0.7, 0.22, 0.08},
                          Spot{0x3BB3A0, 0.62, 0.48, 0.07}, Spot{0xFF8A3D, 0.36, 0.7, 0.08},
                          Spot{0x3BB3A0, 0.58, 0.84, 0.06}, Spot{0xFF8A3D, 0.18, 0.52, 0.05}}) {
        ctx.setFillColor(A::rgb(s.color, 0.85));
        const double r = s.r * w;
        ctx.fillEllipse({s.x * w - r, s.y * h - 0.8 * r, 2 * r, 1.6 * r});
    }
    ctx.restore();
}

void eggHalf(A::Context& ctx, const Egg& e, const gfx::Path& region) {
    const gfx::Path outline = e.outline();
    ctx.save();
    // The region still clips while the outline is stroked, so a half gets its own share of the
    // shell's edge and no ink along the crack.
    ctx.clip(region);
    paintShell(ctx, e, outline);
    ctx.setStrokeColor(gfx::Color::hex(0x2B1A10));
    ctx.setLineWidth(e.lw);
    ctx.stroke(outline);
    ctx.restore();
}

}  // namespace

void PetDoorArt::drawEgg(Context& ctx, double w, double h, double open, bool festive) {
    const double t = open;
    const double rx = 0.5 * w;
    const double F = std::min(1.0, 2 * t);
    // The crack's height of 0.58 h lies 0.16 h above the widest point, in a part 0.58 h tall. Put
    // into the outline's upper formula, this sine makes u about 0.92 rx, so the zigzag ends on the
    // shell.
    const double sinA0 = 0.16 / 0.58;
    Egg e{.w = w,
          .h = h,
          .rx = rx,
          .yc = 0.58 * h,
          .u = rx * std::sqrt(1 - sinA0 * sinA0) * (1 - 0.16 * sinA0),
          .lw = std::max(0.75, 0.035 * h),
          .crack = {}};
    // Seven points alternate 0.035 h below and above yc. Both ends are low points, so the hinge is
    // at 0.545 h.
    for (int i = 0; i <= 6; ++i)
        e.crack.push_back({rx - e.u + 2 * e.u * i / 6, e.yc + (i % 2 == 0 ? -0.035 : 0.035) * h});
    glow(ctx, {rx, e.yc}, w, 0xFF9A3D, 0.5 * F, 0.7);
    // The warm interior is painted before either half, so it shows just where the cap has lifted
    // away.
    if (t > 0.05) {
        const gfx::Rect inside{rx - 0.92 * e.u, e.yc - 0.07 * h, 1.84 * e.u, (0.1 + 0.08 * t) * h};
        ctx.save();
        ctx.clip(gfx::Path::ellipse(inside));
        vgrad(ctx, inside, mixRGB(rgb255(26, 11, 4), rgb255(106, 42, 10), F),
              mixRGB(rgb255(42, 20, 5), rgb255(255, 180, 92), F));
        ctx.restore();
    }
    eggHalf(ctx, e, e.region(-1));
    const Point pivot = e.crack.back();
    ctx.save();
    // The cap turns about the crack's right end, clockwise by up to 2 radians, or 115 degrees, and
    // the whole result is also nudged right and up. The last transform applies to the drawing
    // first, so the order matters. At t = 0 nothing moves and the halves meet.
    ctx.translate(0.08 * w * t, 0.03 * h * t);
    ctx.translate(pivot.x, pivot.y);
    ctx.rotate(-2 * t);
    ctx.translate(-pivot.x, -pivot.y);
    eggHalf(ctx, e, e.region(h + 1));
    if (festive) {
        // A point on the shell about 50 degrees up: 0.8767 is the narrowing 1 - 0.16 times 0.7705.
        // The pile runs to its mirror image, and being drawn before the restore it tips over with
        // the cap.
        const Point a{rx - 0.6374 * 0.8767 * rx, 0.42 * h + 0.7705 * 0.58 * h};
        snowPile(ctx, a, {w - a.x, a.y}, 0.06 * h, e.lw);
    }
    ctx.restore();
    // The line is drawn where the crack was before the cap moved, faint on a closed egg and dark
    // once t passes 0.01. It is left out from half open on.
    if (t < 0.5) {
        gfx::Path zigzag;
        zigzag.addLines(e.crack);
        ctx.setStrokeColor(rgb(0x5A3A1E, t <= 0.01 ? 0.35 : 0.95));
        ctx.setLineWidth(0.7 * e.lw);
        ctx.stroke(zigzag);
    }
}

}  // namespace tessaline
