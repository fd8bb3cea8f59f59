/*
 * Loads a font file into both FreeType and HarfBuzz and answers in font units, leaving the scaling
 * to points to the caller. HarfBuzz supplies character mapping, advances and boxes from an
 * immutable font, without a lock. FreeType supplies names, outlines and colour bitmaps; loading a
 * glyph overwrites the face's single glyph slot, so those calls hold the face's own mutex. A
 * separate process-wide lock covers creating and destroying faces. Loading must set up HarfBuzz
 * before it measures letters for missing metrics.
 */
#include "platform/text/FontFace.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace text {

namespace {

// One FreeType library for the process; faces are created under its lock.
std::mutex& libraryMutex() {
    static std::mutex m;
    return m;
}

// A failed initialisation is kept as null, and every later load then fails.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

struct OutlineSink {
    gfx::Path path;
};

gfx::Point pt(const FT_Vector* v) {
    return {static_cast<double>(v->x), static_cast<double>(v->y)};
}

// The four callbacks return 0 to go on; any other value would stop FT_Outline_Decompose.
int moveTo(const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    // FreeType leaves contours open; every contour of a glyph is closed.
    if (sink->path.hasCurrentPoint()) sink->path.close();
    sink->path.moveTo(pt(to));
    return 0;
}
int lineTo(const FT_Vector* to, void* user) {
    static_cast<OutlineSink*>(user)->path.lineTo(pt(to));
    return 0;
}
int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    static_cast<OutlineSink*>(user)->path.quadTo(pt(control), pt(to));
    return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    static_cast<OutlineSink*>(user)->path.curveTo(pt(c1), pt(c2), pt(to));
    return 0;
}

}  // namespace

std::shared_ptr<FontFace> FontFace::load(const std::filesystem::path& file, int index) {
    std::shared_ptr<FontFace> f(new FontFace());
    f->file_ = file;
    f->index_ = index;
    {
        std::lock_guard lock(libraryMutex());
        if (!library() || FT_New_Face(library(), file.c_str(), index, &f->face_) != 0) {
            // Leaves nothing for the destructor to release when f goes out of scope.
            f->face_ = nullptr;
            return nullptr;
        }
    }
    FT_Face face = f->face_;
    // Bitmap-only fonts are refused unless they have colour. The library lock is already released
    // here, as the destructor takes it.
    if (!FT_IS_SCALABLE(face) && !FT_HAS_COLOR(face)) return nullptr;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    f->faceCount_ = static_cast<int>(std::max<FT_Long>(1, face->num_faces));
    // A face without an em size gets 1000, which keeps later divisions by it valid.
    f->unitsPerEm_ = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    if (const char* ps = FT_Get_Postscript_Name(face)) f->postScriptName_ = ps;
    if (face->family_name) f->familyName_ = face->family_name;
    if (face->style_name) f->styleName_ = face->style_name;
    f->italic_ = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    f->color_ = FT_HAS_COLOR(face);

    FontMetrics& m = f->metrics_;
    m.unitsPerEm = f->unitsPerEm_;
    m.ascent = face->ascender;
    // FreeType's descender is normally negative; FontMetrics wants it positive. With ascent 1900,
    // descender -500 and height 2450, the leading is 50; a smaller height gives 0.
    m.descent = -static_cast<double>(face->descender);
    m.leading = std::max(0.0, face->height - m.ascent - m.descent);
    m.underlinePosition = face->underline_position;
    m.underlineThickness = face->underline_thickness;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        if (os2->usWeightClass > 0) f->weightClass_ = os2->usWeightClass;
        // The cap and x heights exist in the OS/2 table only from version 2 on.
        if (os2->version >= 2) {
            m.capHeight = os2->sCapHeight;
            m.xHeight = os2->sxHeight;
        }
    }

    hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
    f->blob_ = blob;
    f->hbFace_ = hb_face_create(blob, static_cast<unsigned>(index));
    f->hbFont_ = hb_font_create(f->hbFace_);
    const int upem = static_cast<int>(f->unitsPerEm_);
    // With the scale equal to the em size, HarfBuzz's results come out in font units.
    hb_font_set_scale(f->hbFont_, upem, upem);
    hb_font_make_immutable(f->hbFont_);

    // Older fonts carry no cap or x height: measure the letters instead.
    if (m.capHeight <= 0) m.capHeight = f->boundsUnits(f->glyphFor(U'H')).maxY();
    if (m.xHeight <= 0) m.xHeight = f->boundsUnits(f->glyphFor(U'x')).maxY();
    // A glyph without a box can give a height that is not finite; a share of the ascent replaces
    // it, so an ascent of 1000 gives 700 here and 500 for the x height.
    if (!std::isfinite(m.capHeight)) m.capHeight = m.ascent * 0.7;
    if (!std::isfinite(m.xHeight)) m.xHeight = m.ascent * 0.5;
    return f;
}

FontFace::~FontFace() {
    if (hbFont_) hb_font_destroy(hbFont_);
    if (hbFace_) hb_face_destroy(hbFace_);
    if (blob_) hb_blob_destroy(blob_);
    if (face_) {
        // FT_Done_Face changes the library's list of faces, so it needs the same lock as creation.
        std::lock_guard lock(libraryMutex());
        FT_Done_Face(face_);
    }
}

GlyphId FontFace::glyphFor(char32_t c) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(hbFont_, c, &glyph)) return 0;
    return glyph;
}

double FontFace::advanceUnits(GlyphId glyph) const {
    return hb_font_get_glyph_h_advance(hbFont_, glyph);
}

// Moves the origin from the top-left to the bottom-left corner: y_bearing 1000 with height -1400
// gives y = -400 and height 1400. A glyph with no width or height gives the null box.
gfx::Rect FontFace::boundsUnits(GlyphId glyph) const {
    hb_glyph_extents_t e{};
    if (!hb_font_get_glyph_extents(hbFont_, glyph, &e) || e.width == 0 || e.height == 0)
        return gfx::Rect::null();
    // HarfBuzz gives the top-left corner and a negative height in a y-up space.
    return gfx::Rect{static_cast<double>(e.x_bearing), static_cast<double>(e.y_bearing + e.height),
                     static_cast<double>(e.width), static_cast<double>(-e.height)}
        .standardized();
}

gfx::Path FontFace::outlineUnits(GlyphId glyph) const {
    std::lock_guard lock(mutex_);
    // Empty results are cached too, so a blank or failed glyph is not loaded again.
    if (auto it = outlines_.find(glyph); it != outlines_.end()) return it->second;
    OutlineSink sink;
    // NO_SCALE gives coordinates in font units, whatever size colorBitmap last selected on the
    // face.
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ==
            0 &&
        face_->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Outline_Funcs funcs{};
        funcs.move_to = moveTo;
        funcs.line_to = lineTo;
        funcs.conic_to = conicTo;
        funcs.cubic_to = cubicTo;
        FT_Outline_Decompose(&face_->glyph->outline, &funcs, &sink);
        // moveTo closes only the contour before it, so the last one is closed here.
        if (sink.path.hasCurrentPoint()) sink.path.close();
    }
    outlines_.emplace(glyph, sink.path);
    return sink.path;
}

std::optional<FontFace::ColorBitmap> FontFace::colorBitmap(GlyphId glyph) const {
    if (!color_) return std::nullopt;
    std::lock_guard lock(mutex_);
    // Faces with fixed bitmap sizes use the last one listed; others are rendered at 128 pixels per
    // em.
    if (face_->num_fixed_sizes > 0)
        FT_Select_Size(face_, face_->num_fixed_sizes - 1);
    else
        FT_Set_Pixel_Sizes(face_, 0, 128);
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_COLOR | FT_LOAD_RENDER) != 0) return std::nullopt;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) return std::nullopt;
    const int w = static_cast<int>(bm.width);
    const int h = static_cast<int>(bm.rows);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * 4 * h);
    for (int y = 0; y < h; ++y) {
        // Rows are found through the pitch because they may be padded beyond the pixel width.
        const std::uint8_t* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < w; ++x) {
            // FreeType's colour bitmaps are premultiplied BGRA.
            std::uint8_t* out = rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            out[0] = row[x * 4 + 2];
            out[1] = row[x * 4 + 1];
            out[2] = row[x * 4];
            out[3] = row[x * 4 + 3];
        }
    }
    ColorBitmap result;
    result.image = gfx::Image::fromRGBA(w, h, rgba.data(), w * 4, gfx::AlphaMode::Premultiplied);
    const double ppem = face_->size->metrics.y_ppem > 0 ? face_->size->metrics.y_ppem : 128;
    const double k = unitsPerEm_ / ppem;  // pixels to font units
    // bitmap_top measures from the baseline up to the top row, so subtracting the height gives the
    // bottom edge. With 2048 units per em at 128 pixels, k is 16; a top of 101 and 128 rows put
    // the bottom at -27 pixels, or -432 units.
    result.boxUnits = {slot->bitmap_left * k, (slot->bitmap_top - h) * k, w * k, h * k};
    if (!result.image) return std::nullopt;
    return result;
}

}  // namespace text
