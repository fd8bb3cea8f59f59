// Path: an outline made of subpaths of lines and Bézier curves, the shape every fill, stroke and
// clip takes. A value type: copy it freely; building never fails.
#pragma once

#include <vector>

#include "platform/gfx/Geometry.h"

namespace gfx {

enum class FillRule { NonZero, EvenOdd };

enum class CornerStyle {
    Circular,    // quarter circles of the given radius
    Continuous,  // a smoother, superellipse-like corner that starts earlier and eases into the edge
};

struct PathElement {
    enum class Kind { MoveTo, LineTo, QuadTo, CubicTo, Close };
    Kind kind = Kind::MoveTo;
    // MoveTo/LineTo: points[0]. QuadTo: control points[0], end points[1]. CubicTo: controls
    // points[0] and points[1], end points[2]. Close: none.
    Point points[3];

    friend bool operator==(const PathElement&, const PathElement&) = default;
};

class Path {
  public:
    Path() = default;

    void moveTo(Point p);
    // A line, quadratic or cubic segment from the current point. Without a current point the
    // segment starts a new subpath at its first point, so building never fails.
    void lineTo(Point p);
    void quadTo(Point control, Point end);
    void curveTo(Point control1, Point control2, Point end);
    void close();

    // Closed subpaths. Rectangles and ellipses run counter-clockwise in a y-up space.
    void addRect(const Rect& r);
    // Corner radii are clamped to half the shorter side.
    void addRoundedRect(const Rect& r, double cornerWidth, double cornerHeight,
                        CornerStyle style = CornerStyle::Circular);
    void addRoundedRect(const Rect& r, double radius, CornerStyle style = CornerStyle::Circular) {
        addRoundedRect(r, radius, radius, style);
    }
    void addEllipse(const Rect& r);
    void addCircle(Point center, double radius) {
        addEllipse({center.x - radius, center.y - radius, 2 * radius, 2 * radius});
    }
    // An arc of a circle from startAngle to endAngle (radians, measured counter-clockwise from
    // +x in a y-up space). A line joins the current point to the arc's start when there is one.
    void addArc(Point center, double radius, double startAngle, double endAngle,
                bool clockwise = false);
    void addLines(const std::vector<Point>& points);  // an open polyline
    void addPath(const Path& other, const AffineTransform& t = {});

    Path transformed(const AffineTransform& t) const;
    void transform(const AffineTransform& t);

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<PathElement>& elements() const { return elements_; }
    // Whether there is an open or closed subpath and where it would continue from.
    bool hasCurrentPoint() const { return hasCurrent_; }
    Point currentPoint() const { return current_; }

    // Box of every point, control points included (cheap).
    Rect boundingBox() const;
    // Tight box of the drawn outline (curve extrema found exactly). The null rectangle for an
    // empty path.
    Rect pathBoundingBox() const;
    // Whether a point lies inside the filled path.
    bool contains(Point p, FillRule rule = FillRule::NonZero) const;

    friend bool operator==(const Path&, const Path&) = default;

    // Convenience constructors.
    static Path rect(const Rect& r);
    static Path roundedRect(const Rect& r, double radius,
                            CornerStyle style = CornerStyle::Circular);
    static Path ellipse(const Rect& r);
    static Path circle(Point center, double radius);

  private:
    void ensureStart(Point p);

    std::vector<PathElement> elements_;
    Point current_;
    Point subpathStart_;
    bool hasCurrent_ = false;
};

}  // namespace gfx
