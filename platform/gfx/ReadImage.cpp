// Any supported picture file, recognised by its content whatever its name.
#include "platform/gfx/FileBytes.h"
#include "platform/gfx/ImageIO.h"

namespace gfx {

namespace {

struct StillReader {
    bool (*recognises)(std::span<const std::uint8_t>);
    base::Result<ImageRef> (*decode)(std::span<const std::uint8_t>);
};

// Tried in this order, and the first reader that recognises the bytes decides: if its decode
// fails, that error is returned and no other reader is tried.
constexpr StillReader kStillReaders[] = {
    {looksLikePNG, decodePNG},   {looksLikeJPEG, decodeJPEG}, {looksLikeTIFF, decodeTIFF},
    {looksLikeWebP, decodeWebP}, {looksLikeGIF, decodeGIF},   {looksLikeBMP, decodeBMP},
};

}  // namespace

base::Result<ImageRef> readImage(const std::filesystem::path& path, int maxPixelSize) {
    auto bytes = detail::readFileBytes(path);
    if (!bytes) return base::fail(bytes.error());
    for (const StillReader& reader : kStillReaders) {
        if (!reader.recognises(*bytes)) continue;
        auto image = reader.decode(*bytes);
        // A limit of zero or less means full size. Otherwise the picture is decoded whole and then
        // reduced.
        if (!image || maxPixelSize <= 0) return image;
        return ImageRef(thumbnail(**image, maxPixelSize));
    }
    // Outside the table because this reader takes over the byte buffer and applies the size limit
    // itself. The bytes must not be used after the move.
    if (looksLikeHEIF(*bytes)) {
        auto file = HeifFile::fromBytes(std::move(*bytes));
        if (!file) return base::fail(file.error());
        return file->readPrimary(maxPixelSize);
    }
    return base::fail(path.filename().string() + ": not a picture this reader knows");
}

}  // namespace gfx
