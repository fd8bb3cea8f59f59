// UI2GlowCache: the soft halo images that the kit's glow view lays behind rounded shapes. One
// image per colour, radius, corner radius and opacity: the halo around a rounded rectangle just
// big enough for its corners and a 2-point middle band, which a layer stretches (contents
// centre) to any size. Drawn once per key; the cache is emptied whole above 120 entries.
// Main thread only.
#pragma once

#include <optional>

#include "main/model/RGB.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace tessaline::UI2GlowCache {

struct Glow {
    gfx::ImageRef image;
    // The stretchable middle, in unit coordinates of the image (y up, like the bitmap).
    gfx::Rect center;
    double scale = 2;
};

// The halo of `color` at `opacity`, spreading 2 × `radius` points around a rounded rectangle of
// corner radius `corner`; none when it cannot be drawn. Radius and corner are finite.
std::optional<Glow> image(const RGB& color, double radius, double corner, double opacity);

// How many glows are kept now (tests).
std::size_t countForTesting();
void resetForTesting();

}  // namespace tessaline::UI2GlowCache
