// Shapes: outlines fitted to a rectangle (rectangles, rounded rectangles with continuous
// corners, capsules, circles, and paths of the caller's own). A shape is a value; as a view it
// fills its proposal and is painted with the foreground style unless filled or stroked.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Path.h"
#include "platform/views/Geometry.h"
#include "platform/views/Paint.h"

namespace views {

class View;

class Shape {
  public:
    using PathFunction = std::function<gfx::Path(const Rect&)>;
    // `tag` names the outline for equality ("rect", "rounded:8:c" ...); custom paths with an
    // empty tag never compare equal.
    Shape(PathFunction path, std::string tag) : path_(std::move(path)), tag_(std::move(tag)) {}

    gfx::Path path(const Rect& r) const { return path_(r); }
    const std::string& tag() const { return tag_; }
    friend bool operator==(const Shape& a, const Shape& b) {
        return !a.tag_.empty() && a.tag_ == b.tag_;
    }

    // Views of the shape.
    View fill(Paint paint) const;
    // A stroke centred on the outline (half of it outside).
    View stroke(Paint paint, double lineWidth = 1) const;
    // A stroke drawn wholly inside the outline.
    View strokeBorder(Paint paint, double lineWidth = 1) const;
    // The shape filled with the foreground style.
    View view() const;

  private:
    PathFunction path_;
    std::string tag_;
};

Shape Rectangle();
// `continuous` corners ease into the edges (the system's squircle-like corner).
Shape RoundedRectangle(double cornerRadius, bool continuous = true);
Shape Capsule();
Shape Circle();
Shape Ellipse();
// A path shape: the function builds the outline for the given rectangle.
Shape PathShape(Shape::PathFunction build);

}  // namespace views
