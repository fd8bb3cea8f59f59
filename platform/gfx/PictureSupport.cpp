/*
 * Does the work on a picture that does not depend on its file format: it bounds the declared size,
 * finds and applies the stored orientation, and undoes premultiplied alpha. The number from
 * exifOrientation is what uprightImage expects, and that calls orient only when pixels have to
 * move. TiffBytes leaves range checks to its caller, so a has call must cover the bytes before
 * read touches them.
 */
#include "platform/gfx/PictureSupport.h"

#include <algorithm>
#include <cstring>

namespace gfx::detail {

base::Status checkPictureSize(const std::string& format, std::uint64_t width,
                              std::uint64_t height) {
    if (width == 0 || height == 0) return base::fail(format + ": the picture has no pixels");
    // The sides are tested first, so the product cannot overflow. 8192 × 8192 is exactly the pixel
    // cap and passes; 10000 × 8000 has allowed sides but too many pixels.
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
        return base::fail(format + ": a picture of " + std::to_string(width) + " × " +
                          std::to_string(height) + " pixels is too large");
    }
    return {};
}

namespace {

// The bytes of a TIFF structure (EXIF keeps one) read in its own byte order, out of range
// reads giving nothing.
struct TiffBytes {
    std::span<const std::uint8_t> bytes;
    bool bigEndian = false;

    bool has(std::size_t offset, std::size_t length) const {
        // Subtracting from the size, rather than adding offset and length, keeps a huge offset
        // from wrapping round and passing.
        return offset <= bytes.size() && length <= bytes.size() - offset;
    }
    // Does no checking of its own, and length may be at most 4. The bytes 01 12 read as big-endian
    // and 12 01 as little-endian both give 0x0112.
    std::uint32_t read(std::size_t offset, int length) const {
        std::uint32_t value = 0;
        for (int i = 0; i < length; ++i) {
            const std::uint32_t byte = bytes[offset + static_cast<std::size_t>(i)];
            value |= bigEndian ? byte << (8 * (length - 1 - i)) : byte << (8 * i);
        }
        return value;
    }
};

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;

}  // namespace

int exifOrientation(std::span<const std::uint8_t> app1) {
    static constexpr std::uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    if (app1.size() < sizeof kExifHeader ||
        std::memcmp(app1.data(), kExifHeader, sizeof kExifHeader) != 0)
        return 1;
    // Offsets inside the block count from the byte order mark, so the six header bytes are cut off
    // first.
    TiffBytes tiff{app1.subspan(sizeof kExifHeader)};
    if (!tiff.has(0, 8)) return 1;
    if (tiff.bytes[0] == 'M' && tiff.bytes[1] == 'M') {
        tiff.bigEndian = true;
    } else if (tiff.bytes[0] != 'I' || tiff.bytes[1] != 'I') {
        return 1;
    }
    if (tiff.read(2, 2) != 42) return 1;
    const std::size_t ifd = tiff.read(4, 4);
    if (!tiff.has(ifd, 2)) return 1;
    // A directory whose entries run past the block is damaged: none of it is trusted.
    const std::size_t count = tiff.read(ifd, 2);
    if (!tiff.has(ifd + 2, count * 12)) return 1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + i * 12;
        if (tiff.read(entry, 2) != kOrientationTag) continue;
        // Only a single short value is accepted, as it then sits in the entry itself, in the first
        // two of its last four bytes. The first orientation entry decides, even when it is
        // unusable.
        if (tiff.read(entry + 2, 2) != kShortType || tiff.read(entry + 4, 4) != 1) return 1;
        const std::uint32_t value = tiff.read(entry + 8, 2);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

RgbaPixels orient(const std::uint8_t* rgba, int width, int height, int orientation) {
    // The stored pixel shown at (x, y): 5...8 read along the other axis, and each orientation
    // reads its stored columns and rows forwards or backwards.
    const bool swap = orientation >= 5 && orientation <= 8;
    const bool backX = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
    const bool backY = orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;
    RgbaPixels out{.bytes = {}, .width = swap ? height : width, .height = swap ? width : height};
    out.bytes.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // For orientation 6, a stored picture 4 wide and 3 high comes out 3 wide and 4 high.
            // Its top left pixel (0, 0) is read from column 0, row 2: the stored bottom left
            // corner.
            const int u = swap ? y : x, v = swap ? x : y;
            const int sx = backX ? width - 1 - u : u;
            const int sy = backY ? height - 1 - v : v;
            std::memcpy(&out.bytes[(static_cast<std::size_t>(y) * out.width + x) * 4],
                        rgba + (static_cast<std::size_t>(sy) * width + sx) * 4, 4);
        }
    }
    return out;
}

ImageRef uprightImage(const std::uint8_t* rgba, int width, int height, int orientation,
                      AlphaMode alpha) {
    // Orientation 1 and values out of range need no turning, so the rows go on without a second
    // buffer.
    if (orientation < 2 || orientation > 8)
        return Image::fromRGBA(width, height, rgba, width * 4, alpha);
    const RgbaPixels upright = orient(rgba, width, height, orientation);
    return Image::fromRGBA(upright.width, upright.height, upright.bytes.data(), upright.width * 4,
                           alpha);
}

RgbaPixels straightRGBA(const Image& image) {
    RgbaPixels out{.bytes = {}, .width = image.width(), .height = image.height()};
    out.bytes.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    std::uint8_t* dst = out.bytes.data();
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x, dst += 4) {
            const PixelRGBA8 p = image.pixel(x, y);
            auto straight = [&](unsigned c) {
                // Adding half of alpha rounds to nearest: c = 64 at alpha 128 gives 16384 / 128 =
                // 128. Zero alpha would divide by zero and has no colour to recover; the cap holds
                // a colour larger than its alpha to 255.
                return static_cast<std::uint8_t>(
                    p.a == 0 ? 0U : std::min(255U, (c * 255U + p.a / 2U) / p.a));
            };
            dst[0] = straight(p.r);
            dst[1] = straight(p.g);
            dst[2] = straight(p.b);
            dst[3] = p.a;
        }
    }
    return out;
}

}  // namespace gfx::detail
