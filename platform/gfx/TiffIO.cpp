// TIFF through libtiff, read from and written to memory. The reader takes the first page,
// through libtiff's RGBA interface (every photometric, depth and compression it knows), stops
// at the first damaged strip or tile, and turns the picture upright as its orientation tag says.
// Errors go to a handler of this file's own per handle, never to libtiff's global one, and the
// library's single allocations are capped.
#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/gfx/ImageIO.h"
#include "platform/gfx/PictureSupport.h"

namespace gfx {

namespace {

static_assert(std::endian::native == std::endian::little,
              "libtiff's packed RGBA words are read as bytes R, G, B, A");

// No single allocation of libtiff's may exceed a whole picture at the caps.
constexpr tmsize_t kMaxAllocation = static_cast<tmsize_t>(detail::kMaxPicturePixels * 4);

// The bytes libtiff reads (`in`) or writes (`out`), with the position and the first error.
struct MemoryFile {
    std::span<const std::uint8_t> in;
    std::vector<std::uint8_t>* out = nullptr;
    std::uint64_t offset = 0;
    std::string error;

    std::uint64_t size() const { return out ? out->size() : in.size(); }
};

MemoryFile& fileOf(thandle_t handle) {
    return *static_cast<MemoryFile*>(handle);
}

tmsize_t readBytes(thandle_t handle, void* buffer, tmsize_t length) {
    MemoryFile& f = fileOf(handle);
    if (f.out || length <= 0 || f.offset >= f.in.size()) return 0;
    const auto n =
        std::min<std::uint64_t>(f.in.size() - f.offset, static_cast<std::uint64_t>(length));
    std::memcpy(buffer, f.in.data() + f.offset, n);
    f.offset += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t writeBytes(thandle_t handle, void* buffer, tmsize_t length) {
    MemoryFile& f = fileOf(handle);
    if (!f.out || length < 0) return -1;
    const auto n = static_cast<std::uint64_t>(length);
    if (f.out->size() < f.offset + n) f.out->resize(f.offset + n);
    std::memcpy(f.out->data() + f.offset, buffer, n);
    f.offset += n;
    return length;
}

toff_t seekTo(thandle_t handle, toff_t offset, int whence) {
    MemoryFile& f = fileOf(handle);
    const std::uint64_t base = whence == SEEK_CUR ? f.offset : whence == SEEK_END ? f.size() : 0;
    f.offset = base + offset;
    return f.offset;
}

int closeNothing(thandle_t) {
    return 0;
}

toff_t sizeOf(thandle_t handle) {
    return fileOf(handle).size();
}

int mapNothing(thandle_t, void**, toff_t*) {
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t) {}

__attribute__((format(printf, 4, 0))) int keepError(TIFF*, void* user, const char*,
                                                    const char* format, va_list args) {
    MemoryFile& f = *static_cast<MemoryFile*>(user);
    if (f.error.empty()) {
        char message[256];
        std::vsnprintf(message, sizeof message, format, args);
        f.error = message;
    }
    return 1;  // handled: libtiff's global handler stays silent
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr open(MemoryFile& file, const char* mode) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, keepError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, &file);
    TiffPtr tiff(TIFFClientOpenExt("memory", mode, &file, readBytes, writeBytes, seekTo,
                                   closeNothing, sizeOf, mapNothing, unmapNothing, options));
    TIFFOpenOptionsFree(options);
    return tiff;
}

base::Error failure(const MemoryFile& file, const char* otherwise) {
    return base::fail("TIFF: " + (file.error.empty() ? std::string(otherwise) : file.error));
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

}  // namespace

bool looksLikeTIFF(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4) return false;
    const bool little =
        bytes[0] == 'I' && bytes[1] == 'I' && bytes[3] == 0 && (bytes[2] == 42 || bytes[2] == 43);
    const bool big =
        bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && (bytes[3] == 42 || bytes[3] == 43);
    return little || big;
}

base::Result<ImageRef> decodeTIFF(std::span<const std::uint8_t> bytes) {
    if (!looksLikeTIFF(bytes)) return base::fail("not a TIFF file");
    MemoryFile file{.in = bytes};
    TiffPtr tiff = open(file, "rm");
    if (!tiff) return failure(file, "the file cannot be opened");
    std::uint32_t width = 0, height = 0;
    if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
        return failure(file, "the picture has no size");
    if (auto size = detail::checkPictureSize("TIFF", width, height); !size)
        return base::fail(size.error());
    char why[1024] = {};
    TIFFRGBAImage reader;
    if (!TIFFRGBAImageBegin(&reader, tiff.get(), 1, why))
        return base::fail(std::string("TIFF: ") + why);
    // Rows in the order stored (libtiff itself turns only four of the eight orientations);
    // turned upright below, as JPEG pictures are.
    reader.req_orientation = reader.orientation;
    const int orientation = reader.orientation;
    // Zeroed lazily by the system, so a picture refused at its first strip costs little.
    const std::size_t pixels = std::size_t{width} * height;
    std::unique_ptr<std::uint32_t, FreeDeleter> raster(
        static_cast<std::uint32_t*>(std::calloc(pixels, sizeof(std::uint32_t))));
    const bool decoded = raster && TIFFRGBAImageGet(&reader, raster.get(), width, height);
    TIFFRGBAImageEnd(&reader);
    if (!raster) return base::fail("TIFF: out of memory");
    if (!decoded) return failure(file, "the picture cannot be decoded");
    // libtiff's RGBA interface premultiplies unassociated alpha.
    const auto* rgba = reinterpret_cast<const std::uint8_t*>(raster.get());
    ImageRef image = detail::uprightImage(rgba, static_cast<int>(width), static_cast<int>(height),
                                          orientation, AlphaMode::Premultiplied);
    if (!image) return base::fail("TIFF: cannot make the image");
    return image;
}

base::Result<std::vector<std::uint8_t>> encodeTIFF(const Image& image) {
    const detail::RgbaPixels rgba = detail::straightRGBA(image);
    std::vector<std::uint8_t> out;
    MemoryFile file{.out = &out};
    TiffPtr tiff = open(file, "w");
    if (!tiff) return failure(file, "cannot start writing");
    TIFF* t = tiff.get();
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(rgba.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(rgba.height));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
    for (int y = 0; y < rgba.height; ++y) {
        auto* row = const_cast<std::uint8_t*>(rgba.bytes.data()) +
                    static_cast<std::size_t>(y) * rgba.width * 4;
        if (TIFFWriteScanline(t, row, static_cast<std::uint32_t>(y), 0) < 0)
            return failure(file, "a row cannot be written");
    }
    tiff.reset();  // writes the directory
    if (!file.error.empty()) return failure(file, "");
    return out;
}

}  // namespace gfx
