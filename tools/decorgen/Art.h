// The drawing helpers every pack shares: soft glows, gradient fills clipped to a shape, smooth
// outlines through points, glass highlights and colour mixing. All work in the frame's points
// (y growing downwards) on the context they are given. Owned by the generator; stateless, so
// any thread may draw with them on its own context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/BitmapContext.h"

namespace decorgen::art {

using gfx::BitmapContext;
using gfx::Color;
using gfx::Path;
using gfx::Point;

inline constexpr double kPi = 3.14159265358979323846;

Color hex(std::uint32_t rgb, double a = 1);
// Mixed `t` toward white or toward black (alpha kept).
Color lighter(const Color& c, double t);
Color darker(const Color& c, double t);

// A closed smooth curve through the points (Catmull-Rom), and an open one.
Path smoothClosed(const std::vector<Point>& points);
Path smoothOpen(const std::vector<Point>& points);
Path polygon(const std::vector<Point>& points);
// The point turned about the origin by `radians` (clockwise on screen, y down).
Point turned(Point p, double radians);

// A soft round halo of `color`: full `alpha` at the centre fading to nothing at `radius`.
void glow(BitmapContext& g, Point centre, double radius, const Color& color, double alpha);
// The same squeezed to an ellipse of radii rx, ry.
void glowEllipse(BitmapContext& g, Point centre, double rx, double ry, const Color& color,
                 double alpha);
// Fills the shape with a radial gradient about `centre` (stops from 0 at the centre to 1 at
// `radius`, the last colour beyond).
void fillRadial(BitmapContext& g, const Path& shape, Point centre, double radius,
                const std::vector<gfx::GradientStop>& stops);
// Fills the shape with a linear gradient from a to b (end colours beyond).
void fillLinear(BitmapContext& g, const Path& shape, Point a, Point b,
                const std::vector<gfx::GradientStop>& stops);
void fill(BitmapContext& g, const Path& shape, const Color& color);
void stroke(BitmapContext& g, const Path& path, double width, const Color& color,
            gfx::LineCap cap = gfx::LineCap::Round);
// A white sheen of an ellipse, brightest in the middle: the light caught on glass or metal.
void sheen(BitmapContext& g, Point centre, double rx, double ry, double alpha,
           const Color& tint = Color::white());
// A four-pointed sparkle: thin rays of length `r` and a bright dot.
void sparkle(BitmapContext& g, Point centre, double r, const Color& color, double alpha);

// Deterministic noise in 0…1 for a whole-number seed (texture speckles, jitter).
double hash(int seed);

}  // namespace decorgen::art
