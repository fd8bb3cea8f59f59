#include "main/model/RGB.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessaline {

RGB RGB::fromHex(std::uint32_t hex) {
    return {static_cast<double>((hex >> 16) & 0xFF) / 255.0,
            static_cast<double>((hex >> 8) & 0xFF) / 255.0,
            static_cast<double>(hex & 0xFF) / 255.0};
}

RGB RGB::fromHSV(double h, double s, double v) {
    // A NaN or infinite hue would reach the sector index as an undefined integer conversion.
    if (!std::isfinite(h)) h = 0;
    const double wrapped = h - std::floor(h);
    const double x = 6 * wrapped;
    const int i = static_cast<int>(x) % 6;
    const double f = x - std::floor(x);
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

HSV RGB::hsv() const {
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double d = mx - mn;
    double h = 0;
    if (d > 0) {
        if (r == mx) {
            h = std::fmod((g - b) / d, 6.0);
        } else if (g == mx) {
            h = (b - r) / d + 2;
        } else {
            h = (r - g) / d + 4;
        }
        h /= 6;
        if (h < 0) h += 1;
    }
    return {h, mx != 0 ? d / mx : 0, mx};
}

RGB RGB::mix(const RGB& other, double t) const {
    const double k = std::clamp(t, 0.0, 1.0);
    return {r + (other.r - r) * k, g + (other.g - g) * k, b + (other.b - b) * k};
}

namespace {

// One channel as a byte: rounded half away from zero, clamped so that out-of-range or NaN
// channels still write text that reads back.
int channelByte(double c) {
    if (std::isnan(c)) return 0;
    const double scaled = std::round(c * 255.0);
    return static_cast<int>(std::clamp(scaled, 0.0, 255.0));
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Theme files and links put spaces or tabs around a colour text at most; a line break is not
// part of any colour.
bool isHorizontalBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

RGB RGB::clamped() const {
    const auto channel = [](double c) { return std::isnan(c) ? 0.0 : std::clamp(c, 0.0, 1.0); };
    return {channel(r), channel(g), channel(b)};
}

std::string RGB::hex() const {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channelByte(r), channelByte(g),
                  channelByte(b));
    return text;
}

std::optional<RGB> RGB::fromHexString(std::string_view text) {
    while (!text.empty() && isHorizontalBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isHorizontalBlank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    // Exactly six hexadecimal digits: no sign, no second "#", no inner space.
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return fromHex(value);
}

}  // namespace tessaline
