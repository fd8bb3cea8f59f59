// Pixel probes and picture fixtures shared by the gfx tests (and the sensing tests' wallpapers).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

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

// An APP1 segment holding an EXIF block with one entry, the orientation (1...8), in big-endian
// ("MM") or little-endian ("II") order.
inline std::vector<std::uint8_t> exifSegment(int orientation, bool bigEndian) {
    std::vector<std::uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
    auto put = [&](std::uint32_t value, int length) {
        for (int i = 0; i < length; ++i) {
            const int shift = bigEndian ? 8 * (length - 1 - i) : 8 * i;
            block.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    };
    block.push_back(bigEndian ? 'M' : 'I');
    block.push_back(bigEndian ? 'M' : 'I');
    put(42, 2);
    put(8, 4);       // the first directory right after the header
    put(1, 2);       // one entry:
    put(0x0112, 2);  // the orientation,
    put(3, 2);       // a 16-bit value,
    put(1, 4);       // one of it
    put(static_cast<std::uint32_t>(orientation), 2);
    put(0, 2);  // the rest of the value field
    put(0, 4);  // no next directory
    const std::size_t length = block.size() + 2;
    std::vector<std::uint8_t> segment = {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                                         static_cast<std::uint8_t>(length)};
    segment.insert(segment.end(), block.begin(), block.end());
    return segment;
}

// A JPEG file with a segment inserted right after its start marker.
inline std::vector<std::uint8_t> withSegment(std::vector<std::uint8_t> jpeg,
                                             const std::vector<std::uint8_t>& segment) {
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

}  // namespace gfx_test
