// The banner fonts the build makes: each registers through text, answers to its PostScript
// name, covers Latin and Cyrillic letters, digits and common punctuation; TessPixel's outlines
// lie on its grid of 1/10 em. A sample line in each font is left to look at
// (shots/text/banner-fonts.png).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/text/Font.h"
#include "platform/text/TextDrawing.h"
#include "platform/text/TextLine.h"
#include "platform/text/Unicode.h"
#include "tests/support/TestSupport.h"

namespace {

// Each name serves both as the PostScript name and, with ".ttf" added, as the file name, so the
// two must stay equal. The list's length also sets the height of the sample sheet.
const std::vector<std::string> kFonts = {"TessNeon", "TessRainbow", "TessChrome", "TessRetro",
                                         "TessMeme", "TessPixel",   "TessHand"};

std::filesystem::path fontsDir() { return testing_support::buildDir() / "Resources" / "Fonts"; }

class BannerFontsTest : public ::testing::Test {
  protected:
    // Runs once before the suite's first test, since the lookups by name below rely on these
    // registrations. A failed assertion leaves the function, so the fonts after the failing one
    // stay unregistered.
    static void SetUpTestSuite() {
        for (const auto& name : kFonts) {
            ASSERT_TRUE(text::Font::registerFontFile(fontsDir() / (name + ".ttf"))) << name;
        }
    }
};

TEST_F(BannerFontsTest, EachRegistersUnderItsPostScriptName) {
    for (const auto& name : kFonts) {
        auto font = text::Font::named(name, 20);
        ASSERT_TRUE(font.has_value()) << name;
        EXPECT_EQ(font->postScriptName(), name);
        EXPECT_EQ(font->filePath().filename(), name + ".ttf") << "not a system substitute";
    }
    EXPECT_TRUE(std::filesystem::exists(fontsDir() / "LICENSE-DejaVu.txt"))
        << "the licence of the fonts derived from DejaVu lies beside them";
}

TEST_F(BannerFontsTest, EachCoversLatinCyrillicDigitsAndPunctuation) {
    const std::string letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
        "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"
        ".,!?:;-–—()/\"'«»+=*#%…’“”_[]&@№ ";
    for (const auto& name : kFonts) {
        auto font = text::Font::named(name, 20);
        ASSERT_TRUE(font.has_value()) << name;
        auto utf16 = text::toUTF16(letters);
        // The loop has no step of its own: nextCodePoint moves i past the one or two UTF-16 units
        // it reads.
        for (std::size_t i = 0; i < utf16.size();) {
            char32_t c = text::nextCodePoint(utf16, i);
            EXPECT_TRUE(font->hasGlyph(c)) << name << " lacks U+" << std::hex << int(c);
        }
        // Shows that hasGlyph can also answer no, so the coverage checks above mean something.
        EXPECT_FALSE(font->hasGlyph(U'あ')) << name << " is not a CJK font";
    }
}

TEST_F(BannerFontsTest, LettersHaveInkAndDistinctShapes) {
    for (const auto& name : kFonts) {
        // At size 100 a point is 1/100 em, so the limits 55 and 95 below stand for 0.55 and 0.95
        // em.
        auto font = text::Font::named(name, 100);
        ASSERT_TRUE(font.has_value());
        gfx::Rect o = font->glyphBounds(font->glyphForCharacter(U'O'));
        gfx::Rect dot = font->glyphBounds(font->glyphForCharacter(U'.'));
        gfx::Rect zhe = font->glyphBounds(font->glyphForCharacter(U'Ж'));
        EXPECT_GT(o.height(), 55) << name << ": a capital is about 0.7 em";
        EXPECT_LT(o.height(), 95) << name;
        // Fails if one placeholder shape stands in for every character, as both widths would then
        // be equal.
        EXPECT_GT(zhe.width(), dot.width() * 3) << name;
        // Advances must differ too, which a fixed-width font would fail.
        EXPECT_GT(font->advance(font->glyphForCharacter(U'W')),
                  font->advance(font->glyphForCharacter(U'l')))
            << name;
    }
}

// At 10 pt one font pixel is one point: every outline point of every letter is a whole point.
TEST_F(BannerFontsTest, PixelOutlinesSitOnTheTenUnitGrid) {
    auto font = text::Font::named("TessPixel", 10);
    ASSERT_TRUE(font.has_value());
    auto utf16 = text::toUTF16("AЖgй0?Ё%");
    int points = 0;
    for (std::size_t i = 0; i < utf16.size();) {
        auto glyph = font->glyphForCharacter(text::nextCodePoint(utf16, i));
        // Glyph 0 is the font's missing-glyph shape; measuring it would say nothing about the
        // letter.
        ASSERT_NE(glyph, 0u);
        // A whole advance keeps the next letter on the grid as well.
        EXPECT_NEAR(font->advance(glyph), std::round(font->advance(glyph)), 1e-6);
        gfx::Path outline = font->glyphPath(glyph);
        for (const auto& e : outline.elements()) {
            // Closing returns to the subpath's start, which was already checked at its MoveTo.
            if (e.kind == gfx::PathElement::Kind::Close) continue;
            // A curve is reported without ending the test, and its points are neither checked nor
            // counted.
            if (e.kind != gfx::PathElement::Kind::MoveTo && e.kind != gfx::PathElement::Kind::LineTo) {
                ADD_FAILURE() << "a curve in a pixel glyph";
                continue;
            }
            ++points;
            EXPECT_NEAR(e.points[0].x, std::round(e.points[0].x), 1e-6);
            EXPECT_NEAR(e.points[0].y, std::round(e.points[0].y), 1e-6);
        }
    }
    // Empty outlines would pass the loop without a single check; this count rules that out.
    EXPECT_GT(points, 100);
    // Capitals are seven pixels tall; "g" hangs two below the baseline.
    gfx::Rect a = font->glyphBounds(font->glyphForCharacter(U'A'));
    EXPECT_NEAR(a.height(), 7, 1e-6);
    // Glyph bounds have y pointing up from the baseline, so a descender's minY is negative.
    EXPECT_NEAR(font->glyphBounds(font->glyphForCharacter(U'g')).minY(), -2, 1e-6);
}

TEST_F(BannerFontsTest, SampleSheet) {
    const std::string sample = "Привет, Tessaline! 0123";
    const double lineHeight = 64;
    // Seven fonts give 64 * 7 + 16 = 464 points of height, drawn at two pixels per point.
    auto sheet = gfx::BitmapContext::make({820, lineHeight * kFonts.size() + 16}, 2,
                                          gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    ASSERT_TRUE(sheet);
    sheet->paint(gfx::Color::hex(0x1C1B2A));
    auto label = text::Font::system(11);
    for (std::size_t k = 0; k < kFonts.size(); ++k) {
        // The origin is top left, so y grows downwards: baselines run from 56 for the first font
        // to 440 for the seventh, inside the 464 points.
        double baseline = 12 + lineHeight * static_cast<double>(k) + 44;
        text::drawText(*sheet, kFonts[k], label, {12, baseline - 14}, gfx::Color::grey(0.7));
        // At 40 points TessPixel's grid step is 4 points, or 8 whole pixels at this scale; at 38
        // it would be 7.6 and the edges would blur.
        auto font = text::Font::named(kFonts[k], kFonts[k] == "TessPixel" ? 40 : 38);
        ASSERT_TRUE(font.has_value());
        text::drawText(*sheet, sample, *font, {110, baseline}, gfx::Color::hex(0xFFE7A0));
    }
    ASSERT_TRUE(gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("text") / "banner-fonts.png").ok());
}

}  // namespace

namespace {

// Every letter of each of our own designs, to look at letter by letter
// (shots/text/banner-alphabets.png).
TEST_F(BannerFontsTest, AlphabetSheet) {
    const std::vector<std::string> lines = {
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
        "abcdefghijklmnopqrstuvwxyz .,!?:;-–—()/\"'«»+=*#%…’“”_[]&@№",
        "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
        "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"};
    const std::vector<std::string> fonts = {"TessNeon", "TessHand", "TessPixel"};
    const double line = 46;
    // Three fonts of four lines need 46 * 12 + 20 = 572 points; the last baseline is at 40 + 46 *
    // 11 = 546.
    auto sheet = gfx::BitmapContext::make({1240, line * lines.size() * fonts.size() + 20}, 1,
                                          gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    ASSERT_TRUE(sheet);
    sheet->paint(gfx::Color::white());
    double y = 40;
    for (const auto& name : fonts) {
        // With one pixel per point, size 30 makes each TessPixel grid step 3 whole pixels, where
        // 32 would give 3.2.
        auto font = text::Font::named(name, name == "TessPixel" ? 30 : 32);
        ASSERT_TRUE(font.has_value());
        for (const auto& text : lines) {
            text::drawText(*sheet, text, *font, {12, y}, gfx::Color::black());
            // y runs on across fonts, so each font's block starts one line below the previous one.
            y += line;
        }
    }
    ASSERT_TRUE(gfx::writePNG(*sheet->makeImage(),
                              testing_support::shotsDir("text") / "banner-alphabets.png").ok());
}

}  // namespace
