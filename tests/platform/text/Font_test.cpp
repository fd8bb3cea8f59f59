// Fonts: the system font and its weights, lookups by name and family, registered files,
// metrics, coverage, fallback and glyph outlines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/text/Font.h"
#include "platform/text/TextLine.h"
#include "tests/support/TestSupport.h"

using namespace text;

namespace {

constexpr const char* kMenuText = "Файл Правка Вид";

// The system's DejaVu Sans file as Fontconfig finds it, looked up once before any test registers
// a copy of it.
const std::filesystem::path kDejaVuSans = [] {
    auto f = Font::family("DejaVu Sans", 12);
    return f ? f->filePath() : std::filesystem::path();
}();

std::filesystem::path dejaVuSans() {
    return kDejaVuSans;
}

}  // namespace

TEST(Font, SystemFontIsInterInEveryWeight) {
    const std::pair<Weight, const char*> weights[] = {{Weight::Regular, "Inter-Regular"},
                                                      {Weight::Medium, "Inter-Medium"},
                                                      {Weight::Semibold, "Inter-SemiBold"},
                                                      {Weight::Bold, "Inter-Bold"},
                                                      {Weight::Heavy, "Inter-ExtraBold"}};
    double previous = 0;
    for (const auto& [weight, name] : weights) {
        const Font f = Font::system(13, weight);
        EXPECT_EQ(f.postScriptName(), name);
        EXPECT_EQ(f.familyName(), "Inter");
        const double w = textWidth(kMenuText, f);
        EXPECT_GT(w, previous + 0.5) << name << ": heavier weights set wider";
        previous = w;
    }
    // There is no rounded Inter: the rounded design is the plain face of the same weight.
    EXPECT_EQ(Font::system(13, Weight::Semibold, Design::Rounded).postScriptName(),
              "Inter-SemiBold");
    EXPECT_NE(Font::system(13, Weight::Regular, Design::Monospaced).postScriptName(),
              "Inter-Regular");
}

TEST(Font, MenuTextWidthsAreStable) {
    // Recorded with Debian 12's fonts-inter and fonts-dejavu-core.
    EXPECT_NEAR(textWidth(kMenuText, Font::system(13)), 110.906, 0.05);
    const auto dejavu = Font::fromFile(dejaVuSans(), 13);
    ASSERT_TRUE(dejavu);
    EXPECT_NEAR(textWidth(kMenuText, *dejavu), 120.009, 0.05);
    // Width scales with size exactly (no hinting).
    EXPECT_NEAR(textWidth(kMenuText, Font::system(26)), 2 * 110.906, 0.1);
    EXPECT_EQ(textWidth("", Font::system(13)), 0);
}

TEST(Font, MetricsAreInPointsAndOrdered) {
    const Font f = Font::system(13);
    const FontMetrics m = f.metrics();
    EXPECT_NEAR(m.ascent, 12.594, 0.01);
    EXPECT_NEAR(m.descent, 3.139, 0.01);
    EXPECT_GE(m.leading, 0);
    EXPECT_EQ(m.unitsPerEm, 2816);
    EXPECT_GT(m.capHeight, m.xHeight);
    EXPECT_GT(m.ascent, m.capHeight);
    EXPECT_NEAR(f.withSize(26).metrics().capHeight, 2 * m.capHeight, 1e-9);
}

TEST(Font, LookupsByNameAndFamily) {
    auto byName = Font::named("DejaVuSans-Bold", 10);
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->familyName(), "DejaVu Sans");
    EXPECT_EQ(byName->size(), 10);
    EXPECT_FALSE(Font::named("TessNoSuchFont-Heavy", 10));
    auto bold = Font::family("Inter", 12, Weight::Bold);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->postScriptName(), "Inter-Bold");
    // Fontconfig would substitute something; a missing family must say so instead.
    EXPECT_FALSE(Font::family("Avenir Next", 12, Weight::Heavy));
    EXPECT_FALSE(Font::fromFile("/nonexistent/font.ttf", 12));
}

TEST(Font, RegisteredFilesAreFoundFirst) {
    testing_support::TempDir dir;
    const auto copy = dir / "BannerTest.ttf";
    std::filesystem::copy_file(dejaVuSans(), copy);
    ASSERT_TRUE(Font::registerFontFile(copy));
    ASSERT_TRUE(Font::registerFontFile(copy));  // twice is harmless
    auto byName = Font::named("DejaVuSans", 20);
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->filePath(), copy);
    auto byFamily = Font::family("DejaVu Sans", 20);
    ASSERT_TRUE(byFamily);
    EXPECT_EQ(byFamily->filePath(), copy);

    const auto junk = dir / "junk.ttf";
    { std::ofstream(junk) << "not a font"; }
    EXPECT_FALSE(Font::registerFontFile(junk));
}

TEST(Font, CoverageAndFallback) {
    const Font f = Font::system(13);
    EXPECT_TRUE(f.hasGlyph(U'A'));
    EXPECT_TRUE(f.covers(u"Файл Правка"));
    EXPECT_FALSE(f.hasGlyph(U'中'));
    EXPECT_FALSE(f.covers(u"Файл 中"));
    EXPECT_TRUE(f.covers(u""));

    auto cjk = f.fallbackFor(U'中');
    ASSERT_TRUE(cjk);
    EXPECT_EQ(cjk->familyName(), "Droid Sans Fallback");
    EXPECT_NE(cjk->glyphForCharacter(U'中'), 0u);
    EXPECT_EQ(cjk->size(), 13);

    // A symbol Inter lacks falls back through Fontconfig (DejaVu has the chess pieces).
    ASSERT_FALSE(f.hasGlyph(U'♞'));
    auto symbol = f.fallbackFor(U'♞');
    ASSERT_TRUE(symbol);
    EXPECT_NE(symbol->glyphForCharacter(U'♞'), 0u);
    EXPECT_NE(symbol->familyName(), "Inter");
}

TEST(Font, OutlineOfALetterIsClosedAndInsideItsBox) {
    testing_support::TempDir dir;
    const auto copy = dir / "Outline.ttf";
    std::filesystem::copy_file(dejaVuSans(), copy);
    ASSERT_TRUE(Font::registerFontFile(copy));
    auto font = Font::named("DejaVuSans", 100);
    ASSERT_TRUE(font);
    const GlyphId a = font->glyphForCharacter(U'A');
    ASSERT_NE(a, 0u);
    const gfx::Path path = font->glyphPath(a);
    ASSERT_FALSE(path.isEmpty());
    // Every subpath ends closed.
    const auto& el = path.elements();
    EXPECT_EQ(el.back().kind, gfx::PathElement::Kind::Close);
    for (std::size_t i = 1; i < el.size(); ++i) {
        if (el[i].kind == gfx::PathElement::Kind::MoveTo) {
            EXPECT_EQ(el[i - 1].kind, gfx::PathElement::Kind::Close) << "element " << i;
        }
    }
    const gfx::Rect ink = path.pathBoundingBox();
    const gfx::Rect box = font->glyphBounds(a);
    EXPECT_GT(ink.width(), 50);
    EXPECT_GT(ink.height(), 60);
    EXPECT_TRUE(box.insetBy(-0.01, -0.01).contains(ink));
    // The glyph sits on the baseline, within its advance and the ascent.
    EXPECT_GE(ink.minY(), -0.01);
    EXPECT_LE(ink.maxY(), font->ascent());
    EXPECT_GE(ink.minX(), 0);
    EXPECT_LE(ink.maxX(), font->advance(a));
    EXPECT_TRUE(path.contains({ink.minX() + 5, 1}));
    EXPECT_FALSE(path.contains({ink.midX(), 1})) << "between the legs of the A";
    // A transform is applied after scaling to points.
    const gfx::Rect moved =
        font->glyphPath(a, gfx::AffineTransform::translation(10, 20)).pathBoundingBox();
    EXPECT_NEAR(moved.minX(), ink.minX() + 10, 1e-6);
    EXPECT_NEAR(moved.minY(), ink.minY() + 20, 1e-6);
    // Blank glyphs have no outline and no bounds.
    const GlyphId space = font->glyphForCharacter(U' ');
    EXPECT_TRUE(font->glyphPath(space).isEmpty());
    EXPECT_TRUE(font->glyphBounds(space).isNull());
    EXPECT_FALSE(font->hasColorGlyphs());
}
