// The letters games' own moves: the tap's wave of hops, the ducklings' bonks, the capybara's
// lean and the rumpel's tiptoe, checked on a real banner's letters.
#include <gtest/gtest.h>

#include "main/infra/Log.h"
#include "tests/main/pet/LetterFixture.h"

namespace tessaline::testing {
namespace {

using Steps = std::vector<std::string>;

// Runs the parts of the letters games that move single letters, without playing a whole game. Most
// tests set the game's state by hand and call one method, then see which letters move or which are
// marked as done. Two clocks are at work: advance() brings on the banner's delayed hops, while
// body frames move the pet and the ducklings. For bonks and the tiptoe the brain compares a
// walker's last place with its present one, so a place has to be seen once before a step from it
// can count.
class PetLetterMovesTest : public LetterTest {
  protected:
    // Which of the banner's letters are moving (not free) now.
    static std::vector<int> moving(const BannerLayer& banner) {
        std::vector<int> out;
        // Letters are gathered in rising order whatever order they hopped in, so results compare
        // directly with sorted lists.
        for (int i = 0; i < static_cast<int>(banner.glyphs().size()); ++i)
            if (!banner.isFree(i)) out.push_back(i);
        return out;
    }
};

TEST_F(PetLetterMovesTest, TheTapWaveStartsAtThePetsEndAndTheBadgeShowsAboveTheFarLetter) {
    const auto text = banner("abcd");
    auto brain = pet(PetKind::santa, 800, text);
    std::vector<std::pair<std::string, gfx::Point>> badges;
    brain->onEmote = [&](const std::string& name, gfx::Point p) { badges.emplace_back(name, p); };
    // The wave goes on only while a game is recorded, and no game was built here, so its name is
    // set by hand.
    brain->letters.game = "textTap";
    brain->lettersTapStrike("staff_tap", -1, 1, false);
    ASSERT_EQ(brain->cues.size(), 1u);
    EXPECT_EQ(brain->cues[0].frame, 4) << "the tap clip's hit frame";
    // Calling the cue by hand strikes at once, so the times below count from this line.
    brain->cues[0].action();
    EXPECT_EQ(letterLines(), (Steps{"letters: santa taps — wave over 4 letters"}));
    // Letters follow each other every 0.09 s, here from the right: letter 3 at 0, 2 at 0.09, 1 at
    // 0.18 and 0 at 0.27. Each check comes 1 ms after one of these moments. A hop lasts longer
    // than 0.27 s, so letter 3 is still moving when letter 0 starts.
    advance(0.001);
    EXPECT_EQ(moving(*text), (std::vector<int>{3})) << "with dir < 0 the last letter goes first";
    advance(0.09);
    EXPECT_EQ(moving(*text), (std::vector<int>{2, 3}));
    advance(0.18);
    EXPECT_EQ(moving(*text), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(badges.empty());
    // The badge is due at 4 × 0.09 + 0.15 = 0.51 s. So far 0.271 s have passed, and this brings
    // the clock to 0.511.
    advance(4 * 0.09 + 0.15 - 0.271 + 0.001);
    ASSERT_EQ(badges.size(), 1u) << "n × 0.09 + 0.15 s after the strike";
    const auto top = text->top(0);
    ASSERT_TRUE(top);
    EXPECT_EQ(badges[0].first, "snow") << "santa's badge, above the first letter";
    EXPECT_EQ(badges[0].second, (gfx::Point{top->x, top->y + 1}));
}

TEST_F(PetLetterMovesTest, TheWaveStopsWhenTheGameStopsAndWhenTheBrainIsGone) {
    const auto text = banner("abcd");
    auto brain = pet(PetKind::robot, 100, text);
    int badges = 0;
    brain->onEmote = [&](const std::string&, gfx::Point) { ++badges; };
    brain->letters.game = "textTap";
    brain->lettersTapStrike("wave", 1, 1, true);
    brain->cues[0].action();
    advance(0.001);
    EXPECT_EQ(moving(*text), (std::vector<int>{0})) << "dir > 0: the first letter first";
    // Three hops and the badge are still waiting when the game goes. Each must find that out when
    // it comes due; the hop already begun runs to its end.
    brain->letters.game.reset();
    advance(1);
    EXPECT_EQ(moving(*text), (std::vector<int>{})) << "no hops once the game stopped";
    EXPECT_EQ(badges, 0);

    brain->letters.game = "textTap";
    // The used cue is removed so that cues[0] below is the new strike.
    brain->cues.clear();
    brain->lettersTapStrike("wave", 1, 1, true);
    brain->cues[0].action();
    // The banner outlives the brain and still holds the delayed hops, so none of them may reach
    // into the brain without checking that it is there.
    brain.reset();
    advance(1);  // the hops come due after the brain is gone: nothing happens, nothing breaks
    EXPECT_EQ(moving(*text), (std::vector<int>{}));
}

TEST_F(PetLetterMovesTest, EachDucklingBonksItsOwnLettersOnceAndTheLetterJumpsAtTheHopsTop) {
    const auto text = banner("abcdefgh");
    ASSERT_EQ(text->glyphs().size(), 8u);
    auto brain = pet(PetKind::ducks, 200, text);
    auto squad = std::make_shared<DucklingSquad>(atlas(letterClips()), 3, 200, script({0.5}));
    brain->letters.game = "textBonk";
    brain->letters.bonk = true;
    brain->letters.bonkDir = 1;
    const double from = text->inkRange()->lower - 20;
    const double to = text->inkRange()->upper + 20;
    std::vector<std::set<int>> owned;
    for (int duck = 0; duck < 3; ++duck) {
        std::set<int> before = brain->letters.bonkDone;
        // All ducklings go back to the start, and the call that follows lets the brain see them
        // there before the walk begins.
        for (const auto& b : squad->bodies()) b->place(from);
        brain->lettersAfterSquad(squad.get());
        for (double x = from; x <= to; x += 3) {
            PetBody& d = *squad->bodies()[static_cast<std::size_t>(duck)];
            d.place(x);
            // A duckling in mid-hop refuses another hop, so without this it could miss letters
            // that it passes soon after.
            d.play("idle");  // as if each hop had ended
            brain->lettersAfterSquad(squad.get());
        }
        // bonkDone is shared by the squad, so what this duckling did is the set now less the set
        // before its walk.
        std::set<int> mine;
        for (int g : brain->letters.bonkDone)
            if (!before.contains(g)) mine.insert(g);
        owned.push_back(mine);
    }
    // A letter belongs to the duckling whose number is the letter's index modulo the squad size:
    // with three ducklings, 7 % 3 = 1 gives letter 7 to duckling 1. Eight letters leave just two
    // for the last one.
    EXPECT_EQ(owned, (std::vector<std::set<int>>{{0, 3, 6}, {1, 4, 7}, {2, 5}}));
    // Each hop here ended before its top (the duckling was put back to idle), so no letter
    // jumped and no hop is left waiting.
    EXPECT_TRUE(brain->letters.bonkWait.empty());
    EXPECT_EQ(moving(*text), (std::vector<int>{}));
}

TEST_F(PetLetterMovesTest, AWaitingHopBumpsItsLetterFromFrameTwo) {
    const auto text = banner("abcdefgh");
    auto brain = pet(PetKind::ducks, 200, text);
    auto squad = std::make_shared<DucklingSquad>(atlas(letterClips()), 3, 200, script({0.5}));
    PetBody& duck = *squad->bodies()[0];
    ASSERT_TRUE(squad->letterHop(0));
    EXPECT_FALSE(squad->letterHop(0)) << "still hopping";
    EXPECT_FALSE(squad->letterHop(3)) << "no such duckling";
    // The second entry names duckling 5 in a squad of three. No game is recorded here, yet waiting
    // hops are still served.
    brain->letters.bonkWait = {{.duck = 0, .glyph = 3}, {.duck = 5, .glyph = 4}};
    // The hop runs at 12 frames a second. One and a half frames end in the middle of frame 1 and
    // one more in the middle of frame 2, away from the edges where rounding could decide.
    duck.advance(1.5 / 12);  // frame 1
    ASSERT_EQ(duck.frame(), 1);
    brain->lettersAfterSquad(squad.get());
    EXPECT_TRUE(text->isFree(3)) << "frame 1: not yet";
    EXPECT_EQ(brain->letters.bonkWait, (std::vector<PetLetters::BonkWait>{{.duck = 0, .glyph = 3}}))
        << "a duckling that is not there is dropped";
    duck.advance(1.0 / 12);  // frame 2
    brain->lettersAfterSquad(squad.get());
    EXPECT_FALSE(text->isFree(3)) << "frame 2: the letter jumps";
    EXPECT_TRUE(brain->letters.bonkWait.empty());
    EXPECT_EQ(letterLines(), (Steps{"letters: duckling 0 bonks letter 3 (hop frame 2)"}));
}

TEST_F(PetLetterMovesTest, ADucklingGoingBackwardsOrHalfShownBonksNothing) {
    const auto text = banner("abcdefgh");
    auto brain = pet(PetKind::ducks, 200, text);
    auto squad = std::make_shared<DucklingSquad>(atlas(letterClips()), 1, 200, script({0.5}));
    PetBody& duck = *squad->bodies()[0];
    brain->letters.game = "textBonk";
    brain->letters.bonk = true;
    brain->letters.bonkDir = -1;
    const double from = text->inkRange()->lower - 10;
    duck.place(from);
    brain->lettersAfterSquad(squad.get());
    // The duckling moves to the right over the whole text while bonkDir says left, so no letter
    // counts as passed.
    for (double x = from; x < text->inkRange()->upper + 10; x += 3) {
        duck.place(x);
        brain->lettersAfterSquad(squad.get());
    }
    EXPECT_TRUE(brain->letters.bonkDone.empty()) << "it walked against the duck's direction";
    brain->letters.bonkDir = 1;
    // Now the direction is right and one stride crosses all the letters, which leaves the half
    // fade as the reason that nothing is bonked.
    duck.fade = 0.5;
    duck.place(from);
    brain->lettersAfterSquad(squad.get());
    duck.place(text->inkRange()->upper + 10);
    brain->lettersAfterSquad(squad.get());
    EXPECT_TRUE(brain->letters.bonkDone.empty()) << "not fully shown";
}

TEST_F(PetLetterMovesTest, TheCapybaraLeansOnTheEndLettersUnlessMotionIsReduced) {
    const std::string clips = BrainTest::catClips() + R"(,
        "loaf": {"n": 4, "fps": 4, "loop": true},
        "sleep": {"n": 4, "fps": 4, "loop": true},
        "lie_down": {"n": 10, "fps": 10, "loop": false})";
    // Both rounds play the same game and differ only in the switch, which has to be set before the
    // game starts.
    for (const bool reduced : {false, true}) {
        BannerLayer::devReduceMotion() = reduced;
        const auto text = banner("Tessa");
        auto brain = pet(PetKind::capybara, 900, text, clips);
        const auto plan = brain->lettersPlan("textLean");
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->side, 1) << "beside the right end";
        EXPECT_DOUBLE_EQ(plan->x, text->glyphs().back().ink.maxX() + 11.7)
            << "11.7 tk away without a body scale in the manifest";
        // The pet is put on its planned spot so that it goes on to lie down without a long walk
        // first.
        brain->body->place(plan->x);
        frames(*brain, 1);  // the brain has seen this banner
        const auto before = letterLines().size();
        ASSERT_TRUE(brain->startEvent("textLean", true));
        play(*brain, 6, [&] { return brain->body->clip() == "loaf"; });
        ASSERT_EQ(brain->body->clip(), "loaf");
        // With reduced motion the game itself still runs and the pet still lies down; what is left
        // out is the leaning of the letters and its log line.
        if (reduced) {
            EXPECT_FALSE(brain->letters.lean);
            EXPECT_EQ(letterLines().size(), before + 1) << "only the start line";
            EXPECT_FALSE(text->leaning());
            continue;
        }
        EXPECT_TRUE(brain->letters.lean);
        // Three of the five letters lean, counted from the end where the pet lies, so the first
        // one stays free.
        EXPECT_EQ(letterLines().back(), "letters: capybara leans on 3 letters");
        EXPECT_TRUE(text->leaning());
        EXPECT_TRUE(text->isFree(0)) << "the first letter stands";
        // The pet gets up: the frame's watch lets the letters go.
        brain->body->play("idle");
        play(*brain, 1.0 / 30);
        EXPECT_FALSE(brain->letters.lean);
    }
}

TEST_F(PetLetterMovesTest, TheTiptoeIsSlowedForLongWalksAndItsLettersHopAsThePetPasses) {
    const auto text = banner("abcdefgh");
    auto brain = pet(PetKind::rumpel, 200, text);
    // v = 20 × 0.4884 ≈ 9.77 pt/s: the rate is the distance over 97.7 pt, between 1 and 2.
    struct Case {
        double to;
        double rate;
    };
    // From x 200 the distances are 300, 50 and 146.52 points. Over 97.7 they give 3.07, cut to 2,
    // then 0.51, raised to 1, and finally 1.5, which lies inside the range and is kept.
    for (const Case& c : {Case{500, 2}, Case{250, 1}, Case{200 + 146.52, 1.5}}) {
        brain->lettersTiptoeStart(c.to, 1);
        EXPECT_NEAR(brain->letters.tiptoeRate, c.rate, 0.001) << c.to;
    }
    auto slow = pet(PetKind::rumpel, 200, text, BrainTest::catClips() + R"(,
        "tiptoe": {"n": 8, "fps": 10, "loop": true, "speed": 1})");
    // The distance rule would give far more than 2 at this speed and be cut to 2, so a rate of 1
    // shows that the speed was set aside altogether.
    slow->lettersTiptoeStart(500, 1);
    EXPECT_EQ(slow->letters.tiptoeRate, 1) << "0.49 pt/s is no speed to go by";

    // Letters whose middle lies beyond the walk's end never hop.
    const auto& glyphs = text->glyphs();
    // The walk's reach is its end less 4 points and 0.7 of halfW. This end puts the reach half a
    // point past the middle of letter 4, so letter 4 may still hop, and 5, 6 and 7 are marked as
    // done from the start.
    const double to = glyphs[4].ink.midX() + 0.7 * brain->halfW() + 4 + 0.5;
    brain->lettersTiptoeStart(to, 1);
    EXPECT_EQ(brain->letters.tiptoeDone, (std::set<int>{5, 6, 7}));
    EXPECT_TRUE(brain->letters.tiptoe);
    // Standing still: nothing; one long stride passes three letters at once.
    brain->lettersTiptoeStep(*text);
    EXPECT_EQ(moving(*text), (std::vector<int>{}));
    // Letters are passed by a point 0.9 of halfW ahead of the pet's middle, not by the middle
    // itself.
    const double front = 0.9 * brain->halfW();
    // That point was 1 point short of letter 0's middle and is now 0.1 past letter 2's, so one
    // step covers three middles. A check of the present place alone would miss the first two.
    brain->letters.tiptoePrev = glyphs[0].ink.midX() - front - 1;
    brain->body->place(glyphs[2].ink.midX() - front + 0.1);
    brain->lettersTiptoeStep(*text);
    EXPECT_EQ(moving(*text), (std::vector<int>{0, 1, 2}));
    // The passed letters join those marked at the start; 3 and 4 are still to come.
    EXPECT_EQ(brain->letters.tiptoeDone, (std::set<int>{0, 1, 2, 5, 6, 7}));
}

}  // namespace
}  // namespace tessaline::testing
