// The one raster primitive of the banner: the text drawn with a fill, an outline and a glow into
// a new bitmap, and the subset drawing the halo uses to re-render some letters alone. Part of
// the banner's art (BannerArt).
//
// Bitmaps are premultiplied RGBA in sRGB; a text of `pad` points on every side around its
// typographic bounds, at `scale` pixels per point, with the baseline origin at
// (pad, descent + pad). Main thread only; every function is pure apart from the image it returns.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"
#include "platform/text/Font.h"

namespace tessaline::BannerArt {

struct Stroke {
    gfx::Color color;
    double width = 1;  // the visible outline's width in points
};

struct Glow {
    gfx::Color color;
    double radius = 0;  // points
};

struct TextPaint {
    std::optional<gfx::Color> fill;
    std::optional<Stroke> stroke;
    double pad = 8;
    double kern = 0;
    // With a stroke and no fill: the holes' share of the stroke width (1 strokes every contour
    // alike, 0 leaves the holes unstroked).
    double holes = 1;
    std::optional<Glow> glow;
    bool antialias = true;
};

// The bitmap's pixel size for a text: ceil(width + 2 pad) × scale by ceil(ascent + descent +
// 2 pad) × scale, each truncated to a whole number.
struct PixelSize {
    int width = 0;
    int height = 0;
};
PixelSize bitmapSize(std::string_view text, const text::Font& font, double scale, double pad,
                     double kern);

// The text drawn as `paint` says; nullptr when the bitmap would be smaller than one pixel.
gfx::ImageRef render(std::string_view text, const text::Font& font, double scale,
                     const TextPaint& paint);

// One image plane of a style that has a halo: its fill and its glow.
struct HaloPlane {
    gfx::Color fill;
    Glow glow;
};

// Which visible glyphs (counted as rawGlyphs counts them) a subset drawing keeps: all but
// `skip`, and only `only` when it is given.
struct GlyphSubset {
    std::optional<int> skip;
    std::optional<int> only;
    bool keeps(int index) const {
        return (!skip || index != *skip) && (!only || index == *only);
    }
};

// For each plane in order, one bitmap the size `render` makes with the kept glyphs drawn in the
// plane's fill over their glow. A plane whose bitmap cannot be made is left out.
std::vector<gfx::ImageRef> renderSubset(std::string_view text, const text::Font& font,
                                        double scale, double pad, double kern,
                                        const std::vector<HaloPlane>& planes,
                                        GlyphSubset subset);

}  // namespace tessaline::BannerArt
