// Proposal/response layout with the fixed test font at 10 pt (graphemes 6 pt wide, lines 10 pt,
// ascent 8 pt): stacks, priorities, spacers, frames, fixed sizes, overlays, baselines, grids,
// custom layouts and the view-that-fits container. Frames to within 0.01 pt.
#include <algorithm>
#include <functional>
#include <map>

#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

const double inf = kInfinity;

// Fills the host and pins the view to its top-left corner, so the expected frames can be worked
// out from (0, 0) whatever the host's size. The 10 pt font applies to the texts that do not set
// their own, which gives 6 pt per grapheme and 10 pt per line.
View topLeft(View v) {
    return v.frame(FrameSpec{.maxWidth = inf, .maxHeight = inf, .alignment = Alignment::topLeading()})
        .font(FontSpec::system(10));
}

// One row of the table. make is a function, so the view is built when its test runs and not when
// the table is initialised. frames lists only the ids worth checking, as x, y, width and height in
// the host's space.
struct LayoutCase {
    const char* sentence;
    std::function<View()> make;
    Size host;
    std::map<std::string, Rect> frames;
};

// The word and full widths a chip tells a share row.
struct WordWidths {
    double word = 0;
    double full = 0;
};
// The key's default is zero for both widths. A chip that sets no value then gets its ideal width
// as its minimum, because ideal - 0 + 0 + 3 is clamped to the ideal.
const LayoutValueKey<WordWidths> wordWidthsKey{WordWidths{}};

// Shares a row's width among chips: each gets room for its longest word first, cheap ones
// their ideal width, and the rest is spread evenly.
class ShareRow final : public Layout {
  public:
    double spacing = 7;
    // Gives one width per chip for a row of the given total. Both layout methods call it, so the
    // heights are measured at the widths that are later placed. There are three outcomes: room for
    // every ideal width, too little even for the minimums, or something between, where the spare
    // room is handed out in order of need.
    std::vector<double> widths(const LayoutSubviews& s, double total) const {
        std::size_t n = s.size();
        // Must come first: n is unsigned, so n - 1 below would wrap round for an empty row.
        if (n == 0) return {};
        std::vector<double> ideal;
        for (auto& v : s) ideal.push_back(v.idealSize().width);
        // Only the gaps between chips are taken off. A total smaller than the gaps counts as no
        // room and not as a negative one.
        double room = std::max(total - spacing * static_cast<double>(n - 1), 0.0);
        double sum = 0;
        for (double w : ideal) sum += w;
        std::vector<double> out(n);
        if (room >= sum) {
            // For ideals of 100 and 60 in 200, the room is 193 and the extra is (193 - 160) / 2 =
            // 16.5, giving 116.5 and 76.5.
            for (std::size_t i = 0; i < n; ++i) out[i] = ideal[i] + (room - sum) / static_cast<double>(n);
            return out;
        }
        std::vector<double> mins(n);
        double minSum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            WordWidths ww = s[i][wordWidthsKey];
            // The ideal less the full text width is what the chip needs around its text. Adding
            // the longest word and 3 pt of slack gives its minimum, never above the ideal. An
            // ideal of 100 with widths 40 and 80 gives 100 - 80 + 40 + 3 = 63, while 60 with 40
            // and 40 gives 63 and is clamped to 60.
            mins[i] = std::clamp(ideal[i] - ww.full + ww.word + 3, 0.0, ideal[i]);
            minSum += mins[i];
        }
        if (room <= minSum) {
            // Shrinks all minimums by the same factor so that they share the room. The floor of 1
            // avoids dividing by zero when every minimum is 0. Past this branch the spare room is
            // above zero.
            for (std::size_t i = 0; i < n; ++i) out[i] = mins[i] * room / std::max(minSum, 1.0);
            return out;
        }
        out = mins;
        double spare = room - minSum;
        std::vector<std::size_t> order(n);
        for (std::size_t i = 0; i < n; ++i) order[i] = i;
        // The chips that lack least come first, so the spare room brings as many as possible up to
        // their ideal width. The stable sort keeps chips with equal needs in row order.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return ideal[a] - mins[a] < ideal[b] - mins[b];
        });
        for (std::size_t i : order) {
            double lack = ideal[i] - mins[i];
            // Once one chip does not fit, the later ones lack at least as much and do not fit
            // either, so spare stays the same from then on.
            if (lack <= spare) {
                out[i] = ideal[i];
                spare -= lack;
            }
        }
        std::vector<std::size_t> short_;
        for (std::size_t i = 0; i < n; ++i) {
            // A chip within half a point of its ideal counts as satisfied and takes no part in the
            // final share. Each chip listed lacks more than the whole spare, so its share cannot
            // push it past its ideal.
            if (ideal[i] - out[i] > 0.5) short_.push_back(i);
        }
        // Happens when the only chips left wanting lack half a point or less. Everyone then shares
        // the rest, which also keeps the division below from having a zero count.
        if (short_.empty()) {
            for (std::size_t i = 0; i < n; ++i) short_.push_back(i);
        }
        for (std::size_t i : short_) out[i] += spare / static_cast<double>(short_.size());
        return out;
    }
    Size sizeThatFits(const Proposal& p, const LayoutSubviews& s) const override {
        double total = 0;
        if (p.width) {
            total = *p.width;
        } else {
            // With no width proposed the row asks for its ideal widths plus gaps, so widths()
            // finds just enough room for each chip's ideal.
            for (auto& v : s) total += v.idealSize().width;
            if (!s.empty()) total += spacing * static_cast<double>(s.size() - 1);
        }
        auto w = widths(s, total);
        double h = 0;
        // Each chip is measured at the width it will get and with its height left open, because a
        // narrower chip may need more lines. The tallest one sets the row's height.
        for (std::size_t i = 0; i < s.size(); ++i) h = std::max(h, s[i].sizeThatFits({w[i], std::nullopt}).height);
        return {total, h};
    }
    void placeSubviews(const Rect& b, const Proposal&, const LayoutSubviews& s) const override {
        // Recomputed from the width actually given, which may differ from the one proposed while
        // measuring. Every chip is offered the full row height.
        auto w = widths(s, b.size.width);
        double x = b.origin.x;
        for (std::size_t i = 0; i < s.size(); ++i) {
            s[i].place({x, b.origin.y}, UnitPoint::topLeading(), {w[i], b.size.height});
            x += w[i] + spacing;
        }
    }
};

// Left to right, wrapping onto further lines.
class FlowLayout final : public Layout {
  public:
    double spacing = 6;
    double lineSpacing = 6;
    Size sizeThatFits(const Proposal& p, const LayoutSubviews& s) const override {
        // Without a proposed width the limit is infinite, so everything stays on one line and the
        // answer is the width of that line.
        double limit = p.width.value_or(inf), x = 0, y = 0, line = 0, widest = 0;
        for (auto& v : s) {
            Size z = v.idealSize();
            // The first child of a line is never wrapped, so one wider than the limit overflows
            // its own line instead of leaving an empty line above it.
            if (x > 0 && x + z.width > limit) {
                y += line + lineSpacing;
                x = 0;
                line = 0;
            }
            line = std::max(line, z.height);
            // Taken before the spacing is added, so the gap after a line's last child does not
            // widen the result.
            widest = std::max(widest, x + z.width);
            x += z.width + spacing;
        }
        // The height of the last line is added only here, since y grows only on a wrap. With no
        // children the height is 0.
        return {p.width.value_or(widest), y + line};
    }
    // The wrapping rule has to match sizeThatFits, or the children would take more lines than the
    // height that was reported. Positions start at the bounds' origin, so x is compared with minX
    // and maxX instead of 0 and the limit.
    void placeSubviews(const Rect& b, const Proposal&, const LayoutSubviews& s) const override {
        double x = b.minX(), y = b.minY(), line = 0;
        for (auto& v : s) {
            Size z = v.idealSize();
            if (x > b.minX() && x + z.width > b.maxX()) {
                y += line + lineSpacing;
                x = b.minX();
                line = 0;
            }
            v.place({x, y}, UnitPoint::topLeading(), Proposal::of(z));
            x += z.width + spacing;
            line = std::max(line, z.height);
        }
    }
};

// The width has an ideal but no upper limit, so the chip reports the ideal when asked for it and
// otherwise takes whatever width the row gives it. The frame a test reads back is therefore the
// row's decision.
View chip(const std::string& id, double ideal, WordWidths ww) {
    return Fill(gfx::Color::black())
        .frame(FrameSpec{.height = 20, .idealWidth = ideal, .maxWidth = inf})
        .layoutValue(wordWidthsKey, ww)
        .id(id);
}

std::vector<View> cells(int n) {
    std::vector<View> out;
    // The width is left open, so a cell is as wide as its column and its frame shows the column
    // width.
    for (int i = 0; i < n; ++i) out.push_back(Fill(gfx::Color::black()).frame(std::nullopt, 30).id("cell" + std::to_string(i)));
    return out;
}

// 20 graphemes, so 120 pt on one line in the test font.
const std::string kNeon = "Неоновый город ночью";

// The candidates are tried in order and only their width counts. The line limit keeps the first
// from wrapping to fit, so at 100 pt its 120 pt are too wide and the split is used, with rows of 8
// and 11 graphemes, 48 and 66 pt. At 130 pt the single line fits.
View neonTitle() {
    return ViewThatFits({Text(kNeon).lineLimit(1).id("one line"),
                         VStack({Text("Неоновый").id("row1"), Text("город ночью").id("row2")},
                                HAlign::Leading, 0)},
                        Axis::Horizontal);
}

// The tests are named after the position in this table, so a row added anywhere but at the end
// renames those after it.
const LayoutCase kCases[] = {
    {"a spacer takes what two texts leave of an HStack",
     [] { return topLeft(HStack({Text("ab").id("a"), Spacer(), Text("cde").id("c")})); },
     {300, 200},
     {{"a", {0, 0, 12, 10}}, {"c", {282, 0, 18, 10}}}},
    {"a spacer's minimum length stays free even from a text of higher priority",
     [] {
         // The "x" needs 6 and the spacer at least 20, which leaves 34 of the 60 for the long
         // text. That holds 5 graphemes, 30 pt, on each of two lines. The spacer then stretches to
         // 24 and "x" starts at 54.
         return topLeft(HStack({Text("abcdefghij").layoutPriority(1).id("a"), Spacer(20), Text("x").id("x")}, VAlign::Top, 0)
                            .frame(60, std::nullopt, Alignment::topLeading()));
     },
     {300, 200},
     {{"a", {0, 0, 30, 20}}, {"x", {54, 0, 6, 10}}}},
    {"the least flexible child of an HStack is sized first and the text wraps in what it and the spacer's minimum leave",
     [] {
         // The same frames as with the priority, reached by flexibility alone: the short "x" is
         // sized before the text that can wrap.
         return topLeft(HStack({Text("abcdefghij").id("a"), Spacer(20), Text("x").id("x")}, VAlign::Top, 0)
                            .frame(60, std::nullopt, Alignment::topLeading()));
     },
     {300, 200},
     {{"a", {0, 0, 30, 20}}, {"x", {54, 0, 6, 10}}}},
    {"a higher layout priority takes its ideal width first; the other text wraps in what is left",
     [] {
         // The favoured text takes its 60 pt and leaves 40, which holds 6 graphemes, 36 pt, per
         // line. The other text becomes two lines and 20 high, so the single line is centred at y
         // = 5.
         return topLeft(HStack({Text("aaaaaaaaaa").id("low"), Text("bbbbbbbbbb").layoutPriority(1).id("high")},
                               VAlign::Center, 0)
                            .frame(100, std::nullopt, Alignment::topLeading()));
     },
     {300, 200},
     {{"low", {0, 0, 36, 20}}, {"high", {36, 5, 60, 10}}}},
    {"the least flexible child of a VStack is sized first; equal spacers share the rest",
     [] {
         // The text takes 10 of the 110, and each spacer gets half of the remaining 100.
         return topLeft(VStack({Spacer(0).id("s1"), Text("ab").id("t"), Spacer(0).id("s2")}, HAlign::Leading, 0)
                            .frame(100, 110, Alignment::topLeading()));
     },
     {300, 200},
     {{"s1", {0, 0, 0, 50}}, {"t", {0, 50, 12, 10}}, {"s2", {0, 60, 0, 50}}}},
    {"a frame with an infinite maximum width fills the proposal",
     [] { return topLeft(VStack({Text("abc").frame(FrameSpec{.maxWidth = inf}).id("f")}, HAlign::Leading, 0)); },
     {300, 200},
     {{"f", {0, 0, 300, 10}}}},
    {"a frame with a minimum width grows a short text to it",
     [] { return topLeft(Text("ab").frame(FrameSpec{.minWidth = 100, .alignment = Alignment::leading()}).id("f")); },
     {300, 200},
     {{"f", {0, 0, 100, 10}}}},
    {"a flexible frame clamps a long text to its maximum width and the text wraps",
     [] { return topLeft(Text("abcdefghij").id("t").frame(FrameSpec{.maxWidth = 40}).id("f")); },
     {300, 200},
     {{"f", {0, 0, 40, 20}}, {"t", {2, 0, 36, 20}}}},
    {"a fixed frame places its content by its alignment",
     [] { return topLeft(Text("ab").id("in").frame(50, 30, Alignment::bottomTrailing()).id("f")); },
     {300, 200},
     {{"f", {0, 0, 50, 30}}, {"in", {38, 20, 12, 10}}}},
    {"a fixed-size text keeps its ideal width inside a narrower frame",
     [] { return topLeft(Text("abcdefghij").fixedSize().id("t").frame(30, 10)); },
     {300, 200},
     {{"t", {-15, 0, 60, 10}}}},
    {"an overlay is offered the size of what it covers and aligned in it",
     [] {
         // The overlay ends at the covered view's bottom-right corner: 100 - 12 = 88 and 40 - 10 =
         // 30. The fill behind has no size of its own and takes the full 100 by 40.
         return topLeft(Fill(gfx::Color::black()).frame(100, 40)
                            .overlay(Text("ab").id("o"), Alignment::bottomTrailing())
                            .background(Fill(gfx::Color::white()).id("bg")));
     },
     {300, 200},
     {{"o", {88, 30, 12, 10}}, {"bg", {0, 0, 100, 40}}}},
    {"texts of two sizes in an HStack line up on their first baselines",
     [] {
         // The ascent is 8 at 10 pt and 16 at 20 pt, so the small text moves down by 16 - 8 = 8.
         return topLeft(HStack({Text("a").font(FontSpec::system(20)).id("big"), Text("b").id("small")},
                               VAlign::FirstTextBaseline, 0));
     },
     {300, 200},
     {{"big", {0, 0, 12, 20}}, {"small", {12, 8, 6, 10}}}},
    {"a padded text lines up on its own baseline, below its padding",
     [] {
         // The padding moves the small text's baseline to 5 + 8 = 13, so the padded view starts at
         // 16 - 13 = 3 and is 15 high.
         return topLeft(HStack({Text("a").font(FontSpec::system(20)).id("big"), Text("b").padding(EdgeInsets{.top = 5}).id("pad")},
                               VAlign::FirstTextBaseline, 0));
     },
     {300, 200},
     {{"big", {0, 0, 12, 20}}, {"pad", {12, 3, 6, 15}}}},
    {"an adaptive grid of 190…260 with spacing 12 has 3 columns at 700 pt",
     [] { return topLeft(LazyVGrid({GridItem::adaptive(190, 260)}, cells(5), HAlign::Center, 12)); },
     {700, 300},
     {{"cell0", {0, 0, 676.0 / 3, 30}}, {"cell2", {2 * (676.0 / 3 + 12), 0, 676.0 / 3, 30}}, {"cell3", {0, 42, 676.0 / 3, 30}}}},
    {"the same grid has 4 columns at 900 pt",
     [] { return topLeft(LazyVGrid({GridItem::adaptive(190, 260)}, cells(5), HAlign::Center, 12)); },
     {900, 300},
     {{"cell3", {3 * 228, 0, 216, 30}}, {"cell4", {0, 42, 216, 30}}}},
    {"a grid given no columns lays its cells out one under the other, as wide as the grid",
     [] { return topLeft(LazyVGrid({}, cells(3), HAlign::Center, 12)); },
     {300, 200},
     {{"cell0", {0, 0, 300, 30}}, {"cell1", {0, 42, 300, 30}}, {"cell2", {0, 84, 300, 30}}}},
    {"4 flexible columns with spacing 12 split 400 pt into 91 each",
     [] {
         // Three gaps take 36 of the 400, and the other 364 make four columns of 91. Each column
         // starts 103 after the one before.
         return topLeft(LazyVGrid({GridItem::flexible(), GridItem::flexible(), GridItem::flexible(), GridItem::flexible()},
                                  cells(4), HAlign::Center, 12));
     },
     {400, 300},
     {{"cell0", {0, 0, 91, 30}}, {"cell1", {103, 0, 91, 30}}, {"cell3", {309, 0, 91, 30}}}},
    {"a share row gives chips room for their longest words and shares the spare room",
     [] {
         // Two gaps leave 186. The minimums are 63, 60 and 53, together 176, so 10 is spare. The
         // second chip is already at its ideal, and the others lack 37 and 27, more than is left,
         // so each gets 5: 68, 60 and 58.
         return topLeft(makeLayout(ShareRow{}, {chip("c0", 100, {40, 80}), chip("c1", 60, {40, 40}), chip("c2", 80, {30, 60})})
                            .frame(200, std::nullopt, Alignment::topLeading()));
     },
     {300, 200},
     {{"c0", {0, 0, 68, 20}}, {"c1", {75, 0, 60, 20}}, {"c2", {142, 0, 58, 20}}}},
    {"a share row with room to spare gives every chip its ideal width and an equal extra",
     [] {
         return topLeft(makeLayout(ShareRow{}, {chip("c0", 100, {40, 80}), chip("c1", 60, {40, 40})})
                            .frame(200, std::nullopt, Alignment::topLeading()));
     },
     {300, 200},
     {{"c0", {0, 0, 116.5, 20}}, {"c1", {123.5, 0, 76.5, 20}}}},
    {"a flow layout wraps the child that does not fit onto the next line",
     [] {
         // The third child ends at 312 of 330. The fourth would run from 318 to 418, so it wraps
         // to y = 20 + 6 = 26.
         std::vector<View> kids;
         for (int i = 0; i < 4; ++i) kids.push_back(Fill(gfx::Color::black()).frame(100, 20).id("k" + std::to_string(i)));
         return topLeft(makeLayout(FlowLayout{}, kids).frame(330, std::nullopt, Alignment::topLeading()));
     },
     {400, 200},
     {{"k0", {0, 0, 100, 20}}, {"k2", {212, 0, 100, 20}}, {"k3", {0, 26, 100, 20}}}},
    {"a view that fits takes the two-line split when one line does not fit",
     [] { return topLeft(neonTitle().frame(100, std::nullopt, Alignment::topLeading())); },
     {300, 200},
     {{"row1", {0, 0, 48, 10}}, {"row2", {0, 10, 66, 10}}}},
    {"a view that fits keeps the title on one line when it fits",
     [] { return topLeft(neonTitle().frame(130, std::nullopt, Alignment::topLeading())); },
     {300, 200},
     {{"one line", {0, 0, 120, 10}}}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase. A failing case is then reported by its sentence.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.sentence; }

class LayoutTable : public ViewTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTable, FramesAreAsComputed) {
    const LayoutCase& c = GetParam();
    mount(c.make(), c.host);
    for (const auto& [id, want] : c.frames) {
        // The dump of the view tree goes with each mismatch, since one wrong frame often comes
        // from a parent that is not in the table.
        EXPECT_TRUE(rectNear(frame(id), want)) << c.sentence << ": " << id << "\n" << host().dump();
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so the sentences cannot
// serve and the index is used.
std::string caseName(const ::testing::TestParamInfo<LayoutCase>& p) {
    return "case" + std::to_string(p.index);
}
INSTANTIATE_TEST_SUITE_P(Views, LayoutTable, ::testing::ValuesIn(kCases), caseName);

TEST_F(ViewTest, GridColumnsFollowTheWidthOffered) {
    // Checks the column widths without laying out any view. At 700 the minimum of 190 allows 3
    // columns, since 4 would need 4 * 190 + 36 = 796. At 150 not even one fits, and a single
    // column keeps its 190 and overflows. The fixed 50 and the gap of 12 leave 138 of 200 to the
    // flexible column.
    struct Row {
        std::vector<GridItem> columns;
        double width;
        std::vector<double> want;
    } rows[] = {
        {{GridItem::adaptive(190, 260)}, 700, {676.0 / 3, 676.0 / 3, 676.0 / 3}},
        {{GridItem::adaptive(190, 260)}, 900, {216, 216, 216, 216}},
        {{GridItem::adaptive(190, 260)}, 150, {190}},
        {{GridItem::flexible(), GridItem::flexible(), GridItem::flexible(), GridItem::flexible()}, 400, {91, 91, 91, 91}},
        {{GridItem::fixed(50), GridItem::flexible()}, 200, {50, 138}},
    };
    for (auto& r : rows) {
        auto got = gridColumnWidths(r.columns, r.width, 12);
        // Stops before the loop if the counts differ, because the loop indexes want by the size of
        // got.
        ASSERT_EQ(got.size(), r.want.size()) << "width " << r.width;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], r.want[i], 0.01) << "width " << r.width;
    }
}

TEST_F(ViewTest, TheViewThatFitsShowsOnlyItsChoiceToAccessibility) {
    // At 100 pt the split is chosen. The one-line title was a candidate too, but it must not be
    // found as an element.
    mount(topLeft(neonTitle().frame(100, std::nullopt, Alignment::topLeading())), Size{300, 200});
    EXPECT_NE(element("Неоновый"), nullptr);
    EXPECT_EQ(element(kNeon), nullptr);
}

TEST_F(ViewTest, AnEmptyViewTakesNoRoomAndNoSpacing) {
    mount(topLeft(HStack({Text("a").id("a"), View{}, Text("b").id("b")})), Size{300, 200});
    // The "a" is 6 wide, so 14 leaves one default gap of 8. If the empty view counted as a child
    // there would be two gaps and "b" would start at 22.
    EXPECT_TRUE(rectNear(frame("b"), {14, 0, 6, 10}));
}

}  // namespace
}  // namespace views_test
