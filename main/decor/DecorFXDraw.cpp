// The path helpers, the stroke recipes and the lightning generator of the drawing toolkit.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/DecorFX.h"
#include "platform/gfx/Gradient.h"

namespace tessaline::DecorFX {
namespace {

// Leaves the colour and width set on the context, so each stroke in these recipes passes its own.
void strokeWith(gfx::BitmapContext& c, const gfx::Path& path, const gfx::Color& color,
                double width) {
    c.setStrokeColor(color);
    c.setLineWidth(width);
    c.stroke(path);
}

// A glow around what is drawn next: the blur in points (the context is already scaled).
void glowing(gfx::BitmapContext& c, double blur, const gfx::Color& color) {
    // With no offset the shadow is an even halo. It stays in the context's state, so callers wrap
    // it in save and restore to keep later strokes crisp.
    c.setShadow({.offset = {0, 0}, .blur = blur, .color = color});
}

// Strokes in white at the given widths and opacities, then lays the gradient of `stops` over
// them (source-in), all in one transparency layer.
void gradientPass(gfx::BitmapContext& c, const gfx::Path& path,
                  const std::vector<std::pair<double, double>>& widthsAndAlphas,
                  const std::vector<gfx::Color>& stops, const gfx::Rect& rect) {
    c.save();
    // Source-in acts on everything already in its target. The separate layer limits it to the
    // strokes made here; without it the gradient pass would also affect what was painted before.
    c.beginTransparencyLayer();
    for (const auto& [width, alpha] : widthsAndAlphas)
        strokeWith(c, path, gfx::Color::grey(1, alpha), width);
    c.setBlendMode(gfx::BlendMode::SourceIn);
    gfx::Gradient gradient;
    // At least 1, so the division below is defined. Three stops land at 0, 0.5 and 1.
    const double last = static_cast<double>(std::max<std::size_t>(stops.size(), 2) - 1);
    for (std::size_t i = 0; i < stops.size(); ++i)
        gradient.stops.push_back({.location = stops.size() == 1 ? 0 : i / last, .color = stops[i]});
    c.drawLinearGradient(gradient, {rect.minX(), 0}, {rect.maxX(), 0});
    c.endTransparencyLayer();
    c.restore();
}

std::vector<gfx::Color> stopsOf(const std::vector<RGB>& stops, const RGB& toward, double t,
                                double alpha) {
    std::vector<gfx::Color> out;
    for (const RGB& stop : stops) out.push_back(stop.mix(toward, t).cg(alpha));
    return out;
}

}  // namespace

gfx::Path polyPath(const std::vector<gfx::Point>& points, bool closed) {
    gfx::Path path;
    if (points.empty()) return path;
    path.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    if (closed) path.close();
    return path;
}

double length(const std::vector<gfx::Point>& points) {
    double sum = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        sum += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    return sum;
}

// Paints from wide to narrow: a broad halo, a tighter one over a darkened rim, the body, then a
// nearly white core. For w = 2 the strokes are 3, 2.64, 2 and 0.72 wide. `glow` scales the first
// halo only.
void tube(gfx::BitmapContext& c, const gfx::Path& path, const RGB& color, double w, double k,
          double /*scale*/, double glow) {
    c.save();
    glowing(c, 6.5 * k * glow, color.cg(1));
    strokeWith(c, path, color.cg(0.5), 1.5 * w);
    c.restore();
    c.save();
    glowing(c, 2.4 * k, color.mix(RGB::white(), 0.15).cg());
    strokeWith(c, path, color.mix(RGB::black(), 0.28).cg(0.95), 1.32 * w);
    c.restore();
    strokeWith(c, path, color.mix(RGB::white(), 0.22).cg(), w);
    strokeWith(c, path, color.mix(RGB::white(), 0.82).cg(), 0.36 * w);
}

void gradientTube(gfx::BitmapContext& c, const gfx::Path& path, const std::vector<RGB>& stops,
                  const gfx::Rect& rect, double w, double /*k*/, double /*scale*/) {
    if (stops.empty()) return;
    // A shadow has a single colour, so this halo is made of wide faint strokes that take the
    // gradient. Where all four overlap the opacity builds up to 1 − 0.95 × 0.92 × 0.86 × 0.7,
    // about 0.47, and it thins out towards the edge.
    gradientPass(c, path, {{5.2 * w, 0.05}, {3.8 * w, 0.08}, {2.7 * w, 0.14}, {1.9 * w, 0.3}},
                 stopsOf(stops, RGB::white(), 0, 1), rect);
    gradientPass(c, path, {{1.34 * w, 1}}, stopsOf(stops, RGB::black(), 0.3, 0.95), rect);
    gradientPass(c, path, {{w, 1}}, stopsOf(stops, RGB::white(), 0.22, 1), rect);
    gradientPass(c, path, {{0.36 * w, 1}}, stopsOf(stops, RGB::white(), 0.82, 1), rect);
}

// No shadow is set, so the tube looks unlit: the colour is mixed mostly into dark greys, under a
// thin highlight shifted up by 0.3 w.
void glass(gfx::BitmapContext& c, const gfx::Path& path, const RGB& color, double w,
           double /*k*/) {
    strokeWith(c, path, color.mix(RGB{26 / 255.0, 27 / 255.0, 34 / 255.0}, 0.72).cg(0.8), 1.3 * w);
    strokeWith(c, path, color.mix(RGB{60 / 255.0, 63 / 255.0, 74 / 255.0}, 0.7).cg(0.6), 0.8 * w);
    const gfx::Path highlight = path.transformed(gfx::AffineTransform::translation(0, 0.3 * w));
    // The lower bound keeps the highlight visible on tubes thinner than about 1.67 points.
    strokeWith(c, highlight, gfx::Color::grey(1, 0.26), std::max(0.18 * w, 0.3));
}

void rod(gfx::BitmapContext& c, gfx::Point from, gfx::Point to, double k, double width) {
    strokeWith(c, polyPath({from, to}, false), RGB::hex(0x2B2E36).cg(1), k * width);
    // The light line moves sideways only, which suits an upright rod. At k = 1 and width 0.8 it
    // covers −0.32 to −0.04, inside the dark stroke's edge at −0.4.
    const double dx = 0.18 * k;
    strokeWith(c, polyPath({{from.x - dx, from.y}, {to.x - dx, to.y}}, false),
               RGB::hex(0xB4BAC6).cg(0.85), 0.35 * width * k);
}

void drawBolt(gfx::BitmapContext& c, const std::vector<gfx::Point>& points, const RGB& glow,
              double k, double /*scale*/, double width) {
    const gfx::Path path = polyPath(points, false);
    c.save();
    glowing(c, 3.6 * k, glow.cg(1));
    strokeWith(c, path, glow.mix(RGB::white(), 0.25).cg(0.75), 1.7 * k * width);
    c.restore();
    strokeWith(c, path, glow.mix(RGB::white(), 0.6).cg(0.95), 0.95 * k * width);
    strokeWith(c, path, gfx::Color::white(), 0.42 * k * width);
}

// Works by midpoint displacement: each pass splits every segment and pushes its middle sideways.
// Five passes turn 1 segment into 32. That takes 31 draws from `rng` whatever the arguments, so
// later draws from the same generator keep their place in the sequence.
std::vector<gfx::Point> boltPoints(gfx::Point a, gfx::Point b, double jag, double sag,
                                   SeededRandom& rng) {
    std::vector<gfx::Point> points{a, b};
    double j = jag;
    for (int pass = 0; pass < 5; ++pass) {
        std::vector<gfx::Point> next{points.front()};
        for (std::size_t i = 1; i < points.size(); ++i) {
            const gfx::Point p = points[i - 1];
            const gfx::Point q = points[i];
            const double dx = q.x - p.x, dy = q.y - p.y;
            // Avoids a division by zero when two points coincide; the offset then comes out as
            // zero.
            const double len = std::max(std::hypot(dx, dy), 0.001);
            const double off = rng.next(-j, j);
            // (−dy, dx) / len is the unit vector at right angles to the segment, so `off` is the
            // sideways distance in points.
            next.push_back({(p.x + q.x) / 2 + off * -dy / len, (p.y + q.y) / 2 + off * dx / len});
            next.push_back(q);
        }
        points = std::move(next);
        // Finer segments get smaller kicks: a jag of 10 goes 10, 5.5, 3.03, 1.66, 0.92 over the
        // passes.
        j *= 0.55;
    }
    const double last = static_cast<double>(points.size() - 1);
    // The sine is zero at both ends and 1 at the middle point, index 16, so the ends stay on a and
    // b while the middle drops by the full sag.
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i].y -= std::sin(i * std::numbers::pi / last) * sag;
    return points;
}

std::optional<gfx::Point> spot(const DecorSprite& sprite, const std::vector<double>* p,
                               gfx::Point at, double k) {
    // Numbers after the first two are ignored.
    if (p == nullptr || p->size() < 2) return std::nullopt;
    // v runs down while y runs up, hence the swapped subtraction. With the anchor at (0.5, 0), a
    // 40 × 20 sprite, k = 1 and p = (0.75, 0.5), the spot is 10 right of `at` and 10 below it.
    const double u = (*p)[0], v = (*p)[1];
    return gfx::Point{at.x + (u - sprite.anchor.x) * k * sprite.sizePt.width,
                      at.y + (sprite.anchor.y - v) * k * sprite.sizePt.height};
}

}  // namespace tessaline::DecorFX
