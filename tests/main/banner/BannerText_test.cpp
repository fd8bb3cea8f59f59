// The banner's text side: kerning widens word gaps only, the ink of a text (and of a text of
// spaces), the visible glyphs with their characters, ink and outlines in art points, and
// outlines split into outer contours and holes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "main/banner/BannerText.h"
#include "tests/main/banner/BannerFixture.h"

namespace tessaline::testing {
namespace {

using namespace BannerArt;

std::vector<double> advancesOf(const text::TextLine& line) {
    std::vector<double> out;
    for (const auto& run : line.runs()) out.insert(out.end(), run.advances.begin(), run.advances.end());
    return out;
}

int contourCount(const gfx::Path& path) {
    int n = 0;
    for (const auto& e : path.elements()) n += e.kind == gfx::PathElement::Kind::MoveTo;
    return n;
}

// Shoelace area of the first contour's end points (enough to read its winding).
double firstContourArea(const gfx::Path& path) {
    std::vector<gfx::Point> pts;
    for (const auto& e : path.elements()) {
        if (e.kind == gfx::PathElement::Kind::MoveTo && !pts.empty()) break;
        if (e.kind == gfx::PathElement::Kind::MoveTo || e.kind == gfx::PathElement::Kind::LineTo)
            pts.push_back(e.points[0]);
        if (e.kind == gfx::PathElement::Kind::QuadTo) pts.push_back(e.points[1]);
        if (e.kind == gfx::PathElement::Kind::CubicTo) pts.push_back(e.points[2]);
    }
    double sum = 0;
    for (std::size_t i = 0; i < pts.size(); ++i)
        sum += pts[i].x * pts[(i + 1) % pts.size()].y - pts[(i + 1) % pts.size()].x * pts[i].y;
    return sum / 2;
}

TEST(BannerText, KernWidensOnlyTheSpace) {
    const text::Font font = dejaVu(20);
    const auto plain = advancesOf(attributed("a b", font, 0));
    const auto kerned = advancesOf(attributed("a b", font, 3));
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(kerned.size(), 3u);
    EXPECT_DOUBLE_EQ(kerned[0], plain[0]) << "a is not kerned";
    EXPECT_DOUBLE_EQ(kerned[1], plain[1] + 3) << "the space at index 1 is";
    EXPECT_DOUBLE_EQ(kerned[2], plain[2]) << "b is not kerned";
    EXPECT_DOUBLE_EQ(attributed("a b", font, 3).width(), attributed("a b", font, 0).width() + 3);
    // Only a positive kern counts.
    EXPECT_EQ(advancesOf(attributed("a b", font, -3)), plain);
    // Two spaces, two widenings; other white space is left alone.
    EXPECT_DOUBLE_EQ(attributed("a  b\u00A0c", font, 2).width(),
                     attributed("a  b\u00A0c", font, 0).width() + 4);
}

TEST(BannerText, InkOfSpacesIsOnePointWideAndCapHigh) {
    const text::Font font = dejaVu(20);
    const gfx::Rect spaces = ink("   ", font, 0);
    EXPECT_EQ(spaces, gfx::Rect(0, 0, 1, font.metrics().capHeight));
    EXPECT_EQ(ink("", font, 0), spaces);
    const gfx::Rect h = ink("H", font, 0);
    EXPECT_NEAR(h.minY(), 0, 0.01) << "H stands on the baseline";
    EXPECT_NEAR(h.height(), font.metrics().capHeight, 0.3);
    EXPECT_GT(ink("Hg", font, 0).minY(), -font.descent() - 0.01);
    EXPECT_LT(ink("Hg", font, 0).minY(), -1) << "g hangs below the baseline";
    EXPECT_NEAR(ink("H H", font, 5).width(), ink("H H", font, 0).width() + 5, 1e-9);
    // The bounds of the drawn curves, not of their control points.
    const gfx::Rect o = ink("O", font, 0);
    EXPECT_EQ(o, glyphPath(attributed("O", font)).pathBoundingBox());
    EXPECT_NEAR(o.minY(), -0.5 * (o.height() - font.metrics().capHeight), 0.3) << "overshoots";
}

TEST(BannerText, OutlinesSplitIntoOuterContoursAndHoles) {
    const text::Font font = dejaVu(40, true);
    struct Case {
        const char* text;
        int outer;
        int holes;
    };
    const Case cases[] = {
        {"O", 1, 1}, {"8", 1, 2}, {"A", 1, 1}, {"i", 2, 0}, {"B", 1, 2}, {"Ж", 1, 0}, {"Oi", 3, 1},
    };
    for (const Case& c : cases) {
        const SplitOutlines split = glyphPaths(attributed(c.text, font));
        EXPECT_EQ(contourCount(split.outer), c.outer) << c.text;
        EXPECT_EQ(contourCount(split.holes), c.holes) << c.text;
    }
    // The hole of O lies inside its outer contour and runs the other way round.
    const SplitOutlines o = glyphPaths(attributed("O", font));
    const gfx::Rect outer = o.outer.pathBoundingBox();
    const gfx::Rect hole = o.holes.pathBoundingBox();
    EXPECT_TRUE(outer.contains(hole));
    EXPECT_LT(hole.width(), outer.width() * 0.8);
    EXPECT_LT(firstContourArea(o.outer) * firstContourArea(o.holes), 0);
    // United again, they are the whole outline.
    EXPECT_EQ(glyphPath(attributed("O", font)).pathBoundingBox(), outer);
}

TEST(BannerText, RawGlyphsAreTheVisibleLettersInArtPoints) {
    const text::Font font = dejaVu(20);
    const gfx::Point origin{8, font.descent() + 8};
    const auto glyphs = rawGlyphs("a b", font, origin, 1, 0);
    ASSERT_EQ(glyphs.size(), 2u) << "the space has no raw glyph";
    EXPECT_EQ(glyphs[0].character, "a");
    EXPECT_EQ(glyphs[1].character, "b");
    for (const RawGlyph& g : glyphs) {
        ASSERT_TRUE(g.path.has_value());
        EXPECT_EQ(g.ink, g.path->pathBoundingBox());
        EXPECT_GE(g.ink.minY(), origin.y - 0.6) << "letters stand on the baseline";
    }
    EXPECT_GT(glyphs[0].ink.minX(), origin.x - 0.01);
    EXPECT_LT(glyphs[0].ink.minX(), origin.x + 2);
    // Kerning the space moves b along.
    const auto kerned = rawGlyphs("a b", font, origin, 1, 4);
    EXPECT_NEAR(kerned[1].ink.minX(), glyphs[1].ink.minX() + 4, 1e-9);
    EXPECT_EQ(kerned[0].ink, glyphs[0].ink);
    // A magnification scales everything, the origin too.
    const auto twice = rawGlyphs("a b", font, origin, 2, 0);
    EXPECT_NEAR(twice[1].ink.minX(), 2 * glyphs[1].ink.minX(), 1e-9);
    EXPECT_NEAR(twice[1].ink.height(), 2 * glyphs[1].ink.height(), 1e-9);

    EXPECT_TRUE(rawGlyphs("   ", font, origin, 1, 0).empty());
    EXPECT_TRUE(rawGlyphs("", font, origin, 1, 0).empty());
    // Cyrillic and punctuation are letters of the banner as well.
    const auto hello = rawGlyphs("Привет, мир!", font, origin, 1, 0);
    std::string joined;
    for (const RawGlyph& g : hello) joined += g.character;
    EXPECT_EQ(joined, "Привет,мир!");
}

}  // namespace
}  // namespace tessaline::testing
