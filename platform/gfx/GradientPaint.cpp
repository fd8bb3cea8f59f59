// Gradients of a bitmap context as Cairo patterns: linear and radial ones with one-sided
// extension, and mesh gradients of Coons patches, painted at full resolution or worked out
// smaller and stretched back. Called from BitmapContext on the context's thread.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gfx/CairoSupport.h"

namespace gfx::detail {

namespace {

// Locations and alpha are clamped to 0...1, so a stop at 1.2 lands on the end point. Cairo keeps
// stops with equal locations in the order they are added, so the order in the vector decides which
// side of a hard edge each colour takes.
void addStops(cairo_pattern_t* pattern, const Gradient& g) {
    for (const GradientStop& s : g.stops)
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(s.location, 0.0, 1.0), s.color.r,
                                          s.color.g, s.color.b, std::clamp(s.color.a, 0.0, 1.0));
}

// A large polygon covering the half-plane on the far side of `through` in direction `dir`.
void halfPlane(cairo_t* c, Point through, Point dir, double reach) {
    const double len = std::hypot(dir.x, dir.y);
    const Point d{dir.x / len, dir.y / len};
    // n is d turned by a quarter circle, so a and b lie on the dividing line itself. With through
    // (0, 0), dir (2, 0) and reach 10 the corners are (0, 10), (0, -10), (10, -10) and (10, 10).
    const Point n{-d.y, d.x};
    const Point a = through + n * reach;
    const Point b = through - n * reach;
    cairo_move_to(c, a.x, a.y);
    cairo_line_to(c, b.x, b.y);
    cairo_line_to(c, b.x + d.x * reach, b.y + d.y * reach);
    cairo_line_to(c, a.x + d.x * reach, a.y + d.y * reach);
    cairo_close_path(c);
}

// A length in user space, the space cairo_clip_extents reports in and p is given in. A clip of 100
// × 50 with p at (10, 20) gives 4 * 180 + 1 = 721; the 1 keeps the result above zero for an empty
// clip at the origin.
double clipReach(cairo_t* c, Point p) {
    double x0, y0, x1, y1;
    cairo_clip_extents(c, &x0, &y0, &x1, &y1);
    return 4 * (std::fabs(x1 - x0) + std::fabs(y1 - y0) + std::fabs(p.x) + std::fabs(p.y)) + 1;
}

PatternPtr meshPattern(const MeshGradient& mesh) {
    PatternPtr pattern(cairo_pattern_create_mesh());
    cairo_pattern_t* m = pattern.get();
    for (const CoonsPatch& p : mesh.patches) {
        const auto& q = p.points;
        cairo_mesh_pattern_begin_patch(m);
        cairo_mesh_pattern_move_to(m, q[0].x, q[0].y);
        // One edge per pass: i and i + 1 are its control points and i + 2 its end. On the last
        // edge i is 10, and 12 % 12 leads back to points[0], which closes the patch.
        for (int i = 1; i < 12; i += 3) {
            const Point& e = q[(i + 2) % 12];
            cairo_mesh_pattern_curve_to(m, q[i].x, q[i].y, q[i + 1].x, q[i + 1].y, e.x, e.y);
        }
        // Cairo numbers the corners in the order the path reaches them, so colors[k] belongs to
        // points[3 * k].
        for (unsigned k = 0; k < 4; ++k) {
            const Color& col = p.colors[k];
            cairo_mesh_pattern_set_corner_color_rgba(m, k, col.r, col.g, col.b,
                                                     std::clamp(col.a, 0.0, 1.0));
        }
        cairo_mesh_pattern_end_patch(m);
    }
    return pattern;
}

// Draws the mesh at a fraction of the device resolution into a small surface and paints that
// scaled up with bilinear filtering.
void paintReducedMesh(cairo_t* c, cairo_pattern_t* mesh, const Rect& bounds, double detail,
                      double alpha) {
    // All four corners go through the matrix, because under a rotation or skew any of them can
    // become the extreme one in device space.
    double xs[4] = {bounds.minX(), bounds.maxX(), bounds.minX(), bounds.maxX()};
    double ys[4] = {bounds.minY(), bounds.minY(), bounds.maxY(), bounds.maxY()};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(c, &xs[i], &ys[i]);
        x0 = std::min(x0, xs[i]);
        x1 = std::max(x1, xs[i]);
        y0 = std::min(y0, ys[i]);
        y1 = std::max(y1, ys[i]);
    }
    cairo_surface_t* target = cairo_get_target(c);
    // Rounded outwards to whole pixels, then cut to the target, so no memory goes to parts that
    // cannot show. Cairo reports size 0 for a target that is not an image surface, and then
    // nothing is drawn.
    x0 = std::max(std::floor(x0), 0.0);
    y0 = std::max(std::floor(y0), 0.0);
    x1 = std::min(std::ceil(x1), static_cast<double>(cairo_image_surface_get_width(target)));
    y1 = std::min(std::ceil(y1), static_cast<double>(cairo_image_surface_get_height(target)));
    if (x1 <= x0 || y1 <= y0) return;
    // Rounded up so that the last partial pixel is covered: 401 device pixels at detail 0.25 need
    // 101, not 100.
    const int w = std::max(1, static_cast<int>(std::ceil((x1 - x0) * detail)));
    const int h = std::max(1, static_cast<int>(std::ceil((y1 - y0) * detail)));
    SurfacePtr small(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(small.get()) != CAIRO_STATUS_SUCCESS) return;
    {
        CairoPtr sc(cairo_create(small.get()));
        // Cairo applies the latest transform first: a mesh point goes through the caller's matrix
        // to device space, is moved by the box origin and is then shrunk by detail.
        cairo_scale(sc.get(), detail, detail);
        cairo_translate(sc.get(), -x0, -y0);
        cairo_matrix_t m;
        cairo_get_matrix(c, &m);
        cairo_transform(sc.get(), &m);
        cairo_set_source(sc.get(), mesh);
        cairo_paint(sc.get());
    }
    // From here on coordinates are device pixels. The clip the caller had set stays in force, as
    // the new one is intersected with it.
    cairo_identity_matrix(c);
    cairo_new_path(c);
    cairo_rectangle(c, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(c);
    PatternPtr up(cairo_pattern_create_for_surface(small.get()));
    cairo_matrix_t pm;
    // A pattern matrix maps the painted space to the pattern, so this one shrinks: device x
    // samples the small surface at (x - x0) * detail.
    cairo_matrix_init_scale(&pm, detail, detail);
    cairo_matrix_translate(&pm, -x0, -y0);
    cairo_pattern_set_matrix(up.get(), &pm);
    cairo_pattern_set_filter(up.get(), CAIRO_FILTER_BILINEAR);
    // Without padding, the bilinear filter would mix in transparent pixels along the border and
    // fade the edges.
    cairo_pattern_set_extend(up.get(), CAIRO_EXTEND_PAD);
    cairo_set_source(c, up.get());
    cairo_paint_with_alpha(c, alpha);
    // Replacing the source drops the context's reference to the pattern, and with it the small
    // surface.
    cairo_set_source_rgba(c, 0, 0, 0, 0);
}

}  // namespace

void paintLinearGradient(cairo_t* c, const Gradient& g, Point start, Point end,
                         GradientExtend extend, double alpha) {
    PatternPtr pattern(cairo_pattern_create_linear(start.x, start.y, end.x, end.y));
    addStops(pattern.get(), g);
    const bool any = extend.beforeStart || extend.afterEnd;
    cairo_pattern_set_extend(pattern.get(), any ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    // Cairo's extend mode covers both ends at once, so one-sided extension pads both and clips the
    // unwanted side away. The clip stays on c after the return.
    if (any && !extend.beforeStart) {
        cairo_new_path(c);
        halfPlane(c, start, end - start, clipReach(c, start));
        cairo_clip(c);
    }
    if (any && !extend.afterEnd) {
        cairo_new_path(c);
        halfPlane(c, end, start - end, clipReach(c, end));
        cairo_clip(c);
    }
    cairo_set_source(c, pattern.get());
    cairo_paint_with_alpha(c, alpha);
}

void paintRadialGradient(cairo_t* c, const Gradient& g, const RadialEnds& ends,
                         GradientExtend extend, double alpha) {
    const Point startCenter = ends.startCenter;
    const Point endCenter = ends.endCenter;
    const double startRadius = ends.startRadius;
    const double endRadius = ends.endRadius;
    PatternPtr pattern(cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius,
                                                   endCenter.x, endCenter.y, endRadius));
    addStops(pattern.get(), g);
    const bool any = extend.beforeStart || extend.afterEnd;
    cairo_pattern_set_extend(pattern.get(), any ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    // One-sided extension, for the usual case of one circle inside the other.
    if (any && !extend.afterEnd) {
        cairo_new_path(c);
        cairo_arc(c, endCenter.x, endCenter.y, endRadius, 0, 2 * std::numbers::pi);
        cairo_clip(c);
    }
    if (any && !extend.beforeStart && startRadius > 0) {
        cairo_new_path(c);
        const double reach = clipReach(c, startCenter);
        cairo_rectangle(c, startCenter.x - reach, startCenter.y - reach, 2 * reach, 2 * reach);
        cairo_new_sub_path(c);
        cairo_arc(c, startCenter.x, startCenter.y, startRadius, 0, 2 * std::numbers::pi);
        // Rectangle and circle run in the same direction, so the winding rule would fill the
        // circle as well; even-odd leaves it as a hole.
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(c);
    }
    cairo_set_source(c, pattern.get());
    cairo_paint_with_alpha(c, alpha);
}

// bounds counts only when detail is below 1; at full resolution the mesh is painted under the clip
// already on c.
void paintMesh(cairo_t* c, const MeshGradient& mesh, const Rect& bounds, double detail,
               double alpha) {
    PatternPtr pattern = meshPattern(mesh);
    if (detail < 1) {
        paintReducedMesh(c, pattern.get(), bounds, detail, alpha);
        return;
    }
    cairo_set_source(c, pattern.get());
    cairo_paint_with_alpha(c, alpha);
}

}  // namespace gfx::detail
