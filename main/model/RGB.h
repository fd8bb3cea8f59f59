// RGB: the one colour value of the application. Theme colours, clock and battery palettes,
// wallpaper and album-art colours all travel as lists of it. Components are sRGB doubles,
// nominally 0...1 and never clamped by arithmetic; colours compare exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/Color.h"

namespace tessaline {

struct HSV {
    double h = 0;
    double s = 0;
    double v = 0;
};

struct RGB {
    double r = 0;
    double g = 0;
    double b = 0;

    static const RGB black;
    static const RGB white;

    // From a 0xRRGGBB number; bits 24 to 31 are ignored. The catalogs write their colours so.
    static RGB fromHex(std::uint32_t hex);
    // From hue, saturation and value. The hue wraps into [0, 1); saturation and value are taken
    // as given. A non-finite hue counts as 0.
    static RGB fromHSV(double h, double s, double v);
    // Parses the "#RRGGBB" text of theme files: exactly six hexadecimal digits in either case,
    // one optional leading "#", spaces or tabs around it (a line break is not trimmed).
    static std::optional<RGB> fromHexString(std::string_view text);

    HSV hsv() const;
    // Blend toward `other`; t is clamped to [0, 1].
    RGB mix(const RGB& other, double t) const;
    // Channels kept in 0...1 (NaN as 0), for colours that come from outside.
    RGB clamped() const;
    // "#RRGGBB". Channels outside 0...1 are clamped so the text always reads back.
    std::string hex() const;
    // The colour for drawing, opaque.
    gfx::Color color() const { return gfx::Color::rgba(r, g, b, 1); }

    friend bool operator==(const RGB&, const RGB&) = default;
};

inline const RGB RGB::black{0, 0, 0};
inline const RGB RGB::white{1, 1, 1};

}  // namespace tessaline
