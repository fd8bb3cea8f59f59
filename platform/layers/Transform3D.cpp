/*
 * Builds, joins and blends 4 × 4 layer transforms. The factories fill in an identity matrix, and
 * concat multiplies with the first operation on the left. Blending splits both matrices into
 * parts, mixes those and recomposes, because mixing the cells directly would shrink a shape
 * halfway through a turn.
 */
#include "platform/layers/Transform3D.h"

#include <cmath>
#include <numbers>

namespace layers {

Transform3D Transform3D::translation(double tx, double ty, double tz) {
    Transform3D t;
    t.m[3][0] = tx;
    t.m[3][1] = ty;
    t.m[3][2] = tz;
    return t;
}

Transform3D Transform3D::scale(double sx, double sy, double sz) {
    Transform3D t;
    t.m[0][0] = sx;
    t.m[1][1] = sy;
    t.m[2][2] = sz;
    return t;
}

Transform3D Transform3D::rotation(double radians, double x, double y, double z) {
    const double len = std::sqrt(x * x + y * y + z * z);
    // Normalising a zero axis would divide by zero.
    if (len == 0) return {};
    x /= len;
    y /= len;
    z /= len;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double k = 1 - c;
    Transform3D t;
    // Row-vector form: the transpose of the usual column-vector rotation matrix.
    t.m[0] = {c + x * x * k, x * y * k + z * s, x * z * k - y * s, 0};
    // A quarter turn about z gives row 0 as (0, 1, 0, 0) and this row as (-1, 0, 0, 0), so the
    // point (1, 0) goes to (0, 1).
    t.m[1] = {x * y * k - z * s, c + y * y * k, y * z * k + x * s, 0};
    t.m[2] = {x * z * k + y * s, y * z * k - x * s, c + z * z * k, 0};
    return t;
}

Transform3D Transform3D::fromAffine(const gfx::AffineTransform& a) {
    Transform3D t;
    t.m[0][0] = a.a;
    t.m[0][1] = a.b;
    t.m[1][0] = a.c;
    t.m[1][1] = a.d;
    t.m[3][0] = a.tx;
    t.m[3][1] = a.ty;
    return t;
}

Transform3D Transform3D::concat(const Transform3D& then) const {
    Transform3D r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[i][k] * then.m[k][j];
            r.m[i][j] = sum;
        }
    }
    return r;
}

Transform3D Transform3D::translated(double tx, double ty, double tz) const {
    // The new translation stands on the left, so it happens first and this transform then acts on
    // it: scale(2, 2).translated(10, 0) moves the origin to x = 20.
    return translation(tx, ty, tz).concat(*this);
}

Transform3D Transform3D::scaled(double sx, double sy, double sz) const {
    return scale(sx, sy, sz).concat(*this);
}

Transform3D Transform3D::rotated(double radians, double x, double y, double z) const {
    return rotation(radians, x, y, z).concat(*this);
}

gfx::AffineTransform Transform3D::affine() const {
    return {m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]};
}

// The parts hold no shear and no rotation about x or y, so a matrix with those does not survive a
// round trip through compose.
TransformParts decompose(const Transform3D& t) {
    TransformParts p;
    p.translateX = t.m[3][0];
    p.translateY = t.m[3][1];
    p.translateZ = t.m[3][2];
    const double a = t.m[0][0], b = t.m[0][1], c = t.m[1][0], d = t.m[1][1];
    p.scaleX = std::hypot(a, b);
    // When the x axis has collapsed, a and b are 0 and the angle is read from the second row,
    // which is (-sin, cos) times the y scale.
    p.rotationZ = p.scaleX != 0 ? std::atan2(b, a) : std::atan2(-c, d);
    // For scale(-2, 3), scaleX is 2, the angle is π and det is -6, so scaleY becomes -3.
    const double det = a * d - b * c;
    // A mirrored transform keeps a positive x scale and a negative y scale, so recomposing gives
    // back the same matrix.
    p.scaleY = p.scaleX != 0 ? det / p.scaleX : std::hypot(c, d);
    p.scaleZ = t.m[2][2];
    return p;
}

Transform3D compose(const TransformParts& p) {
    return Transform3D::scale(p.scaleX, p.scaleY, p.scaleZ)
        .concat(Transform3D::rotationZ(p.rotationZ))
        .concat(Transform3D::translation(p.translateX, p.translateY, p.translateZ));
}

Transform3D interpolate(const Transform3D& a, const Transform3D& b, double t) {
    const TransformParts pa = decompose(a);
    const TransformParts pb = decompose(b);
    // t is not clamped, so a value above 1 goes past b.
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    double turn = pb.rotationZ - pa.rotationZ;
    // Both angles lie within ±π, so one correction is enough: from 170° to -170° the raw turn is
    // -340°, which becomes 20°.
    if (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
    if (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
    TransformParts r;
    r.translateX = mix(pa.translateX, pb.translateX);
    r.translateY = mix(pa.translateY, pb.translateY);
    r.translateZ = mix(pa.translateZ, pb.translateZ);
    r.scaleX = mix(pa.scaleX, pb.scaleX);
    r.scaleY = mix(pa.scaleY, pb.scaleY);
    r.scaleZ = mix(pa.scaleZ, pb.scaleZ);
    r.rotationZ = pa.rotationZ + turn * t;
    return compose(r);
}

}  // namespace layers
