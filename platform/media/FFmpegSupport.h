// Owning handles for FFmpeg's objects, shared by the decoding and the writing of videos.
// Private to platform/media; any thread (each handle belongs to one call).
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

namespace media {

// AV_NOPTS_VALUE without the C cast.
inline constexpr std::int64_t kNoTimestamp = INT64_MIN;

struct FormatInput {
    AVFormatContext* context = nullptr;
    FormatInput() = default;
    FormatInput(FormatInput&& other) noexcept : context(other.context) { other.context = nullptr; }
    FormatInput& operator=(FormatInput&&) = delete;
    ~FormatInput() { avformat_close_input(&context); }
};

struct FreeCodec {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FreeFrame {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct FreePacket {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FreeScaler {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using CodecContext = std::unique_ptr<AVCodecContext, FreeCodec>;
using Frame = std::unique_ptr<AVFrame, FreeFrame>;
using Packet = std::unique_ptr<AVPacket, FreePacket>;
using Scaler = std::unique_ptr<SwsContext, FreeScaler>;

// FFmpeg writes its own complaints to the standard error; ours travel as results instead.
inline void quietLibraries() {
    av_log_set_level(AV_LOG_QUIET);
}

}  // namespace media
