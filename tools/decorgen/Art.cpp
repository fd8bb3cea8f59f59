/*
 * Builds outlines from points and paints shapes, halos and highlights onto a context. The outline
 * builders return plain paths, which the fill and stroke helpers take. The gradient painters work
 * between save and restore, so their clip or scaling never reaches the caller, whereas fill,
 * stroke and sparkle leave their colours and line settings on the context. Nothing is kept between
 * calls, and the noise depends on its seed alone, so equal calls draw equal pictures.
 */
#include "tools/decorgen/Art.h"

#include <cmath>

namespace decorgen::art {

Color hex(std::uint32_t rgb, double a) { return Color::hex(rgb, a); }

Color lighter(const Color& c, double t) {
    // Moves each channel by the share t of its distance to 1: 0.2 at t 0.5 becomes 0.6.
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Color darker(const Color& c, double t) { return {c.r * (1 - t), c.g * (1 - t), c.b * (1 - t), c.a}; }

namespace {

// The Bézier controls of the Catmull-Rom segment from p1 to p2.
void catmull(Path& path, Point p0, Point p1, Point p2, Point p3) {
    // Expects the path to stand at p1 already. The tangent at each point runs parallel to the line
    // between its neighbours, so adjoining segments meet without a corner: p0 (0, 0), p1 (6, 6)
    // and p2 (12, 0) give c1 (8, 6).
    const Point c1 = p1 + (p2 - p0) * (1.0 / 6);
    const Point c2 = p2 - (p3 - p1) * (1.0 / 6);
    path.curveTo(c1, c2, p2);
}

}  // namespace

Path smoothClosed(const std::vector<Point>& pts) {
    Path path;
    const std::size_t n = pts.size();
    if (n < 3) return polygon(pts);
    path.moveTo(pts[0]);
    // The indices wrap round: with four points the last segment uses points 2, 3, 0 and 1.
    for (std::size_t i = 0; i < n; ++i)
        catmull(path, pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]);
    path.close();
    return path;
}

Path smoothOpen(const std::vector<Point>& pts) {
    Path path;
    const std::size_t n = pts.size();
    if (n == 0) return path;
    path.moveTo(pts[0]);
    // The end points stand in for the neighbours they lack. A single point yields only the move.
    for (std::size_t i = 0; i + 1 < n; ++i)
        catmull(path, pts[i == 0 ? 0 : i - 1], pts[i], pts[i + 1], pts[i + 2 < n ? i + 2 : n - 1]);
    return path;
}

Path polygon(const std::vector<Point>& pts) {
    Path path;
    if (pts.empty()) return path;
    path.moveTo(pts[0]);
    for (std::size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i]);
    path.close();
    return path;
}

Point turned(Point p, double a) {
    // A quarter turn takes (1, 0) to (0, 1), which is downwards on screen.
    return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}

void glow(BitmapContext& g, Point c, double radius, const Color& color, double alpha) {
    glowEllipse(g, c, radius, radius, color, alpha);
}

void glowEllipse(BitmapContext& g, Point c, double rx, double ry, const Color& color,
                 double alpha) {
    // Also keeps the division by rx below from meeting zero.
    if (rx <= 0 || ry <= 0) return;
    g.save();
    g.translate(c.x, c.y);
    // Squeezes the circle of radius rx: 20 by 10 halves y.
    g.scaleBy(1, ry / rx);
    const gfx::Gradient gradient{{{0, color.withAlpha(alpha)},
                                  {0.3, color.withAlpha(alpha * 0.55)},
                                  {0.6, color.withAlpha(alpha * 0.18)},
                                  {1, color.withAlpha(0)}}};
    g.drawRadialGradient(gradient, {0, 0}, 0, {0, 0}, rx);
    g.restore();
}

void fillRadial(BitmapContext& g, const Path& shape, Point centre, double radius,
                const std::vector<gfx::GradientStop>& stops) {
    g.save();
    g.clip(shape);
    // Extending both ways paints the parts of the shape beyond the radius, which would otherwise
    // stay bare.
    g.drawRadialGradient({stops}, centre, 0, centre, radius, gfx::GradientExtend::both());
    g.restore();
}

void fillLinear(BitmapContext& g, const Path& shape, Point a, Point b,
                const std::vector<gfx::GradientStop>& stops) {
    g.save();
    g.clip(shape);
    g.drawLinearGradient({stops}, a, b, gfx::GradientExtend::both());
    g.restore();
}

void fill(BitmapContext& g, const Path& shape, const Color& color) {
    g.setFillColor(color);
    g.fill(shape);
}

void stroke(BitmapContext& g, const Path& path, double width, const Color& color,
            gfx::LineCap cap) {
    g.setStrokeColor(color);
    g.setLineWidth(width);
    g.setLineCap(cap);
    g.setLineJoin(gfx::LineJoin::Round);
    g.stroke(path);
}

void sheen(BitmapContext& g, Point c, double rx, double ry, double alpha, const Color& tint) {
    if (rx <= 0 || ry <= 0) return;
    g.save();
    g.translate(c.x, c.y);
    g.scaleBy(1, ry / rx);
    const gfx::Gradient gradient{{{0, tint.withAlpha(alpha)},
                                  {0.45, tint.withAlpha(alpha * 0.7)},
                                  {1, tint.withAlpha(0)}}};
    g.drawRadialGradient(gradient, {0, 0}, 0, {0, 0}, rx);
    g.restore();
}

void sparkle(BitmapContext& g, Point c, double r, const Color& color, double alpha) {
    // The colour tints only this halo; the rays and the dot are white.
    glow(g, c, r * 0.9, color, alpha * 0.6);
    const double t = r * 0.12;
    fill(g,
         polygon({{c.x - r, c.y}, {c.x, c.y - t}, {c.x + r, c.y}, {c.x, c.y + t}}),
         Color::white().withAlpha(alpha));
    fill(g,
         polygon({{c.x, c.y - r}, {c.x + t, c.y}, {c.x, c.y + r}, {c.x - t, c.y}}),
         Color::white().withAlpha(alpha));
    g.setFillColor(Color::white().withAlpha(alpha));
    g.fillEllipse({c.x - t * 1.6, c.y - t * 1.6, t * 3.2, t * 3.2});
}

double hash(int seed) {
    // Unsigned arithmetic wraps by definition, so negative and large seeds work too.
    auto x = static_cast<std::uint32_t>(seed) * 2654435761u + 0x9e3779b9u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    x *= 3266489917u;
    x ^= x >> 16;
    // The low 24 bits over 2^24 give 0 up to just below 1.
    return (x & 0xffffff) / static_cast<double>(0x1000000);
}

}  // namespace decorgen::art
