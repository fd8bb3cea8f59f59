/*
 * Builds a shaped line and answers measurements from it. TextLine::make cuts the text into
 * grapheme clusters, picks a font for each, merges neighbours that share one into spans, and
 * shapes each span with HarfBuzz into a GlyphRun. A single pen runs through all spans, so the
 * stored positions are relative to the line origin, and inkBounds, path and offsetForIndex just
 * walk the runs without shaping again.
 */
#include "platform/text/TextLine.h"

#include <algorithm>

#include "platform/text/FontFace.h"
#include "platform/text/Unicode.h"

namespace text {

namespace {

// Characters that never need a glyph of their own font: joiners, selectors, controls, spaces.
bool needsNoGlyph(char32_t c) {
    // Without this test, a joiner or variation selector that the line's font lacks would send its
    // whole cluster to a fallback font.
    return c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0100 && c <= 0xE01EF) || (c >= 0xE0020 && c <= 0xE007F) || c < 0x20 ||
           (c >= 0x7F && c < 0xA0) || isWhitespace(c);
}

// The font for one grapheme cluster: the line's font when it has every glyph, else the first
// fallback that has them, else the line's font (which then draws its missing-glyph box).
Font fontForCluster(std::u16string_view cluster, const Font& primary) {
    // Zero can stand for "nothing missing" because U+0000 is below 0x20 and so is never recorded.
    // The first missing character alone selects the fallback.
    char32_t missing = 0;
    for (std::size_t i = 0; i < cluster.size();) {
        const char32_t c = nextCodePoint(cluster, i);
        if (!needsNoGlyph(c) && !primary.hasGlyph(c)) {
            missing = c;
            break;
        }
    }
    if (missing == 0) return primary;
    if (auto fallback = primary.fallbackFor(missing)) return *fallback;
    return primary;
}

}  // namespace

TextLine TextLine::make(std::string_view utf8, const Font& font, const LineOptions& options) {
    return make(toUTF16(utf8), font, options);
}

TextLine TextLine::make(std::u16string_view text, const Font& font, const LineOptions& options) {
    TextLine line;
    line.text_ = std::u16string(text);
    line.font_ = font;
    const FontMetrics pm = font.metrics();
    line.ascent_ = pm.ascent;
    line.descent_ = pm.descent;
    line.leading_ = pm.leading;
    // The metrics are set before this return, so an empty line still has the height of its font.
    if (text.empty() || !font.face()) return line;

    // Split into runs of clusters that share a font.
    struct Span {
        Font font;
        int start;
        int length;
    };
    std::vector<Span> spans;
    // Fonts are chosen by cluster, not by character, so that a letter and its accents reach
    // HarfBuzz in the same span and can be combined.
    for (const Range& r : graphemeClusters(text)) {
        Font f = fontForCluster(
            text.substr(static_cast<std::size_t>(r.start), static_cast<std::size_t>(r.length)),
            font);
        // Merging lets kerning and ligatures work across clusters. Three one-unit clusters, the
        // last needing a fallback, give the spans 0+2 and 2+1.
        if (!spans.empty() && spans.back().font == f) {
            spans.back().length += r.length;
        } else {
            spans.push_back({f, r.start, r.length});
        }
    }

    double pen = 0;
    hb_buffer_t* buffer = hb_buffer_create();
    for (const Span& span : spans) {
        const auto& face = span.font.face();
        if (!face) continue;
        // Clearing also drops the script, direction and language guessed for the previous span, so
        // they are guessed afresh below.
        hb_buffer_clear_contents(buffer);
        // HarfBuzz gets the whole text plus the span's range: it can see the neighbouring
        // characters as context, and the cluster values it reports are indices into the full text,
        // not into the span.
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(line.text_.data()),
                            static_cast<int>(line.text_.size()), static_cast<unsigned>(span.start),
                            span.length);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(face->hbFont(), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        // The HarfBuzz font is scaled to units per em, so this factor turns its results into
        // points: an advance of 500 at size 12 with 1000 units per em is 6.
        const double k = span.font.size() / face->unitsPerEm();

        GlyphRun run{span.font, {}, {}, {}, {}, span.start, span.length};
        run.glyphs.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            const int index = static_cast<int>(info[i].cluster);
            double advance = pos[i].x_advance * k;
            // The space is recognised by the character at the glyph's cluster, since glyph numbers
            // differ from font to font.
            if (options.spaceKern != 0 && index < static_cast<int>(line.text_.size()) &&
                line.text_[static_cast<std::size_t>(index)] == u' ')
                advance += options.spaceKern;
            run.glyphs.push_back(info[i].codepoint);
            // The offsets shift this glyph only; the pen moves by the advance alone, so a mark
            // placed by offset does not push later glyphs.
            run.positions.push_back({pen + pos[i].x_offset * k, pos[i].y_offset * k});
            run.advances.push_back(advance);
            run.stringIndices.push_back(index);
            pen += advance;
        }
        const FontMetrics m = span.font.metrics();
        // These start from the line's own font, so a fallback font can raise them but not lower
        // them.
        line.ascent_ = std::max(line.ascent_, m.ascent);
        line.descent_ = std::max(line.descent_, m.descent);
        line.leading_ = std::max(line.leading_, m.leading);
        line.runs_.push_back(std::move(run));
    }
    hb_buffer_destroy(buffer);
    line.width_ = pen;
    return line;
}

gfx::Rect TextLine::inkBounds() const {
    gfx::Rect box = gfx::Rect::null();
    for (const GlyphRun& run : runs_) {
        for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
            const gfx::Rect b = run.font.glyphBounds(run.glyphs[i]);
            // Blank glyphs such as spaces are left out, so they cannot stretch the box.
            if (b.isNull() || b.isEmpty()) continue;
            box = box.unionWith(b.offsetBy(run.positions[i].x, run.positions[i].y));
        }
    }
    return box;
}

gfx::Path TextLine::path() const {
    gfx::Path path;
    for (const GlyphRun& run : runs_)
        for (std::size_t i = 0; i < run.glyphs.size(); ++i)
            path.addPath(run.font.glyphPath(run.glyphs[i]),
                         gfx::AffineTransform::translation(run.positions[i].x, run.positions[i].y));
    return path;
}

double TextLine::offsetForIndex(int index) const {
    for (const GlyphRun& run : runs_)
        for (std::size_t i = 0; i < run.glyphs.size(); ++i)
            if (run.stringIndices[i] >= index) return run.positions[i].x;
    // An index at or past the end of the text matches no glyph and gets the full width.
    return width_;
}

// Shapes the text anew on each call; a caller that needs more than the width does better to keep
// the TextLine.
double textWidth(std::string_view utf8, const Font& font) {
    return TextLine::make(utf8, font).width();
}
double textWidth(std::u16string_view text, const Font& font) {
    return TextLine::make(text, font).width();
}

}  // namespace text
