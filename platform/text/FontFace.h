// FontFace: one loaded face of a font file, shared by every Font made from it and kept for the
// process. Private to platform/text: HarfBuzz shapes and measures in font units (its font is
// scaled to units per em), FreeType supplies outlines and names.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/text/Font.h"

namespace text {

class FontFace {
  public:
    // Loads face `index` of a file; nullptr when FreeType cannot read it.
    static std::shared_ptr<FontFace> load(const std::filesystem::path& file, int index);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::filesystem::path& file() const { return file_; }
    int index() const { return index_; }
    // Faces in the file (more than one for a collection).
    int faceCount() const { return faceCount_; }
    const std::string& postScriptName() const { return postScriptName_; }
    const std::string& familyName() const { return familyName_; }
    const std::string& styleName() const { return styleName_; }
    int weightClass() const { return weightClass_; }  // OS/2 usWeightClass, 400 when absent
    bool italic() const { return italic_; }
    bool hasColorGlyphs() const { return color_; }
    double unitsPerEm() const { return unitsPerEm_; }
    // Metrics in font units.
    const FontMetrics& unitMetrics() const { return metrics_; }

    hb_font_t* hbFont() const { return hbFont_; }
    GlyphId glyphFor(char32_t c) const;
    double advanceUnits(GlyphId glyph) const;
    gfx::Rect boundsUnits(GlyphId glyph) const;
    // The outline in font units, y up; cached.
    gfx::Path outlineUnits(GlyphId glyph) const;
    // A colour glyph's bitmap at the face's nearest strike, with its box in font units.
    struct ColorBitmap {
        gfx::ImageRef image;
        gfx::Rect boxUnits;
    };
    std::optional<ColorBitmap> colorBitmap(GlyphId glyph) const;

  private:
    FontFace() = default;

    std::filesystem::path file_;
    int index_ = 0;
    int faceCount_ = 1;
    FT_Face face_ = nullptr;
    hb_blob_t* blob_ = nullptr;
    hb_face_t* hbFace_ = nullptr;
    hb_font_t* hbFont_ = nullptr;
    std::string postScriptName_;
    std::string familyName_;
    std::string styleName_;
    int weightClass_ = 400;
    bool italic_ = false;
    bool color_ = false;
    double unitsPerEm_ = 1000;
    FontMetrics metrics_;
    mutable std::mutex mutex_;  // FreeType faces are not safe to share between threads
    mutable std::unordered_map<GlyphId, gfx::Path> outlines_;
};

}  // namespace text
