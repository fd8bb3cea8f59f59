// Reading and writing picture files: PNG through libpng, JPEG through libjpeg-turbo, HEIC/HEIF
// through libheif, TIFF through libtiff, WebP through libwebp, GIF through giflib and BMP
// through stb_image. Every reader takes untrusted files and refuses a picture that declares a
// side above 32768 or more than 2^26 pixels before decoding it; anything it cannot decode is an
// error result, never a crash. Plain functions, safe on any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/gfx/Image.h"

namespace gfx {

// PNG: the first (or only) image of the file, converted to premultiplied ARGB32.
base::Result<ImageRef> decodePNG(std::span<const std::uint8_t> bytes);
base::Result<ImageRef> readPNG(const std::filesystem::path& path);
// Straight (unpremultiplied) 8-bit RGBA, so the file opens the same everywhere.
base::Result<std::vector<std::uint8_t>> encodePNG(const Image& image);
base::Status writePNG(const Image& image, const std::filesystem::path& path);

// JPEG: decoded to opaque premultiplied ARGB32, turned upright as the EXIF orientation of its
// APP1 segment says; written at `quality` 1...100 (tests make their fixtures this way).
base::Result<ImageRef> decodeJPEG(std::span<const std::uint8_t> bytes);
base::Result<ImageRef> readJPEG(const std::filesystem::path& path);
base::Result<std::vector<std::uint8_t>> encodeJPEG(const Image& image, int quality = 90);
base::Status writeJPEG(const Image& image, const std::filesystem::path& path, int quality = 90);

// TIFF: the first page, turned upright by its orientation tag. WebP: the picture, or an
// animation's first frame on its canvas. GIF: the first frame on the logical screen, clear where
// it does not paint. BMP: the uncompressed and bit-field kinds. The writers make the tests'
// fixtures and the fuzzers' seeds: TIFF with deflate, lossless WebP, GIF reduced to 256 colours,
// 32-bit BMP.
base::Result<ImageRef> decodeTIFF(std::span<const std::uint8_t> bytes);
base::Result<ImageRef> decodeWebP(std::span<const std::uint8_t> bytes);
base::Result<ImageRef> decodeGIF(std::span<const std::uint8_t> bytes);
base::Result<ImageRef> decodeBMP(std::span<const std::uint8_t> bytes);
base::Result<std::vector<std::uint8_t>> encodeTIFF(const Image& image);
base::Result<std::vector<std::uint8_t>> encodeWebP(const Image& image);
base::Result<std::vector<std::uint8_t>> encodeGIF(const Image& image);
base::Result<std::vector<std::uint8_t>> encodeBMP(const Image& image);

// Whether bytes look like each kind of file (by signature, not by file name).
bool looksLikePNG(std::span<const std::uint8_t> bytes);
bool looksLikeJPEG(std::span<const std::uint8_t> bytes);
bool looksLikeHEIF(std::span<const std::uint8_t> bytes);
bool looksLikeTIFF(std::span<const std::uint8_t> bytes);
bool looksLikeWebP(std::span<const std::uint8_t> bytes);
bool looksLikeGIF(std::span<const std::uint8_t> bytes);
bool looksLikeBMP(std::span<const std::uint8_t> bytes);

// One metadata block of an HEIF image (Exif, XMP ...), raw bytes as stored.
struct HeifMetadata {
    std::string type;         // "Exif", "mime" ...
    std::string contentType;  // "application/rdf+xml" for XMP, else usually empty
    std::vector<std::uint8_t> bytes;
};

// An open HEIC/HEIF file. Multi-image files (dynamic desktop pictures) hold one top-level image
// per frame; frame indices follow the file's own order and the primary image is reported apart.
class HeifFile {
  public:
    static base::Result<HeifFile> open(const std::filesystem::path& path);
    static base::Result<HeifFile> fromBytes(std::vector<std::uint8_t> bytes);

    HeifFile(HeifFile&&) noexcept;
    HeifFile& operator=(HeifFile&&) noexcept;
    ~HeifFile();

    int frameCount() const;
    int primaryFrame() const;
    // The frame's pixel size without decoding it.
    Size frameSize(int index) const;
    // Decodes one frame; with maxPixelSize > 0 the result is shrunk to at most that many pixels
    // on its longer side (the file's own thumbnail is used when it is large enough).
    base::Result<ImageRef> readFrame(int index, int maxPixelSize = 0) const;
    base::Result<ImageRef> readPrimary(int maxPixelSize = 0) const {
        return readFrame(primaryFrame(), maxPixelSize);
    }
    std::vector<HeifMetadata> metadata(int index) const;

  private:
    struct State;
    explicit HeifFile(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Any supported picture by content: PNG, JPEG, TIFF, WebP, GIF, BMP or the primary image of an
// HEIF file; with maxPixelSize > 0 shrunk to at most that many pixels on its longer side.
base::Result<ImageRef> readImage(const std::filesystem::path& path, int maxPixelSize = 0);

// Writes an HEIC with libheif's encoder, where the system's libheif has one (tests make their
// fixtures this way): one top-level image per frame, the first one primary, with an optional XMP
// packet attached to the first frame. Quality 0...100.
bool canEncodeHEIC();
struct HeicWriteOptions {
    int quality = 90;
    std::string xmp;
};
base::Status writeHEIC(std::span<const ImageRef> frames, const std::filesystem::path& path,
                       const HeicWriteOptions& options = {});
base::Status writeHEIC(const Image& image, const std::filesystem::path& path,
                       const HeicWriteOptions& options = {});

}  // namespace gfx
