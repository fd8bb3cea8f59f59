// One still of a video through libavformat, libavcodec and libswscale: seek to the key frame
// before the time, decode up to the frame shown then, scale it into the box and turn it.
#include "platform/media/FFmpegSupport.h"
#include "platform/media/Video.h"

namespace media {

namespace {

struct Opened {
    FormatInput input;
    CodecContext codec;
    AVStream* stream = nullptr;
};

base::Result<Opened> open(const std::filesystem::path& file) {
    quietLibraries();
    Opened o;
    if (avformat_open_input(&o.input.context, file.c_str(), nullptr, nullptr) < 0)
        return base::fail("cannot open " + file.filename().string());
    if (avformat_find_stream_info(o.input.context, nullptr) < 0)
        return base::fail("no stream information in " + file.filename().string());
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(o.input.context, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) return base::fail("no video track in " + file.filename().string());
    o.stream = o.input.context->streams[index];
    o.codec.reset(avcodec_alloc_context3(decoder));
    if (!o.codec || avcodec_parameters_to_context(o.codec.get(), o.stream->codecpar) < 0 ||
        avcodec_open2(o.codec.get(), decoder, nullptr) < 0)
        return base::fail("cannot start the decoder for " + file.filename().string());
    return o;
}

// The track's display rotation, clockwise, as 0, 90, 180 or 270.
int rotationOf(const AVStream& stream) {
    const std::uint8_t* matrix =
        av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix) return 0;
    const double counterClockwise =
        av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
    if (std::isnan(counterClockwise)) return 0;
    const long quarter = std::lround(-counterClockwise / 90.0);
    return static_cast<int>(((quarter % 4) + 4) % 4) * 90;
}

// Feeds packets of the stream to the decoder until the frame shown at `target` (stream time
// base) is known; it is left in `kept`.
base::Status decodeUpTo(Opened& o, std::int64_t target, AVFrame& kept) {
    Packet packet{av_packet_alloc()};
    Frame frame{av_frame_alloc()};
    if (!packet || !frame) return base::fail("out of memory");
    bool haveKept = false;
    std::int64_t keptEnd = 0;
    bool ended = false;
    while (true) {
        if (!ended) {
            const int read = av_read_frame(o.input.context, packet.get());
            if (read < 0) {
                ended = true;
                avcodec_send_packet(o.codec.get(), nullptr);
            } else {
                if (packet->stream_index == o.stream->index)
                    avcodec_send_packet(o.codec.get(), packet.get());
                av_packet_unref(packet.get());
            }
        }
        while (avcodec_receive_frame(o.codec.get(), frame.get()) == 0) {
            std::int64_t ts = frame->best_effort_timestamp;
            if (ts == kNoTimestamp) ts = frame->pts;
            if (haveKept && ts > target) return base::Status::success();
            av_frame_unref(&kept);
            av_frame_move_ref(&kept, frame.get());
            haveKept = true;
            keptEnd = ts + std::max<std::int64_t>(kept.pkt_duration, 0);
            if (ts > target) return base::Status::success();  // the video starts later
        }
        if (ended) break;  // drained: nothing more will come
    }
    if (haveKept && keptEnd > target) return base::Status::success();
    return base::fail("the video ends before that time");
}

struct Size {
    int width;
    int height;
};

Size fitted(Size size, MaxSize max) {
    if (size.width <= max.width && size.height <= max.height) return size;
    const double scale = std::min(static_cast<double>(max.width) / size.width,
                                  static_cast<double>(max.height) / size.height);
    return {std::max(1, static_cast<int>(std::lround(size.width * scale))),
            std::max(1, static_cast<int>(std::lround(size.height * scale)))};
}

// RGBA rows of `size`, turned clockwise by `rotation` degrees.
std::vector<std::uint8_t> turned(const std::vector<std::uint8_t>& rgba, Size size, int rotation) {
    if (rotation == 0) return rgba;
    std::vector<std::uint8_t> out(rgba.size());
    const int outWidth = rotation == 180 ? size.width : size.height;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            int ox = x, oy = y;
            if (rotation == 90) ox = size.height - 1 - y, oy = x;
            if (rotation == 180) ox = size.width - 1 - x, oy = size.height - 1 - y;
            if (rotation == 270) ox = y, oy = size.width - 1 - x;
            std::copy_n(&rgba[(static_cast<std::size_t>(y) * size.width + x) * 4], 4,
                        &out[(static_cast<std::size_t>(oy) * outWidth + ox) * 4]);
        }
    }
    return out;
}

base::Result<gfx::ImageRef> toImage(const AVFrame& frame, MaxSize max, int rotation) {
    const bool sideways = rotation == 90 || rotation == 270;
    if (frame.width <= 0 || frame.height <= 0) return base::fail("an empty frame");
    const Size shown =
        fitted(sideways ? Size{frame.height, frame.width} : Size{frame.width, frame.height}, max);
    const Size scaled = sideways ? Size{shown.height, shown.width} : shown;
    Scaler scaler{sws_getContext(
        frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), scaled.width,
        scaled.height, AV_PIX_FMT_RGBA, SWS_AREA, nullptr, nullptr, nullptr)};
    if (!scaler) return base::fail("cannot convert the frame's pixels");
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(scaled.width) * scaled.height * 4);
    std::uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {scaled.width * 4, 0, 0, 0};
    if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) !=
        scaled.height)
        return base::fail("cannot convert the frame's pixels");
    const std::vector<std::uint8_t> upright = turned(rgba, scaled, rotation);
    auto image = gfx::Image::fromRGBA(shown.width, shown.height, upright.data(), shown.width * 4,
                                      gfx::AlphaMode::Ignored);
    if (!image) return base::fail("an empty frame");
    return image;
}

}  // namespace

base::Result<gfx::ImageRef> frameAt(const std::filesystem::path& file, double seconds,
                                    MaxSize max) {
    auto opened = open(file);
    if (!opened) return base::fail(opened.error());
    Opened& o = *opened;
    const std::int64_t duration = o.input.context->duration;
    if (duration != kNoTimestamp && seconds * AV_TIME_BASE >= static_cast<double>(duration))
        return base::fail("the video ends before that time");
    std::int64_t target = av_rescale_q(std::llround(seconds * AV_TIME_BASE),
                                       AVRational{1, AV_TIME_BASE}, o.stream->time_base);
    if (o.stream->start_time != kNoTimestamp) target += o.stream->start_time;
    // A failed seek leaves the reader at the start, which only costs time.
    av_seek_frame(o.input.context, o.stream->index, target, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(o.codec.get());
    Frame kept{av_frame_alloc()};
    if (!kept) return base::fail("out of memory");
    if (auto status = decodeUpTo(o, target, *kept); !status) return base::fail(status.error());
    return toImage(*kept, max, rotationOf(*o.stream));
}

}  // namespace media
