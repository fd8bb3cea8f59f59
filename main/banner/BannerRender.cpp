/*
 * Draws banner text into bitmaps. The text is shaped into a line, the line's typographic size plus
 * padding fixes the pixel size, and a new context of that size takes the strokes, fills and glow
 * before it becomes an image. Whole-line drawing and subset drawing share these steps and the same
 * baseline origin, so with equal font, scale, padding and kern a subset image lines up with the
 * full one. A glow is a shadow set for a first pass and cleared before a second pass.
 */
#include "main/banner/BannerRender.h"

#include <cmath>
#include <memory>

#include "main/banner/BannerText.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/text/TextDrawing.h"

namespace tessaline::BannerArt {

namespace {

// Rounding up happens in points, before scaling, and the cast then cuts off any fraction of a
// pixel. A width of 40.2 with pad 8 gives ceil(56.2) = 57 points: 114 pixels at scale 2, but 85
// (from 85.5) at scale 1.5.
PixelSize sizeOf(const text::TextLine& line, double scale, double pad) {
    return {.width = static_cast<int>(std::ceil(line.width() + 2 * pad) * scale),
            .height = static_cast<int>(std::ceil(line.ascent() + line.descent() + 2 * pad) * scale)};
}

std::unique_ptr<gfx::BitmapContext> contextFor(PixelSize size, double scale, bool antialias) {
    // Covers a text or scale so small that a side truncates to 0; callers must test for null both
    // for this and for a context that could not be made.
    if (size.width < 1 || size.height < 1) return nullptr;
    auto context = gfx::BitmapContext::makePixels(size.width, size.height, scale);
    if (context) context->setAntialias(antialias);
    return context;
}

// A glow is a shadow without offset. Blur radii of our contexts are in points, so the radius is
// used as it is at every scale.
gfx::Shadow glowShadow(const Glow& glow) {
    return {.offset = {0, 0}, .blur = glow.radius, .color = glow.color};
}

// Strokes with round joins and caps.
void strokeRound(gfx::BitmapContext& context, const gfx::Path& path, double width) {
    context.setLineWidth(width);
    context.setLineJoin(gfx::LineJoin::Round);
    context.setLineCap(gfx::LineCap::Round);
    context.stroke(path);
}

// Requires paint.stroke to be set, since it is dereferenced unchecked; render calls this only
// then. Outlines are moved to the origin by a transform, while drawLine takes the origin itself,
// so both land on the same spot.
void drawOutlined(gfx::BitmapContext& context, const text::TextLine& line, gfx::Point origin,
                  const TextPaint& paint) {
    const auto place = gfx::AffineTransform::translation(origin.x, origin.y);
    const Stroke& stroke = *paint.stroke;
    context.setStrokeColor(stroke.color);
    if (paint.fill) {
        // Twice as wide: the fill covers the inner half, so the outline shows one width.
        strokeRound(context, glyphPath(line).transformed(place), 2 * stroke.width);
        context.setFillColor(*paint.fill);
        text::drawLine(context, line, origin);
        return;
    }
    if (paint.holes >= 1) {
        strokeRound(context, glyphPath(line).transformed(place), stroke.width);
        return;
    }
    // Outer contours and holes need different line widths, hence separate strokes: width 3 with
    // holes 0.5 strokes the outside at 3 points and the counters at 1.5.
    const SplitOutlines split = glyphPaths(line);
    strokeRound(context, split.outer.transformed(place), stroke.width);
    if (paint.holes > 0)
        strokeRound(context, split.holes.transformed(place), paint.holes * stroke.width);
}

}  // namespace

PixelSize bitmapSize(std::string_view text, const text::Font& font, double scale, double pad,
                     double kern) {
    return sizeOf(attributed(text, font, kern), scale, pad);
}

gfx::ImageRef render(std::string_view text, const text::Font& font, double scale,
                     const TextPaint& paint) {
    const text::TextLine line = attributed(text, font, paint.kern);
    auto context = contextFor(sizeOf(line, scale, paint.pad), scale, paint.antialias);
    if (!context) return nullptr;
    const gfx::Color foreground =
        paint.fill ? *paint.fill : (paint.stroke ? paint.stroke->color : gfx::Color::black());
    context->setFillColor(foreground);
    if (paint.glow) context->setShadow(glowShadow(*paint.glow));
    const gfx::Point origin{paint.pad, line.descent() + paint.pad};
    if (paint.stroke) {
        drawOutlined(*context, line, origin, paint);
    } else {
        text::drawLine(*context, line, origin);
    }
    // Glow can fall on letters already drawn, so the text goes down again on top. The shadow has
    // to be cleared first, or this pass would cast a second glow.
    if (paint.glow) {
        context->clearShadow();
        context->setFillColor(foreground);
        text::drawLine(*context, line, origin);
    }
    return context->makeImage();
}

namespace {

// Draws the kept visible glyphs of the line, each run's glyphs in one go (one glow per run).
void drawSubset(gfx::BitmapContext& context, const text::TextLine& line,
                const std::vector<VisibleGlyph>& visible, GlyphSubset subset, gfx::Point origin) {
    for (std::size_t r = 0; r < line.runs().size(); ++r) {
        const text::GlyphRun& run = line.runs()[r];
        std::vector<text::GlyphId> glyphs;
        std::vector<gfx::Point> positions;
        for (std::size_t i = 0; i < visible.size(); ++i) {
            // The index i counts visible glyphs across the whole line, not within the run. With
            // three visible glyphs in run 0 and two in run 1, a subset with only = 3 draws just
            // the first glyph of run 1.
            if (visible[i].run != r || !subset.keeps(static_cast<int>(i))) continue;
            glyphs.push_back(run.glyphs[visible[i].glyph]);
            positions.push_back(run.positions[visible[i].glyph]);
        }
        if (!glyphs.empty()) text::drawGlyphs(context, run.font, glyphs, positions, origin);
    }
}

}  // namespace

std::vector<gfx::ImageRef> renderSubset(std::string_view text, const text::Font& font,
                                        double scale, double pad, double kern,
                                        const std::vector<HaloPlane>& planes,
                                        GlyphSubset subset) {
    // The full text is laid out even when one letter is kept, so that letter stays where it stands
    // in the whole line.
    const text::TextLine line = attributed(text, font, kern);
    const std::vector<VisibleGlyph> visible = visibleGlyphs(line);
    const gfx::Point origin{pad, line.descent() + pad};
    std::vector<gfx::ImageRef> images;
    for (const HaloPlane& plane : planes) {
        auto context = contextFor(sizeOf(line, scale, pad), scale, true);
        // Leaving a plane out makes the result shorter than planes, so an image's index matches
        // its plane's index only when both lists have the same length.
        if (!context) continue;
        context->setFillColor(plane.fill);
        context->setShadow(glowShadow(plane.glow));
        drawSubset(*context, line, visible, subset, origin);
        context->clearShadow();
        drawSubset(*context, line, visible, subset, origin);
        images.push_back(context->makeImage());
    }
    return images;
}

}  // namespace tessaline::BannerArt
