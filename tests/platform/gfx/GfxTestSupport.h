// Pixel probes shared by the gfx tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Image.h"

namespace gfx_test {

// Pixel of an image at a point of a bottom-left-origin context of the given height (points).
inline gfx::PixelRGBA8 at(const gfx::Image& image, double x, double y, double heightPoints,
                          double scale) {
    return image.pixel(static_cast<int>(x * scale), static_cast<int>((heightPoints - y) * scale));
}

inline ::testing::AssertionResult near(gfx::PixelRGBA8 got, gfx::PixelRGBA8 want, int tolerance) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
        return ::testing::AssertionFailure()
               << "pixel (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", "
               << int(got.a) << ") expected (" << int(want.r) << ", " << int(want.g) << ", "
               << int(want.b) << ", " << int(want.a) << ") ±" << tolerance;
    return ::testing::AssertionSuccess();
}

inline gfx::PixelRGBA8 rgba(int r, int g, int b, int a = 255) {
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
            static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a)};
}

}  // namespace gfx_test
