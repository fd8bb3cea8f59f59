// Drawing text into a gfx::BitmapContext: whole lines or chosen glyphs, filled with the
// context's fill colour and under its full state (clip, alpha, blend mode, shadow). Outlines are
// filled unhinted, as macOS draws them; colour glyphs are drawn as images.
#pragma once

#include <vector>

#include "platform/gfx/BitmapContext.h"
#include "platform/text/TextLine.h"

namespace text {

// Draws the line with its baseline origin at `origin` (user space of the context). Glyphs come
// out upright whichever origin the context has.
void drawLine(gfx::BitmapContext& context, const TextLine& line, gfx::Point origin);
// Draws glyphs of one font at positions relative to `origin`.
void drawGlyphs(gfx::BitmapContext& context, const Font& font, const std::vector<GlyphId>& glyphs,
                const std::vector<gfx::Point>& positions, gfx::Point origin);
// One-call convenience: shape and draw in one colour.
void drawText(gfx::BitmapContext& context, std::string_view utf8, const Font& font,
              gfx::Point origin, const gfx::Color& color);

}  // namespace text
