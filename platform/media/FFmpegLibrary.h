// FFmpeg's libraries, opened the first time a video is read or written instead of when the
// process starts: they bring about a hundred more libraries with them (codecs, hardware video,
// network protocols), which the dynamic loader would otherwise map and relocate at every launch
// for a feature most runs never use. Every FFmpeg function platform/media calls is reached
// through a pointer of the same name in media::ff, set once by ff::load(). Private to
// platform/media; any thread.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "platform/base/LateLibrary.h"
#include "platform/base/Result.h"

// The FFmpeg functions platform/media calls.
#define TESSALINE_FFMPEG_FUNCTIONS(X)                                                          \
    X(av_dict_free) X(av_dict_set_int) X(av_display_rotation_get) X(av_display_rotation_set)  \
    X(av_find_best_stream) X(av_find_input_format) X(av_frame_alloc) X(av_frame_free)          \
    X(av_frame_get_buffer) X(av_frame_move_ref) X(av_frame_unref) X(av_image_copy_plane)       \
    X(av_interleaved_write_frame) X(av_log_set_level) X(av_max_alloc) X(av_packet_alloc)       \
    X(av_packet_free) X(av_packet_rescale_ts) X(av_packet_unref) X(av_read_frame)              \
    X(av_rescale_q) X(av_seek_frame) X(av_stream_get_side_data) X(av_stream_new_side_data)     \
    X(av_write_trailer) X(avcodec_alloc_context3) X(avcodec_find_encoder)                      \
    X(avcodec_flush_buffers) X(avcodec_free_context) X(avcodec_open2)                          \
    X(avcodec_parameters_from_context) X(avcodec_parameters_to_context)                        \
    X(avcodec_receive_frame) X(avcodec_receive_packet) X(avcodec_send_frame)                   \
    X(avcodec_send_packet) X(avformat_alloc_output_context2) X(avformat_close_input)           \
    X(avformat_find_stream_info) X(avformat_free_context) X(avformat_new_stream)               \
    X(avformat_open_input) X(avformat_write_header) X(avio_closep) X(avio_open)                \
    X(sws_freeContext) X(sws_getContext) X(sws_scale)

namespace media::ff {

TESSALINE_FFMPEG_FUNCTIONS(TESSALINE_LATE_DECLARE)

// Opens the libraries of the FFmpeg version the program was built against and finds every
// function above; once per process (later calls give the first call's result). An error names
// the library or function that is missing; the pointers must not be used then.
base::Status load();

}  // namespace media::ff
