/*
 * Builds outlines as a flat list of elements and answers box and hit questions by walking that
 * list. moveTo, lineTo, quadTo, curveTo and close do the appending; the shape and copy methods go
 * through them, so the current point and the subpath start stay in step with the list. A non-empty
 * list therefore starts with a MoveTo, which pathBoundingBox and contains rely on when they
 * retrace the position from the elements alone.
 */
#include "platform/gfx/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gfx {

namespace {

using Kind = PathElement::Kind;

// Control-point distance of a cubic quarter circle of radius 1.
constexpr double kKappa = 0.5522847498307936;

// The continuous corner: two easing cubics around a cubic that bends through the corner. The
// factors are fractions of the corner radius measured along the edges from the corner point; the
// curve leaves the straight edge 1.5287 radii before the corner, which keeps curvature
// continuous where a circular corner jumps.
constexpr double kContinuousReach = 1.52866483;

// One corner of a rounded rectangle, seen in the direction the outline travels, so that one set of
// curve factors serves all four. ru belongs to the axis of u: at a corner reached by a vertical
// edge it is the vertical radius.
struct Corner {
    Point c;        // the rectangle's corner
    Point u;        // unit direction of travel towards the corner
    Point v;        // unit direction of travel after the corner
    double ru = 0;  // radius along u
    double rv = 0;  // radius along v
};

// Places a point fu radii along u and fv radii along v from the corner; a negative fu lies on the
// edge before it. With c = (100, 0), u = (1, 0) and ru = 10, the factors (-1, 0) give (90, 0).
Point along(const Corner& k, double fu, double fv) {
    return {k.c.x + k.u.x * k.ru * fu + k.v.x * k.rv * fv,
            k.c.y + k.u.y * k.ru * fu + k.v.y * k.rv * fv};
}

// Widens lo and hi by the turning points inside the curve, for one coordinate. The end points are
// not looked at, so the caller must add them itself.
void cubicExtrema(double p0, double p1, double p2, double p3, double& lo, double& hi) {
    // Roots of the derivative of the cubic Bézier in one coordinate.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    auto at = [&](double t) {
        const double mt = 1 - t;
        return mt * mt * mt * p0 + 3 * mt * mt * t * p1 + 3 * mt * t * t * p2 + t * t * t * p3;
    };
    auto consider = [&](double t) {
        if (t > 0 && t < 1) {
            const double v = at(t);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    // The derivative, divided by 3, is a·t² + b·t + c. With a near zero it is a line, and dividing
    // by 2a would fail. Coordinates 0, 10, 10, 0 give a = 0, b = -20, c = 10: the root is 0.5,
    // where the curve reaches 7.5.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) consider(-c / b);
        return;
    }
    const double disc = b * b - 4 * a * c;
    // Without a real root the coordinate runs one way from end to end, so the end points already
    // bound it.
    if (disc < 0) return;
    const double s = std::sqrt(disc);
    consider((-b + s) / (2 * a));
    consider((-b - s) / (2 * a));
}

// A quadratic has a linear derivative, hence at most one turning point. For 0, 10, 0 den is -20
// and t is 0.5, so hi becomes 5 rather than the control point's 10.
void quadExtrema(double p0, double p1, double p2, double& lo, double& hi) {
    const double den = p0 - 2 * p1 + p2;
    if (std::fabs(den) < 1e-12) return;
    const double t = (p0 - p1) / den;
    if (t > 0 && t < 1) {
        const double mt = 1 - t;
        const double v = mt * mt * p0 + 2 * mt * t * p1 + t * t * p2;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

}  // namespace

void Path::moveTo(Point p) {
    elements_.push_back({Kind::MoveTo, {p, {}, {}}});
    current_ = p;
    subpathStart_ = p;
    hasCurrent_ = true;
}

// The first point a segment names doubles as its start when there is no current point: lineTo on a
// new path stores a MoveTo and a LineTo to the same point.
void Path::ensureStart(Point p) {
    if (!hasCurrent_) moveTo(p);
}

void Path::lineTo(Point p) {
    ensureStart(p);
    elements_.push_back({Kind::LineTo, {p, {}, {}}});
    current_ = p;
}

void Path::quadTo(Point control, Point end) {
    ensureStart(control);
    elements_.push_back({Kind::QuadTo, {control, end, {}}});
    current_ = end;
}

void Path::curveTo(Point control1, Point control2, Point end) {
    ensureStart(control1);
    elements_.push_back({Kind::CubicTo, {control1, control2, end}});
    current_ = end;
}

void Path::close() {
    if (!hasCurrent_) return;
    elements_.push_back({Kind::Close, {}});
    // hasCurrent_ stays true, so a segment or arc added after closing continues from the subpath's
    // start, not from the last end point.
    current_ = subpathStart_;
}

void Path::addRect(const Rect& r) {
    const Rect s = r.standardized();
    moveTo({s.minX(), s.minY()});
    lineTo({s.maxX(), s.minY()});
    lineTo({s.maxX(), s.maxY()});
    lineTo({s.minX(), s.maxY()});
    close();
}

// Walks the four corners, drawing the edge up to each and then its curve. The two radii are
// clamped separately, each to half its own side: 30 and 30 on a 100 by 40 rectangle become 30 and
// 20.
void Path::addRoundedRect(const Rect& r, double cw, double ch, CornerStyle style) {
    const Rect s = r.standardized();
    if (s.isEmpty()) return;
    const double halfW = s.width() / 2;
    const double halfH = s.height() / 2;
    double rx = std::clamp(cw, 0.0, halfW);
    double ry = std::clamp(ch, 0.0, halfH);
    // A corner needs both radii to bend; negative ones have been clamped to 0 and also end here.
    if (rx <= 0 || ry <= 0) {
        addRect(s);
        return;
    }
    // A continuous corner needs room along both edges; where there is none (pills, circles) the
    // circular corner is the shape callers expect.
    const bool continuous = style == CornerStyle::Continuous && rx * kContinuousReach <= halfW &&
                            ry * kContinuousReach <= halfH;
    // The order matters: each corner's v is the next corner's u, so the line drawn before a corner
    // follows the edge they share. The radii swap places along with the axes.
    const Corner corners[4] = {
        {{s.maxX(), s.minY()}, {1, 0}, {0, 1}, rx, ry},
        {{s.maxX(), s.maxY()}, {0, 1}, {-1, 0}, ry, rx},
        {{s.minX(), s.maxY()}, {-1, 0}, {0, -1}, rx, ry},
        {{s.minX(), s.minY()}, {0, -1}, {1, 0}, ry, rx},
    };
    // On a 100 by 100 rectangle a continuous radius of 30 reaches 45.9 of the 50 available. A
    // radius of 40 would need 61.1, so it is drawn circular with reach 1.
    const double reach = continuous ? kContinuousReach : 1.0;
    // This is where the last corner's curve ends, so closing the path adds no visible edge.
    moveTo(along(corners[3], 0, reach));
    for (const Corner& k : corners) {
        lineTo(along(k, -reach, 0));
        if (continuous) {
            // The corner is symmetric: a point (fu, fv) on the way in has its twin (-fv, -fu) on
            // the way out. A factor changed in one half must change in the other too.
            curveTo(along(k, -1.08849323, 0), along(k, -0.86840689, 0),
                    along(k, -0.66993427, 0.06549600));
            curveTo(along(k, -0.37224669, 0.16306005), along(k, -0.16306005, 0.37224669),
                    along(k, -0.06549600, 0.66993427));
            curveTo(along(k, 0, 0.86840689), along(k, 0, 1.08849323), along(k, 0, reach));
        } else {
            // The controls lie 0.4477 radii from the corner, which puts each kKappa radii from its
            // end of the curve.
            curveTo(along(k, -(1 - kKappa), 0), along(k, 0, 1 - kKappa), along(k, 0, 1));
        }
    }
    close();
}

void Path::addEllipse(const Rect& r) {
    const Rect s = r.standardized();
    if (s.isNull()) return;
    const double cx = s.midX(), cy = s.midY();
    const double rx = s.width() / 2, ry = s.height() / 2;
    const double kx = rx * kKappa, ky = ry * kKappa;
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    close();
}

// Reduces the two angles to one signed sweep and draws it as cubics of at most a quarter turn
// each. The arc is left open.
void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    const double twoPi = 2 * std::numbers::pi;
    double sweep = endAngle - startAngle;
    if (!clockwise) {
        // From 350° to 10° the difference is -340°, which becomes a sweep of 20°. The full-turn
        // test uses the raw angles, so a difference of 450° draws one whole circle, not the
        // remaining 90°.
        if (sweep < 0) sweep = std::fmod(sweep, twoPi) + twoPi;
        if (std::fabs(endAngle - startAngle) >= twoPi) sweep = twoPi;
    } else {
        if (sweep > 0) sweep = std::fmod(sweep, twoPi) - twoPi;
        if (std::fabs(endAngle - startAngle) >= twoPi) sweep = -twoPi;
    }
    const Point start{center.x + radius * std::cos(startAngle),
                      center.y + radius * std::sin(startAngle)};
    if (hasCurrent_) {
        lineTo(start);
    } else {
        moveTo(start);
    }
    // The small allowance keeps rounding from giving an exact quarter or full turn an extra,
    // almost empty segment. A sweep of 100° gives two segments of 50°; a zero sweep still gets
    // one.
    const int segments =
        std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / segments;
    // For a quarter turn this is 0.5523, the same as kKappa. A clockwise step makes it negative,
    // which turns the tangents round as that direction needs.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double a0 = startAngle;
    for (int i = 0; i < segments; ++i) {
        const double a1 = a0 + step;
        const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        curveTo({center.x + radius * (c0 - k * s0), center.y + radius * (s0 + k * c0)},
                {center.x + radius * (c1 + k * s1), center.y + radius * (s1 - k * c1)},
                {center.x + radius * c1, center.y + radius * s1});
        a0 = a1;
    }
}

void Path::addLines(const std::vector<Point>& points) {
    if (points.empty()) return;
    moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) lineTo(points[i]);
}

// Replays the elements through the building methods, so the current point and subpath start
// follow. Mapping the control points maps the whole curve exactly, as Bézier curves allow for
// affine transforms.
void Path::addPath(const Path& other, const AffineTransform& t) {
    for (const PathElement& e : other.elements_) {
        switch (e.kind) {
            case Kind::MoveTo:
                moveTo(t.apply(e.points[0]));
                break;
            case Kind::LineTo:
                lineTo(t.apply(e.points[0]));
                break;
            case Kind::QuadTo:
                quadTo(t.apply(e.points[0]), t.apply(e.points[1]));
                break;
            case Kind::CubicTo:
                curveTo(t.apply(e.points[0]), t.apply(e.points[1]), t.apply(e.points[2]));
                break;
            case Kind::Close:
                close();
                break;
        }
    }
}

Path Path::transformed(const AffineTransform& t) const {
    Path p;
    p.addPath(*this, t);
    return p;
}

void Path::transform(const AffineTransform& t) {
    *this = transformed(t);
}

Rect Path::boundingBox() const {
    Rect box = Rect::null();
    for (const PathElement& e : elements_) {
        const int n = e.kind == Kind::Close     ? 0
                      : e.kind == Kind::QuadTo  ? 2
                      : e.kind == Kind::CubicTo ? 3
                                                : 1;
        for (int i = 0; i < n; ++i) box = box.unionWith(Rect{e.points[i], {0, 0}});
    }
    return box;
}

Rect Path::pathBoundingBox() const {
    // An empty list would leave the infinities below in the result; any other adds at least its
    // MoveTo point.
    if (elements_.empty()) return Rect::null();
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    auto add = [&](Point p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    };
    Point cur{};
    Point start{};
    for (const PathElement& e : elements_) {
        switch (e.kind) {
            case Kind::MoveTo:
                cur = start = e.points[0];
                add(cur);
                break;
            case Kind::LineTo:
                add(e.points[0]);
                cur = e.points[0];
                break;
            case Kind::QuadTo:
                add(e.points[1]);
                // cur must still be the segment's start here, so it moves on only after both axes
                // are done.
                quadExtrema(cur.x, e.points[0].x, e.points[1].x, x0, x1);
                quadExtrema(cur.y, e.points[0].y, e.points[1].y, y0, y1);
                cur = e.points[1];
                break;
            case Kind::CubicTo:
                add(e.points[2]);
                cubicExtrema(cur.x, e.points[0].x, e.points[1].x, e.points[2].x, x0, x1);
                cubicExtrema(cur.y, e.points[0].y, e.points[1].y, e.points[2].y, y0, y1);
                cur = e.points[2];
                break;
            case Kind::Close:
                cur = start;
                break;
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Path::contains(Point p, FillRule rule) const {
    // Flatten into edges and count signed crossings of a ray towards +x.
    int winding = 0;
    int crossings = 0;
    auto edge = [&](Point a, Point b) {
        // An end exactly at p.y counts as the lower side, so a ray through a vertex where two
        // rising edges meet counts it once. Level edges drop out too, which keeps the division
        // below from a zero divisor.
        if ((a.y <= p.y) == (b.y <= p.y)) return;
        const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
        // For the rectangle (0, 0) to (10, 10) and p = (5, 5), the left edge meets the ray's line
        // at x = 0 and is ignored; the right one meets it at 10 and rises, so winding is 1.
        if (x > p.x) {
            winding += b.y > a.y ? 1 : -1;
            ++crossings;
        }
    };
    constexpr int kSteps = 16;
    Point cur{};
    Point start{};
    bool open = false;
    for (const PathElement& e : elements_) {
        switch (e.kind) {
            case Kind::MoveTo:
                // Filling treats an open subpath as closed, so its missing edge is added before
                // the next one begins.
                if (open) edge(cur, start);
                cur = start = e.points[0];
                open = true;
                break;
            case Kind::LineTo:
                edge(cur, e.points[0]);
                cur = e.points[0];
                break;
            case Kind::QuadTo: {
                // The formula needs the curve's start at each step, so cur waits while prev
                // carries the chord's start.
                Point prev = cur;
                for (int i = 1; i <= kSteps; ++i) {
                    const double t = static_cast<double>(i) / kSteps, mt = 1 - t;
                    const Point q =
                        cur * (mt * mt) + e.points[0] * (2 * mt * t) + e.points[1] * (t * t);
                    edge(prev, q);
                    prev = q;
                }
                cur = e.points[1];
                break;
            }
            case Kind::CubicTo: {
                Point prev = cur;
                for (int i = 1; i <= kSteps; ++i) {
                    const double t = static_cast<double>(i) / kSteps, mt = 1 - t;
                    const Point q = cur * (mt * mt * mt) + e.points[0] * (3 * mt * mt * t) +
                                    e.points[1] * (3 * mt * t * t) + e.points[2] * (t * t * t);
                    edge(prev, q);
                    prev = q;
                }
                cur = e.points[2];
                break;
            }
            case Kind::Close:
                edge(cur, start);
                cur = start;
                open = false;
                break;
        }
    }
    if (open) edge(cur, start);
    // Inside two nested rectangles running the same way, winding and crossings are both 2: filled
    // under NonZero, a hole under EvenOdd.
    return rule == FillRule::NonZero ? winding != 0 : (crossings % 2) == 1;
}

Path Path::rect(const Rect& r) {
    Path p;
    p.addRect(r);
    return p;
}

Path Path::roundedRect(const Rect& r, double radius, CornerStyle style) {
    Path p;
    p.addRoundedRect(r, radius, style);
    return p;
}

Path Path::ellipse(const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
}

Path Path::circle(Point center, double radius) {
    Path p;
    p.addCircle(center, radius);
    return p;
}

}  // namespace gfx
