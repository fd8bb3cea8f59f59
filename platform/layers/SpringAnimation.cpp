/*
 * Moves a value to its target the way a damped spring does. The motion is solved in closed form as
 * an offset that starts at −1, so progress is 1 plus the offset and times can be asked for in any
 * order. settlingDuration samples the same solution, and applyProgress maps progress onto the
 * animation's end points.
 */
#include "platform/layers/SpringAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/layers/Layer.h"

namespace layers {

namespace {

struct SpringMotion {
    double offset;  // displacement from the target
    double velocity;
};

// The analytic solution of m x'' + c x' + k x = 0 for x(0) = −1, x'(0) = v0.
SpringMotion solve(double m, double k, double c, double v0, double t) {
    // The floors keep the divisions below from dividing by zero when mass or stiffness is zero or
    // negative.
    m = std::max(m, 1e-9);
    k = std::max(k, 1e-9);
    c = std::max(c, 0.0);
    const double w0 = std::sqrt(k / m);
    // Below 1 the spring swings. Mass 1, stiffness 100 and damping 10 give w0 = 10 and zeta = 0.5.
    const double zeta = c / (2 * std::sqrt(k * m));
    const double x0 = -1;
    if (zeta < 1 - 1e-9) {
        const double wd = w0 * std::sqrt(1 - zeta * zeta);
        const double a = x0;
        const double b = (v0 + zeta * w0 * x0) / wd;
        const double e = std::exp(-zeta * w0 * t);
        const double cs = std::cos(wd * t), sn = std::sin(wd * t);
        const double x = e * (a * cs + b * sn);
        const double v = e * ((-zeta * w0) * (a * cs + b * sn) + (-a * wd * sn + b * wd * cs));
        return {x, v};
    }
    // Near zeta = 1 both wd and r2 - r1 approach 0, and the other cases divide by them, so this
    // band has its own formula.
    if (zeta <= 1 + 1e-9) {
        const double a = x0;
        const double b = v0 + w0 * x0;
        const double e = std::exp(-w0 * t);
        return {e * (a + b * t), e * (b - w0 * (a + b * t))};
    }
    const double root = std::sqrt(zeta * zeta - 1);
    const double r1 = -w0 * (zeta - root);
    const double r2 = -w0 * (zeta + root);
    const double c2 = (v0 - r1 * x0) / (r2 - r1);
    const double c1 = x0 - c2;
    const double e1 = std::exp(r1 * t), e2 = std::exp(r2 * t);
    return {c1 * e1 + c2 * e2, c1 * r1 * e1 + c2 * r2 * e2};
}

}  // namespace

double SpringAnimation::progressAt(double seconds) const {
    return 1 + solve(mass, stiffness, damping, initialVelocity, std::max(seconds, 0.0)).offset;
}

double SpringAnimation::settlingDuration() const {
    // Walk forward until the spring is close and slow, and stays so for a while.
    constexpr double step = 1.0 / 240;
    constexpr double limit = 120;
    double settledSince = -1;
    for (double t = 0; t < limit; t += step) {
        const SpringMotion s = solve(mass, stiffness, damping, initialVelocity, t);
        if (std::fabs(s.offset) < 1e-3 && std::fabs(s.velocity) < 1e-2) {
            if (settledSince < 0) settledSince = t;
            // The result is the time the calm began, not the time it was confirmed. An undamped
            // spring never calms down and gets the limit.
            if (t - settledSince > 0.25) return settledSince;
        } else {
            settledSince = -1;
        }
    }
    return limit;
}

void SpringAnimation::applyProgress(Layer& target, double, double seconds, double) const {
    AnimatedValue from = 0.0, to = 0.0;
    if (!endpoints(target, from, to)) return;
    // Progress can pass 1 here, so interpolate is also asked for values beyond the end point.
    write(target, interpolate(from, to, progressAt(seconds)));
}

}  // namespace layers
