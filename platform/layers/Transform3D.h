// Transform3D: the 4 × 4 matrix of a layer's transform and sublayer transform, in the row-vector
// form (a point is multiplied on the left, translation in the last row), so its affine part reads
// like gfx::AffineTransform. Drawing uses only the affine part; the z row and column are kept so
// that callers can build and concatenate transforms the way they would on macOS.
#pragma once

#include <array>

#include "platform/gfx/Geometry.h"

namespace layers {

struct Transform3D {
    // m[row][column]; identity by default.
    std::array<std::array<double, 4>, 4> m{
        {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

    friend bool operator==(const Transform3D&, const Transform3D&) = default;

    static Transform3D identity() { return {}; }
    static Transform3D translation(double tx, double ty, double tz = 0);
    static Transform3D scale(double sx, double sy, double sz = 1);
    // Counter-clockwise about the axis in a y-up space, in radians. A zero axis gives identity.
    static Transform3D rotation(double radians, double x, double y, double z);
    static Transform3D rotationZ(double radians) { return rotation(radians, 0, 0, 1); }
    static Transform3D fromAffine(const gfx::AffineTransform& t);

    bool isIdentity() const { return *this == Transform3D{}; }
    // First this transform, then `then`.
    Transform3D concat(const Transform3D& then) const;
    // The operations applied before this transform (in its own space), as the platform's
    // CATransform3DTranslate/Scale/Rotate do.
    Transform3D translated(double tx, double ty, double tz = 0) const;
    Transform3D scaled(double sx, double sy, double sz = 1) const;
    Transform3D rotated(double radians, double x, double y, double z) const;

    gfx::AffineTransform affine() const;
};

// A transform split into the parts that animations interpolate and that the "transform.*" key
// paths read and write. Recomposing applies scale, then rotation about z, then translation.
struct TransformParts {
    double translateX = 0, translateY = 0, translateZ = 0;
    double scaleX = 1, scaleY = 1, scaleZ = 1;
    double rotationZ = 0;

    friend bool operator==(const TransformParts&, const TransformParts&) = default;
};

TransformParts decompose(const Transform3D& t);
Transform3D compose(const TransformParts& p);
// Interpolates by parts, turning the short way round for rotations.
Transform3D interpolate(const Transform3D& a, const Transform3D& b, double t);

}  // namespace layers
