/*
 * Converts between straight colours and premultiplied 8-bit pixels, and blends and clamps colours.
 */
#include "platform/gfx/Color.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {
double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
std::uint8_t toByte(double v) {
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0));
}
}  // namespace

Color Color::mix(const Color& o, double t) const {
    t = clamp01(t);
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

Color Color::clamped() const {
    return {clamp01(r), clamp01(g), clamp01(b), clamp01(a)};
}

PixelRGBA8 PixelRGBA8::fromColor(const Color& c) {
    const double alpha = clamp01(c.a);
    // Channels are multiplied by alpha before rounding: (1, 0.5, 0) at alpha 0.5 gives bytes 128,
    // 64, 0, 128.
    return {toByte(c.r * alpha), toByte(c.g * alpha), toByte(c.b * alpha), toByte(alpha)};
}

Color PixelRGBA8::toColor() const {
    if (a == 0) return Color::clear();
    const double alpha = a / 255.0;
    // A channel byte above its alpha would divide to more than 1 (200 over 100 gives 2), hence the
    // cap.
    return {std::min(1.0, r / 255.0 / alpha), std::min(1.0, g / 255.0 / alpha),
            std::min(1.0, b / 255.0 / alpha), alpha};
}

}  // namespace gfx
