/*
 * Draws a path as a fill and a partly shown stroke, and lets its look be read and written by key.
 * The whole path is filled first, then what trimmedPath leaves of it is stroked; trimmedPath turns
 * curves into polylines and walks along their length. The trim fractions do not affect the fill.
 * Everything works on one property struct, s_, and keys not known here go on to Layer.
 */
#include "platform/layers/ShapeLayer.h"

#include <algorithm>
#include <cmath>

namespace layers {

namespace {

// Each curve becomes this many straight pieces whatever its size, so a higher value means more
// points for every trimmed curve.
constexpr int kFlattenSteps = 24;

// The path as polylines, one per subpath.
std::vector<std::vector<gfx::Point>> flatten(const gfx::Path& path) {
    std::vector<std::vector<gfx::Point>> out;
    gfx::Point current, start;
    for (const auto& e : path.elements()) {
        using K = gfx::PathElement::Kind;
        switch (e.kind) {
            case K::MoveTo:
                current = start = e.points[0];
                out.push_back({current});
                break;
            case K::LineTo:
                if (out.empty()) out.push_back({current});
                current = e.points[0];
                out.back().push_back(current);
                break;
            case K::QuadTo:
            case K::CubicTo: {
                if (out.empty()) out.push_back({current});
                const gfx::Point a = current;
                // Counting starts at 1 because the start point is already in the polyline. At i =
                // 24, t is exactly 1, so the last point is the curve's end point.
                for (int i = 1; i <= kFlattenSteps; ++i) {
                    const double t = static_cast<double>(i) / kFlattenSteps, r = 1 - t;
                    gfx::Point p;
                    if (e.kind == K::QuadTo) {
                        p = a * (r * r) + e.points[0] * (2 * r * t) + e.points[1] * (t * t);
                    } else {
                        p = a * (r * r * r) + e.points[0] * (3 * r * r * t) +
                            e.points[1] * (3 * r * t * t) + e.points[2] * (t * t * t);
                    }
                    out.back().push_back(p);
                }
                current = out.back().back();
                break;
            }
            case K::Close:
                if (!out.empty()) {
                    // Adds the closing edge as a real segment so that its length counts in the
                    // trim.
                    out.back().push_back(start);
                    current = start;
                }
                break;
        }
    }
    return out;
}

double segmentLength(gfx::Point a, gfx::Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

// The fractions apply to the summed length of the subpaths in order. For (0, 0), (10, 0), (10, 10)
// with 0.25 to 0.75 the total is 20, so from is 5, to is 15 and the result runs (5, 0), (10, 0),
// (10, 5).
gfx::Path trimmedPath(const gfx::Path& path, double start, double end) {
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    // The full range returns the path itself, which keeps its curves and closed subpaths;
    // flattening would lose both.
    if (start <= 0 && end >= 1) return path;
    gfx::Path out;
    if (end <= start) return out;
    const auto lines = flatten(path);
    double total = 0;
    for (const auto& line : lines) {
        for (std::size_t i = 1; i < line.size(); ++i) total += segmentLength(line[i - 1], line[i]);
    }
    if (total <= 0) return out;
    const double from = start * total, to = end * total;
    double walked = 0;
    for (const auto& line : lines) {
        bool open = false;
        for (std::size_t i = 1; i < line.size(); ++i) {
            const gfx::Point a = line[i - 1], b = line[i];
            const double len = segmentLength(a, b);
            const double s0 = walked, s1 = walked + len;
            walked = s1;
            // Zero-length segments must be skipped because the lambda below divides by len.
            if (s1 < from || s0 > to || len == 0) continue;
            auto at = [&](double s) { return a + (b - a) * ((s - s0) / len); };
            const gfx::Point p = at(std::max(s0, from));
            const gfx::Point q = at(std::min(s1, to));
            // A single moveTo per subpath keeps its remaining segments joined and stops a line
            // from linking separate subpaths.
            if (!open) {
                out.moveTo(p);
                open = true;
            }
            out.lineTo(q);
        }
    }
    return out;
}

std::optional<AnimatedValue> ShapeLayer::value(std::string_view k) const {
    if (k == "path") return s_.path;
    if (k == "strokeStart") return s_.strokeStart;
    if (k == "strokeEnd") return s_.strokeEnd;
    if (k == "lineWidth") return s_.lineWidth;
    if (k == "lineDashPhase") return s_.lineDashPhase;
    // An absent colour reads as clear, so the caller gets a colour rather than an empty result.
    if (k == "fillColor") return s_.fillColor.value_or(gfx::Color::clear());
    if (k == "strokeColor") return s_.strokeColor.value_or(gfx::Color::clear());
    return Layer::value(k);
}

// A key handled here with a value of the wrong type returns false and changes nothing; it is not
// passed on to Layer.
bool ShapeLayer::setValue(std::string_view k, const AnimatedValue& v) {
    auto number = [&](double& field) {
        if (const double* d = std::get_if<double>(&v)) {
            assign(field, *d);
            return true;
        }
        return false;
    };
    if (k == "path") {
        if (const auto* p = std::get_if<gfx::Path>(&v)) {
            assign(s_.path, *p);
            return true;
        }
        return false;
    }
    if (k == "strokeStart") return number(s_.strokeStart);
    if (k == "strokeEnd") return number(s_.strokeEnd);
    if (k == "lineWidth") return number(s_.lineWidth);
    if (k == "lineDashPhase") return number(s_.lineDashPhase);
    if (k == "fillColor" || k == "strokeColor") {
        const auto* c = std::get_if<gfx::Color>(&v);
        if (!c) return false;
        assign(k == "fillColor" ? s_.fillColor : s_.strokeColor, std::optional<gfx::Color>(*c));
        return true;
    }
    return Layer::setValue(k, v);
}

void ShapeLayer::drawContent(gfx::BitmapContext& context, double) const {
    if (s_.path.isEmpty()) return;
    if (s_.fillColor && s_.fillColor->a > 0) {
        context.setFillColor(*s_.fillColor);
        context.fill(s_.path, s_.fillRule);
    }
    if (s_.strokeColor && s_.strokeColor->a > 0 && s_.lineWidth > 0) {
        context.save();
        context.setStrokeColor(*s_.strokeColor);
        context.setLineWidth(s_.lineWidth);
        context.setLineCap(s_.lineCap);
        context.setLineJoin(s_.lineJoin);
        context.setMiterLimit(s_.miterLimit);
        if (!s_.lineDashPattern.empty()) {
            context.setLineDash(s_.lineDashPhase, s_.lineDashPattern);
        }
        context.stroke(trimmedPath(s_.path, s_.strokeStart, s_.strokeEnd));
        context.restore();
    }
}

gfx::Rect ShapeLayer::visualBounds() const {
    gfx::Rect r = bounds().standardized();
    if (!s_.path.isEmpty()) {
        // The outset is half the line width times the miter limit, the farthest a mitred corner
        // can reach: width 2 and limit 10 give 10. The floor of one line width leaves room for
        // square caps when the limit is small.
        const double w = s_.strokeColor ? s_.lineWidth * std::max(1.0, s_.miterLimit / 2) : 0;
        r = r.unionWith(s_.path.boundingBox().insetBy(-w, -w));
    }
    return r;
}

bool ShapeLayer::looksSame(const Layer& other) const {
    const auto* o = dynamic_cast<const ShapeLayer*>(&other);
    return o && o->s_ == s_ && Layer::looksSame(other);
}

}  // namespace layers
