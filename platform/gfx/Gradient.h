// Gradients: colour stops for linear and radial fills, and mesh gradients made of Coons patches
// (a smooth colour field whose control points may move, as the liquid scenes need).
#pragma once

#include <array>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

namespace gfx {

struct GradientStop {
    double location = 0;  // 0...1 along the gradient
    Color color;

    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct Gradient {
    std::vector<GradientStop> stops;

    // Colours spaced evenly from 0 to 1 (a single colour is used at both ends).
    static Gradient evenlySpaced(const std::vector<Color>& colors);
    // The colour at a location, interpolated between stops in straight sRGB; clamped at the
    // ends. An empty gradient gives clear.
    Color colorAt(double location) const;
};

// Whether a linear or radial gradient paints beyond its end points with its end colours.
struct GradientExtend {
    bool beforeStart = false;
    bool afterEnd = false;

    static constexpr GradientExtend both() { return {true, true}; }
    static constexpr GradientExtend none() { return {false, false}; }
};

// One Coons patch: four cubic edges and a colour at each corner.
//   corners 0..3 are at points[0], points[3], points[6], points[9]; the boundary runs
//   points[0] → points[1], points[2] → points[3] → ... → points[11] → back to points[0].
struct CoonsPatch {
    std::array<Point, 12> points;
    std::array<Color, 4> colors;
};

struct MeshGradient {
    std::vector<CoonsPatch> patches;

    // A grid of columns × rows control points (row by row, in the caller's coordinates) with one
    // colour per point, turned into (columns − 1) × (rows − 1) patches whose edges are smooth
    // curves through the points (Catmull-Rom tangents), so moving a point bends its neighbours
    // softly instead of creasing the colour field. Too few points or colours: an empty mesh.
    static MeshGradient grid(int columns, int rows, const std::vector<Point>& points,
                             const std::vector<Color>& colors);
};

}  // namespace gfx
