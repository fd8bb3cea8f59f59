// libheif, opened when an HEIF picture is first looked at or written instead of when the process
// starts: it brings its video codecs with it (HEVC and AV1 decoders and encoders), which the
// dynamic loader would otherwise map and relocate at every launch. Every libheif function
// HeifIO.cpp calls is reached through a pointer of the same name in gfx::libheif, set once by
// libheif::load(). Private to platform/gfx; any thread.
#pragma once

#include <libheif/heif.h>

#include "platform/base/LateLibrary.h"
#include "platform/base/Result.h"

// The libheif functions HeifIO.cpp calls.
#define TESSALINE_HEIF_FUNCTIONS(X)                                                             \
    X(heif_check_filetype) X(heif_context_add_XMP_metadata) X(heif_context_alloc)               \
    X(heif_context_encode_image) X(heif_context_free) X(heif_context_get_encoder_for_format)    \
    X(heif_context_get_image_handle) X(heif_context_get_list_of_top_level_image_IDs)            \
    X(heif_context_get_number_of_top_level_images) X(heif_context_get_primary_image_ID)         \
    X(heif_context_read_from_memory_without_copy) X(heif_context_set_maximum_image_size_limit)  \
    X(heif_context_set_primary_image) X(heif_context_write) X(heif_decode_image)                \
    X(heif_encoder_release) X(heif_encoder_set_lossy_quality) X(heif_have_encoder_for_format)   \
    X(heif_image_add_plane) X(heif_image_create) X(heif_image_get_height)                       \
    X(heif_image_get_plane) X(heif_image_get_plane_readonly) X(heif_image_get_width)            \
    X(heif_image_handle_get_height) X(heif_image_handle_get_list_of_metadata_block_IDs)         \
    X(heif_image_handle_get_list_of_thumbnail_IDs) X(heif_image_handle_get_metadata)            \
    X(heif_image_handle_get_metadata_content_type) X(heif_image_handle_get_metadata_size)       \
    X(heif_image_handle_get_metadata_type) X(heif_image_handle_get_number_of_metadata_blocks)   \
    X(heif_image_handle_get_number_of_thumbnails) X(heif_image_handle_get_thumbnail)            \
    X(heif_image_handle_get_width) X(heif_image_handle_has_alpha_channel)                       \
    X(heif_image_handle_is_premultiplied_alpha) X(heif_image_handle_release) X(heif_image_release)

namespace gfx::libheif {

TESSALINE_HEIF_FUNCTIONS(TESSALINE_LATE_DECLARE)

// Opens libheif and finds every function above; once per process (later calls give the first
// call's result). An error names what is missing; the pointers must not be used then.
base::Status load();

}  // namespace gfx::libheif
