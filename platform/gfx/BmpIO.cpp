// BMP through stb_image, as Debian packages it (libstb-dev), compiled here with its BMP reader
// alone: none of its other decoders is built into the program. stb_image fills what a file
// lacks with zeros, so the header is checked first: the declared picture within the caps and
// its rows all present in the file. The writer (stb_image_write) makes the tests' fixtures.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS ((1 << 15) - 1)
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gfx/ImageIO.h"
#include "platform/gfx/PictureSupport.h"

namespace gfx {

namespace {

static_assert(STBI_MAX_DIMENSIONS == detail::kMaxPictureSide);

std::uint32_t littleEndian(std::span<const std::uint8_t> bytes, std::size_t at, int length) {
    std::uint32_t value = 0;
    for (int i = 0; i < length; ++i)
        value |= std::uint32_t{bytes[at + static_cast<std::size_t>(i)]} << (8 * i);
    return value;
}

// The header's promises: a size within the caps, and every row of pixels inside the file.
base::Status checkHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 26) return base::fail("BMP: the header is cut short");
    const std::uint32_t pixelsAt = littleEndian(bytes, 10, 4);
    const std::uint32_t infoSize = littleEndian(bytes, 14, 4);
    std::int64_t width = 0, height = 0;
    std::uint32_t depth = 0;
    if (infoSize == 12) {  // the old OS/2 header: 16-bit sizes
        width = littleEndian(bytes, 18, 2);
        height = littleEndian(bytes, 20, 2);
        depth = littleEndian(bytes, 24, 2);
    } else {
        if (bytes.size() < 30) return base::fail("BMP: the header is cut short");
        width = static_cast<std::int32_t>(littleEndian(bytes, 18, 4));
        height = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
        depth = littleEndian(bytes, 28, 2);
    }
    if (height < 0) height = -height;  // rows stored top first
    if (width < 0) return base::fail("BMP: the picture has a negative width");
    if (auto size = detail::checkPictureSize("BMP", static_cast<std::uint64_t>(width),
                                             static_cast<std::uint64_t>(height));
        !size)
        return size;
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * depth + 31) / 32 * 4;
    if (pixelsAt > bytes.size() ||
        rowBytes * static_cast<std::uint64_t>(height) > bytes.size() - pixelsAt)
        return base::fail("BMP: the file ends before its last row");
    return {};
}

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool looksLikeBMP(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

base::Result<ImageRef> decodeBMP(std::span<const std::uint8_t> bytes) {
    if (!looksLikeBMP(bytes)) return base::fail("not a BMP file");
    if (auto header = checkHeader(bytes); !header) return base::fail(header.error());
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<stbi_uc, StbFree> rgba(stbi_load_from_memory(
        bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX)), &w, &h,
        &channels, 4));
    if (!rgba) {
        const char* reason = stbi_failure_reason();
        return base::fail(std::string("BMP: ") + (reason ? reason : "cannot be decoded"));
    }
    if (auto size = detail::checkPictureSize("BMP", static_cast<std::uint64_t>(w),
                                             static_cast<std::uint64_t>(h));
        !size)
        return base::fail(size.error());
    ImageRef image = Image::fromRGBA(w, h, rgba.get(), w * 4,
                                     channels == 4 ? AlphaMode::Straight : AlphaMode::Ignored);
    if (!image) return base::fail("BMP: cannot make the image");
    return image;
}

base::Result<std::vector<std::uint8_t>> encodeBMP(const Image& image) {
    const detail::RgbaPixels rgba = detail::straightRGBA(image);
    std::vector<std::uint8_t> out;
    if (!stbi_write_bmp_to_func(appendBytes, &out, rgba.width, rgba.height, 4, rgba.bytes.data()))
        return base::fail("BMP: the picture cannot be written");
    return out;
}

}  // namespace gfx
