// Cutting the banner into letters: every plane of the style is sliced by the owner grid into
// one small layer tree per letter (a GlyphActor), so that the pet can lift, knock, swing and
// lean single letters while the banner still looks exactly as if it were drawn whole: every
// pixel of every plane goes to exactly one letter. The cut also gives the banner's letter list
// (BannerGlyph), left to right. Part of the banner's art (BannerArt); the banner layer cuts once
// per rebuild and keeps the actors until the next one. Main thread only.
//
// Letter space: x in the space of the banner's zone, y from the banner layer's bottom edge.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/banner/BannerPlanes.h"
#include "main/banner/BannerText.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"
#include "platform/layers/Layer.h"

namespace tessaline::BannerArt {

// One letter of the current build.
struct BannerGlyph {
    int index = 0;          // left to right, the same index as the banner's actors
    std::string character;  // the grapheme cluster it draws
    gfx::Rect ink;          // in letter space
};

// One letter on the bar. The letter motions move `outer` and tilt `inner`; the cut fixes the
// geometry, the motions keep the rest.
struct GlyphActor {
    layers::LayerRef outer = std::make_shared<layers::Layer>();
    layers::LayerRef inner = std::make_shared<layers::Layer>();  // pivots at the ink's foot
    gfx::Point home;    // outer's position after the cut
    gfx::Point base;    // the letter's bottom-left corner in letter space
    gfx::Rect ink;      // relative to the letter's rectangle (inner's space)
    std::optional<gfx::Path> path;  // the outline in the same space; none for colour glyphs
    layers::LayerRef shadow;        // under a knocked-over letter, made on demand
    bool offHome = false;
    double offSince = 0;
    double busyUntil = 0;
    double lean = 0;  // radians about the foot
    double leanSince = 0;
    int raw = 0;        // the visible-glyph index: owner grid, halo, flicker
    gfx::Point origin;  // the letter's rectangle origin in art points
    std::vector<layers::LayerRef> slices;  // one per plane with pixels of this letter
    std::vector<layers::LayerRef> own;     // layers a detached letter carries itself
    int hides = 0;  // patches of detached letters that paint over this letter's slices
};

struct CutInput {
    const std::vector<Plane>& planes;
    const std::vector<RawGlyph>& glyphs;
    int W = 0;  // the text mask's pixel size: the owner grid's
    int H = 0;
    gfx::Size artSize;  // points
    double scale = 1;
    bool nearest = false;  // the pixel style's hard edges
    gfx::Point place;      // the art's left edge in the zone's space and its bottom in the banner
};

struct Cut {
    std::vector<std::shared_ptr<GlyphActor>> actors;    // left to right by ink
    std::vector<std::shared_ptr<GlyphActor>> stacking;  // visible-glyph order: add in this order
    std::vector<BannerGlyph> glyphs;                    // the same order as `actors`
    std::vector<std::int32_t> lab;                      // the owner grid
};

// None when the banner cannot be cut: no glyphs, no pixel owned by a letter, a plane that cannot
// be read or whose pixel density is not the grid's, a slice that cannot be made. A glyph none of
// whose pixels it owns gets no actor.
std::optional<Cut> cut(const CutInput& input);

}  // namespace tessaline::BannerArt
