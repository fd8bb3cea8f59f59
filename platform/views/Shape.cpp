/*
 * Pairs each stock outline, a function from rectangle to path, with the tag that equality
 * compares. Whatever alters an outline has to show in its tag, or two different shapes would
 * compare equal: radius 8 with continuous corners gives "rounded:8.000000:c".
 */
#include "platform/views/Shape.h"

#include <algorithm>

namespace views {

Shape Rectangle() {
    return Shape([](const Rect& r) { return gfx::Path::rect(r); }, "rect");
}

Shape RoundedRectangle(double radius, bool continuous) {
    return Shape([radius, continuous](const Rect& r) {
                     return gfx::Path::roundedRect(r, radius,
                                                   continuous ? gfx::CornerStyle::Continuous : gfx::CornerStyle::Circular);
                 },
                 "rounded:" + std::to_string(radius) + (continuous ? ":c" : ":r"));
}

Shape Capsule() {
    return Shape([](const Rect& r) {
                     return gfx::Path::roundedRect(r, std::min(r.width(), r.height()) / 2, gfx::CornerStyle::Circular);
                 },
                 "capsule");
}

Shape Circle() {
    return Shape([](const Rect& r) {
                     // The shorter side becomes the diameter, centred: in a 100 by 40 rectangle at
                     // the origin, d is 40 and the box starts at (30, 0).
                     double d = std::min(r.width(), r.height());
                     return gfx::Path::ellipse({r.midX() - d / 2, r.midY() - d / 2, d, d});
                 },
                 "circle");
}

Shape Ellipse() {
    return Shape([](const Rect& r) { return gfx::Path::ellipse(r); }, "ellipse");
}

Shape PathShape(Shape::PathFunction build) { return Shape(std::move(build), ""); }

}  // namespace views
