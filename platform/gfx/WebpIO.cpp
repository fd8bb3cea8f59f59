// WebP through libwebp: a still picture, or the first frame of an animation as it shows on the
// animation's canvas (found by libwebpdemux; the rest of the animation is never decoded). The
// canvas size is checked against the caps before anything is allocated for it.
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

struct DemuxerDeleter {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

// A still picture (or one frame's bitstream) of w × h pixels, as its header was read.
base::Result<ImageRef> decodeStill(const std::uint8_t* data, std::size_t size, int w, int h,
                                   bool alpha) {
    // The bitstream's own size must be the one declared around it: then the decoder fills every
    // row or fails, and the rows need no clearing first.
    int bitstreamWidth = 0, bitstreamHeight = 0;
    if (!WebPGetInfo(data, size, &bitstreamWidth, &bitstreamHeight) || bitstreamWidth != w ||
        bitstreamHeight != h)
        return base::fail("WebP: the picture's data is not of the size declared for it");
    const std::size_t length = static_cast<std::size_t>(w) * h * 4;
    std::unique_ptr<std::uint8_t[]> rgba(new std::uint8_t[length]);
    if (!WebPDecodeRGBAInto(data, size, rgba.get(), length, w * 4))
        return base::fail("WebP: the picture cannot be decoded");
    ImageRef image =
        Image::fromRGBA(w, h, rgba.get(), w * 4, alpha ? AlphaMode::Straight : AlphaMode::Ignored);
    if (!image) return base::fail("WebP: cannot make the image");
    return image;
}

// An animation's first frame as it shows: on a clear canvas (nothing was there before it, so
// neither blending nor disposal changes it), at its offset.
base::Result<ImageRef> firstFrame(std::span<const std::uint8_t> bytes, int canvasWidth,
                                  int canvasHeight) {
    const WebPData data{bytes.data(), bytes.size()};
    std::unique_ptr<WebPDemuxer, DemuxerDeleter> demuxer(WebPDemux(&data));
    if (!demuxer) return base::fail("WebP: the animation cannot be read");
    WebPIterator frame;
    if (!WebPDemuxGetFrame(demuxer.get(), 1, &frame))
        return base::fail("WebP: the animation has no frame");
    const int x = frame.x_offset, y = frame.y_offset, w = frame.width, h = frame.height;
    auto image = decodeStill(frame.fragment.bytes, frame.fragment.size, w, h, true);
    WebPDemuxReleaseIterator(&frame);
    if (!image) return image;
    if (x < 0 || y < 0 || x + w > canvasWidth || y + h > canvasHeight)
        return base::fail("WebP: the first frame does not fit its canvas");
    if (w == canvasWidth && h == canvasHeight) return image;
    // Premultiplied words throughout: the frame's rows are copied as they are.
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(canvasWidth) * canvasHeight * 4, 0);
    const Image& painted = **image;
    for (int row = 0; row < h; ++row)
        std::memcpy(&canvas[(static_cast<std::size_t>(y + row) * canvasWidth + x) * 4],
                    painted.data() + static_cast<std::size_t>(row) * painted.bytesPerRow(),
                    static_cast<std::size_t>(w) * 4);
    ImageRef out = Image::make(canvasWidth, canvasHeight, std::move(canvas), canvasWidth * 4);
    if (!out) return base::fail("WebP: cannot make the image");
    return out;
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
    if (features.has_animation) return firstFrame(bytes, features.width, features.height);
    return decodeStill(bytes.data(), bytes.size(), features.width, features.height,
                       features.has_alpha != 0);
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
