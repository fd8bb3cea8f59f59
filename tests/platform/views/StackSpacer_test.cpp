// How stacks share their length between texts, controls and spacers, with the fixed test font
// at 10 pt (graphemes 6 pt wide, lines 10 pt): a spacer gets what the other children of its
// priority group leave, never less than its minimum length, while children that are not
// spacers still share equally. Frames to within 0.01 pt.
#include <functional>
#include <map>

#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

// 25 graphemes: 150 pt on one line; wraps to "tap the row to" (84 pt) and "turn it on" (60 pt)
// between 84 and 131 pt, to three lines below that.
const char* const kRowHint = "tap the row to turn it on";

// A stack laid out from the top left corner of a box `width` wide (and `height` tall).
View inStackBox(View stack, double width, std::optional<double> height = std::nullopt) {
    // The inner frame offers the stack the width under test, and the outer one fills the host from
    // its top left corner, so the expected frames count from (0, 0). The font is set outside both,
    // which brings the 6 pt by 10 pt test metrics to the texts within.
    return stack.frame(width, height, Alignment::topLeading())
        .frame(FrameSpec{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
        .font(FontSpec::system(10));
}

View hintText(const char* id) { return Text(kRowHint).id(id); }
// In a 200 pt row this track, two 8 pt gaps and the spacer's 8 pt minimum leave 200 - 38 - 16 - 8
// = 138 pt for the hint. It breaks after "turn it", 22 graphemes or 132 pt, and the spacer gets
// the 6 pt left over: 14 in all.
View switchTrack() { return Capsule().fill(gfx::Color::grey(0.8)).frame(38, 22).id("switch"); }

// `make` is a function so that the view is built while the test runs, not while the table is
// initialised. `frames` maps a view's id to the x, y, width and height it should get.
struct StackCase {
    const char* sentence;
    std::function<View()> make;
    std::map<std::string, Rect> frames;
};

// A spacer created without a length has a minimum of 8 pt. In the second case the text is
// therefore offered 120 - 8 = 112 pt, wraps to its 84 pt line, and the spacer grows to the
// remaining 36.
const StackCase kStackCases[] = {
    {"a short text before a spacer keeps its ideal width and the spacer takes the rest",
     [] { return inStackBox(HStack({Text("abcde").id("t"), Spacer().id("s")}, VAlign::Top, 0), 120); },
     {{"t", {0, 0, 30, 10}}, {"s", {30, 0, 90, 0}}}},
    {"a long text before a spacer wraps at the row's width less the spacer's minimum length",
     [] { return inStackBox(HStack({hintText("t"), Spacer().id("s")}, VAlign::Top, 0), 120); },
     {{"t", {0, 0, 84, 20}}, {"s", {84, 0, 36, 0}}}},
    {"a spacer before a long text pushes it to the trailing edge and the text wraps at the same width",
     [] { return inStackBox(HStack({Spacer().id("s"), hintText("t")}, VAlign::Top, 0), 120); },
     {{"s", {0, 0, 36, 0}}, {"t", {36, 0, 84, 20}}}},
    {"a spacer between two texts takes what both leave; the long one wraps at what the short one leaves",
     [] {
         // "ok" takes 12 pt and the spacer's minimum 8, so the hint is offered 100 pt and wraps to
         // 84. The spacer ends with 120 - 84 - 12 = 24.
         return inStackBox(HStack({hintText("t"), Spacer().id("s"), Text("ok").id("ok")}, VAlign::Top, 0), 120);
     },
     {{"t", {0, 0, 84, 20}}, {"s", {84, 0, 24, 0}}, {"ok", {108, 0, 12, 10}}}},
    {"a spacer's larger minimum length stays free and the text wraps in the rest",
     [] { return inStackBox(HStack({Spacer(40).id("s"), hintText("t")}, VAlign::Top, 0), 120); },
     {{"s", {0, 0, 42, 0}}, {"t", {42, 0, 78, 20}}}},
    {"the gaps between children are kept out of the text's width too",
     [] { return inStackBox(HStack({hintText("t"), Spacer().id("s")}, VAlign::Top), 100); },
     {{"t", {0, 0, 84, 20}}, {"s", {92, 0, 8, 0}}}},
    {"two texts without a spacer still share the row equally and both wrap",
     [] { return inStackBox(HStack({hintText("a"), hintText("b")}, VAlign::Top, 0), 120); },
     {{"a", {0, 0, 60, 30}}, {"b", {60, 0, 60, 30}}}},
    {"a spacer with the text's own priority still waits for the text",
     [] {
         // With both children in one priority group the frames match those of the second case: a
         // shared priority does not make the spacer split the row with the text.
         return inStackBox(HStack({hintText("t").layoutPriority(1), Spacer().layoutPriority(1).id("s")},
                                  VAlign::Top, 0),
                           120);
     },
     {{"t", {0, 0, 84, 20}}, {"s", {84, 0, 36, 0}}}},
    {"a spacer of higher priority than the text is sized first and leaves the text its minimum",
     [] {
         // The text's minimum is one grapheme, 6 pt, so the spacer gets 120 - 6 = 114. "abc" then
         // breaks into three lines of one letter, 30 pt high.
         return inStackBox(HStack({Spacer().layoutPriority(1).id("s"), Text("abc").id("t")}, VAlign::Top, 0), 120);
     },
     {{"s", {0, 0, 114, 0}}, {"t", {114, 0, 6, 30}}}},
    {"text, spacer and a switch: the switch keeps its size and the text wraps at all that is left",
     [] { return inStackBox(HStack({hintText("t"), Spacer().id("s"), switchTrack()}), 200); },
     {{"t", {0, 1, 132, 20}}, {"s", {140, 11, 14, 0}}, {"switch", {162, 0, 38, 22}}}},
    {"a toggle's label uses the row's width up to its switch",
     [] { return inStackBox(Toggle(hintText("t"), Binding<bool>::constant(true)), 200); },
     {{"t", {0, 1, 132, 20}}}},
    {"a toggle with a short label puts its switch at the trailing edge",
     [] { return inStackBox(Toggle(Text("abc").id("t"), Binding<bool>::constant(true)), 200); },
     {{"t", {0, 6, 18, 10}}}},
    {"texts above and below a spacer in a VStack sit at the top and the bottom",
     [] {
         return inStackBox(VStack({Text("ab").id("top"), Spacer().id("s"), Text("cd").id("bottom")},
                                  HAlign::Leading, 0),
                           60, 100);
     },
     {{"top", {0, 0, 12, 10}}, {"s", {0, 10, 0, 80}}, {"bottom", {0, 90, 12, 10}}}},
    {"a view of flexible height above a spacer in a VStack takes all but the spacer's minimum",
     [] {
         // Both children can grow, yet the rectangle is served first: 100 - 8 = 92 pt, and the
         // spacer stays at its minimum.
         return inStackBox(VStack({Rectangle().fill(gfx::Color::grey(0.8)).frame(FrameSpec{.minHeight = 20, .maxHeight = kInfinity}).id("r"),
                                   Spacer().id("s")},
                                  HAlign::Leading, 0),
                           60, 100);
     },
     {{"r", {0, 0, 60, 92}}, {"s", {0, 92, 0, 8}}}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StackCase; without it a failing case would be printed as raw bytes.
void PrintTo(const StackCase& c, std::ostream* os) { *os << c.sentence; }

class StackSpacerTable : public ViewTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(StackSpacerTable, FramesAreAsComputed) {
    const StackCase& c = GetParam();
    mount(c.make(), Size{300, 200});
    for (const auto& [id, want] : c.frames) {
        // A mismatch does not end the loop, so one run reports all the wrong frames of a case,
        // with the host's dump beside them.
        EXPECT_TRUE(rectNear(frame(id), want)) << c.sentence << ": " << id << "\n" << host().dump();
    }
}

// GoogleTest allows only letters, digits and underscores in a parameter name, which rules out the
// sentences. The index is used instead, so inserting a case renumbers those after it.
std::string stackCaseName(const ::testing::TestParamInfo<StackCase>& p) {
    return "case" + std::to_string(p.index);
}
INSTANTIATE_TEST_SUITE_P(Views, StackSpacerTable, ::testing::ValuesIn(kStackCases), stackCaseName);

}  // namespace
}  // namespace views_test
