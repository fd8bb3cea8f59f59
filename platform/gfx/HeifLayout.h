// A check of an HEIF file's layout before libheif reads it, private to gfx. libheif trusts the
// sizes a file announces: it reserves what an item location claims before finding the bytes
// missing, and decodes a grid, an overlay or an HEVC picture at the size their own headers
// give, whatever size the image declares. This walk refuses a file whose boxes or item
// locations reach past the bytes present, or whose grids, overlays or HEVC parameter sets
// announce a picture beyond the decoders' caps. Pure; safe on any thread.
#pragma once

#include <cstdint>
#include <span>

#include "platform/base/Result.h"

namespace gfx::detail {

struct PictureCaps {
    std::uint64_t maxSide;
    std::uint64_t maxPixels;
};

base::Status checkHeifLayout(std::span<const std::uint8_t> bytes, PictureCaps caps);

}  // namespace gfx::detail
