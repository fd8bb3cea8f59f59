// Palette: the small palette toolkit. `sample` reads a palette as a closed loop (the fallback
// renderer colours bands and blobs along it); `extract` finds the three strongest colours of an
// image (wallpaper and album-art palettes). Stateless; callable from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "main/model/RGB.h"
#include "platform/gfx/Image.h"

namespace tessaline {

class Palette {
  public:
    Palette() = delete;

    // Side of the square bitmap an image is squeezed into before its colours are weighed.
    static constexpr int kSampleSide = 24;

    // The colour at position t of the palette taken as a loop (t = 1 is back at the first
    // colour); black for an empty palette. A non-finite position counts as 0.
    static RGB sample(std::span<const RGB> colors, double t);

    // The three strongest colours of the image, strongest first: the image is squeezed into a
    // 24 x 24 bitmap, which does the downsampling, and its pixels are weighed by hue. Empty when
    // there is no image or the bitmap cannot be made (callers keep their previous palette).
    static std::vector<RGB> extract(const gfx::ImageRef& image);

    // The three strongest colours of 24 x 24 pixels given as bytes R, G, B, A (alpha ignored, so
    // transparent pixels weigh as black), strongest first. Always three colours.
    static std::vector<RGB> strongest(std::span<const std::uint8_t> rgba);
};

}  // namespace tessaline
