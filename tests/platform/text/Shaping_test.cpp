// Shaping lines into runs, fallback runs, string indices and grapheme clusters.
#include <gtest/gtest.h>

#include "platform/text/TextLine.h"
#include "platform/text/Unicode.h"

using namespace text;

namespace {

void expectRealGlyphs(const TextLine& line, const char* what) {
    ASSERT_FALSE(line.runs().empty()) << what;
    for (const GlyphRun& run : line.runs())
        for (GlyphId g : run.glyphs)
            EXPECT_NE(g, 0u) << what << " in " << run.font.postScriptName();
}

}  // namespace

TEST(Shaping, JapaneseAndChineseUseRealGlyphsFromTheFallback) {
    const Font f = Font::system(13);
    for (const char* text : {"こんにちは世界", "你好，世界"}) {
        const TextLine line = TextLine::make(text, f);
        expectRealGlyphs(line, text);
        bool cjkFont = false;
        for (const GlyphRun& run : line.runs())
            cjkFont |= run.font.familyName() == "Droid Sans Fallback";
        EXPECT_TRUE(cjkFont) << text;
        EXPECT_GT(line.width(), 13 * 4);
    }
}

TEST(Shaping, MixedTextSplitsIntoRunsWithUTF16Indices) {
    const TextLine line = TextLine::make(u"Ab中d😀e", Font::system(13));
    ASSERT_GE(line.runs().size(), 3u);
    EXPECT_EQ(line.runs()[0].font.postScriptName(), "Inter-Regular");
    EXPECT_EQ(line.runs()[1].font.familyName(), "Droid Sans Fallback");
    std::vector<int> indices;
    double lastX = -1;
    for (const GlyphRun& run : line.runs()) {
        for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
            indices.push_back(run.stringIndices[i]);
            EXPECT_GT(run.positions[i].x, lastX);
            lastX = run.positions[i].x;
        }
    }
    // The emoji takes two UTF-16 units, so "e" is at 6.
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4, 6}));
    EXPECT_NEAR(line.offsetForIndex(0), 0, 1e-9);
    EXPECT_NEAR(line.offsetForIndex(7), line.width(), 1e-9);
    // The run advances add up to the line width.
    double sum = 0;
    for (const GlyphRun& run : line.runs())
        for (double a : run.advances) sum += a;
    EXPECT_NEAR(sum, line.width(), 1e-9);
    EXPECT_GE(line.ascent(), Font::system(13).ascent());
}

TEST(Shaping, SpaceKernWidensOnlyWordGaps) {
    const Font f = Font::system(20);
    const double plain = TextLine::make("a b c", f).width();
    const double kerned = TextLine::make("a b c", f, {3}).width();
    EXPECT_NEAR(kerned - plain, 6, 1e-9);
    EXPECT_NEAR(TextLine::make("abc", f, {3}).width(), TextLine::make("abc", f).width(), 1e-9);
}

TEST(Shaping, InkBoundsAndPathAgree) {
    const TextLine line = TextLine::make("Hxg", Font::system(40));
    const gfx::Rect ink = line.inkBounds();
    const gfx::Rect path = line.path().pathBoundingBox();
    EXPECT_NEAR(ink.minX(), path.minX(), 0.05);
    EXPECT_NEAR(ink.maxY(), path.maxY(), 0.05);
    EXPECT_LT(ink.minY(), 0) << "the g descends";
    EXPECT_LE(ink.maxX(), line.width() + 1);
    EXPECT_TRUE(TextLine::make("   ", Font::system(40)).inkBounds().isNull());
}

struct ClusterCase {
    const char16_t* text;
    std::vector<int> lengths;
};

TEST(Unicode, GraphemeClusters) {
    const std::vector<ClusterCase> cases = {
        {u"ab", {1, 1}},
        {u"e\u0301x", {2, 1}},              // combining accent
        {u"\r\n\n", {2, 1}},                // CR LF together
        {u"🇫🇷🇩🇪", {4, 4}},                  // two flags, not one
        {u"👨\u200D👩\u200D👧!", {8, 1}},      // a zero-width-joiner family
        {u"👍🏽", {4}},                 // emoji with skin tone
        {u"❤\uFE0F", {2}},                  // variation selector
        {u"\u1112\u1161\u11AB한", {3, 1}},  // Hangul jamo, then a syllable
        {u"a\u200Db", {2, 1}},              // a joiner after a letter joins nothing
        {u"\xD800x", {1, 1}},               // a lone surrogate stands alone
    };
    for (const ClusterCase& c : cases) {
        std::vector<int> lengths;
        int expectedStart = 0;
        for (const Range& r : graphemeClusters(c.text)) {
            EXPECT_EQ(r.start, expectedStart);
            expectedStart += r.length;
            lengths.push_back(r.length);
        }
        EXPECT_EQ(lengths, c.lengths) << toUTF8(c.text);
    }
    EXPECT_EQ(clusterAt(u"e\u0301x", 1), (Range{0, 2}));
    EXPECT_EQ(clusterAt(u"ab", 99), (Range{1, 1}));
    EXPECT_EQ(clusterAt(u"", 0), (Range{0, 0}));
}

TEST(Unicode, ConversionsReplaceInvalidSequences) {
    EXPECT_EQ(toUTF16("Файл 😀"), u"Файл 😀");
    EXPECT_EQ(toUTF8(u"Файл 😀"), "Файл 😀");
    EXPECT_EQ(toUTF16("a\xFF"
                      "b"),
              u"a\uFFFDb");
    EXPECT_EQ(toUTF16("\xE2\x82"), u"\uFFFD\uFFFD");            // truncated sequence
    EXPECT_EQ(toUTF16("\xC0\x80"), u"\uFFFD\uFFFD");            // overlong form
    EXPECT_EQ(toUTF16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
    EXPECT_EQ(toUTF8(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
    EXPECT_TRUE(isWhitespace(U'\u3000'));
    EXPECT_FALSE(isWhitespace(U'x'));
}

// Letters of every script, combining marks and numbers of every kind are alphanumeric; spaces,
// punctuation, symbols and emoji are not.
TEST(Unicode, AlphanumericsAreLettersMarksAndNumbers) {
    struct Case {
        char32_t c;
        bool alphanumeric;
    };
    const Case cases[] = {
        {U'a', true},      {U'Ж', true},       {U'あ', true},      {U'7', true},
        {U'\u0301', true}, {U'\u2167', true},  {U'\u00BD', true},  {U' ', false},
        {U',', false},     {U'!', false},      {U'\u2026', false}, {U'+', false},
        {U'\U0001F600', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isAlphanumeric(c.c), c.alphanumeric) << "U+" << std::hex << int(c.c);
}

// Letters are letters and marks of every script; decimal digits are digits of any script but
// not other numbers; lower case follows the Unicode mapping whatever the process's locale.
TEST(Unicode, LettersDigitsAndLowerCase) {
    struct Case {
        char32_t c;
        bool letter;
        bool digit;
    };
    const Case cases[] = {
        {U'a', true, false},       {U'Ё', true, false},        {U'の', true, false},
        {U'猫', true, false},      {U'\u0301', true, false},   {U'7', false, true},
        {U'\u0663', false, true},  {U'\u2167', false, false},  {U'\u00BD', false, false},
        {U'*', false, false},      {U'\U0001F389', false, false}, {U' ', false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isLetter(c.c), c.letter) << "U+" << std::hex << int(c.c);
        EXPECT_EQ(isDecimalDigit(c.c), c.digit) << "U+" << std::hex << int(c.c);
    }
    EXPECT_EQ(lowercased("Привет, МИР! ЁЛКА Ärger ΣΟΦΙΑ Hello 🎉"),
              "привет, мир! ёлка ärger σοφια hello 🎉");
    EXPECT_EQ(lowercased("a\xFF"), "a\uFFFD");
    EXPECT_EQ(fromCodePoints(codePoints("кот 😀 猫")), "кот 😀 猫");
}
