// The letters games as the brain plays them: starting a game or saying why not, the walk to the
// game's place, the steps of each game, the strikes at their frames, stopping and ending, and
// when the chooser first offers a game to a new brain.
#include <gtest/gtest.h>

#include <algorithm>

#include "main/infra/Log.h"
#include "main/pet/PetLetterPlan.h"
#include "tests/main/pet/LetterFixture.h"

namespace tessaline::testing {
namespace {

using Steps = std::vector<std::string>;

// Builds letters games on a pet brain and follows them from the plan to the final log line.
// lettersBuild asks for a plan, records the game and fills the step queue, which plan() turns into
// text for comparing. A strike takes two stages: an act in the queue arms a cue, and the cue acts
// on the letter when the named clip reaches its frame. Some tests let frames run through the whole
// chain, others call an act or a cue by hand to look at one stage. The letters record holds what
// outlasts a game, namely its name, its time and the pause drawn after it.
class PetLetterGamesTest : public LetterTest {};

TEST_F(PetLetterGamesTest, WithoutAPlanTheGameIsNotNowAndNothingChanges) {
    const auto two = banner("ab");
    // There are two ways to have no plan: no banner at all, and a banner of only two letters.
    for (const auto& shown : {std::shared_ptr<BannerLayer>{}, two}) {
        auto brain = pet(PetKind::cat, 100, shown);
        // These fields get values a new brain would not have, because a successful start
        // overwrites the last game, its time and the gap and uses up the variant. A refused start
        // must leave them as they are, or it would count as a game played.
        brain->letters.devVariant = 2;
        brain->letters.last = "textPeek";
        brain->letters.lastAt = 7;
        brain->letters.gap = 300;
        const auto before = letterLines().size();
        EXPECT_FALSE(brain->lettersBuild("textSwat"));
        EXPECT_EQ(letterLines().size(), before + 1);
        EXPECT_EQ(letterLines().back(),
                  "letters: textSwat — not now (no text in this place or no room next to it)");
        EXPECT_TRUE(brain->queue.empty());
        EXPECT_FALSE(brain->letters.game);
        EXPECT_EQ(brain->letters.last, "textPeek");
        EXPECT_EQ(brain->letters.lastAt, 7);
        EXPECT_EQ(brain->letters.gap, 300);
        EXPECT_EQ(brain->letters.devVariant, 2);
    }
}

TEST_F(PetLetterGamesTest, AGameStartsWithItsRecordAndALineAndTheSwingPathEndsWithAHeart) {
    const auto text = banner("Tessa");
    // The fraction is there to show that the log line cuts it off: 150.7 is written as 150.
    auto brain = pet(PetKind::cat, 150.7, text);
    // With a clock of 42, the start time in the record can be told from a default value.
    brain->clock = 42;
    brain->letters.devVariant = 0;
    ASSERT_TRUE(brain->lettersBuild("textSwat"));
    EXPECT_EQ(brain->letters.game, "textSwat");
    EXPECT_EQ(brain->letters.last, "textSwat");
    EXPECT_EQ(brain->letters.lastAt, 42);
    // The middle of the range: 240 + 0.5 × (480 − 240) = 360.
    EXPECT_EQ(brain->letters.gap, 360) << "240 … 480 drawn with u = 0.5";
    EXPECT_FALSE(brain->letters.devVariant) << "the override lasts one swat game";
    EXPECT_EQ(letterLines(), (Steps{"letters: textSwat start (pet x 150, k 1.00, letters 5)"}));
    // The pet stops 11.5 points to the left of the first letter's ink.
    const double stand = text->glyphs().front().ink.minX() - 11.5;
    // The first act has to come before play(swat), since it arms the cue that waits for a frame of
    // that clip.
    EXPECT_EQ(plan(*brain),
              (Steps{"walk(" + std::to_string(static_cast<int>(stand)) + ", run)", "face(right)",
                     "loop(sit, 0.5)", "act", "play(swat)", "loop(sit, 0.6)", "emote(heart)",
                     "loop(sit, 0.6)", "act"}));
}

TEST_F(PetLetterGamesTest, ThePetWalksToItsPlaceAndRunsOnlyBeyondNinetyPoints) {
    const auto text = banner("Tessa");
    const double stand = text->glyphs().front().ink.minX() - 11.5;
    // `first` is the whole step for the case that needs no walk, and just the gait for the others,
    // whose walk target is worked out in the loop.
    struct Case {
        double away;
        const char* first;
    };
    // The limit itself still belongs to walking: 90 points away the pet walks, at 91 it runs.
    const Case cases[] = {{0.4, "face(right)"}, {60, "walk"}, {90, "walk"}, {91, "run"}};
    for (const auto& c : cases) {
        auto brain = pet(PetKind::cat, stand - c.away, text);
        brain->letters.devVariant = 0;
        ASSERT_TRUE(brain->lettersBuild("textSwat"));
        const std::string first = plan(*brain).front();
        if (c.away < 0.5) {
            EXPECT_EQ(first, c.first) << "0.4 pt away needs no walk";
        } else {
            EXPECT_EQ(first, "walk(" + std::to_string(static_cast<int>(stand)) + ", " + c.first +
                                 ")")
                << c.away << " pt away";
        }
    }
}

TEST_F(PetLetterGamesTest, TheKnockPathsAndReducedMotion) {
    const auto text = banner("Tessa");
    const double stand = text->glyphs().front().ink.minX() - 11.5;
    // Both knock variants share this ending, in which the letter is called home; they differ only
    // in the swats and waits before it.
    const Steps sparkleTail{"act", "emote(bang)", "loop(look_up, 0.5)", "act",
                            "loop(look_up, 0.6)", "loop(sit, 0.5)", "act"};
    // The pet already stands at its place, so the plan begins with the turn and has no walk.
    auto one = pet(PetKind::cat, stand, text);
    one->letters.devVariant = 1;
    ASSERT_TRUE(one->lettersBuild("textSwat"));
    Steps expected{"face(right)", "loop(sit, 0.5)", "act", "play(swat)", "loop(sit, 1.1)"};
    expected.insert(expected.end(), sparkleTail.begin(), sparkleTail.end());
    EXPECT_EQ(plan(*one), expected) << "variant 1 waits 1.1 s, then calls the letter home";

    auto two = pet(PetKind::cat, stand, text);
    two->letters.devVariant = 2;
    ASSERT_TRUE(two->lettersBuild("textSwat"));
    expected = {"face(right)", "loop(sit, 0.5)", "act",         "play(swat)",
                "loop(sit, 0.3)", "act",         "play(swat)", "loop(sit, 0.2)"};
    expected.insert(expected.end(), sparkleTail.begin(), sparkleTail.end());
    EXPECT_EQ(plan(*two), expected) << "variant 2 strikes twice";

    BannerLayer::devReduceMotion() = true;
    int draws = 0;
    // This brain needs its own random source, so it comes from make(), and the place and the
    // banner that pet() would take as arguments are set by hand below.
    auto reduced = make(PetKind::cat, atlas(letterClips()), bar({{0, 1000}}), 0.4884, [&draws] {
        ++draws;
        return 0.95;  // variant 2
    });
    reduced->body->place(stand);
    reduced->letters.banner = text;
    // Draws made while the brain was being built must not count.
    draws = 0;
    ASSERT_TRUE(reduced->lettersBuild("textSwat"));
    EXPECT_EQ(draws, 2) << "the gap and the variant are still drawn";
    // The drawn 0.95 picks variant 2, but with reduced motion the plan is the swing's: one swat,
    // 0.6 s of sitting and a heart, with no knocked letter to call home.
    EXPECT_EQ(plan(*reduced), (Steps{"face(right)", "loop(sit, 0.5)", "act", "play(swat)",
                                     "loop(sit, 0.6)", "emote(heart)", "loop(sit, 0.6)", "act"}));
}

TEST_F(PetLetterGamesTest, TheSwatKnocksTheEndLetterAtItsFrameAndItComesBackHome) {
    const auto text = banner("Tessa");
    const double stand = text->glyphs().front().ink.minX() - 11.5;
    auto brain = pet(PetKind::cat, stand, text);
    frames(*brain, 1);  // the brain has seen this banner
    brain->letters.devVariant = 2;
    ASSERT_TRUE(brain->startEvent("textSwat", true)) << "the event's road to the game";
    const auto& letter = *text->actors().front();
    // play() stops at the condition or when its seconds run out, so each wait is followed by a
    // check that the condition was really met.
    play(*brain, 4, [&] { return letter.offHome; });
    ASSERT_TRUE(letter.offHome) << "knocked off by the first swat";
    EXPECT_EQ(brain->body->clip(), "swat");
    EXPECT_EQ(brain->body->frame(), 6) << "the cat's paw strikes at frame 6";
    // The resting place after the first knock is kept, because the second swat is visible only as
    // a further move from it.
    const double fallen = letter.outer->position().x;
    play(*brain, 3, [&] { return letter.outer->position().x != fallen; });
    EXPECT_LT(letter.outer->position().x, fallen) << "the second stroke nudges it on";
    play(*brain, 12, [&] { return !letter.offHome; });
    EXPECT_FALSE(letter.offHome) << "called home";
    EXPECT_TRUE(brain->letters.game) << "before the game ends";
    play(*brain, 12, [&] { return !brain->letters.game; });
    EXPECT_FALSE(brain->letters.game);
    // The start had stamped the time already. The end stamps it again, so the pause before the
    // next game counts from when this one finished.
    EXPECT_EQ(brain->letters.lastAt, brain->clock) << "stamped at the end";
    // The first stroke alone gets a hit line: the nudge by the second swat and the letter's way
    // home leave nothing in the log.
    EXPECT_EQ(letterLines(),
              (Steps{"letters: textSwat start (pet x " + std::to_string(static_cast<int>(stand)) +
                         ", k 1.00, letters 5)",
                     "letters: swat hits letter 0 (knock) at frame 6", "letters: textSwat done"}));
}

TEST_F(PetLetterGamesTest, AStrikeAfterTheGameWasStoppedLeavesTheLetterAlone) {
    const auto text = banner("Tessa");
    auto brain = pet(PetKind::cat, 200, text);
    brain->letters.devVariant = 1;
    ASSERT_TRUE(brain->lettersBuild("textSwat"));
    // The strike's act arms its cue; the game is stopped before the paw comes down.
    for (auto& step : brain->queue)
        if (step.as<PetStep::Act>()) {
            // Running just the first act by hand arms the strike without playing any frames; later
            // acts would already carry the game further.
            step.as<PetStep::Act>()->action();
            break;
        }
    ASSERT_EQ(brain->cues.size(), 1u);
    brain->lettersStop("test");
    // The cue is still in the list after the stop, so its action has to notice for itself that the
    // game is over before it touches the letter or writes a hit line.
    brain->cues.front().action();
    EXPECT_TRUE(text->isFree(0)) << "the letter was not struck";
    EXPECT_FALSE(letterLines().back().starts_with("letters: swat hits"));
}

TEST_F(PetLetterGamesTest, StoppingWithoutAGameSaysNothingAndEndingAlwaysStampsTheTime) {
    auto brain = pet(PetKind::cat, 200, banner("Tessa"));
    // With no game running a stop is silent, so a caller need not check first.
    brain->lettersStop("прервали");
    EXPECT_TRUE(letterLines().empty());
    // The state of a running game is set by hand, with every mark raised, so the stop has
    // something to clear in each of them. The reason appears in the line exactly as given.
    brain->letters.game = "textPeek";
    brain->letters.bonk = brain->letters.tiptoe = brain->letters.devForced = true;
    brain->letters.bonkWait = {{.duck = 0, .glyph = 1}};
    brain->lettersStop("прервали");
    EXPECT_EQ(letterLines(), (Steps{"letters: textPeek stopped — прервали"}));
    EXPECT_FALSE(brain->letters.bonk || brain->letters.tiptoe || brain->letters.devForced);
    EXPECT_TRUE(brain->letters.bonkWait.empty());
    EXPECT_EQ(brain->letters.lastAt, -1000) << "a stop leaves the pause counting from the start";
    brain->clock = 77;
    // No game is left to end here, yet the time is stamped all the same: lastAt goes from −1000 to
    // 77.
    brain->lettersEnd();
    EXPECT_EQ(letterLines().size(), 1u) << "no done line after a stop";
    EXPECT_EQ(brain->letters.lastAt, 77);
}

TEST_F(PetLetterGamesTest, APeekHoldsTheBannerInFrontOfThePetAndTurnsBackWhenItMust) {
    const auto text = banner("Tessa");
    // The banner is the first of two sublayers and so lies at the back; bringing it forward and
    // putting it back then both change the order.
    auto parent = std::make_shared<layers::Layer>();
    auto other = std::make_shared<layers::Layer>();
    parent->addSublayer(text);
    parent->addSublayer(other);
    auto brain = pet(PetKind::cat, 200, text);
    const auto peek = brain->lettersPlan("textPeek");
    ASSERT_TRUE(peek);
    // Starting 50 points short of the plan's first spot keeps the approach under the 90-point
    // limit, so the step reads walk and not run.
    brain->body->place(peek->from - 50);
    ASSERT_TRUE(brain->lettersBuild("textPeek"));
    EXPECT_EQ(plan(*brain), (Steps{"walk(" + std::to_string(static_cast<int>(peek->from)) +
                                       ", walk)",
                                   "face(right)", "act",
                                   "walk(" + std::to_string(static_cast<int>(peek->mid)) +
                                       ", walk)",
                                   "loop(look_up, 0.5)", "emote(bang)", "loop(look_up, 1.5)",
                                   "play(blink)",
                                   "walk(" + std::to_string(static_cast<int>(peek->to)) +
                                       ", walk)",
                                   "act", "loop(idle, 0.8)", "act"}));
    // The raising and the return are called directly, without playing the steps. The return must
    // restore the place among the sublayers as well as the zPosition, and it leaves peekIndex
    // empty.
    brain->lettersTextZ(true);
    EXPECT_EQ(parent->sublayers().back(), text) << "in front of the pet";
    EXPECT_EQ(text->zPosition(), 1);
    brain->lettersTextZ(false);
    EXPECT_EQ(parent->sublayers().front(), text) << "back in its place";
    EXPECT_EQ(text->zPosition(), 0);
    EXPECT_FALSE(brain->letters.peekIndex);

    // A stretch that ends right after the text: the pet turns about and comes back.
    auto back = pet(PetKind::cat, 200, text);
    back->env.zones = {{0, text->inkRange()->upper + 20}};
    const auto inAndOut = back->lettersPlan("textPeek");
    ASSERT_TRUE(inAndOut);
    // An end equal to the start is how the plan says that the pet comes out on the side where it
    // went in.
    EXPECT_EQ(inAndOut->to, inAndOut->from);
    back->body->place(inAndOut->from - 50);
    ASSERT_TRUE(back->lettersBuild("textPeek"));
    const Steps steps = plan(*back);
    // The blink is at index 7, as in the first plan. The turn to the left is put in after it, and
    // the walk out then aims at the same spot as the walk in at index 0.
    EXPECT_EQ(steps.at(8), "face(left)");
    EXPECT_EQ(steps.at(9), steps.at(0)) << "to the spot where it went in";
}

TEST_F(PetLetterGamesTest, TheTapPausesLongerForLongerTexts) {
    struct Case {
        const char* text;
        double pause;
    };
    // The pause is 0.4 s plus 0.09 s for each letter: 3 letters give 0.67 s and 10 give 1.30 s.
    for (const Case& c : {Case{"abc", 0.67}, Case{"abcdefghij", 1.30}}) {
        auto brain = pet(PetKind::santa, 100, banner(c.text));
        ASSERT_TRUE(brain->lettersBuild("textTap")) << c.text;
        // Index 1 is the second idle loop; the first is the short wait of 0.4 s before the tap.
        EXPECT_NEAR(loopSeconds(*brain, "idle", 1), c.pause, 1e-9) << c.text;
        EXPECT_EQ(plan(*brain).back(), "act");
    }
    auto bare = pet(PetKind::santa, 100, nullptr);
    // Without a banner there is no plan to build from, so the steps are queued directly. The pause
    // is then that of six letters, 0.4 + 6 × 0.09 = 0.94 s. It reads as 0.9 in the plan's text,
    // which is why the exact value is checked through loopSeconds.
    bare->lettersTap(100, 1);
    EXPECT_NEAR(loopSeconds(*bare, "idle", 1), 0.94, 1e-9) << "without a banner";
    EXPECT_EQ(plan(*bare), (Steps{"face(right)", "loop(idle, 0.4)", "act", "play(staff_tap)",
                                  "loop(idle, 0.9)", "play(laugh)", "emote(heart)", "act"}));
}

TEST_F(PetLetterGamesTest, TheDragonAndKrampusStrikeAtTheirClipsFramesOrTheFallbacks) {
    const auto text = banner("Tessa");
    // These clips have no sneeze, so both pets must fall back on the startle.
    const std::string noSneeze = BrainTest::catClips() + R"(,
        "sniff": {"n": 4, "fps": 8, "loop": true},
        "startle": {"n": 7, "fps": 12, "loop": false})";
    auto dragon = pet(PetKind::dragon, 100, text, noSneeze);
    ASSERT_TRUE(dragon->lettersBuild("textSneeze"));
    Steps steps = plan(*dragon);
    EXPECT_NE(std::find(steps.begin(), steps.end(), "play(startle)"), steps.end());
    // The first act is the one that arms the strike; running it alone leaves a single cue to look
    // at.
    for (auto& step : dragon->queue)
        if (auto* act = step.as<PetStep::Act>()) {
            act->action();
            break;
        }
    ASSERT_EQ(dragon->cues.size(), 1u);
    EXPECT_EQ(dragon->cues[0].clip, "sneeze") << "armed for a clip that never plays";
    // With no sneeze clip to measure, the frame is a fixed 6.
    EXPECT_EQ(dragon->cues[0].frame, 6);

    auto withSneeze = pet(PetKind::dragon, 100, text);
    ASSERT_TRUE(withSneeze->lettersBuild("textSneeze"));
    for (auto& step : withSneeze->queue)
        if (auto* act = step.as<PetStep::Act>()) {
            act->action();
            break;
        }
    // In whole numbers 9 × 6 / 10 is 5, so the sneeze strikes at frame 5.
    EXPECT_EQ(withSneeze->cues.at(0).frame, 9 * 6 / 10) << "no hit list: six tenths";

    auto krampus = make(PetKind::krampus, atlas(noSneeze), bar({{0, 1000}}), 0.4884,
                        script({0.2}));  // knock
    krampus->body->place(100);
    krampus->letters.banner = text;
    ASSERT_TRUE(krampus->lettersBuild("textWhip"));
    for (auto& step : krampus->queue)
        if (auto* act = step.as<PetStep::Act>()) {
            act->action();
            break;
        }
    // The cue names the clip that is really played, and its frame comes from that clip's length: 7
    // / 2 is 3 in whole numbers.
    EXPECT_EQ(krampus->cues.at(0).clip, "startle");
    EXPECT_EQ(krampus->cues.at(0).frame, 3) << "half of the startle's seven frames";
    steps = plan(*krampus);
    EXPECT_NE(std::find(steps.begin(), steps.end(), "emote(bell)"), steps.end())
        << "a knock ends with the bell";
    EXPECT_EQ(steps.at(steps.size() - 3), "loop(idle, 0.5)") << "no tongue clip: one pass of idle";
}

TEST_F(PetLetterGamesTest, ANewBrainIsOfferedNoGameUntilTheFirstBannerItSawStoodTwoMinutes) {
    const auto text = banner("Tessa");
    auto brain = pet(PetKind::cat, 100, text);
    frames(*brain, 1);
    EXPECT_NEAR(brain->letters.textAt, 1.0 / 30, 1e-9) << "the first frame with a banner";
    // The banner was first seen at about 0.033 s, so at 120.02 it has stood for 119.99 s, just
    // short of two minutes; at 121 it has stood for 120.97 s. No earlier game holds the offer
    // back, since lastAt starts at −1000.
    brain->clock = 120.02;
    EXPECT_FALSE(brain->lettersOffered());
    brain->clock = 121;
    EXPECT_TRUE(brain->lettersOffered());

    auto later = pet(PetKind::cat, 100, nullptr);
    // The clock is already at 300 when the text appears. The two minutes must count from there:
    // about 100 s have passed at 400, and about 121 s at 421.
    later->clock = 300;
    later->letters.banner = text;
    frames(*later, 1);
    later->clock = 400;
    EXPECT_FALSE(later->lettersOffered()) << "100 s after it first saw the text";
    later->clock = 421;
    EXPECT_TRUE(later->lettersOffered());
}

}  // namespace
}  // namespace tessaline::testing
