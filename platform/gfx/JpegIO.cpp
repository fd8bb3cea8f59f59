// JPEG through libjpeg-turbo. The library reports errors by calling a handler that must not
// return; ours jumps back to the call, so a corrupt or truncated file is an error result.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "platform/gfx/FileBytes.h"
#include "platform/gfx/ImageIO.h"

namespace gfx {

namespace {

constexpr int kMaxSide = 1 << 15;  // larger pictures are refused rather than allocated

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void quiet(j_common_ptr, int) {}

// Decodes into RGBA rows; false with `error` set when libjpeg gives up.
bool decodeInto(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& rgba, int& width,
                int& height, std::string& error) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = quiet;
    if (setjmp(errors.jump)) {
        error = errors.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_width == 0 || info.output_height == 0 ||
        info.output_width > static_cast<unsigned>(kMaxSide) ||
        info.output_height > static_cast<unsigned>(kMaxSide)) {
        error = "picture too large";
        jpeg_destroy_decompress(&info);
        return false;
    }
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &rgba[static_cast<std::size_t>(info.output_scanline) * width * 4];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool looksLikeJPEG(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

base::Result<ImageRef> decodeJPEG(std::span<const std::uint8_t> bytes) {
    if (!looksLikeJPEG(bytes)) return base::fail("not a JPEG file");
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    std::string error;
    if (!decodeInto(bytes, rgba, width, height, error)) return base::fail("JPEG: " + error);
    auto image = Image::fromRGBA(width, height, rgba.data(), width * 4, AlphaMode::Ignored);
    if (!image) return base::fail("JPEG: cannot make the image");
    return image;
}

base::Result<ImageRef> readJPEG(const std::filesystem::path& path) {
    auto bytes = detail::readFileBytes(path);
    if (!bytes) return base::fail(bytes.error());
    return decodeJPEG(*bytes);
}

base::Result<std::vector<std::uint8_t>> encodeJPEG(const Image& image, int quality) {
    const int w = image.width(), h = image.height();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const PixelRGBA8 p = image.pixel(x, y);
            std::uint8_t* out = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
        }
    }
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return base::fail(std::string("JPEG: ") + errors.message);
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<std::size_t>(info.next_scanline) * w * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

base::Status writeJPEG(const Image& image, const std::filesystem::path& path, int quality) {
    auto bytes = encodeJPEG(image, quality);
    if (!bytes) return base::fail(bytes.error());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return base::fail("cannot write " + path.string());
    const bool ok = std::fwrite(bytes->data(), 1, bytes->size(), f) == bytes->size();
    return std::fclose(f) == 0 && ok ? base::Status() : base::fail("cannot write " + path.string());
}

}  // namespace gfx
