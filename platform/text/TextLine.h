// TextLine: a single line of text shaped with HarfBuzz into glyph runs, the stand-in for a Core
// Text line. Characters the font lacks are shaped in fallback fonts (their own runs). All string
// indices are UTF-16 code-unit offsets into the line's text, as callers count them.
//
// Geometry is in points, y up, with the line origin on the baseline at the left end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"
#include "platform/text/Font.h"

namespace text {

struct GlyphRun {
    Font font;
    std::vector<GlyphId> glyphs;
    std::vector<gfx::Point> positions;  // glyph origins relative to the line origin
    std::vector<double> advances;       // horizontal, including any extra space kerning
    std::vector<int> stringIndices;     // first UTF-16 index of the glyph's cluster
    int stringStart = 0;                // UTF-16 range of the run's characters
    int stringLength = 0;
};

struct LineOptions {
    // Extra advance added after every space character (U+0020), widening word gaps only.
    double spaceKern = 0;
};

class TextLine {
  public:
    TextLine() = default;
    static TextLine make(std::u16string_view text, const Font& font,
                         const LineOptions& options = {});
    static TextLine make(std::string_view utf8, const Font& font, const LineOptions& options = {});

    const std::u16string& text() const { return text_; }
    const std::vector<GlyphRun>& runs() const { return runs_; }
    const Font& font() const { return font_; }

    // Typographic bounds: the advance width of the whole line, and the largest ascent, descent
    // and leading of the fonts used.
    double width() const { return width_; }
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    double leading() const { return leading_; }
    // Bounds of the glyph outlines (colour glyphs: their boxes), relative to the line origin.
    // The null rectangle for a line that draws nothing.
    gfx::Rect inkBounds() const;
    // Every glyph outline of every run, placed at its position.
    gfx::Path path() const;
    // The x offset of a UTF-16 index (the start of its cluster); the line width at the end.
    double offsetForIndex(int index) const;

  private:
    std::u16string text_;
    Font font_ = Font::system(13);
    std::vector<GlyphRun> runs_;
    double width_ = 0;
    double ascent_ = 0;
    double descent_ = 0;
    double leading_ = 0;
};

// The advance width of a text in a font (fallback fonts included).
double textWidth(std::string_view utf8, const Font& font);
double textWidth(std::u16string_view text, const Font& font);

}  // namespace text
