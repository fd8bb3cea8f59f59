/*
 * Shapes banner text into a line and reads its geometry back. Measuring, listing visible glyphs
 * and splitting outlines all walk the line's runs and the glyphs in them, adding each glyph's
 * position to its own outline or box. Glyphs with an outline are measured by that outline; colour
 * glyphs have none, so their font boxes stand in. The walk in visibleGlyphs fixes the numbering
 * that other drawing code relies on, so a change to what it skips shifts the indices everywhere.
 */
#include "main/banner/BannerText.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/text/Unicode.h"

namespace tessaline::BannerArt {

namespace {

// The first scalar of a UTF-16 text, for the white-space test.
char32_t firstScalar(std::u16string_view text) {
    std::size_t i = 0;
    return text.empty() ? U'\0' : text::nextCodePoint(text, i);
}

// The composed character sequence at a string index (clamped), as UTF-16.
std::u16string clusterText(const std::u16string& text, int index) {
    // An empty text must leave here, because the clamp below would get an upper bound of -1, under
    // its lower bound, which std::clamp does not allow.
    if (text.empty()) return {};
    const int clamped = std::clamp(index, 0, static_cast<int>(text.size()) - 1);
    const text::Range range = text::clusterAt(text, clamped);
    return text.substr(static_cast<std::size_t>(range.start),
                       static_cast<std::size_t>(range.length));
}

}  // namespace

text::TextLine attributed(std::string_view text, const text::Font& font, double kern) {
    return text::TextLine::make(text, font, {.spaceKern = kern > 0 ? kern : 0});
}

gfx::Rect ink(std::string_view text, const text::Font& font, double kern) {
    const text::TextLine line = attributed(text, font, kern);
    // The outlines' exact bounds (font boxes may count off-curve points); colour glyphs by box.
    gfx::Rect bounds = line.path().pathBoundingBox();
    // Colour glyphs add nothing to the line's path, so their boxes are moved to their positions
    // and joined in. Without this a text of emoji alone would measure as empty.
    for (const text::GlyphRun& run : line.runs()) {
        if (!run.font.hasColorGlyphs()) continue;
        for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
            const gfx::Rect box = run.font.glyphBounds(run.glyphs[i]);
            if (box.isEmpty()) continue;
            const gfx::Rect placed = box.offsetBy(run.positions[i].x, run.positions[i].y);
            bounds = bounds.unionWith(placed);
        }
    }
    // Gives a text without ink a rectangle that is one point wide, so callers do not get an empty
    // width.
    if (bounds.isEmpty()) return {0, 0, 1, font.metrics().capHeight};
    return bounds;
}

std::vector<VisibleGlyph> visibleGlyphs(const text::TextLine& line) {
    std::vector<VisibleGlyph> visible;
    const auto& runs = line.runs();
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const text::GlyphRun& run = runs[r];
        const bool color = run.font.hasColorGlyphs();
        for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
            // The character is the whole cluster at the glyph's string index. A letter and an
            // accent drawn as two glyphs of one cluster therefore become two entries with the same
            // character.
            const std::u16string cluster = clusterText(line.text(), run.stringIndices[i]);
            if (cluster.empty() || text::isWhitespace(firstScalar(cluster))) continue;
            // Glyphs without an outline show nothing and are skipped; colour glyphs are exempt,
            // since this test would drop them all.
            if (!color && run.font.glyphPath(run.glyphs[i]).isEmpty()) continue;
            visible.push_back(
                {.run = r, .glyph = i, .character = text::toUTF8(cluster), .color = color});
        }
    }
    return visible;
}

std::vector<RawGlyph> rawGlyphs(std::string_view text, const text::Font& font, gfx::Point origin,
                                double ps, double kern) {
    const text::TextLine line = attributed(text, font, kern);
    std::vector<RawGlyph> glyphs;
    // Adds one entry per visible glyph and skips none, so an index in this result equals the index
    // in visibleGlyphs.
    for (const VisibleGlyph& v : visibleGlyphs(line)) {
        const text::GlyphRun& run = line.runs()[v.run];
        const text::GlyphId glyph = run.glyphs[v.glyph];
        const gfx::Point p = run.positions[v.glyph] + origin;
        if (!v.color) {
            // Scales the outline first and then moves it by the scaled position, which equals
            // scaling the placed glyph. With ps 2, position 5 and an outline point at 3, the
            // result is 2 * 3 + 10 = 16, the same as 2 * (3 + 5).
            const auto place = gfx::AffineTransform::scaling(ps, ps).concat(
                gfx::AffineTransform::translation(ps * p.x, ps * p.y));
            gfx::Path path = run.font.glyphPath(glyph, place);
            const gfx::Rect box = path.pathBoundingBox();
            glyphs.push_back({.character = v.character, .ink = box, .path = std::move(path)});
            continue;
        }
        gfx::Rect box = run.font.glyphBounds(glyph);
        box = box.isNull() ? box : box.offsetBy(p.x, p.y);
        // A colour glyph with no usable box gets one from its advance and the font's line height.
        // At position (20, 5) with advance 12, ascent 10 and descent 3 the box is (20, 2, 12, 13).
        // The floor of 1 point keeps the width above zero for glyphs without advance.
        if (box.isEmpty() || box.width() < 0.1) {
            const text::FontMetrics m = run.font.metrics();
            box = {p.x, p.y - m.descent, std::max(run.advances[v.glyph], 1.0),
                   m.ascent + m.descent};
        }
        const gfx::Rect scaled{box.minX() * ps, box.minY() * ps, box.width() * ps,
                               box.height() * ps};
        glyphs.push_back({.character = v.character, .ink = scaled, .path = std::nullopt});
    }
    return glyphs;
}

gfx::Path glyphPath(const text::TextLine& line) { return line.path(); }

namespace {

// One contour of an outline with the points its segments passed through.
struct Contour {
    gfx::Path path;
    std::vector<gfx::Point> points;
};

// Twice-halved shoelace area of the recorded points (wrapping around).
double signedArea(const std::vector<gfx::Point>& pts) {
    double sum = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const gfx::Point a = pts[i];
        const gfx::Point b = pts[(i + 1) % pts.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

// The closed contours of one placed glyph outline with their areas; contours of fewer than three
// points enclose nothing and are dropped.
std::vector<std::pair<gfx::Path, double>> contoursOf(const gfx::Path& outline) {
    std::vector<std::pair<gfx::Path, double>> closed;
    Contour current;
    // Ends the current contour and starts an empty one. It runs on MoveTo, on Close and after the
    // last element, so a contour without a Close is still kept and gets closed. A MoveTo right
    // after a Close finds no points and adds nothing.
    const auto finish = [&] {
        if (current.points.size() > 2) {
            current.path.close();
            closed.emplace_back(std::move(current.path), signedArea(current.points));
        }
        current = {};
    };
    using Kind = gfx::PathElement::Kind;
    for (const gfx::PathElement& e : outline.elements()) {
        switch (e.kind) {
            case Kind::MoveTo:
                finish();
                current.path.moveTo(e.points[0]);
                current.points.push_back(e.points[0]);
                break;
            case Kind::LineTo:
                current.path.lineTo(e.points[0]);
                current.points.push_back(e.points[0]);
                break;
            case Kind::QuadTo:
                current.path.quadTo(e.points[0], e.points[1]);
                current.points.insert(current.points.end(), {e.points[0], e.points[1]});
                break;
            case Kind::CubicTo:
                current.path.curveTo(e.points[0], e.points[1], e.points[2]);
                current.points.insert(current.points.end(),
                                      {e.points[0], e.points[1], e.points[2]});
                break;
            case Kind::Close:
                finish();
                break;
        }
    }
    finish();
    return closed;
}

}  // namespace

SplitOutlines glyphPaths(const text::TextLine& line) {
    SplitOutlines split;
    for (const text::GlyphRun& run : line.runs()) {
        for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
            const auto place =
                gfx::AffineTransform::translation(run.positions[i].x, run.positions[i].y);
            const auto contours = contoursOf(run.font.glyphPath(run.glyphs[i], place));
            // The reference is found anew for each glyph, because fonts differ in which way they
            // wind outer contours. Only the sign relative to the largest contour matters: areas of
            // -900 and 400 have a negative product, so the second is a hole, while the dot of an i
            // shares its stem's sign and is outer. A zero area counts as outer.
            double reference = 0;
            for (const auto& [path, area] : contours)
                if (std::fabs(area) > std::fabs(reference)) reference = area;
            for (const auto& [path, area] : contours)
                (area * reference >= 0 ? split.outer : split.holes).addPath(path);
        }
    }
    return split;
}

}  // namespace tessaline::BannerArt
