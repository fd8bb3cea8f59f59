// What the picture readers and writers share, private to gfx: the size caps every reader applies
// to what an outside file declares, the EXIF orientation that JPEG files carry, and a picture's
// pixels as straight RGBA for the writers. Pure functions; safe on any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/gfx/Image.h"

namespace gfx::detail {

// Files come from outside (wallpapers, downloaded art): a header announcing a giant picture is
// refused before any memory is taken for it. 64 M pixels covers the largest desktop pictures; a
// side stays within what a drawing surface takes (32767 pixels), so every picture read can show.
inline constexpr std::uint64_t kMaxPictureSide = (1U << 15) - 1;
inline constexpr std::uint64_t kMaxPicturePixels = 1ULL << 26;

// Fails, naming the size, when a picture of width × height pixels is empty or above the caps.
// `format` starts the message ("TIFF", "GIF" ...).
base::Status checkPictureSize(const std::string& format, std::uint64_t width, std::uint64_t height);

// The orientation (1...8, as EXIF numbers them) in the payload of a JPEG APP1 segment; 1 when
// the segment holds no EXIF block, no orientation or a value out of range. Every offset the
// block names is checked against its length.
int exifOrientation(std::span<const std::uint8_t> app1);

// Straight or premultiplied RGBA rows turned upright as `orientation` says: 2...4 mirror or
// turn half round in place of the stored picture, 5...8 swap width and height.
struct RgbaPixels {
    std::vector<std::uint8_t> bytes;  // width × 4 bytes a row, no padding
    int width = 0;
    int height = 0;
};
RgbaPixels orient(const std::uint8_t* rgba, int width, int height, int orientation);
// The image of RGBA rows (width × 4 bytes each) turned upright; null when it cannot be made.
ImageRef uprightImage(const std::uint8_t* rgba, int width, int height, int orientation,
                      AlphaMode alpha);

// The picture as straight (unpremultiplied) RGBA rows, un-premultiplied with rounding so that
// premultiplying again restores every byte exactly.
RgbaPixels straightRGBA(const Image& image);

}  // namespace gfx::detail
