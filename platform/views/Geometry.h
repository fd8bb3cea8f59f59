// The layout values of the view layer: proposals (a size whose sides may be unspecified),
// alignments, edge insets and axes. View space has its origin at the top-left with y growing
// downwards, as view code expects; the host flips it once when it hands pictures to layers.
// Plain values, any thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/gfx/Geometry.h"

namespace views {

using gfx::Point;
using gfx::Rect;
using gfx::Size;

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

enum class Axis { Horizontal, Vertical };

// What a parent offers a child: each side a length or unspecified (the child's ideal).
struct Proposal {
    std::optional<double> width;
    std::optional<double> height;

    friend bool operator==(const Proposal&, const Proposal&) = default;
    static Proposal unspecified() { return {}; }
    static Proposal zero() { return {0.0, 0.0}; }
    static Proposal infinity() { return {kInfinity, kInfinity}; }
    static Proposal of(Size s) { return {s.width, s.height}; }
    std::optional<double> along(Axis a) const { return a == Axis::Horizontal ? width : height; }
    std::optional<double>& along(Axis a) { return a == Axis::Horizontal ? width : height; }
    // Unspecified sides replaced by `fallback`.
    Size replacingUnspecified(double fallback = 10) const {
        return {width.value_or(fallback), height.value_or(fallback)};
    }
};

inline double along(Size s, Axis a) { return a == Axis::Horizontal ? s.width : s.height; }
inline Size makeSize(Axis a, double main, double cross) {
    return a == Axis::Horizontal ? Size{main, cross} : Size{cross, main};
}
inline Axis other(Axis a) { return a == Axis::Horizontal ? Axis::Vertical : Axis::Horizontal; }

enum class HAlign { Leading, Center, Trailing };
enum class VAlign { Top, Center, Bottom, FirstTextBaseline, LastTextBaseline };

struct Alignment {
    HAlign h = HAlign::Center;
    VAlign v = VAlign::Center;
    friend bool operator==(const Alignment&, const Alignment&) = default;

    static constexpr Alignment center() { return {}; }
    static constexpr Alignment leading() { return {HAlign::Leading, VAlign::Center}; }
    static constexpr Alignment trailing() { return {HAlign::Trailing, VAlign::Center}; }
    static constexpr Alignment top() { return {HAlign::Center, VAlign::Top}; }
    static constexpr Alignment bottom() { return {HAlign::Center, VAlign::Bottom}; }
    static constexpr Alignment topLeading() { return {HAlign::Leading, VAlign::Top}; }
    static constexpr Alignment topTrailing() { return {HAlign::Trailing, VAlign::Top}; }
    static constexpr Alignment bottomLeading() { return {HAlign::Leading, VAlign::Bottom}; }
    static constexpr Alignment bottomTrailing() { return {HAlign::Trailing, VAlign::Bottom}; }
};

// Offset of a child of `inner` size inside `outer` along one axis for an alignment fraction.
inline double alignOffset(HAlign a, double outer, double inner) {
    switch (a) {
        case HAlign::Leading: return 0;
        case HAlign::Center: return (outer - inner) / 2;
        case HAlign::Trailing: return outer - inner;
    }
    return 0;
}
inline double alignOffset(VAlign a, double outer, double inner) {
    switch (a) {
        case VAlign::Top: return 0;
        case VAlign::Bottom: return outer - inner;
        default: return (outer - inner) / 2;
    }
}

struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
    static EdgeInsets all(double v) { return {v, v, v, v}; }
    static EdgeInsets horizontal(double v) { return {0, v, 0, v}; }
    static EdgeInsets vertical(double v) { return {v, 0, v, 0}; }
};

// A unit point inside a rectangle (0,0 top-left; 0.5,0.5 centre), for scale and rotation.
struct UnitPoint {
    double x = 0.5;
    double y = 0.5;
    friend bool operator==(const UnitPoint&, const UnitPoint&) = default;
    static constexpr UnitPoint center() { return {}; }
    static constexpr UnitPoint topLeading() { return {0, 0}; }
    static constexpr UnitPoint top() { return {0.5, 0}; }
    static constexpr UnitPoint bottom() { return {0.5, 1}; }
    static constexpr UnitPoint leading() { return {0, 0.5}; }
    static constexpr UnitPoint trailing() { return {1, 0.5}; }
    Point in(const Rect& r) const { return {r.origin.x + x * r.size.width, r.origin.y + y * r.size.height}; }
};

}  // namespace views
