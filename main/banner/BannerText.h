// The banner text as lines and glyphs: the line the banner measures and draws (with extra space
// in word gaps), the ink of a text, the visible glyphs with their characters, ink rectangles
// and outlines, and outlines split into outer contours and holes. Part of the banner's art
// (BannerArt); the banner layer calls it at every rebuild.
//
// Geometry is in points, y up. A line's own coordinates have their origin on the baseline at
// the left end; glyphs handed to the rest of the banner are in art points (the art image's
// space, origin at its bottom-left). Main thread only; every function is pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"
#include "platform/text/Font.h"
#include "platform/text/TextLine.h"

namespace tessaline::BannerArt {

// One visible glyph of the banner, in text order. Its index in the list is the letter's
// visible-glyph index, used by the owner grid, the halo and the letter actors.
struct RawGlyph {
    std::string character;  // the grapheme cluster the glyph draws (UTF-8)
    gfx::Rect ink;          // outline bounds, or a colour glyph's scaled box, in art points
    std::optional<gfx::Path> path;  // the outline in art points; none for colour glyphs
};

// The text shaped in the font. A positive `kern` widens every space (U+0020) by that many
// points; no other character is kerned.
text::TextLine attributed(std::string_view text, const text::Font& font, double kern = 0);

// The bounds of the drawn outlines relative to the line origin; for a text that draws nothing
// (spaces) the rectangle (0, 0, 1, cap height).
gfx::Rect ink(std::string_view text, const text::Font& font, double kern = 0);

// A glyph of a line that the banner shows: not white space, and either with an outline or a
// colour glyph. Both rawGlyphs and the halo's subset drawing count glyphs with this walk.
struct VisibleGlyph {
    std::size_t run = 0;    // index into line.runs()
    std::size_t glyph = 0;  // index into that run's glyphs
    std::string character;
    bool color = false;  // drawn from a colour bitmap, without outline
};
std::vector<VisibleGlyph> visibleGlyphs(const text::TextLine& line);

// The visible glyphs of the text laid out with its baseline origin at `origin`, all geometry
// then scaled by `ps` (points per drawn pixel: 1, or the pixel style's magnification).
std::vector<RawGlyph> rawGlyphs(std::string_view text, const text::Font& font, gfx::Point origin,
                                double ps, double kern);

// Every glyph outline of the line at its position, in line coordinates.
gfx::Path glyphPath(const text::TextLine& line);

// The outlines split per glyph: contours wound like the glyph's largest one are outer, the
// others are holes (the counters of O, 8, A ...).
struct SplitOutlines {
    gfx::Path outer;
    gfx::Path holes;
};
SplitOutlines glyphPaths(const text::TextLine& line);

}  // namespace tessaline::BannerArt
