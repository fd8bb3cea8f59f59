// Owning handles for FFmpeg's objects and the pixel conversion, shared by the decoding and the
// writing of videos. Private to platform/media; any thread (each handle belongs to one call).
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/base/Result.h"
#include "platform/media/FFmpegLibrary.h"
#include "platform/media/Video.h"

namespace media {

// AV_NOPTS_VALUE without the C cast.
inline constexpr std::int64_t kNoTimestamp = INT64_MIN;

struct FormatInput {
    AVFormatContext* context = nullptr;
    FormatInput() = default;
    FormatInput(FormatInput&& other) noexcept : context(other.context) { other.context = nullptr; }
    FormatInput& operator=(FormatInput&&) = delete;
    ~FormatInput() { ff::avformat_close_input(&context); }
};

struct FreeCodec {
    void operator()(AVCodecContext* c) const { ff::avcodec_free_context(&c); }
};
struct FreeFrame {
    void operator()(AVFrame* f) const { ff::av_frame_free(&f); }
};
struct FreePacket {
    void operator()(AVPacket* p) const { ff::av_packet_free(&p); }
};
struct FreeScaler {
    void operator()(SwsContext* s) const { ff::sws_freeContext(s); }
};
using CodecContext = std::unique_ptr<AVCodecContext, FreeCodec>;
using Frame = std::unique_ptr<AVFrame, FreeFrame>;
using Packet = std::unique_ptr<AVPacket, FreePacket>;
using Scaler = std::unique_ptr<SwsContext, FreeScaler>;

// A frame of width × height `format` pixels in buffers of FFmpeg's own, aligned and padded as
// its scaler needs: the scaler's vector code reads and writes whole blocks, for some widths past
// the last pixel of a row or of the picture, which tight rows (width × 4 bytes for RGBA) have
// no room for. Null when out of memory.
inline Frame paddedFrame(int width, int height, AVPixelFormat format) {
    Frame frame{ff::av_frame_alloc()};
    if (!frame) return nullptr;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (ff::av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;  // 0: the CPU's alignment
    return frame;
}

// Converts `from` into `to`, scaling to `to`'s size and format; `to` comes from `paddedFrame`.
inline base::Status convert(const AVFrame& from, AVFrame& to, int scaling) {
    Scaler scaler{ff::sws_getContext(from.width, from.height, static_cast<AVPixelFormat>(from.format),
                                 to.width, to.height, static_cast<AVPixelFormat>(to.format),
                                 scaling, nullptr, nullptr, nullptr)};
    if (!scaler || ff::sws_scale(scaler.get(), from.data, from.linesize, 0, from.height, to.data,
                             to.linesize) != to.height)
        return base::fail("cannot convert the frame's pixels");
    return base::Status::success();
}

// FFmpeg as every call here uses it, set up once for the process: its libraries opened (an
// error when they cannot be), its complaints travelling as our results instead of going to the
// standard error, and no one allocation of its own allowed to exceed what a picture of the most
// pixels a still allows needs at 8 bytes a pixel. A damaged file declaring a table of millions of
// entries then fails at once instead of reserving gigabytes.
inline base::Status setUpLibraries() {
    if (auto loaded = ff::load(); !loaded) return loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        ff::av_log_set_level(AV_LOG_QUIET);
        ff::av_max_alloc(static_cast<std::size_t>(DecodeLimits{}.maxPixels) * 8);
    });
    return base::Status::success();
}

}  // namespace media
