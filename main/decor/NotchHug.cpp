/*
 * Computes the points that let a line, or items strung along it, follow the camera notch and the
 * rounded ends of a bar. Both shapes are built from arcs concentric with the real corners, so a
 * line keeps an even distance from the edge. The notch's detour and item places both start from
 * its 20-point outline and depend on the order of its points. Along either shape, items are placed
 * by arc length, with a smallest step that guarantees progress.
 */
#include "main/decor/NotchHug.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tessaline {
namespace {

constexpr double kPi = std::numbers::pi;

gfx::Point onCircle(gfx::Point centre, double radius, double angle) {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

double smoothstep(double u) { return u * u * (3 - 2 * u); }

// Linear in x, smoothstep in y: the lead-in and lead-out of a detour.
gfx::Point ease(gfx::Point from, gfx::Point to, double u) {
    return {from.x + u * (to.x - from.x), from.y + smoothstep(u) * (to.y - from.y)};
}

}  // namespace

bool NotchHug::hugs(BarDecor kind) {
    switch (kind) {
        case BarDecor::neon:
        case BarDecor::cables:
        case BarDecor::pixels:
        case BarDecor::garland:
        case BarDecor::fairy:
            return true;
        default:
            return false;
    }
}

// Index 0 is the upper left end, 1 to 9 the left corner, 10 to 18 the right corner and 19 the
// upper right end. detour uses these indices, so the number of arc steps cannot change here alone.
std::vector<gfx::Point> NotchHug::outline(double gap, double over) const {
    // Growing the corner radius by the gap keeps the distance equal round the corner: a gap of 2.4
    // with radius 8 gives 10.4.
    const double R = gap + radius;
    const gfx::Point left{x0 + radius, bottom + radius};
    const gfx::Point right{x1 - radius, bottom + radius};
    std::vector<gfx::Point> o;
    o.reserve(20);
    o.push_back({x0 - gap, top + over});
    for (int k = 0; k <= 8; ++k) o.push_back(onCircle(left, R, kPi + k * kPi / 16));
    for (int k = 0; k <= 8; ++k) o.push_back(onCircle(right, R, 1.5 * kPi + k * kPi / 16));
    o.push_back({x1 + gap, top + over});
    return o;
}

std::vector<gfx::Point> NotchHug::detour(double yL, double gap, double lead) const {
    const std::vector<gfx::Point> o = outline(gap, 10);
    const gfx::Point start{x0 - gap - lead, yL};
    const gfx::Point end{x1 + gap + lead, yL};
    std::vector<gfx::Point> line;
    line.reserve(38);
    // Leads in to o[9], the lowest point of the left corner, then climbs the left side to the
    // upper end.
    for (int i = 0; i <= 8; ++i) line.push_back(ease(start, o[9], i / 8.0));
    for (int i = 8; i >= 0; --i) line.push_back(o[static_cast<std::size_t>(i)]);
    // Crosses above the notch's top to the right end and comes down that side. The outline was
    // asked for 10 beyond the top, so this crossing lies past the stage's edge.
    for (int i = 19; i >= 10; --i) line.push_back(o[static_cast<std::size_t>(i)]);
    // Runs back under the notch to the left corner and again to the right one, which closes the
    // ring and ends where the lead-out starts.
    line.push_back(o[9]);
    line.push_back(o[10]);
    for (int i = 1; i <= 8; ++i) line.push_back(ease(o[10], end, i / 8.0));
    return line;
}

std::vector<NotchHug::Place> NotchHug::places(double gap, double first, double end,
                                              const PlaceStep& step) const {
    // The negative overhang makes the outline stop short of the top by `end`.
    const std::vector<gfx::Point> o = outline(gap, -end);
    std::array<double, 19> lengths{};
    double total = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        lengths[i] = std::hypot(o[i + 1].x - o[i].x, o[i + 1].y - o[i].y);
        total += lengths[i];
    }
    std::vector<Place> out;
    std::size_t segment = 0;
    double segmentStart = 0;
    double s = first;
    while (s < total - first) {
        // The segment index just moves forward, which works because s grows in every round.
        while (segment < lengths.size() && s > segmentStart + lengths[segment]) {
            segmentStart += lengths[segment];
            ++segment;
        }
        if (segment >= lengths.size()) break;
        const gfx::Point a = o[segment];
        const gfx::Point b = o[segment + 1];
        const double length = lengths[segment];
        // A segment without length would divide by zero.
        const double f = length == 0 ? 0 : (s - segmentStart) / length;
        out.push_back({.p = {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)},
                       .angle = std::atan2(b.y - a.y, b.x - a.x),
                       .wx = (x0 - gap) + (x1 - x0 + 2 * gap) * (s / total)});
        const double next = step ? step() : 1;
        // The floor of 1 also makes the loop end when step returns zero or a negative distance.
        s += next < 1 ? 1 : next;
    }
    return out;
}

std::optional<double> PillCorners::edgeY(double x) const {
    // d is how far x lies outside the straight part, 0 within it, where the result is yb. With r =
    // 12, x = −6 gives about yb + 1.6 and x = −12 gives yb + 12.
    const double d = x < 0 ? -x : std::fmax(x - W, 0);
    if (d > r) return std::nullopt;
    return yb + r - std::sqrt(r * r - d * d);
}

// A line above the bar's lower edge is treated as lying on it, so the radius is at least r.
double PillCorners::rad(double yL) const { return r + std::fmax(yb - yL, 0); }

std::vector<gfx::Point> PillCorners::tail(bool left, double yL, double from, int n) const {
    if (n < 1) return {};
    const double R = rad(yL);
    const gfx::Point centre{left ? 0 : W, yb + r};
    // Angles in units of π: the left arc runs from 1 to 1.5, down to its lowest point, and the
    // right one from 1.5 to 2, up from it. Both therefore read from left to right, with the joint
    // at the inner end.
    const double a = left ? 1 : 1.5;
    std::vector<gfx::Point> arc;
    arc.reserve(static_cast<std::size_t>(n) + 2);
    if (!left) arc.push_back({from, yL});
    for (int k = 0; k <= n; ++k) arc.push_back(onCircle(centre, R, (k / (2.0 * n) + a) * kPi));
    if (left) arc.push_back({from, yL});
    return arc;
}

std::vector<PillCorners::Place> PillCorners::places(bool left, double yL, double first,
                                                    double end, const PlaceStep& step) const {
    const double R = rad(yL);
    const double quarter = kPi * R / 2;
    const double limit = quarter - end;
    std::vector<Place> out;
    if (limit < first || quarter <= 0) return out;
    const gfx::Point centre{left ? 0 : W, yb + r};
    for (double s = first; s <= limit;) {
        const double f = s / quarter;
        // Both ends start at the lowest point, 1.5 π, and move outwards, so f = 1 is the outermost
        // point on either side.
        const double theta = (left ? 1.5 - f / 2 : 1.5 + f / 2) * kPi;
        out.push_back({.p = onCircle(centre, R, theta), .angle = theta + kPi / 2, .f = f});
        const double next = step ? step() : 0.5;
        s += next < 0.5 ? 0.5 : next;
    }
    return out;
}

std::vector<PillCorners::End> PillCorners::ends(double yL) const {
    const double a = rad(yL);
    // The angles follow the line from left to right: down at the left end, up at the right.
    return {{.p = {-a, yb + r}, .angle = -kPi / 2}, {.p = {W + a, yb + r}, .angle = kPi / 2}};
}

}  // namespace tessaline
