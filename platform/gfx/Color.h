// Colours: straight (not premultiplied) sRGB red, green, blue and alpha as doubles in 0...1, the
// colour every drawing call takes. Pixels in memory use PixelRGBA8 (premultiplied).
#pragma once

#include <cstdint>

namespace gfx {

struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    friend bool operator==(const Color&, const Color&) = default;

    static constexpr Color rgba(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    static constexpr Color grey(double white, double a = 1) { return {white, white, white, a}; }
    // From 0xRRGGBB; the top byte is ignored.
    static constexpr Color hex(std::uint32_t rgb, double a = 1) {
        return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
    }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }

    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Alpha multiplied by `f` (a colour "at opacity f").
    constexpr Color multipliedAlpha(double f) const { return {r, g, b, a * f}; }
    // Channel-wise blend towards `other` by t, t clamped to 0...1 (alpha included).
    Color mix(const Color& other, double t) const;
    // Components clamped to 0...1.
    Color clamped() const;
};

// One pixel as stored by images and contexts, premultiplied by alpha, 8 bits per channel.
struct PixelRGBA8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend bool operator==(const PixelRGBA8&, const PixelRGBA8&) = default;

    // Premultiplies and rounds a straight colour.
    static PixelRGBA8 fromColor(const Color& c);
    // The straight colour of this premultiplied pixel (transparent pixels read as clear black).
    Color toColor() const;
};

}  // namespace gfx
