// Font: a face at a size, the stand-in for a Core Text font. Cheap to copy (the face is shared
// and kept for the process). Faces come from Fontconfig (system fonts), from files registered for
// the process (the banner fonts), or from a file path.
//
// Units: points for sizes and metrics; glyph geometry is y-up with the glyph origin on the
// baseline, as Core Text gives it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"

namespace text {

using GlyphId = std::uint32_t;

enum class Weight {
    UltraLight = 100,
    Thin = 200,
    Light = 300,
    Regular = 400,
    Medium = 500,
    Semibold = 600,
    Bold = 700,
    Heavy = 800,
    Black = 900,
};

enum class Design { Default, Rounded, Monospaced, Serif };

struct FontMetrics {
    double ascent = 0;   // above the baseline, positive
    double descent = 0;  // below the baseline, positive
    double leading = 0;
    double capHeight = 0;
    double xHeight = 0;
    double unitsPerEm = 0;
    double underlinePosition = 0;
    double underlineThickness = 0;
};

class FontFace;  // the loaded file: FreeType face, HarfBuzz font, glyph cache

class Font {
  public:
    // The interface font (Inter) in one of its weights. There is no rounded Inter: the rounded
    // design gives the default design of the same weight; monospaced and serif designs ask
    // Fontconfig for the generic families.
    static Font system(double size, Weight weight = Weight::Regular,
                       Design design = Design::Default);
    // A family by name through Fontconfig (after the registered fonts). Only an exact family
    // match counts: Fontconfig's nearest substitute is not returned.
    static std::optional<Font> family(std::string_view familyName, double size,
                                      Weight weight = Weight::Regular);
    // A face by PostScript name, searched in the registered fonts, then the system's.
    static std::optional<Font> named(std::string_view postScriptName, double size);
    // A face from a font file (face `index` of a collection); not registered.
    static std::optional<Font> fromFile(const std::filesystem::path& file, double size,
                                        int index = 0);

    // Makes the faces of a font file findable by name and family for the rest of the process.
    // Returns false for a file FreeType cannot read. Registering the same file twice is harmless.
    static bool registerFontFile(const std::filesystem::path& file);

    Font withSize(double size) const;

    double size() const { return size_; }
    std::string postScriptName() const;
    std::string familyName() const;
    std::string styleName() const;
    std::filesystem::path filePath() const;
    FontMetrics metrics() const;
    double ascent() const { return metrics().ascent; }
    double descent() const { return metrics().descent; }
    // Whether glyphs are drawn from colour bitmaps or layers (emoji) rather than outlines.
    bool hasColorGlyphs() const;

    // The glyph for a character; 0 (".notdef") when the face has none.
    GlyphId glyphForCharacter(char32_t c) const;
    bool hasGlyph(char32_t c) const { return glyphForCharacter(c) != 0; }
    // Whether every character of the text (UTF-16; surrogate pairs count as one) has a glyph.
    bool covers(std::u16string_view text) const;

    // Horizontal advance of a glyph, in points.
    double advance(GlyphId glyph) const;
    // Bounding box of the glyph's outline in points relative to its origin (y up); empty for
    // blank glyphs.
    gfx::Rect glyphBounds(GlyphId glyph) const;
    // The glyph's outline in points, y up, origin on the baseline, then mapped by `t`. Empty for
    // blank glyphs and colour bitmaps.
    gfx::Path glyphPath(GlyphId glyph, const gfx::AffineTransform& t = {}) const;

    // A font for a character this one lacks: Fontconfig's best match that has it, at the same
    // size and close to the same weight; nothing when no installed face has it.
    std::optional<Font> fallbackFor(char32_t c) const;

    const std::shared_ptr<FontFace>& face() const { return face_; }
    friend bool operator==(const Font& a, const Font& b) {
        return a.face_ == b.face_ && a.size_ == b.size_;
    }

  private:
    Font(std::shared_ptr<FontFace> face, double size) : face_(std::move(face)), size_(size) {}
    std::shared_ptr<FontFace> face_;
    double size_ = 0;
};

}  // namespace text
