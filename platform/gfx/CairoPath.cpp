// Paths in Cairo: a gfx path appended to a Cairo context's current path. Called from
// BitmapContext on the context's thread.
#include <cmath>

#include "platform/gfx/CairoSupport.h"

namespace gfx::detail {

namespace {

bool finite(const Path& path) {
    for (const PathElement& e : path.elements())
        for (const Point& p : e.points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

}  // namespace

// Appends the path to Cairo's current path; a path with a non-finite point becomes empty
// (Cairo would otherwise stop drawing altogether).
void appendPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    if (!finite(path)) return;
    Point cur{};
    for (const PathElement& e : path.elements()) {
        const Point* p = e.points;
        switch (e.kind) {
            case PathElement::Kind::MoveTo:
                cairo_move_to(cr, p[0].x, p[0].y);
                cur = p[0];
                break;
            case PathElement::Kind::LineTo:
                cairo_line_to(cr, p[0].x, p[0].y);
                cur = p[0];
                break;
            case PathElement::Kind::QuadTo: {
                const Point c1 = cur + (p[0] - cur) * (2.0 / 3);
                const Point c2 = p[1] + (p[0] - p[1]) * (2.0 / 3);
                cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p[1].x, p[1].y);
                cur = p[1];
                break;
            }
            case PathElement::Kind::CubicTo:
                cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                cur = p[2];
                break;
            case PathElement::Kind::Close: {
                cairo_close_path(cr);
                double x = 0, y = 0;
                cairo_get_current_point(cr, &x, &y);
                cur = {x, y};
                break;
            }
        }
    }
}

}  // namespace gfx::detail
