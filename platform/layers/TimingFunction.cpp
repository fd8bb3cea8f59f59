#include "platform/layers/TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace layers {

namespace {

// One coordinate of the cubic with end points 0 and 1 and control values p1, p2.
double bezier(double p1, double p2, double s) {
    const double r = 1 - s;
    return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
}

double bezierSlope(double p1, double p2, double s) {
    const double r = 1 - s;
    return 3 * r * r * p1 + 6 * r * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

}  // namespace

TimingFunction::TimingFunction(double x1, double y1, double x2, double y2)
    : x1_(std::clamp(x1, 0.0, 1.0)), y1_(y1), x2_(std::clamp(x2, 0.0, 1.0)), y2_(y2) {}

double TimingFunction::operator()(double x) const {
    if (x <= 0 || x >= 1 || isLinear()) return x;
    // Newton's method from the linear guess, then bisection where the slope is too flat.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double err = bezier(x1_, x2_, s) - x;
        if (std::fabs(err) < 1e-7) return bezier(y1_, y2_, s);
        const double slope = bezierSlope(x1_, x2_, s);
        if (std::fabs(slope) < 1e-6) break;
        s -= err / slope;
        if (s < 0 || s > 1) break;
    }
    double lo = 0, hi = 1;
    s = x;
    for (int i = 0; i < 60; ++i) {
        const double v = bezier(x1_, x2_, s);
        if (std::fabs(v - x) < 1e-7) break;
        if (v < x) {
            lo = s;
        } else {
            hi = s;
        }
        s = (lo + hi) / 2;
    }
    return bezier(y1_, y2_, s);
}

}  // namespace layers
