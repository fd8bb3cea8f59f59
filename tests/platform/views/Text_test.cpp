// Text layout: wrapping at break opportunities, over-long words at graphemes, line limits with
// shrinking and the ellipsis, monospaced digits and bold runs.
#include "platform/text/Unicode.h"
#include "platform/views/TextLayout.h"
#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

// Converts the laid-out lines back to UTF-8 in order, so a whole layout compares with a list of
// literals.
std::vector<std::string> lines(const TextLayout& l) {
    std::vector<std::string> out;
    for (auto& line : l.lines) out.push_back(text::toUTF8(line.content.text));
    return out;
}

// At size 10 the fixed engine makes each grapheme 6 pt wide, so widths in the table read as
// counts: 30 pt holds five graphemes, 40 pt six. The defaults leave plain wrapping, with no line
// limit and no shrinking.
TextParams fixed10(std::optional<int> limit = std::nullopt, double minScale = 1) {
    return {.style = {.font = FontSpec::system(10)}, .lineLimit = limit, .minimumScaleFactor = minScale};
}

struct WrapCase {
    const char* sentence;
    std::string text;
    TextParams params;
    std::optional<double> width;
    std::vector<std::string> want;
    double scale;
};

TEST_F(ViewTest, TextWrapsShrinksAndCuts) {
    const auto& engine = *TextEngine::fixed();
    // Ten letters need 60 pt, so 50 pt asks for a scale of 50/60 ≈ 0.833, above the 0.82 floor. In
    // 45 pt the need would be 0.75, so the scale stops at 0.82: a grapheme is then 4.92 pt, nine
    // fit in 44.28 pt, and the ellipsis takes the ninth place.
    WrapCase cases[] = {
        {"a text wraps at spaces", "aa bb cc", fixed10(), 30, {"aa bb", "cc"}, 1},
        {"an unspecified width keeps one line", "aa bb cc", fixed10(), std::nullopt, {"aa bb cc"}, 1},
        {"a line feed starts a new line", "aa\nbb", fixed10(), std::nullopt, {"aa", "bb"}, 1},
        {"a word longer than the line breaks at a grapheme", "abcdefgh", fixed10(), 30, {"abcde", "fgh"}, 1},
        {"a hyphen is a break opportunity", "neon-city", fixed10(), 40, {"neon-", "city"}, 1},
        {"lineLimit 1 with minimumScaleFactor 0.82 shrinks to fit", "abcdefghij", fixed10(1, 0.82), 50, {"abcdefghij"}, 50.0 / 60},
        {"below the minimum scale the last line ends in an ellipsis", "abcdefghij", fixed10(1, 0.82), 45, {"abcdefgh…"}, 0.82},
        {"lineLimit 2 keeps two lines and cuts the second", "aa bb cc dd ee", fixed10(2), 30, {"aa bb", "cc d…"}, 1},
        {"a text that fits is neither shrunk nor cut", "abc", fixed10(1, 0.5), 50, {"abc"}, 1},
    };
    for (auto& c : cases) {
        TextLayout l = layoutText(StyledText::plain(c.text), c.params, c.width, engine);
        EXPECT_EQ(lines(l), c.want) << c.sentence;
        // The tolerance is finer than the gap between 0.833 and 0.82, so a fitted scale cannot
        // pass for the floor.
        EXPECT_NEAR(l.scale, c.scale, 0.005) << c.sentence;
        if (c.width) {
            for (auto& line : l.lines) EXPECT_LE(line.width, *c.width + 1e-6) << c.sentence;
        }
    }
}

TEST_F(ViewTest, DoubleAsterisksMarkBoldRuns) {
    StyledText t = StyledText::markdown("a **bold** move");
    EXPECT_EQ(text::toUTF8(t.text), "a bold move");
    ASSERT_EQ(t.runs.size(), 3u);
    // Positions count in the text without its markers: "bold" starts at 2 and is 4 long, between
    // the regular runs "a " and " move".
    EXPECT_EQ(t.runs[1], (StyledRun{2, 4, true}));
    EXPECT_FALSE(t.runs[0].bold);
    StyledText open = StyledText::markdown("2 ** 3");
    EXPECT_EQ(text::toUTF8(open.text), "2 ** 3") << "an unmatched marker stays as text";
}

TEST_F(ViewTest, MonospacedDigitsMakeCountsEquallyWide) {
    // Needs the system font: in the fixed one every digit has the same width with or without the
    // flag.
    const auto& engine = *TextEngine::system();
    RunStyle plain{.font = FontSpec::system(13)};
    RunStyle mono = plain;
    mono.monospacedDigits = true;
    double a = engine.width(u"11/48", mono), b = engine.width(u"88/48", mono);
    EXPECT_NEAR(a, b, 1e-9);
    EXPECT_GT(a, 0);
    EXPECT_GE(engine.width(u"88/48", plain), engine.width(u"11/48", plain));
}

// Ink (dark pixels weighted by darkness) inside a rectangle of a picture at scale 2.
double ink(const gfx::ImageRef& image, const Rect& r) {
    double sum = 0;
    for (int y = static_cast<int>(r.minY() * 2); y < static_cast<int>(r.maxY() * 2); ++y) {
        for (int x = static_cast<int>(r.minX() * 2); x < static_cast<int>(r.maxX() * 2); ++x) {
            // Alpha serves as darkness, which holds for black text with nothing painted behind it;
            // an opaque background would count in full.
            sum += image->pixel(x, y).a / 255.0;
        }
    }
    return sum;
}

TEST_F(ViewTest, BoldRunsDrawHeavierThanRegularOnes) {
    // Both views share text, size and colour, so weight alone can explain a difference. The fixed
    // font would give them equal widths.
    mount(HStack({MarkdownText("**Neon**").id("bold"), Text("Neon").id("plain")}, VAlign::Center, 20)
              .font(FontSpec::system(24))
              .foregroundStyle(gfx::Color::black()),
          Size{240, 60}, {}, TextEngine::system());
    auto image = render();
    savePNG(image, "text-bold");
    Rect bold = frame("bold"), plain = frame("plain");
    EXPECT_GT(bold.size.width, plain.size.width);
    EXPECT_GT(ink(image, bold), ink(image, plain) * 1.15);
}

TEST_F(ViewTest, ALocalisedKeyIsLookedUpAndMayHoldBoldRuns) {
    auto localizer = std::make_shared<const Localizer>([](const std::string& key) {
        return key == "greeting" ? std::string("Привет, **мир**") : key;
    });
    mount(LocalizedText("greeting"), Size{300, 100}, Environment{}.with(env::localizer, localizer));
    // The label has no asterisks, so the markers are parsed in the looked-up text, not in the key.
    EXPECT_NE(element("Привет, мир"), nullptr);
}

}  // namespace
}  // namespace views_test
