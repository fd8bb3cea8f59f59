// PNG through libpng. libpng reports errors by longjmp, so every libpng call happens inside
// one function frame that owns nothing with a destructor; the decoded rows live in a heap
// struct reached through a pointer that never changes after setjmp.
#include <png.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gfx/FileBytes.h"
#include "platform/gfx/ImageIO.h"
#include "platform/gfx/PictureSupport.h"

namespace gfx {

namespace {

// A header announcing a picture above the caps is refused before any memory is taken for it.
constexpr std::uint32_t kMaxSide = detail::kMaxPictureSide;
constexpr std::uint64_t kMaxPixels = detail::kMaxPicturePixels;

// The bytes are borrowed from the caller, and offset never exceeds their size. The row pointers
// point into rgba, so rgba must not be resized once they are set.
struct ReadState {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    std::vector<std::uint8_t> rgba;
    std::vector<png_bytep> rows;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    char message[200] = {};
};

// Must not return, since libpng does not expect to go on after an error: the jump lands in
// decodeInto's setjmp branch. The text is copied into the state first, cut to 199 characters,
// because decodePNG reports it after libpng's structures are gone.
void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    if (state) std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Hands libpng exactly the bytes it asks for or fails: with 10 bytes left, a request for 12 raises
// an error and copies nothing. As png_error does not return, offset cannot pass the end and the
// subtraction cannot wrap.
void readBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (length > state->bytes.size() - state->offset) png_error(png, "truncated file");
    std::memcpy(out, state->bytes.data() + state->offset, length);
    state->offset += length;
}

// Every chunk's length must fit in the bytes present: libpng takes an ancillary chunk's length
// on trust and reserves that much before it finds the bytes missing.
base::Status checkChunkLengths(std::span<const std::uint8_t> bytes) {
    // Starts after the 8-byte signature. The caller has already checked that those bytes are
    // there, so the subtraction below cannot wrap.
    std::size_t pos = 8;
    while (bytes.size() - pos >= 8) {
        const std::uint8_t* p = bytes.data() + pos;
        // Lengths are stored high byte first: 00 00 01 02 is 258.
        const std::uint32_t length = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                     (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
        // The type goes into the error message, so bytes that are not letters become question
        // marks.
        std::string type(reinterpret_cast<const char*>(p + 4), 4);
        for (char& c : type)
            if (!std::isalpha(static_cast<unsigned char>(c))) c = '?';
        // A length above 2^31 - 1 is invalid in PNG, and the extra 4 is the checksum after the
        // data. In a 33-byte file, a 13-byte chunk at position 8 needs 17 bytes and has 33 - 8 - 8
        // = 17, so it passes.
        if (length > 0x7FFFFFFFU || std::size_t{length} + 4 > bytes.size() - pos - 8)
            return base::fail("chunk \"" + type + "\" claims " + std::to_string(length) +
                              " bytes, more than the file holds");
        if (type == "IEND") break;
        // 12 is the length, type and checksum, 4 bytes each. The check above keeps pos within the
        // file.
        pos += 12 + std::size_t{length};
    }
    return {};
}

// Text chunks are never read here: libpng skips them without keeping their contents.
constexpr png_byte kTextChunks[] = "tEXt\0zTXt\0iTXt";

// Returns true with state->rgba filled (straight RGBA, width × 4 per row).
bool decodeInto(ReadState* state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Errors raised below come back here with a nonzero value. png and info are set before this
    // point and not changed until they are destroyed, so they are still valid for the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, state, readBytes);
    // Makes png_read_info itself refuse a side over the cap.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kTextChunks, 3);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    // Multiplied in 64 bits: 65536 × 65536 would wrap to 0 in 32.
    if (static_cast<std::uint64_t>(w) * h > kMaxPixels) png_error(png, "image too large");
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    // From here to png_read_update_info, each stored format is turned into 8-bit RGBA: palettes
    // and grey become RGB, transparency entries become alpha, and 16-bit samples lose their low
    // byte.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Adds an opaque alpha byte only to pixels that still have no alpha channel.
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The buffer below is sized for 4 bytes a pixel, so a 100-pixel row must be exactly 400 bytes
    // or libpng would write outside its row.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4)
        png_error(png, "unexpected row layout");
    state->width = w;
    state->height = h;
    state->rgba.assign(static_cast<std::size_t>(w) * 4 * h, 0);
    state->rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        state->rows[y] = state->rgba.data() + static_cast<std::size_t>(y) * w * 4;
    png_read_image(png, state->rows.data());
    // Reads on to the end chunk, so an error after the pixels still fails the whole decode.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct WriteState {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> rgba;
    std::vector<png_bytep> rows;
    char message[200] = {};
};

void onWriteError(png_structp png, png_const_charp message) {
    auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
    if (state) std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

// Appends whatever piece libpng has ready; the encoder writes strictly forwards, so no position is
// kept.
void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    state->out.insert(state->out.end(), data, data + length);
}

// Given to libpng because its default flush would treat the state pointer as a C file.
void flushNothing(png_structp) {}

bool encodeFrom(WriteState* state, std::uint32_t w, std::uint32_t h) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, state, onWriteError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, state, writeBytes, flushNothing);
    // Describes the rows encodePNG prepares: 8-bit straight RGBA, 4 bytes a pixel, top row first.
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    png_write_image(png, state->rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool looksLikePNG(std::span<const std::uint8_t> bytes) {
    // The length is tested first, so the comparison never reads past a short input.
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

base::Result<ImageRef> decodePNG(std::span<const std::uint8_t> bytes) {
    if (!looksLikePNG(bytes)) return base::fail("not a PNG file");
    // Has to run before decodeInto, where libpng would already act on the lengths.
    if (base::Status chunks = checkChunkLengths(bytes); !chunks)
        return base::fail("PNG decoding failed: " + chunks.error());
    auto state = std::make_unique<ReadState>();
    state->bytes = bytes;
    if (!decodeInto(state.get())) {
        // The message is empty when libpng's structures could not be created without an error
        // being reported.
        return base::fail(std::string("PNG decoding failed: ") +
                          (state->message[0] ? state->message : "unknown error"));
    }
    ImageRef image = Image::fromRGBA(static_cast<int>(state->width),
                                     static_cast<int>(state->height), state->rgba.data(),
                                     static_cast<int>(state->width) * 4, AlphaMode::Straight);
    if (!image) return base::fail("PNG has no pixels");
    return image;
}

base::Result<ImageRef> readPNG(const std::filesystem::path& path) {
    auto bytes = detail::readFileBytes(path);
    if (!bytes) return base::fail(bytes.error());
    auto image = decodePNG(*bytes);
    if (!image) return base::fail(path.filename().string() + ": " + image.error());
    return image;
}

base::Result<std::vector<std::uint8_t>> encodePNG(const Image& image) {
    auto state = std::make_unique<WriteState>();
    const int w = image.width();
    const int h = image.height();
    // Kept in the state because the row pointers refer to it until encodeFrom returns.
    state->rgba = detail::straightRGBA(image).bytes;
    state->rows.resize(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        state->rows[static_cast<std::size_t>(y)] =
            state->rgba.data() + static_cast<std::size_t>(y) * w * 4;
    if (!encodeFrom(state.get(), static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)))
        return base::fail(std::string("PNG encoding failed: ") + state->message);
    // A member is not moved out implicitly on return; without the move the whole file would be
    // copied.
    return std::move(state->out);
}

base::Status writePNG(const Image& image, const std::filesystem::path& path) {
    auto bytes = encodePNG(image);
    // Encoding is finished in memory first, so a failure here leaves the file at path untouched.
    if (!bytes) return base::fail(bytes.error());
    return detail::writeFileAtomically(path, *bytes);
}

}  // namespace gfx
