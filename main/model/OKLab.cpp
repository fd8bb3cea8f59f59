/*
 * Linearises the channels, mixes them into three responses, takes their cube roots and mixes those
 * into L, a and b.
 */
#include "main/model/OKLab.h"

#include <cmath>

namespace tessaline {

namespace {

double linear(double c) {
    // std::pow with a negative base and a fractional exponent gives NaN, so such channels become 0
    // first.
    return c <= 0 ? 0 : std::pow(c, 2.2);
}

}  // namespace

OKLab OKLab::from(const RGB& c) {
    const double r = linear(c.r);
    const double g = linear(c.g);
    const double b = linear(c.b);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

}  // namespace tessaline
