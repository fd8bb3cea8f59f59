// Planning the letters games from the letters' inks, the pet's stretch and its size: the ends the
// pet stands at, the letter it aims at, the peek's gap, the ducks' and the rumpel's walks, and
// the frames a clip strikes at.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/pet/PetLetterPlan.h"

namespace tessaline::testing {
namespace {

using PlanKind = LettersPlan::Kind;
using Range = BarGeometry::Range;

// n letters 10 pt wide, 2 pt apart, from x = 300; the pet (tk 1, half width 20) in the zone
// 0 … 1000 whose usable stretch is 24 … 976.
LettersGround ground(int n, double x) {
    LettersGround g{.zone = Range{0, 1000},
                    .stretch = Range{24, 976},
                    .x = x,
                    .tk = 1,
                    .halfW = 20,
                    .swatReach = 9,
                    .whipReach = 14,
                    .leanGap = 11.7,
                    .ducklings = 1};
    for (int i = 0; i < n; ++i) g.inks.push_back({300.0 + 12 * i, 5, 10, 14});
    g.ink = Range{300, 300.0 + 12 * n - 2};
    return g;
}

TEST(LettersPlan, EndStandGamesStandBesideTheNearerEndAndAimAtItsLetter) {
    struct Case {
        const char* sentence;
        const char* game;
        double x;
        double stand;
        double dir;
        int glyph;
    };
    // Five letters: L = 300, R = 358.
    const Case cases[] = {
        {"the swat stands 2.5 tk + reach before the left end", "textSwat", 100, 300 - 11.5, 1, 0},
        {"and after the right end, aiming at the last letter", "textSwat", 900, 358 + 11.5, -1, 4},
        {"a pet exactly halfway between the ends takes the left end", "textSwat", 329, 288.5, 1,
         0},
        {"the tap stands 5 tk + 0.9 half widths away", "textTap", 900, 358 + 23, -1, 4},
        {"the sneeze 6 tk + 0.75 half widths", "textSneeze", 0, 300 - 21, 1, 0},
        {"the whip 2 tk + its reach", "textWhip", 0, 300 - 16, 1, 0},
        {"the lean lies its own gap away", "textLean", 900, 358 + 11.7, -1, 4},
    };
    for (const auto& c : cases) {
        const auto plan = planLetters(c.game, ground(5, c.x));
        ASSERT_TRUE(plan) << c.sentence;
        EXPECT_EQ(LettersPlan::name(plan->kind), c.game) << c.sentence;
        EXPECT_DOUBLE_EQ(plan->x, c.stand) << c.sentence;
        EXPECT_EQ(plan->dir, c.dir) << c.sentence;
        EXPECT_EQ(plan->side, c.dir > 0 ? -1 : 1) << c.sentence;
        EXPECT_EQ(plan->glyph, c.glyph) << c.sentence;
    }
}

TEST(LettersPlan, WhereTheNearEndHasNoRoomTheFarEndIsTriedAndNeitherMeansNoPlan) {
    LettersGround g = ground(5, 100);
    g.stretch = Range{295, 976};  // the left stand 288.5 lies outside
    auto plan = planLetters("textSwat", g);
    ASSERT_TRUE(plan);
    EXPECT_DOUBLE_EQ(plan->x, 369.5);
    EXPECT_EQ(plan->glyph, 4);
    g.stretch = Range{288.5, 369.5};  // both ends of the stretch count
    EXPECT_DOUBLE_EQ(planLetters("textSwat", g)->x, 288.5);
    g.stretch = Range{290, 369};
    EXPECT_FALSE(planLetters("textSwat", g));
}

TEST(LettersPlan, NothingIsPlannedWithoutTheTextInThePetsZoneOrWithTooFewLetters) {
    const char* games[] = {"textSwat", "textPeek",   "textLean",   "textBonk",
                           "textTap",  "textSneeze", "textTiptoe", "textWhip"};
    for (const char* game : games) {
        LettersGround away = ground(5, 100);
        away.zone = Range{0, 290};  // the pet's zone ends before the ink begins
        away.stretch = Range{24, 266};
        EXPECT_FALSE(planLetters(game, away)) << game;
        LettersGround none = ground(5, 100);
        none.zone.reset();
        EXPECT_FALSE(planLetters(game, none)) << game;
        LettersGround noStretch = ground(5, 100);
        noStretch.stretch.reset();
        EXPECT_FALSE(planLetters(game, noStretch)) << game;
        EXPECT_FALSE(planLetters(game, ground(0, 100))) << game;
    }
    EXPECT_FALSE(planLetters("textDance", ground(5, 100)));
    for (const char* game : {"textSwat", "textSneeze", "textWhip"}) {
        EXPECT_FALSE(planLetters(game, ground(2, 100))) << game << " needs three letters";
        EXPECT_TRUE(planLetters(game, ground(3, 100))) << game;
    }
    EXPECT_FALSE(planLetters("textTiptoe", ground(1, 100)));
    EXPECT_TRUE(planLetters("textTiptoe", ground(2, 100)));
    EXPECT_TRUE(planLetters("textTap", ground(1, 100)));
    EXPECT_TRUE(planLetters("textLean", ground(1, 100)));
}

TEST(LettersPlan, APeekWalksToTheGapNearestTheMiddleAndComesBackWhenTheFarSideHasNoRoom) {
    // Four letters: the gaps lie at 311, 323 and 335, the middle c at 323.
    auto plan = planLetters("textPeek", ground(4, 100));
    ASSERT_TRUE(plan);
    EXPECT_DOUBLE_EQ(plan->from, 300 - 20 - 3);
    EXPECT_DOUBLE_EQ(plan->mid, 323);
    EXPECT_DOUBLE_EQ(plan->to, 346 + 20 + 6);
    EXPECT_EQ(plan->dir, 1);
    // From the right: 6 tk on the right, 3 pt on the left.
    plan = planLetters("textPeek", ground(4, 900));
    ASSERT_TRUE(plan);
    EXPECT_DOUBLE_EQ(plan->from, 372);
    EXPECT_DOUBLE_EQ(plan->to, 277);
    EXPECT_EQ(plan->dir, -1);
    // One letter: its own middle.
    plan = planLetters("textPeek", ground(1, 100));
    ASSERT_TRUE(plan);
    EXPECT_DOUBLE_EQ(plan->mid, 305);
    // Three letters, gaps 311 and 323 equally far from c = 317: the first wins.
    EXPECT_DOUBLE_EQ(planLetters("textPeek", ground(3, 100))->mid, 311);
    // No room past the far end: the pet comes back to where it went in.
    LettersGround narrow = ground(4, 100);
    narrow.stretch = Range{24, 360};
    plan = planLetters("textPeek", narrow);
    ASSERT_TRUE(plan);
    EXPECT_DOUBLE_EQ(plan->to, plan->from);
    // No room at the near end: never the far end instead.
    narrow.stretch = Range{290, 976};
    EXPECT_FALSE(planLetters("textPeek", narrow));
}

TEST(LettersPlan, TheDucksWalkFromJustBeforeTheTextToALineLengthBeyondIt) {
    // Eight letters: L = 300, R = 394; pad = 0.7 × 20 + 4 = 18.
    LettersGround g = ground(8, 100);
    g.ducklings = 3;  // line = 28 + 26 + 3 = 57
    auto plan = planLetters("textBonk", g);
    ASSERT_TRUE(plan);
    EXPECT_DOUBLE_EQ(plan->from, 282);
    EXPECT_DOUBLE_EQ(plan->to, 394 + 57);
    EXPECT_EQ(plan->dir, 1);
    g.ducklings = 1;  // line 28 but at least half width + 4 = 24
    EXPECT_DOUBLE_EQ(planLetters("textBonk", g)->to, 394 + 28);
    g.x = 900;
    plan = planLetters("textBonk", g);
    ASSERT_TRUE(plan);
    EXPECT_DOUBLE_EQ(plan->from, 394 + 18);
    EXPECT_DOUBLE_EQ(plan->to, 300 - 28);
    EXPECT_EQ(plan->dir, -1);
    // The stretch ends before the last letter's middle (389): no walk along the text.
    g.x = 100;
    g.stretch = Range{24, 388};
    EXPECT_FALSE(planLetters("textBonk", g));
    // Clamped into the stretch is fine while the ends still pass the letters' middles.
    g.stretch = Range{290, 400};
    plan = planLetters("textBonk", g);
    ASSERT_TRUE(plan);
    EXPECT_DOUBLE_EQ(plan->from, 290);
    EXPECT_DOUBLE_EQ(plan->to, 400);
    g.ducklings = 0;
    EXPECT_FALSE(planLetters("textBonk", g)) << "no ducklings, no bonks";
}

TEST(LettersPlan, TheTiptoeCoversAsManyLettersAsTwentySecondsAtItsSpeed) {
    // Twelve letters: L = 300; pad 18.
    LettersGround g = ground(12, 100);
    g.tiptoeSpeed = 0.5;  // too slow to count: min(n, 10) letters
    auto plan = planLetters("textTiptoe", g);
    ASSERT_TRUE(plan);
    EXPECT_DOUBLE_EQ(plan->from, 282);
    EXPECT_DOUBLE_EQ(plan->to, 300 + 12 * 9 + 10 + 18);
    g.tiptoeSpeed = 3;  // limit 60: span + 36 ≤ 60 holds for two letters only (22 + 36)
    EXPECT_DOUBLE_EQ(planLetters("textTiptoe", g)->to, 322 + 18);
    g.tiptoeSpeed = 4;  // limit 80: three letters (four: 46 + 36 = 82 > 80; three: 70)
    EXPECT_DOUBLE_EQ(planLetters("textTiptoe", g)->to, 334 + 18);
    g.tiptoeSpeed = 1;  // limit 20: shrinks to two letters without a test
    EXPECT_DOUBLE_EQ(planLetters("textTiptoe", g)->to, 322 + 18);
    // From the right end: R = 442, towards the left.
    g.x = 900;
    g.tiptoeSpeed = 4;
    plan = planLetters("textTiptoe", g);
    ASSERT_TRUE(plan);
    EXPECT_DOUBLE_EQ(plan->from, 442 + 18);
    EXPECT_DOUBLE_EQ(plan->to, 408 - 18);
    EXPECT_EQ(plan->dir, -1);
    // No room after the right end: the left end with its own run.
    g.stretch = Range{24, 450};
    plan = planLetters("textTiptoe", g);
    ASSERT_TRUE(plan);
    EXPECT_DOUBLE_EQ(plan->from, 282);
    EXPECT_EQ(plan->dir, 1);
}

int sixTenths(int n) { return n * 6 / 10; }

TEST(LettersPlan, AStrikeFrameIsTheHitsFirstNumberCutToAWholeFrameElseTheFallback) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* sentence;
        std::optional<std::vector<double>> hit;
        int frame;
    };
    const Case cases[] = {
        {"a whole frame", std::vector<double>{7, 30, 40}, 7},
        {"a fraction is cut, not rounded", std::vector<double>{7.9}, 7},
        {"a negative fraction is cut towards zero", std::vector<double>{-0.5, 1, 1}, 0},
        {"no list: frames × 6 / 10", std::nullopt, 5},
        {"an empty list counts as none", std::vector<double>{}, 5},
        {"not a number counts as none", std::vector<double>{nan, 1, 1}, 5},
        {"infinity counts as none", std::vector<double>{inf}, 5},
        {"a huge number counts as none", std::vector<double>{1e12}, 5},
        {"and a huge negative one", std::vector<double>{-3e9}, 5},
    };
    for (const auto& c : cases) {
        PetClipInfo clip{.n = 9, .fps = 10, .hit = c.hit};
        EXPECT_EQ(letterCueFrame(&clip, sixTenths, 6), c.frame) << c.sentence;
    }
    EXPECT_EQ(letterCueFrame(nullptr, sixTenths, 6), 6) << "without the clip";
    EXPECT_FALSE(hitFrame(nullptr));
}

TEST(LettersPlan, GameNamesAndKindsMatch) {
    for (const PlanKind kind : {PlanKind::swat, PlanKind::peek, PlanKind::lean, PlanKind::bonk,
                                PlanKind::tap, PlanKind::sneeze, PlanKind::tiptoe, PlanKind::whip})
        EXPECT_EQ(LettersPlan::kindOf(LettersPlan::name(kind)), kind);
    EXPECT_FALSE(LettersPlan::kindOf("textswat"));
    EXPECT_FALSE(LettersPlan::kindOf(""));
}

}  // namespace
}  // namespace tessaline::testing
