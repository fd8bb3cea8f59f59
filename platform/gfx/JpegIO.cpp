// JPEG through libjpeg-turbo. The library reports errors by calling a handler that must not
// return; ours jumps back to the call, so a corrupt file is an error result, as is a file whose
// data ends before its last row. The picture is turned upright as its EXIF orientation says.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/gfx/FileBytes.h"
#include "platform/gfx/ImageIO.h"
#include "platform/gfx/PictureSupport.h"

namespace gfx {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool dataEnded = false;  // the file ended before the picture did
};

void onError(j_common_ptr info) {
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings are not shown; those that say the data ran out (the file, or the picture's data
// before its end marker) stop the reading: every row after them would be made up.
void onWarning(j_common_ptr info, int level) {
    const int code = info->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) {
        reinterpret_cast<ErrorManager*>(info->err)->dataEnded = true;
    }
}

// Larger pictures are refused rather than allocated, as by the other readers.
bool tooLarge(unsigned width, unsigned height) {
    return !detail::checkPictureSize("JPEG", width, height);
}

// The orientation of the first APP1 segment that holds an EXIF block (1 without one).
int savedOrientation(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1 || !m->data) continue;
        const std::span<const std::uint8_t> payload(m->data, m->data_length);
        if (payload.size() >= 4 && std::memcmp(payload.data(), "Exif", 4) == 0)
            return detail::exifOrientation(payload);
    }
    return 1;
}

// A picture's rows as stored, with the orientation to show them in.
struct Decoded {
    std::unique_ptr<std::uint8_t[]> rgba;
    int width = 0;
    int height = 0;
    int orientation = 1;
};

// Decodes into RGBA rows; false with `error` set when libjpeg gives up, or with `rowsRead` set
// when the data ends before the last row. The rows are not cleared first: a picture either
// fills them all or is refused, so a small file that declares a large picture costs no pass over
// memory it never fills.
bool decodeInto(std::span<const std::uint8_t> bytes, Decoded& out, std::string& error,
                int& rowsRead) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onWarning;
    if (setjmp(errors.jump)) {
        error = errors.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    out.orientation = savedOrientation(info);
    info.out_color_space = JCS_EXT_RGBA;
    // Checked before the decoder allocates anything for the picture (a progressive file keeps
    // all its coefficients).
    jpeg_calc_output_dimensions(&info);
    if (tooLarge(info.output_width, info.output_height)) {
        error = "picture too large";
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgba.reset(new std::uint8_t[static_cast<std::size_t>(out.width) * out.height * 4]);
    while (info.output_scanline < info.output_height && !errors.dataEnded) {
        JSAMPROW row = &out.rgba[static_cast<std::size_t>(info.output_scanline) * out.width * 4];
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (errors.dataEnded) {
        rowsRead = static_cast<int>(info.output_scanline);
        jpeg_destroy_decompress(&info);
        return false;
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
    Decoded decoded;
    std::string error;
    int rowsRead = -1;
    if (!decodeInto(bytes, decoded, error, rowsRead)) {
        if (rowsRead >= 0) {
            error = "the data ends at row " + std::to_string(rowsRead) + " of " +
                    std::to_string(decoded.height);
        }
        return base::fail("JPEG: " + error);
    }
    ImageRef image = detail::uprightImage(decoded.rgba.get(), decoded.width, decoded.height,
                                          decoded.orientation, AlphaMode::Ignored);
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
    return detail::writeFileAtomically(path, *bytes);
}

}  // namespace gfx
