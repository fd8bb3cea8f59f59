// What the lamp strings share, and what each of them promises: the same seed, width and size
// give the same tree on every build, with only the rare events' moments drawn anew; spans fill
// the bar end to end; every ordering of a cluster is tried in a fixed order.
#include <gtest/gtest.h>

#include <numeric>

#include "main/decor/LightStrings.h"
#include "platform/layers/Animation.h"
#include "tests/main/decor/LightStringsFixture.h"

namespace tessaline::testing {
namespace {

using DecorBuild::Stretch;

// The comparison covers the order of the results as well as their content, so a change in the
// order of trying fails here.
TEST(LightStringsPieces, EveryOrderingComesEachElementInTurnFollowedByTheOrderingsOfTheRest) {
    using P = std::vector<std::vector<int>>;
    EXPECT_EQ(DecorBuild::perms({0, 1, 2}), (P{{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}));
    // No elements have one ordering, the empty one, so a loop over the orderings still runs once.
    EXPECT_EQ(DecorBuild::perms({}), (P{{}}));
    EXPECT_EQ(DecorBuild::perms({4}), (P{{4}}));
    EXPECT_EQ(DecorBuild::perms({0, 1, 2, 3, 4, 5}).size(), 720u);
}

TEST(LightStringsPieces, FittedSpansRunEndToEndBetweenTheMarginsAndAtLeastThirtyPoints) {
    struct Case {
        double W, k;
    };
    // The last two bars are too short for a full span. With W = 40 and k = 1, margins of 4 to 10
    // on both sides leave 20 to 32 points, which can be less than the minimum of 30.
    for (const Case c : {Case{800, 1}, Case{1512, 0.7}, Case{40, 1}, Case{20, 0.5}}) {
        SCOPED_TRACE(c.W);
        SeededRandom rng(5);
        const auto spans = DecorBuild::fitSpans(c.W, c.k, {90, 140}, {4, 10}, rng);
        ASSERT_FALSE(spans.empty());
        EXPECT_GE(spans.front().x0, 4 * c.k);
        EXPECT_LE(spans.front().x0, 10 * c.k);
        // Neighbours share the very same end, so there is neither a gap nor an overlap between
        // spans.
        for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_DOUBLE_EQ(spans[i].x0, spans[i - 1].x1);
        const double length = spans.back().x1 - spans.front().x0;
        EXPECT_GE(length, 30 * c.k - 1e-9);
        // On short bars the minimum length may push the last span into the right margin, so that
        // margin is checked on wide bars only.
        if (c.W > 100) {
            EXPECT_GE(c.W - spans.back().x1, 4 * c.k - 1e-9);
            EXPECT_LE(c.W - spans.back().x1, 10 * c.k + 1e-9);
        }
    }
}

// No generator is passed in, so the result depends on the arguments alone.
TEST(LightStringsPieces, SplitSpansFillBothPiecesLongerFirstWithoutDrawing) {
    const auto spans = DecorBuild::splitSpans(10, 700, {300, 420}, 100);
    // 290 pt make 3 spans, 280 pt make 3.
    ASSERT_EQ(spans.size(), 6u);
    EXPECT_EQ(spans[0].x0, 10);
    EXPECT_DOUBLE_EQ(spans[2].x1, 300);
    EXPECT_EQ(spans[3].x0, 420);
    EXPECT_DOUBLE_EQ(spans[5].x1, 700);
    // The spans of a piece are weighted 1.08, 0.92, 1.08, which sum to 3.08. For 290 points that
    // gives about 101.7, 86.6 and 101.7.
    EXPECT_NEAR(spans[0].x1 - spans[0].x0, 290 * 1.08 / 3.08, 1e-9);
    EXPECT_NEAR(spans[1].x1 - spans[1].x0, 290 * 0.92 / 3.08, 1e-9);
    // The alternation starts again with the longer span after the gap.
    EXPECT_GT(spans[3].x1 - spans[3].x0, spans[4].x1 - spans[4].x0);
}

class LightStringsBuildTest : public LightStringsTest {};

TEST_F(LightStringsBuildTest, TheSameSeedWidthAndSizeGiveTheSameTreeAndOnlyRareMomentsDiffer) {
    struct Case {
        std::string id;
        LampBuilder builder;
        std::string rareKey;
    };
    for (const Case& c : {Case{"garland", DecorBuild::garland, "flicker"},
                          Case{"fairy", DecorBuild::fairy, "sparkle"},
                          Case{"edison", DecorBuild::edison, "struggle"}}) {
        SCOPED_TRACE(c.id);
        const auto pack = shipped(c.id);
        ASSERT_TRUE(pack);
        // Both builds share seed 42 and time 10; only the event clock differs. For a range of 10
        // to 20 it would answer 12 here and 17 in the second build.
        const auto first = build(c.builder, *pack, 600, 31, 0.9, 42, 10, fixedUniform(0.2));
        const auto second = build(c.builder, *pack, 600, 31, 0.9, 42, 10, fixedUniform(0.7));
        const auto lines = listing(*first, *pack);
        // Guards against two nearly empty trees passing as equal.
        EXPECT_GT(lines.size(), 60u);
        // The listing holds animation keys but no begin times, so it stays equal while the rare
        // moments move.
        EXPECT_EQ(lines, listing(*second, *pack));
        // The same programme of lights, and rare events at other moments.
        const auto a = animated(first, c.rareKey);
        const auto b = animated(second, c.rareKey);
        ASSERT_FALSE(a.empty());
        ASSERT_EQ(a.size(), b.size());
        EXPECT_NE(a.front()->animation(c.rareKey)->beginTime, b.front()->animation(c.rareKey)->beginTime);
        const auto showA = animated(first, "show");
        const auto showB = animated(second, "show");
        ASSERT_EQ(showA.size(), showB.size());
        // Equal durations show that the programme of lights does not follow the event clock.
        EXPECT_EQ(showA.back()->animation("show")->duration, showB.back()->animation("show")->duration);
        // Another seed lays the decoration out otherwise.
        EXPECT_NE(lines, listing(*build(c.builder, *pack, 600, 31, 0.9, 43), *pack));
    }
}

TEST_F(LightStringsBuildTest, ARangeOrNumberThatIsNotPositiveTakesTheDefaultWithOneLogLine) {
    const base::Dict dict{{"bad", base::Value(base::Array{0.0, 5.0})},
                          {"good", base::Value(base::Array{2.0, 1.0})},
                          {"zero", base::Value(0.0)}, {"speed", base::Value(3.0)}};
    // One end that is not positive discards the whole range, including the valid 5.
    EXPECT_EQ(DecorBuild::lamps::positiveRange(dict, "bad", {7, 9}, "test bad"), (DecorBuild::Range{7, 9}));
    // A reversed range is put in order, {2, 1} becoming {1, 2}, and keeps its own values.
    EXPECT_EQ(DecorBuild::lamps::positiveRange(dict, "good", {7, 9}, "test good"), (DecorBuild::Range{1, 2}));
    EXPECT_EQ(DecorBuild::lamps::positiveRange(dict, "missing", {7, 9}, "test missing"), (DecorBuild::Range{7, 9}));
    EXPECT_EQ(DecorBuild::lamps::positiveNumber(dict, "zero", 4, "test zero"), 4);
    EXPECT_EQ(DecorBuild::lamps::positiveNumber(dict, "speed", 4, "test speed"), 3);
    EXPECT_EQ(logCount("decor test bad is not positive, default used"), 1);
    EXPECT_EQ(logCount("decor test zero is not positive, default used"), 1);
    // Two lines in total: the reversed range, the missing key and the valid number log nothing.
    EXPECT_EQ(logLines().size(), 2u);
}

}  // namespace
}  // namespace tessaline::testing
