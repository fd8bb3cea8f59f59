/*
 * Computes on pairs of variants by visiting both at once and picking the rule for the kind they
 * share. Interpolation and addition go through combine, which hands two values of one kind to a
 * functor, Mixer or Adder, and settles differing kinds itself. Subtraction takes the same path
 * except for two transforms, which it handles first, and distance has a visitor of its own.
 * Nothing here keeps state or changes its inputs; each result is a new value.
 */
#include "platform/layers/AnimatedValue.h"

#include <cmath>
#include <type_traits>

namespace layers {

namespace {

// t is not clamped, so an eased progress beyond 1 overshoots: from 10 to 20 at 1.2 gives 22.
double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

gfx::Point mix(gfx::Point a, gfx::Point b, double t) {
    return {mix(a.x, b.x, t), mix(a.y, b.y, t)};
}

// Compares the number and kinds of elements, not their coordinates. mixPaths depends on this
// check.
bool sameShape(const gfx::Path& a, const gfx::Path& b) {
    const auto& ea = a.elements();
    const auto& eb = b.elements();
    if (ea.size() != eb.size()) return false;
    for (std::size_t i = 0; i < ea.size(); ++i) {
        if (ea[i].kind != eb[i].kind) return false;
    }
    return true;
}

// Needs two paths that passed sameShape: it walks a's elements and reads b's at the same index, so
// a shorter b would be read past its end. Control points blend just like end points.
gfx::Path mixPaths(const gfx::Path& a, const gfx::Path& b, double t) {
    gfx::Path out;
    const auto& ea = a.elements();
    const auto& eb = b.elements();
    for (std::size_t i = 0; i < ea.size(); ++i) {
        const auto& pa = ea[i].points;
        const auto& pb = eb[i].points;
        switch (ea[i].kind) {
            case gfx::PathElement::Kind::MoveTo:
                out.moveTo(mix(pa[0], pb[0], t));
                break;
            case gfx::PathElement::Kind::LineTo:
                out.lineTo(mix(pa[0], pb[0], t));
                break;
            case gfx::PathElement::Kind::QuadTo:
                out.quadTo(mix(pa[0], pb[0], t), mix(pa[1], pb[1], t));
                break;
            case gfx::PathElement::Kind::CubicTo:
                out.curveTo(mix(pa[0], pb[0], t), mix(pa[1], pb[1], t), mix(pa[2], pb[2], t));
                break;
            case gfx::PathElement::Kind::Close:
                out.close();
                break;
        }
    }
    return out;
}

// One overload per alternative of AnimatedValue. A new alternative needs one here and in Adder,
// because combine instantiates the call for every kind.
struct Mixer {
    double t;
    AnimatedValue operator()(double a, double b) const { return mix(a, b, t); }
    AnimatedValue operator()(gfx::Point a, gfx::Point b) const { return mix(a, b, t); }
    AnimatedValue operator()(gfx::Size a, gfx::Size b) const {
        return gfx::Size{mix(a.width, b.width, t), mix(a.height, b.height, t)};
    }
    AnimatedValue operator()(const gfx::Rect& a, const gfx::Rect& b) const {
        return gfx::Rect{mix(a.origin.x, b.origin.x, t), mix(a.origin.y, b.origin.y, t),
                         mix(a.size.width, b.size.width, t), mix(a.size.height, b.size.height, t)};
    }
    AnimatedValue operator()(const gfx::Color& a, const gfx::Color& b) const {
        return gfx::Color{mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
    }
    // Relies on an interpolate overload that takes transforms; the AnimatedValue one would lead
    // straight back here.
    AnimatedValue operator()(const Transform3D& a, const Transform3D& b) const {
        return interpolate(a, b, t);
    }
    AnimatedValue operator()(const gfx::Path& a, const gfx::Path& b) const {
        // Must come before mixPaths. At exactly 0.5 the result is already b.
        if (!sameShape(a, b)) return t < 0.5 ? a : b;
        return mixPaths(a, b, t);
    }
    AnimatedValue operator()(const gfx::ImageRef& a, const gfx::ImageRef& b) const {
        return t < 0.5 ? a : b;
    }
    AnimatedValue operator()(const std::vector<double>& a, const std::vector<double>& b) const {
        // Equal lengths are what makes indexing b by a's positions valid below.
        if (a.size() != b.size()) return t < 0.5 ? a : b;
        std::vector<double> out(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) out[i] = mix(a[i], b[i], t);
        return out;
    }
};

// Component-wise a + k × b, the common form of addition and subtraction.
struct Adder {
    // 1 when adding, −1 when subtracting.
    double k;
    AnimatedValue operator()(double a, double b) const { return a + k * b; }
    AnimatedValue operator()(gfx::Point a, gfx::Point b) const {
        return gfx::Point{a.x + k * b.x, a.y + k * b.y};
    }
    AnimatedValue operator()(gfx::Size a, gfx::Size b) const {
        return gfx::Size{a.width + k * b.width, a.height + k * b.height};
    }
    AnimatedValue operator()(const gfx::Rect& a, const gfx::Rect& b) const {
        return gfx::Rect{a.origin.x + k * b.origin.x, a.origin.y + k * b.origin.y,
                         a.size.width + k * b.size.width, a.size.height + k * b.size.height};
    }
    AnimatedValue operator()(const gfx::Color& a, const gfx::Color& b) const {
        return gfx::Color{a.r + k * b.r, a.g + k * b.g, a.b + k * b.b, a.a + k * b.a};
    }
    // Matrices are not summed by component, so only the sign of k matters. subtract deals with a
    // pair of transforms before it reaches combine and does not depend on the negative case.
    AnimatedValue operator()(const Transform3D& a, const Transform3D& b) const {
        if (k > 0) return a.concat(b);
        return a;
    }
    // Paths and images have no sum, so the first operand stands and an additive animation of one
    // leaves the value below as it was.
    AnimatedValue operator()(const gfx::Path& a, const gfx::Path&) const { return a; }
    AnimatedValue operator()(const gfx::ImageRef& a, const gfx::ImageRef&) const { return a; }
    AnimatedValue operator()(const std::vector<double>& a, const std::vector<double>& b) const {
        if (a.size() != b.size()) return a;
        std::vector<double> out(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) out[i] = a[i] + k * b[i];
        return out;
    }
};

// Visits each pairing of kinds, calling op only when both match. t serves the mismatch rule alone;
// Mixer carries its own copy, so interpolate has to pass the same t twice.
template <class Op>
AnimatedValue combine(const AnimatedValue& a, const AnimatedValue& b, const Op& op,
                      bool stepWhenMismatched, double t) {
    return std::visit(
        [&](const auto& x, const auto& y) -> AnimatedValue {
            using X = std::decay_t<decltype(x)>;
            using Y = std::decay_t<decltype(y)>;
            // This has to be decided at compile time: the functors have no overload for a pair of
            // different kinds, so the call must not be instantiated for one.
            if constexpr (std::is_same_v<X, Y>) {
                return op(x, y);
            } else {
                // Interpolation steps over to b; addition and subtraction pass false and keep a
                // whatever t is.
                if (stepWhenMismatched && t >= 0.5) return b;
                return a;
            }
        },
        a, b);
}

}  // namespace

AnimatedValue interpolate(const AnimatedValue& a, const AnimatedValue& b, double t) {
    return combine(a, b, Mixer{t}, true, t);
}

AnimatedValue add(const AnimatedValue& a, const AnimatedValue& b) {
    return combine(a, b, Adder{1}, false, 0);
}

AnimatedValue subtract(const AnimatedValue& a, const AnimatedValue& b) {
    // Row 3 of the matrix holds the translation. Taking a move of 10 along x off a move of 30
    // appends a move of −10 and leaves 20. b's rotation and scale are ignored, and if only one
    // side is a transform, combine returns a.
    if (const auto* ta = std::get_if<Transform3D>(&a)) {
        if (const auto* tb = std::get_if<Transform3D>(&b)) {
            const auto& tm = tb->m;
            return ta->concat(Transform3D::translation(-tm[3][0], -tm[3][1], -tm[3][2]));
        }
    }
    return combine(a, b, Adder{-1}, false, 0);
}

// Gives a Euclidean length for most kinds: points 3 apart in x and 4 in y are 5 apart. Paths,
// images and lists of unequal length give 0 as well, so a zero does not prove the values equal,
// and a caller dividing by a sum of distances must allow for it.
double distance(const AnimatedValue& a, const AnimatedValue& b) {
    return std::visit(
        [](const auto& x, const auto& y) -> double {
            using X = std::decay_t<decltype(x)>;
            using Y = std::decay_t<decltype(y)>;
            if constexpr (!std::is_same_v<X, Y>) {
                return 0.0;
            } else if constexpr (std::is_same_v<X, double>) {
                return std::fabs(y - x);
            } else if constexpr (std::is_same_v<X, gfx::Point>) {
                return std::hypot(y.x - x.x, y.y - x.y);
            } else if constexpr (std::is_same_v<X, gfx::Size>) {
                return std::hypot(y.width - x.width, y.height - x.height);
            } else if constexpr (std::is_same_v<X, gfx::Rect>) {
                // Position and size weigh the same, as four coordinates of one vector.
                const double dx = y.origin.x - x.origin.x, dy = y.origin.y - x.origin.y;
                const double dw = y.size.width - x.size.width, dh = y.size.height - x.size.height;
                return std::sqrt(dx * dx + dy * dy + dw * dw + dh * dh);
            } else if constexpr (std::is_same_v<X, gfx::Color>) {
                const double dr = y.r - x.r, dg = y.g - x.g, db = y.b - x.b, da = y.a - x.a;
                return std::sqrt(dr * dr + dg * dg + db * db + da * da);
            } else if constexpr (std::is_same_v<X, Transform3D>) {
                // Adds three lengths in different units: the move in x and y, the turn about z and
                // the change of scale in x and y. Other parts of the transform do not count, and
                // the angle difference is not wrapped to the shorter way round.
                const TransformParts p = decompose(x), q = decompose(y);
                return std::hypot(q.translateX - p.translateX, q.translateY - p.translateY) +
                       std::fabs(q.rotationZ - p.rotationZ) +
                       std::hypot(q.scaleX - p.scaleX, q.scaleY - p.scaleY);
            } else if constexpr (std::is_same_v<X, std::vector<double>>) {
                if (x.size() != y.size()) return 0.0;
                double sum = 0;
                for (std::size_t i = 0; i < x.size(); ++i) sum += (y[i] - x[i]) * (y[i] - x[i]);
                return std::sqrt(sum);
            } else {
                return 0.0;
            }
        },
        a, b);
}

// Converts nothing: a list holding a single number still gives the fallback.
double asNumber(const AnimatedValue& v, double fallback) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    return fallback;
}

}  // namespace layers
