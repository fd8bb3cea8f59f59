// The kit's fitted text and share row: where titles break and which break is balanced, the
// order of the variants tried, which one a width shows (measured with the fixed text engine,
// where every character is 0.6 em wide and a row 1 em high), the fallbacks, the widest word,
// and how a share row divides its width among chips.
#include <gtest/gtest.h>

#include "main/kit/UI2.h"
#include "main/kit/UI2FitText.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"

namespace {

using namespace tessaline;
using Split = UI2FitText::Split;

// The tests follow a title through the fitting steps: finding its breaks, choosing the balanced
// one, listing the variants and measuring the one a host shows. Most are tables whose rows carry a
// label that is printed on failure. The hosted fitting tests use the fixed text engine, so sizes
// can be worked out by hand from character counts. The share row is checked the same way, first
// through its static width calculation and then through hosted chips whose frames must give the
// same numbers.
struct FitSplitCase {
    const char* title;
    std::vector<Split> splits;
};

// A space at a break is dropped, while a hyphen, slash or dot stays at the end of the first row.
// In "a b " the last space would leave an empty second row, so only the break after "a" remains.
TEST(UI2FitTextSplitTest, TitlesBreakAtSpacesHyphensSlashesAndMiddleDotsLatestFirst) {
    const FitSplitCase cases[] = {
        {"Неоновый город ночью", {{"Неоновый город", "ночью"}, {"Неоновый", "город ночью"}}},
        {"Neon-city", {{"Neon-", "city"}}},
        // The slash between two spaces is no break; the spaces around it are.
        {"Pixel / Retro", {{"Pixel /", "Retro"}, {"Pixel", "/ Retro"}}},
        // A space before an em dash is no break.
        {"A — B test", {{"A — B", "test"}, {"A —", "B test"}}},
        {"A – B", {{"A –", "B"}}},
        {"Ночь · Город", {{"Ночь ·", "Город"}}},
        {"東京・夜景", {{"東京・", "夜景"}}},
        // A hyphen between spaces is no break, and a space before it is one.
        {"Pre - post", {{"Pre -", "post"}, {"Pre", "- post"}}},
        {"ab", {}},
        {"Неоновыйгород", {}},
        // A row that is blank once trimmed does not count.
        {"\t ab", {}},
        {"a b ", {{"a", "b"}}},
    };
    // Whole lists are compared, so the order counts too: the variants and the tie rule below
    // depend on the latest break coming first.
    for (const FitSplitCase& c : cases) {
        EXPECT_EQ(UI2FitText::splits(c.title), c.splits) << c.title;
    }
}

// For the city title the longer rows have 14 and 11 characters, so the earlier break wins. In "ab
// cd ef" both have 5, and the first in the list is kept. An empty list gives no split.
TEST(UI2FitTextSplitTest, TheBalancedSplitHasTheShortestLongerRowAndTheLatestBreakWinsTies) {
    const auto city = UI2FitText::balanced(UI2FitText::splits("Неоновый город ночью"));
    ASSERT_TRUE(city);
    EXPECT_EQ(*city, Split("Неоновый", "город ночью")) << "11 characters against 14";
    const auto tie = UI2FitText::balanced(UI2FitText::splits("ab cd ef"));
    ASSERT_TRUE(tie);
    EXPECT_EQ(*tie, Split("ab cd", "ef")) << "both longer rows have 5 characters";
    EXPECT_FALSE(UI2FitText::balanced({}));
}

// One such character among Latin ones is enough. U+F900 opens the compatibility ideographs, a
// block apart from the main one, so it needs its own range.
TEST(UI2FitTextSplitTest, CJKTextsAreTheOnesWithKanaIdeographsOrHangul) {
    EXPECT_TRUE(UI2FitText::isCJK("ひらがな"));
    EXPECT_TRUE(UI2FitText::isCJK("Tokyo 東京"));
    EXPECT_TRUE(UI2FitText::isCJK("한국어"));
    EXPECT_TRUE(UI2FitText::isCJK("\uF900"));
    EXPECT_FALSE(UI2FitText::isCJK("Неоновый город"));
    EXPECT_FALSE(UI2FitText::isCJK(""));
}

// Results are compared exactly with UI2::textWidth, so both must measure a word in the same way,
// including the weight used when none is given.
TEST(UI2FitTextSplitTest, TheWidestWordEndsAtSpacesAndAfterBreakMarks) {
    const double neon = UI2FitText::longestWordWidth("Неоновый город ночью", 12, text::Weight::Semibold);
    EXPECT_EQ(neon, UI2::textWidth("Неоновый", 12, text::Weight::Semibold));
    EXPECT_GT(neon, UI2::textWidth("ночью", 12, text::Weight::Semibold));
    EXPECT_EQ(UI2FitText::longestWordWidth("Supercity-night", 12),
              std::max(UI2::textWidth("Supercity-", 12), UI2::textWidth("night", 12)))
        << "the hyphen ends its word and is measured with it";
    // With no word to measure the width is 0, for blanks as well as for an empty title.
    EXPECT_EQ(UI2FitText::longestWordWidth("", 12), 0);
    EXPECT_EQ(UI2FitText::longestWordWidth("   ", 12), 0);
}

struct FitVariantCase {
    const char* what;
    int lines;
    double minScale;
    std::vector<UI2FitText::Variant> variants;
};

// Both breaks are tried at full size, but below it only the balanced one: "Neon city" has 9
// characters against 11 for "city lights". At size 10 the scales 0.9 and 0.8 give 9 and 8. The
// smallest scale is inclusive, and 0.75 itself adds no variant.
TEST(UI2FitTextVariantTest, WholeThenEverySplitThenSmallerWholeAndBalanced) {
    const std::vector<std::string> whole = {"Neon city lights"};
    const std::vector<std::string> late = {"Neon city", "lights"};
    const std::vector<std::string> early = {"Neon", "city lights"};
    const FitVariantCase cases[] = {
        {"the defaults try 0.9 and 0.8", 2, 0.75,
         {{whole, 10}, {late, 10}, {early, 10}, {whole, 9}, {late, 9}, {whole, 8}, {late, 8}}},
        {"a smallest scale of 0.85 leaves 0.9", 2, 0.85,
         {{whole, 10}, {late, 10}, {early, 10}, {whole, 9}, {late, 9}}},
        {"a smallest scale of 0.9 still allows 0.9", 2, 0.9,
         {{whole, 10}, {late, 10}, {early, 10}, {whole, 9}, {late, 9}}},
        {"one line never splits", 1, 0.75, {{whole, 10}, {whole, 9}, {whole, 8}}},
    };
    for (const FitVariantCase& c : cases) {
        const UI2FitText fit{.text = "Neon city lights", .size = 10, .lines = c.lines, .minScale = c.minScale};
        EXPECT_EQ(fit.variants(), c.variants) << c.what;
    }
}

// A fitted text at size 10 offered `width`, measured with the fixed engine.
views::Size fitShown(UI2FitText fit, double width) {
    views::Host host(views::View(std::move(fit)),
                     views::HostOptions{.textEngine = views::TextEngine::fixed()});
    // The height is left open, so the result shows the choice: rows × font size, such as 20 for
    // two rows at size 10.
    return host.sizeThatFits({width, std::nullopt});
}

struct FitShownCase {
    const char* what;
    double offered;
    views::Size shown;
};

// A character takes 6 points at size 10. At 62 the split with 11 characters needs 66 and the whole
// title at size 9 needs 108, so the balanced split at size 9 is the first to fit, with 59.4. At 55
// that is too wide as well, and size 8 gives 52.8.
TEST(UI2FitTextVariantTest, TheFirstVariantThatFitsTheWidthIsShown) {
    // 20 characters: 120 points on one row at size 10.
    const FitShownCase cases[] = {
        {"room for the whole title: one row, though a split would fit", 130, {120, 10}},
        {"the latest break first: 14 and 5 characters", 100, {84, 20}},
        {"then the earlier break: 8 and 11 characters", 70, {66, 20}},
        {"then the balanced split at 0.9", 62, {11 * 5.4, 18}},
        {"then the balanced split at 0.8", 55, {11 * 4.8, 16}},
    };
    for (const FitShownCase& c : cases) {
        const views::Size s = fitShown(UI2FitText{.text = "Неоновый город ночью", .size = 10}, c.offered);
        EXPECT_NEAR(s.width, c.shown.width, 1e-6) << c.what;
        EXPECT_NEAR(s.height, c.shown.height, 1e-6) << c.what;
    }
}

// At 40 points even the balanced split at 0.8 is too wide, with 52.8, so the variants run out.
TEST(UI2FitTextVariantTest, WhenNothingFitsTheFallbacksShrinkWrapOrCut) {
    // The balanced rows, each shrunk as far as allowed and cut.
    const views::Size rows = fitShown(UI2FitText{.text = "Неоновый город ночью", .size = 10}, 40);
    EXPECT_LE(rows.width, 40);
    // One row at size 10 is at most 10 high, so anything above that proves a second row.
    EXPECT_GT(rows.height, 10) << "still two rows";
    // A CJK title without breaks wraps over two lines at 0.9 of its size: 5 characters a line.
    const views::Size cjk = fitShown(UI2FitText{.text = "東京タワーの夜景", .size = 10}, 30);
    EXPECT_LE(cjk.width, 30);
    EXPECT_NEAR(cjk.height, 18, 1e-6);
    // Any other title stays on one line.
    const views::Size word = fitShown(UI2FitText{.text = "Supercalifragilistic", .size = 10}, 40);
    EXPECT_LE(word.width, 40);
    EXPECT_LE(word.height, 10);
    // Two rows would fit, the longer being 84 points wide, but one line is allowed. The whole
    // title needs 108 at size 9 and 96 at size 8, so it shrinks instead.
    const views::Size one =
        fitShown(UI2FitText{.text = "Неоновый город ночью", .size = 10, .lines = 1}, 100);
    EXPECT_LE(one.height, 10) << "one line allowed: never two rows";
}

TEST(UI2FitTextVariantTest, RowsAlignAgainstEachOther) {
    // "A — B" over "test": 30 and 24 points wide at size 10.
    for (const auto align : {views::TextAlignment::Leading, views::TextAlignment::Trailing}) {
        // The frame is 10 points wider than the longer row. A trailing second row must end at 30,
        // level with the first row, and not at the frame's edge of 40.
        views::Host host(views::View(UI2FitText{.text = "A — B test", .size = 10, .align = align})
                             .foregroundStyle(gfx::Color::black())
                             .frame(40, 20, views::Alignment::topLeading()),
                         views::HostOptions{.textEngine = views::TextEngine::fixed()});
        host.setSize({40, 20});
        const auto picture = host.render(2);
        // The second row spans 0…24 when leading and 6…30 when trailing; each character's box
        // leaves 1.5 points on either side.
        const bool leading = align == views::TextAlignment::Leading;
        // The points 3 and 27 are the middles of the first and last character boxes of the two
        // placements, so each is inked in just one of them. Height 15 is the middle of the second
        // row.
        EXPECT_EQ(picture->color(2 * 3, 2 * 15).a > 0.5, leading);
        EXPECT_EQ(picture->color(2 * 27, 2 * 15).a > 0.5, !leading);
    }
}

TEST(UI2FitTextVariantTest, VoiceOverReadsTheWholeTitleOnce) {
    views::Host host(views::View(UI2FitText{.text = "Неоновый город ночью", .size = 10}),
                     views::HostOptions{.textEngine = views::TextEngine::fixed()});
    // At 70 points the title is shown as "Неоновый" over "город ночью", so there really are
    // separate rows that could have been read.
    host.setSize({70, 20});
    const views::AxElement tree = host.accessibility();
    const views::AxElement* element = tree.find("Неоновый город ночью");
    ASSERT_NE(element, nullptr) << tree.dump();
    EXPECT_TRUE(element->children.empty()) << tree.dump();
    EXPECT_EQ(tree.find("город ночью"), nullptr) << "the rows are not read: " << tree.dump();
}

// ---- Share row

struct ShareCase {
    const char* what;
    std::vector<UI2ShareRow::Child> children;
    double total;
    std::vector<double> widths;
};

// The gaps of 7 come off first: 200 leaves 186 for three chips. A minimum here is the ideal with
// the title's width replaced by its widest word, plus 3, and at most the ideal: 100 − 80 + 40 + 3
// = 63. The minimums add up to 176; the second chip is already at its ideal, so the spare 10 gives
// the others 5 each.
TEST(UI2ShareRowTest, TheRowSharesItsWidthAmongItsChips) {
    // Chips with no word widths cannot shrink by wrapping, so 50 and 30 are their minimums and
    // both are halved to fit the 40 points left of 47.
    const UI2WordWidths none{};
    const ShareCase cases[] = {
        {"minimums 63, 60, 53; only the second's lack fits the spare 10, the others share it",
         {{100, {40, 80}}, {60, {40, 40}}, {80, {30, 60}}}, 200, {68, 60, 58}},
        {"room to spare: every chip its ideal and an even share",
         {{100, {40, 80}}, {60, {40, 40}}, {80, {30, 60}}}, 260, {102, 62, 82}},
        {"less room than the minimums: scaled down together",
         {{100, {40, 80}}, {60, {40, 40}}, {80, {30, 60}}}, 102, {63 * 0.5, 60 * 0.5, 53 * 0.5}},
        {"without word widths a chip's minimum is its ideal", {{50, none}, {30, none}}, 47, {25, 15}},
        {"all minimums 0: the divisor is 1", {{50, {0, 53}}, {30, {0, 33}}}, 5, {0, 0}},
        {"equal lacks keep their order in the row", {{50, {30, 43}}, {50, {30, 43}}}, 102, {50, 45}},
        {"nobody more than half a point short: all share what is left",
         {{100, {96.75, 100}}, {100, {96.75, 100}}}, 206.875, {100.0625, 99.8125}},
        {"no chips", {}, 200, {}},
    };
    // In the case of equal lacks, 95 points less two minimums of 40 leave 15: the first chip takes
    // its full 10 and the second the remaining 5. In the half-point case the first is raised to
    // 100, and the last 0.125 is then split evenly between both.
    for (const ShareCase& c : cases) {
        const std::vector<double> got = UI2ShareRow::widths(c.children, c.total, 7);
        // A wrong count must stop the test here, since the loop indexes both lists by the result's
        // size.
        ASSERT_EQ(got.size(), c.widths.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.widths[i]) << c.what << " #" << i;
    }
}

// A chip of ideal width `ideal` (any width offered is taken) and height 20.
views::View shareChip(const std::string& id, double ideal, UI2WordWidths widths) {
    // The word widths are attached outermost, on the very view handed to the row. The ideal width
    // matters when no width is offered; the minimum of 0 lets the row go below it.
    return ui2WordWidths(views::Fill(gfx::Color::black())
                             .frame(views::FrameSpec{.minWidth = 0, .idealWidth = ideal,
                                                     .maxWidth = views::kInfinity})
                             .frame(std::nullopt, 20)
                             .id(id),
                         widths);
}

TEST(UI2ShareRowTest, AHostedRowPlacesTheChipsSideBySideAtTheirShares) {
    const UI2ShareRow row;
    views::Host host(row({shareChip("a", 100, {40, 80}), shareChip("b", 60, {40, 40}),
                          shareChip("c", 80, {30, 60})})
                         .frame(200, 30, views::Alignment::topLeading()));
    host.setSize({200, 30});
    host.update();
    // These are the shares from the first table case. Each chip starts 7 after the one before it
    // ends, 68 + 7 = 75 and 75 + 60 + 7 = 142, so the row's default gap must stay 7.
    const double expected[][2] = {{0, 68}, {75, 60}, {142, 58}};
    const char* ids[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        const auto f = host.frameOf(ids[i]);
        ASSERT_TRUE(f) << ids[i];
        EXPECT_DOUBLE_EQ(f->minX(), expected[i][0]) << ids[i];
        EXPECT_DOUBLE_EQ(f->size.width, expected[i][1]) << ids[i];
        EXPECT_DOUBLE_EQ(f->minY(), 0) << ids[i];
    }
    // The ideals and the gap need only 167 of the 200 points; the spare goes to the chips, so the
    // row still reports the full width.
    views::Host bare(row({shareChip("a", 100, {40, 80}), shareChip("b", 60, {40, 40})}));
    EXPECT_EQ(bare.sizeThatFits({200, std::nullopt}), (views::Size{200, 20}))
        << "the width offered and the tallest chip";
}

// With a gap of 4 the two ideals give 100 + 4 + 60 = 164. An empty row must come to 0 and not to
// minus one gap.
TEST(UI2ShareRowTest, UnofferedWidthGivesEveryChipItsIdealWidth) {
    const UI2ShareRow row(4);
    views::Host host(row({shareChip("a", 100, {40, 80}), shareChip("b", 60, {40, 40})}));
    EXPECT_EQ(host.idealSize(), (views::Size{164, 20}));
    EXPECT_EQ(views::Host(row({})).idealSize(), (views::Size{0, 0}));
}

}  // namespace
