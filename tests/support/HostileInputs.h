// Hostile inputs: files that once made a decoder crash, hang or allocate gigabytes (kept in
// tests/fixtures/hostile/), and the deep inputs made on the spot. Each goes with the decoder
// that reads it and the words its error must contain. Shared by the tests and the benchmarks;
// header-only so that both can use it. Plain functions, any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Files.h"
#include "platform/base/Json.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Result.h"
#include "platform/gfx/ImageIO.h"
#include "tests/support/DeepInputs.h"

namespace hostile {

inline base::Status asStatus(const base::Result<base::Value>& result) {
    if (result) return {};
    return base::fail(result.error());
}

inline base::Status decodePlist(const base::Bytes& bytes) {
    return asStatus(base::plist::parse(bytes));
}

inline base::Status decodeJson(const base::Bytes& bytes) {
    auto json = base::parseJson(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!json) return base::fail("not JSON");
    return asStatus(base::fromJson(*json));
}

// One of the still-picture readers (decodeTIFF, decodeWebP ...), its picture dropped.
inline base::Status decodeStill(
    base::Result<gfx::ImageRef> (*decode)(std::span<const std::uint8_t>),
    const base::Bytes& bytes) {
    auto image = decode(bytes);
    if (!image) return base::fail(image.error());
    return {};
}

inline base::Status decodePng(const base::Bytes& bytes) {
    return decodeStill(gfx::decodePNG, bytes);
}

inline base::Status decodeHeic(const base::Bytes& bytes) {
    auto file = gfx::HeifFile::fromBytes(bytes);
    if (!file) return base::fail(file.error());
    auto image = file->readPrimary();
    if (!image) return base::fail(image.error());
    return {};
}

struct Input {
    std::string name;
    std::function<base::Bytes()> make;  // the input's bytes, read or generated when asked
    std::function<base::Status(const base::Bytes&)> decode;
    std::string error;  // words the decoder's error must contain
};

inline std::vector<Input> inputs(const std::filesystem::path& sourceDir) {
    const auto file = [sourceDir](const char* name) {
        return [path = sourceDir / "tests/fixtures/hostile" / name] {
            return base::files::readBytes(path).valueOr({});
        };
    };
    return {
        {"a binary property list whose key holds U+0000", file("plist-nul-in-key.bplist"),
         decodePlist, "U+0000"},
        {"a binary property list 100,000 arrays deep", [] { return deepBinaryPlist(100'000); },
         decodePlist, "nested too deeply"},
        {"an XML property list 1,000,000 arrays deep", [] { return deepXmlPlist(1'000'000); },
         decodePlist, "nested too deeply"},
        {"a JSON text 20,000 arrays deep", [] { return deepJson(20'000); }, decodeJson,
         "nested too deeply"},
        {"a PNG whose text chunk claims 2 GB", file("png-huge-text-chunk.png"), decodePng,
         "more than the file holds"},
        {"an HEIC declared 1 × 1 that decodes to 15617 × 15617",
         file("heif-decoded-larger-than-declared.heic"), decodeHeic, "more than allowed"},
        {"an HEIC whose item location claims gigabytes", file("heif-libheif-iloc-huge-alloc.heic"),
         decodeHeic, "more bytes than the file holds"},
        {"a TIFF of three bytes declaring 40000 × 40000", file("tiff-declares-40000-square.tif"),
         [](const base::Bytes& b) { return decodeStill(gfx::decodeTIFF, b); }, "too large"},
        {"a WebP of 26 bytes declaring 16384 × 16384", file("webp-declares-16384-square.webp"),
         [](const base::Bytes& b) { return decodeStill(gfx::decodeWebP, b); }, "too large"},
        {"a GIF whose frame declares 65535 × 65535", file("gif-declares-65535-square.gif"),
         [](const base::Bytes& b) { return decodeStill(gfx::decodeGIF, b); }, "too large"},
        {"a BMP header declaring 40000 × 40000", file("bmp-declares-40000-square.bmp"),
         [](const base::Bytes& b) { return decodeStill(gfx::decodeBMP, b); }, "too large"},
        {"a BMP header of 4000 × 4000 without its rows", file("bmp-without-its-rows.bmp"),
         [](const base::Bytes& b) { return decodeStill(gfx::decodeBMP, b); },
         "ends before its last row"},
    };
}

}  // namespace hostile
