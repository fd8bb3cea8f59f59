/*
 * Builds gradients and looks up their colours, and turns a grid of coloured points into Coons
 * patches for a mesh. Colour lookup walks the stops in order, so they must be sorted by location.
 * The mesh takes its edge curves from tangents estimated from neighbouring grid points, and bad
 * grid input yields a mesh without patches.
 */
#include "platform/gfx/Gradient.h"

#include <algorithm>

namespace gfx {

Gradient Gradient::evenlySpaced(const std::vector<Color>& colors) {
    Gradient g;
    if (colors.empty()) return g;
    // Handled apart because the spacing below would divide 0 by 0 for a single colour.
    if (colors.size() == 1) {
        g.stops = {{0, colors[0]}, {1, colors[0]}};
        return g;
    }
    const double last = static_cast<double>(colors.size() - 1);
    for (std::size_t i = 0; i < colors.size(); ++i)
        g.stops.push_back({static_cast<double>(i) / last, colors[i]});
    return g;
}

Color Gradient::colorAt(double location) const {
    if (stops.empty()) return Color::clear();
    if (location <= stops.front().location) return stops.front().color;
    if (location >= stops.back().location) return stops.back().color;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const GradientStop& a = stops[i - 1];
        const GradientStop& b = stops[i];
        // The first pair ending at or after the location wins. With stops at 0, 0.5, 0.5 and 1,
        // location 0.5 takes the first colour at 0.5 and anything just above starts from the
        // second, giving a hard edge.
        if (location <= b.location) {
            const double span = b.location - a.location;
            return span <= 0 ? b.color : a.color.mix(b.color, (location - a.location) / span);
        }
    }
    // A NaN location fails every comparison above and ends here.
    return stops.back().color;
}

MeshGradient MeshGradient::grid(int columns, int rows, const std::vector<Point>& points,
                                const std::vector<Color>& colors) {
    MeshGradient mesh;
    if (columns < 2 || rows < 2) return mesh;
    const auto count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    // Points and colours are read row by row; extra entries are ignored.
    if (points.size() < count || colors.size() < count) return mesh;
    auto at = [&](int r, int c) {
        return points[static_cast<std::size_t>(r) * columns + static_cast<std::size_t>(c)];
    };
    auto colorAt = [&](int r, int c) {
        return colors[static_cast<std::size_t>(r) * columns + static_cast<std::size_t>(c)];
    };
    // Catmull-Rom tangents along a row or a column, one-sided at the ends.
    auto rowTangent = [&](int r, int c) {
        const Point prev = at(r, std::max(c - 1, 0));
        const Point next = at(r, std::min(c + 1, columns - 1));
        // An inner difference spans two cells and is halved; at an end it spans one. For x values
        // 0, 10, 30 the tangents are 10, 15 and 20.
        const double f = (c == 0 || c == columns - 1) ? 1.0 : 0.5;
        return (next - prev) * f;
    };
    auto columnTangent = [&](int r, int c) {
        const Point prev = at(std::max(r - 1, 0), c);
        const Point next = at(std::min(r + 1, rows - 1), c);
        const double f = (r == 0 || r == rows - 1) ? 1.0 : 0.5;
        return (next - prev) * f;
    };
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            CoonsPatch p;
            const Point p00 = at(r, c), p01 = at(r, c + 1), p11 = at(r + 1, c + 1),
                        p10 = at(r + 1, c);
            p.points[0] = p00;
            // The twelve points run round the patch, p00 to p01 to p11 to p10 and back, with
            // corners at 0, 3, 6 and 9. A third of a tangent is the distance from a corner to its
            // cubic control point. Neighbouring patches compute their common edge from the same
            // points and tangents, so they meet without a gap.
            p.points[1] = p00 + rowTangent(r, c) * (1.0 / 3);
            p.points[2] = p01 - rowTangent(r, c + 1) * (1.0 / 3);
            p.points[3] = p01;
            p.points[4] = p01 + columnTangent(r, c + 1) * (1.0 / 3);
            p.points[5] = p11 - columnTangent(r + 1, c + 1) * (1.0 / 3);
            p.points[6] = p11;
            p.points[7] = p11 - rowTangent(r + 1, c + 1) * (1.0 / 3);
            p.points[8] = p10 + rowTangent(r + 1, c) * (1.0 / 3);
            p.points[9] = p10;
            p.points[10] = p10 - columnTangent(r + 1, c) * (1.0 / 3);
            p.points[11] = p00 + columnTangent(r, c) * (1.0 / 3);
            // Must follow the corner order of points 0, 3, 6 and 9.
            p.colors = {colorAt(r, c), colorAt(r, c + 1), colorAt(r + 1, c + 1), colorAt(r + 1, c)};
            mesh.patches.push_back(p);
        }
    }
    return mesh;
}

}  // namespace gfx
