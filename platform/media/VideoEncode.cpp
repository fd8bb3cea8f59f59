// Short MPEG-4 videos for fixtures: frames converted to YUV 4:2:0, a key frame every second.
#include <cstring>

#include "platform/media/FFmpegSupport.h"
#include "platform/media/Video.h"

namespace media {

namespace {

// Owns the muxer's context and, once avio_open has set pb, the open file behind it. The file is
// closed first because freeing the context does not close it. An output that never got that far is
// fine too: without pb there is nothing to close, and freeing a null context does nothing. No
// trailer is written here, so a file is complete only when writeVideo reaches its last step.
struct FormatOutput {
    AVFormatContext* context = nullptr;
    ~FormatOutput() {
        if (context && context->pb) ff::avio_closep(&context->pb);
        ff::avformat_free_context(context);
    }
};

// Hands every packet the encoder has ready to the muxer.
base::Status drain(AVCodecContext& codec, AVFormatContext& output, AVStream& stream) {
    Packet packet{ff::av_packet_alloc()};
    if (!packet) return base::fail("out of memory");
    int r = 0;
    // Writing hands the packet's data to the muxer and leaves the packet blank, so one packet
    // serves the whole loop.
    while ((r = ff::avcodec_receive_packet(&codec, packet.get())) == 0) {
        if (packet->duration <= 0)
            packet->duration = 1;  // one frame, so the file's length counts the last
        // The encoder counts in frames (1/fps), the muxer in the stream's time base, which writing
        // the header may have changed. At 25 fps with a stream base of 1/12800, a duration of 1
        // becomes 512. The duration has to be filled in before this, while 1 still means one
        // frame.
        ff::av_packet_rescale_ts(packet.get(), codec.time_base, stream.time_base);
        packet->stream_index = stream.index;
        if (ff::av_interleaved_write_frame(&output, packet.get()) < 0)
            return base::fail("cannot write a packet");
    }
    // EAGAIN means the encoder wants another frame, EOF that it is flushed and empty; both end a
    // drain normally.
    return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? base::Status::success()
                                                    : base::fail("the encoder failed");
}

// Without a matrix the decoder's rotationOf reads 0, so an upright track needs none. A rotation of
// 270 is read back as 90 counterclockwise, which rotationOf rounds to quarter -1 and wraps to 3,
// giving 270 again.
base::Status setRotation(AVStream& stream, int rotation) {
    if (rotation == 0) return base::Status::success();
    std::int32_t matrix[9];
    ff::av_display_rotation_set(matrix, rotation);  // clockwise here, read back counterclockwise
    std::uint8_t* data = ff::av_stream_new_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, sizeof matrix);
    if (!data) return base::fail("cannot store the rotation");
    std::memcpy(data, matrix, sizeof matrix);
    return base::Status::success();
}

// The image as a YUV 4:2:0 frame. Its pixels go through an RGBA frame with padded rows first:
// the scaler reads whole blocks, past the end of tight rows for some widths.
base::Result<Frame> yuvFrame(const gfx::Image& image, std::int64_t pts) {
    const int width = image.width(), height = image.height();
    Frame rgba = paddedFrame(width, height, AV_PIX_FMT_RGBA);
    Frame yuv = paddedFrame(width, height, AV_PIX_FMT_YUV420P);
    if (!rgba || !yuv) return base::fail("out of memory");
    const std::vector<std::uint8_t> bytes = image.rgbaBytes();
    // The source rows are tight and the frame's are padded, so the copy goes row by row with a
    // stride for each side.
    ff::av_image_copy_plane(rgba->data[0], rgba->linesize[0], bytes.data(), width * 4, width * 4,
                        height);
    if (auto status = convert(*rgba, *yuv, SWS_POINT); !status) return base::fail(status.error());
    yuv->pts = pts;
    return yuv;
}

base::Result<CodecContext> encoder(int width, int height, int fps, bool globalHeader) {
    const AVCodec* codec = ff::avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return base::fail("no MPEG-4 encoder");
    CodecContext context{ff::avcodec_alloc_context3(codec)};
    if (!context) return base::fail("out of memory");
    context->width = width;
    context->height = height;
    // One tick is one frame, which lets writeVideo use the frame's index as its pts: at 10 fps,
    // frame 25 is shown at 2.5 seconds.
    context->time_base = AVRational{1, fps};
    context->framerate = AVRational{fps, 1};
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->gop_size = fps;
    // A fixed quantizer of 2, given in FFmpeg's lambda units, replaces the bit rate as the
    // encoder's target.
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->global_quality = FF_QP2LAMBDA * 2;
    // MP4 keeps the codec's headers once for the track instead of in the key frames. Opening the
    // encoder produces them, so the stream's parameters are copied from it only afterwards.
    if (globalHeader) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (ff::avcodec_open2(context.get(), codec, nullptr) < 0)
        return base::fail("cannot start the encoder");
    return context;
}

}  // namespace

base::Status writeVideo(const std::filesystem::path& file, const std::vector<gfx::ImageRef>& frames,
                        int fps, int rotation) {
    if (auto ready = setUpLibraries(); !ready) return ready;
    // Only the first image is checked here, since it sets the size; the loop checks the others. An
    // fps of 0 would make the time base 1/0.
    if (frames.empty() || !frames.front() || fps <= 0) return base::fail("no frames to write");
    const int width = frames.front()->width(), height = frames.front()->height();
    FormatOutput output;
    if (ff::avformat_alloc_output_context2(&output.context, nullptr, "mp4", file.c_str()) < 0)
        return base::fail("cannot make an MP4 file");
    auto codec = encoder(width, height, fps, output.context->oformat->flags & AVFMT_GLOBALHEADER);
    if (!codec) return base::fail(codec.error());
    AVStream* stream = ff::avformat_new_stream(output.context, nullptr);
    if (!stream || ff::avcodec_parameters_from_context(stream->codecpar, codec->get()) < 0)
        return base::fail("cannot add the video track");
    stream->time_base = (*codec)->time_base;
    if (auto s = setRotation(*stream, rotation); !s) return s;
    // Opening creates or empties the file, so a failure before this point leaves whatever was at
    // that path untouched.
    if (ff::avio_open(&output.context->pb, file.c_str(), AVIO_FLAG_WRITE) < 0)
        return base::fail("cannot write " + file.string());
    if (ff::avformat_write_header(output.context, nullptr) < 0)
        return base::fail("cannot write the header");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i] || frames[i]->width() != width || frames[i]->height() != height)
            return base::fail("frames of different sizes");
        auto frame = yuvFrame(*frames[i], static_cast<std::int64_t>(i));
        if (!frame) return base::fail(frame.error());
        if (ff::avcodec_send_frame(codec->get(), frame->get()) < 0)
            return base::fail("the encoder failed");
        if (auto s = drain(**codec, *output.context, *stream); !s) return s;
    }
    // A null frame tells the encoder that no more will come, so the drain after it also gets the
    // packets still held back. These must be written before the trailer, which completes the
    // file's index.
    ff::avcodec_send_frame(codec->get(), nullptr);
    if (auto s = drain(**codec, *output.context, *stream); !s) return s;
    if (ff::av_write_trailer(output.context) < 0) return base::fail("cannot finish the file");
    return base::Status::success();
}

}  // namespace media
