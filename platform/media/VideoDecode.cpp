// One still of a video through libavformat, libavcodec and libswscale: seek to the key frame
// before the time, decode up to the frame shown then, scale it into the box and turn it.
#include <cstring>
#include <string>
#include <vector>

#include "platform/media/FFmpegSupport.h"
#include "platform/media/Video.h"

namespace media {

namespace {

std::string sizeText(int width, int height) {
    return std::to_string(width) + " × " + std::to_string(height);
}

bool withinLimits(int width, int height, const DecodeLimits& limits) {
    return width <= limits.maxSide && height <= limits.maxSide &&
           std::int64_t{width} * height <= limits.maxPixels;
}

// a + b held within the 64-bit range: the timestamps of a damaged file may lie anywhere.
std::int64_t clampedSum(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

struct Opened {
    FormatInput input;
    CodecContext codec;
    AVStream* stream = nullptr;
};

// The pixel count FFmpeg's decoders are held to, so that they never allocate a picture far
// larger than the limit allows. They count the rows and columns they pad a picture with too
// (a few hundred: 64 × 48 pixels count as 192 × 280), so it is looser than the limit itself,
// which is checked on the pictures' own sizes.
std::int64_t decoderPixels(const DecodeLimits& limits) {
    constexpr std::int64_t kPadding = std::int64_t{1} << 20;
    if (limits.maxPixels > (INT64_MAX - kPadding) / 2) return INT64_MAX;
    return limits.maxPixels * 2 + kPadding;
}

// Every video track's picture within the limits, as the file declares it and once its first
// packets have told more (the decoders that reading those packets opens are held to
// `decoderPixels`; above it they leave the size unknown).
base::Status findStreams(AVFormatContext& context, const DecodeLimits& limits,
                         const std::string& name) {
    const auto tracksWithinLimits = [&]() -> base::Status {
        for (unsigned i = 0; i < context.nb_streams; ++i) {
            const AVCodecParameters& track = *context.streams[i]->codecpar;
            if (track.codec_type != AVMEDIA_TYPE_VIDEO) continue;
            if (!withinLimits(track.width, track.height, limits))
                return base::fail("a picture of " + sizeText(track.width, track.height) + " in " +
                                  name + ", more than allowed");
        }
        return base::Status::success();
    };
    if (auto status = tracksWithinLimits(); !status) return status;
    std::vector<AVDictionary*> options(context.nb_streams, nullptr);
    bool found = true;
    for (AVDictionary*& o : options)
        found = found && ff::av_dict_set_int(&o, "max_pixels", decoderPixels(limits), 0) >= 0;
    found = found && ff::avformat_find_stream_info(&context, options.data()) >= 0;
    for (AVDictionary*& o : options) ff::av_dict_free(&o);
    if (!found) return base::fail("no stream information in " + name);
    return tracksWithinLimits();
}

base::Result<Opened> open(const std::filesystem::path& file, const DecodeLimits& limits) {
    if (auto ready = setUpLibraries(); !ready) return base::fail(ready.error());
    Opened o;
    const std::string name = file.filename().string();
    // The QuickTime and MPEG-4 reader alone, without probing: no other container's parser ever
    // sees the bytes.
    const AVInputFormat* quickTime = ff::av_find_input_format("mov");
    if (ff::avformat_open_input(&o.input.context, file.c_str(), quickTime, nullptr) < 0)
        return base::fail("cannot open " + name);
    if (auto status = findStreams(*o.input.context, limits, name); !status)
        return base::fail(status.error());
    const AVCodec* decoder = nullptr;
    const int index = ff::av_find_best_stream(o.input.context, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) return base::fail("no video track in " + name);
    o.stream = o.input.context->streams[index];
    o.codec.reset(ff::avcodec_alloc_context3(decoder));
    if (!o.codec || ff::avcodec_parameters_to_context(o.codec.get(), o.stream->codecpar) < 0)
        return base::fail("cannot start the decoder for " + name);
    o.codec->max_pixels = decoderPixels(limits);
    if (ff::avcodec_open2(o.codec.get(), decoder, nullptr) < 0)
        return base::fail("cannot start the decoder for " + name);
    return o;
}

// The track's display rotation, clockwise, as 0, 90, 180 or 270.
int rotationOf(const AVStream& stream) {
    const std::uint8_t* matrix =
        ff::av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix) return 0;
    const double counterClockwise =
        ff::av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
    if (std::isnan(counterClockwise)) return 0;
    const long quarter = std::lround(-counterClockwise / 90.0);
    return static_cast<int>(((quarter % 4) + 4) % 4) * 90;
}

// Feeds packets of the stream to the decoder until the frame shown at `target` (stream time
// base) is known; it is left in `kept`.
base::Status decodeUpTo(Opened& o, std::int64_t target, const DecodeLimits& limits, AVFrame& kept) {
    Packet packet{ff::av_packet_alloc()};
    Frame frame{ff::av_frame_alloc()};
    if (!packet || !frame) return base::fail("out of memory");
    struct {
        int packets;
        std::int64_t pixels;
    } budget{limits.maxPackets, limits.maxDecodedPixels};
    bool haveKept = false;
    std::int64_t keptEnd = 0;
    bool ended = false;
    while (true) {
        if (!ended) {
            if (--budget.packets < 0) return base::fail("too much to decode before that time");
            const int read = ff::av_read_frame(o.input.context, packet.get());
            if (read < 0) {
                ended = true;
                ff::avcodec_send_packet(o.codec.get(), nullptr);
            } else {
                if (packet->stream_index == o.stream->index)
                    ff::avcodec_send_packet(o.codec.get(), packet.get());
                ff::av_packet_unref(packet.get());
            }
        }
        while (ff::avcodec_receive_frame(o.codec.get(), frame.get()) == 0) {
            budget.pixels -= std::int64_t{frame->width} * frame->height;
            if (budget.pixels < 0) return base::fail("too much to decode before that time");
            std::int64_t ts = frame->best_effort_timestamp;
            if (ts == kNoTimestamp) ts = frame->pts;
            if (haveKept && ts > target) return base::Status::success();
            ff::av_frame_unref(&kept);
            ff::av_frame_move_ref(&kept, frame.get());
            haveKept = true;
            keptEnd = clampedSum(ts, std::max<std::int64_t>(kept.pkt_duration, 0));
            if (ts > target) return base::Status::success();  // the video starts later
        }
        if (ended) break;  // drained: nothing more will come
    }
    if (haveKept && keptEnd > target) return base::Status::success();
    return base::fail("the video ends before that time");
}

// The decoded frame shown `seconds` after the start, and the track's rotation.
struct Decoded {
    Frame frame;
    int rotation = 0;
};

base::Result<Decoded> decodedAt(const std::filesystem::path& file, double seconds,
                                const DecodeLimits& limits) {
    auto opened = open(file, limits);
    if (!opened) return base::fail(opened.error());
    Opened& o = *opened;
    const std::int64_t duration = o.input.context->duration;
    if (duration != kNoTimestamp && seconds * AV_TIME_BASE >= static_cast<double>(duration))
        return base::fail("the video ends before that time");
    std::int64_t target = ff::av_rescale_q(std::llround(seconds * AV_TIME_BASE),
                                       AVRational{1, AV_TIME_BASE}, o.stream->time_base);
    if (o.stream->start_time != kNoTimestamp) target = clampedSum(target, o.stream->start_time);
    // A failed seek leaves the reader at the start, which only costs time.
    ff::av_seek_frame(o.input.context, o.stream->index, target, AVSEEK_FLAG_BACKWARD);
    ff::avcodec_flush_buffers(o.codec.get());
    Decoded decoded{.frame = Frame{ff::av_frame_alloc()}, .rotation = rotationOf(*o.stream)};
    if (!decoded.frame) return base::fail("out of memory");
    if (auto status = decodeUpTo(o, target, limits, *decoded.frame); !status)
        return base::fail(status.error());
    return decoded;
}

StillSize fitted(StillSize size, MaxSize max) {
    if (size.width <= max.width && size.height <= max.height) return size;
    const double scale = std::min(static_cast<double>(max.width) / size.width,
                                  static_cast<double>(max.height) / size.height);
    return {std::max(1, static_cast<int>(std::lround(size.width * scale))),
            std::max(1, static_cast<int>(std::lround(size.height * scale)))};
}

// The visible pixels of an RGBA frame (rows `linesize` apart), turned clockwise by `rotation`
// degrees, as tight rows in `out`, which holds exactly the turned picture.
void copyTurned(const AVFrame& rgba, int rotation, std::span<std::uint8_t> out) {
    const int w = rgba.width, h = rgba.height;
    const int outWidth = rotation == 90 || rotation == 270 ? h : w;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = rgba.data[0] + static_cast<std::ptrdiff_t>(y) * rgba.linesize[0];
        if (rotation == 0) {
            std::memcpy(&out[static_cast<std::size_t>(y) * w * 4], row,
                        static_cast<std::size_t>(w) * 4);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            int ox = x, oy = y;
            if (rotation == 90) ox = h - 1 - y, oy = x;
            if (rotation == 180) ox = w - 1 - x, oy = h - 1 - y;
            if (rotation == 270) ox = y, oy = w - 1 - x;
            std::memcpy(&out[(static_cast<std::size_t>(oy) * outWidth + ox) * 4], row + x * 4, 4);
        }
    }
}

// The frame scaled into the box and turned, written into the room the caller gives.
base::Result<StillSize> stillInto(const Decoded& decoded, MaxSize max, const StillRoom& room,
                                  const DecodeLimits& limits) {
    const AVFrame& frame = *decoded.frame;
    if (frame.width <= 0 || frame.height <= 0) return base::fail("an empty frame");
    if (!withinLimits(frame.width, frame.height, limits))
        return base::fail("a frame of " + sizeText(frame.width, frame.height) +
                          ", more than allowed");
    const bool sideways = decoded.rotation == 90 || decoded.rotation == 270;
    const StillSize shown = fitted(
        sideways ? StillSize{frame.height, frame.width} : StillSize{frame.width, frame.height},
        max);
    const StillSize scaled = sideways ? StillSize{shown.height, shown.width} : shown;
    Frame rgba = paddedFrame(scaled.width, scaled.height, AV_PIX_FMT_RGBA);
    if (!rgba) return base::fail("out of memory");
    if (auto status = convert(frame, *rgba, SWS_AREA); !status) return base::fail(status.error());
    const std::size_t bytes = static_cast<std::size_t>(shown.width) * shown.height * 4;
    const std::span<std::uint8_t> out = room(shown.width, shown.height);
    if (out.size() < bytes)
        return base::fail("no room for a still of " + sizeText(shown.width, shown.height));
    copyTurned(*rgba, decoded.rotation, out.first(bytes));
    return shown;
}

}  // namespace

base::Result<StillSize> frameInto(const std::filesystem::path& file, double seconds, MaxSize max,
                                  const StillRoom& room, const DecodeLimits& limits) {
    auto decoded = decodedAt(file, seconds, limits);
    if (!decoded) return base::fail(decoded.error());
    return stillInto(*decoded, max, room, limits);
}

base::Result<gfx::ImageRef> frameAt(const std::filesystem::path& file, double seconds,
                                    MaxSize max) {
    std::vector<std::uint8_t> rgba;
    auto size = frameInto(file, seconds, max, [&rgba](int width, int height) {
        rgba.resize(static_cast<std::size_t>(width) * height * 4);
        return std::span<std::uint8_t>(rgba);
    });
    if (!size) return base::fail(size.error());
    auto image = gfx::Image::fromRGBA(size->width, size->height, rgba.data(), size->width * 4,
                                      gfx::AlphaMode::Ignored);
    if (!image) return base::fail("an empty frame");
    return image;
}

}  // namespace media
