// WebP through libwebp: a still picture, or the first frame of an animation as it shows on the
// animation's canvas (libwebpdemux). The canvas size is checked against the caps before the
// decoder allocates anything.
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/gfx/ImageIO.h"
#include "platform/gfx/PictureSupport.h"

namespace gfx {

namespace {

struct AnimationDecoderDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

base::Result<ImageRef> firstFrame(std::span<const std::uint8_t> bytes) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return base::fail("WebP: libwebp is unusable");
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData data{bytes.data(), bytes.size()};
    std::unique_ptr<WebPAnimDecoder, AnimationDecoderDeleter> decoder(
        WebPAnimDecoderNew(&data, &options));
    if (!decoder) return base::fail("WebP: the animation cannot be read");
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder.get(), &info))
        return base::fail("WebP: the animation cannot be read");
    if (auto size = detail::checkPictureSize("WebP", info.canvas_width, info.canvas_height); !size)
        return base::fail(size.error());
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || !canvas)
        return base::fail("WebP: the first frame cannot be decoded");
    const int w = static_cast<int>(info.canvas_width);
    const int h = static_cast<int>(info.canvas_height);
    ImageRef image = Image::fromRGBA(w, h, canvas, w * 4, AlphaMode::Straight);
    if (!image) return base::fail("WebP: cannot make the image");
    return image;
}

}  // namespace

bool looksLikeWebP(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

base::Result<ImageRef> decodeWebP(std::span<const std::uint8_t> bytes) {
    if (!looksLikeWebP(bytes)) return base::fail("not a WebP file");
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
    if (status != VP8_STATUS_OK)
        return base::fail("WebP: the header cannot be read (status " + std::to_string(status) +
                          ")");
    if (auto size = detail::checkPictureSize("WebP", static_cast<std::uint64_t>(features.width),
                                             static_cast<std::uint64_t>(features.height));
        !size)
        return base::fail(size.error());
    if (features.has_animation) return firstFrame(bytes);
    const int w = features.width;
    const int h = features.height;
    // Not cleared first: the decoder fills every row or fails.
    const std::size_t length = static_cast<std::size_t>(w) * h * 4;
    std::unique_ptr<std::uint8_t[]> rgba(new std::uint8_t[length]);
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), rgba.get(), length, w * 4))
        return base::fail("WebP: the picture cannot be decoded");
    ImageRef image = Image::fromRGBA(w, h, rgba.get(), w * 4,
                                     features.has_alpha ? AlphaMode::Straight : AlphaMode::Ignored);
    if (!image) return base::fail("WebP: cannot make the image");
    return image;
}

base::Result<std::vector<std::uint8_t>> encodeWebP(const Image& image) {
    const detail::RgbaPixels rgba = detail::straightRGBA(image);
    std::uint8_t* output = nullptr;
    const std::size_t size =
        WebPEncodeLosslessRGBA(rgba.bytes.data(), rgba.width, rgba.height, rgba.width * 4, &output);
    if (size == 0 || !output) return base::fail("WebP: the picture cannot be encoded");
    std::vector<std::uint8_t> out(output, output + size);
    WebPFree(output);
    return out;
}

}  // namespace gfx
