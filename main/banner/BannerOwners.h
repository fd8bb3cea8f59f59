// Which letter owns each pixel of the banner: the owner grid that lets the letter cutting slice
// every plane (glows, outlines, shadows, gradients) into per-letter pieces without drawing a
// pixel twice or losing one; bitmaps as bytes; the halo that re-renders the glowing styles
// letter by letter, and cropping such a rendering to the pixels of some letters. Part of the
// banner's art (BannerArt). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "main/banner/BannerRender.h"
#include "main/banner/BannerText.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Animation.h"
#include "platform/layers/Layer.h"

namespace tessaline::BannerArt {

// A bitmap's bytes: R, G, B, A, premultiplied, rows top to bottom.
struct Pixels {
    int w = 0;
    int h = 0;
    int bpr = 0;  // bytes per row
    std::vector<std::uint8_t> data;

    // None for a missing or empty image.
    static std::optional<Pixels> of(const gfx::ImageRef& image);
    std::uint8_t alpha(int x, int y) const {
        return data[static_cast<std::size_t>(y) * static_cast<std::size_t>(bpr) +
                    static_cast<std::size_t>(x) * 4 + 3];
    }
};

// The owner of every pixel of a W × H bitmap at g pixels per point (row 0 at the top): a glyph's
// index in `glyphs`, or −1 when no glyph painted any pixel. A glyph owns the pixels its shape
// covers (at least half, or any coverage at all when it covers none that much); a later glyph
// takes what it shares with an earlier one; every other pixel goes to the nearest owned one.
std::vector<std::int32_t> owners(const std::vector<RawGlyph>& glyphs, int W, int H, double g);

// Re-renders a style's image planes with one visible glyph left out, or one alone.
using HaloMaker = std::function<std::vector<gfx::ImageRef>(GlyphSubset subset)>;

// The halo of a glowing style's build (neon and hand), kept by the banner layer so that a
// detached letter can take its own glow along.
struct Halo {
    HaloMaker make;
    std::shared_ptr<const layers::Animation> anim;  // the neon sign's flicker, or none
    std::vector<std::int32_t> lab;                  // the build's owner grid
    int W = 0;
    int H = 0;
    double g = 1;      // pixels per point
    gfx::Rect frame;   // the planes' rectangle, (0, 0, art width, art height)
    double scale = 1;  // rendering scale
    std::weak_ptr<layers::Layer> art;
};

// The image cut down to the box of the pixels owned by the letters in `keep` (every owned pixel
// when `keep` is none), other pixels left clear, with its rectangle in art points. None when the
// image is not the halo's size or no such pixel is visible.
std::optional<std::pair<gfx::ImageRef, gfx::Rect>> cropOwned(const gfx::ImageRef& image,
                                                             const Halo& halo,
                                                             const std::optional<std::set<int>>& keep);

}  // namespace tessaline::BannerArt
