/*
 * Paints shaped glyphs into a bitmap context. Text goes from drawText, which shapes it, through
 * drawLine to drawGlyphs, which handles one run in one font. There, colour bitmaps are drawn as
 * the loop meets them, while outlines gather in one path that is filled after the loop.
 */
#include "platform/text/TextDrawing.h"

#include "platform/text/FontFace.h"

namespace text {

void drawGlyphs(gfx::BitmapContext& context, const Font& font, const std::vector<GlyphId>& glyphs,
                const std::vector<gfx::Point>& positions, gfx::Point origin) {
    const auto& face = font.face();
    if (!face) return;
    const bool flipped = context.origin() == gfx::Origin::TopLeft;
    // Bounded by the shorter list, so glyphs without a position, or positions without a glyph, are
    // skipped.
    const std::size_t n = std::min(glyphs.size(), positions.size());
    gfx::Path outlines;
    for (std::size_t i = 0; i < n; ++i) {
        const gfx::Point p = positions[i];
        if (face->hasColorGlyphs()) {
            if (auto bitmap = face->colorBitmap(glyphs[i])) {
                // Font units to points: at size 12 with 1000 units per em, k is 0.012 and a
                // 500-unit box becomes 6 wide.
                const double k = font.size() / face->unitsPerEm();
                const gfx::Rect box{bitmap->boxUnits.origin.x * k, bitmap->boxUnits.origin.y * k,
                                    bitmap->boxUnits.size.width * k,
                                    bitmap->boxUnits.size.height * k};
                const double x = origin.x + p.x + box.minX();
                // With y growing downwards the box hangs from its top edge: origin.y 100, p.y 0
                // and maxY 9 give 91.
                const double y =
                    flipped ? origin.y - p.y - box.maxY() : origin.y + p.y + box.minY();
                context.drawImage(*bitmap->image, {x, y, box.width(), box.height()});
                continue;
            }
        }
        // Glyph outlines are y-up; a top-left context needs them mirrored to stay upright.
        const gfx::AffineTransform place =
            flipped ? gfx::AffineTransform::scaling(1, -1).concat(
                          gfx::AffineTransform::translation(origin.x + p.x, origin.y - p.y))
                    : gfx::AffineTransform::translation(origin.x + p.x, origin.y + p.y);
        outlines.addPath(font.glyphPath(glyphs[i]), place);
    }
    if (!outlines.isEmpty()) context.fill(outlines);
}

void drawLine(gfx::BitmapContext& context, const TextLine& line, gfx::Point origin) {
    for (const GlyphRun& run : line.runs())
        drawGlyphs(context, run.font, run.glyphs, run.positions, origin);
}

void drawText(gfx::BitmapContext& context, std::string_view utf8, const Font& font,
              gfx::Point origin, const gfx::Color& color) {
    // The save and restore pair keeps the caller's fill colour unchanged.
    context.save();
    context.setFillColor(color);
    drawLine(context, TextLine::make(utf8, font), origin);
    context.restore();
}

}  // namespace text
