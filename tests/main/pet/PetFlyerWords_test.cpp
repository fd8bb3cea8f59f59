// The robot's and the alien's answers to the banner's words, with their full atlases and with
// atlases that lack the optional clips, and every pet's answer to words that name robots or
// aliens: the robot dances, the alien takes to its saucer, the ducks take fright (their
// ducklings hop when that step runs), the others wonder.
#include <gtest/gtest.h>

#include "tests/main/pet/FlyerFixture.h"

namespace tessaline::testing {
namespace {

using Steps = FlyerTest::Steps;

// Places every pet at 500 and offers just two atlases, the full one and the bare one, so each
// table can state both answers side by side.
class PetFlyerWordsTest : public FlyerTest {
  protected:
    // `bare` leaves out the clips a reaction may do without.
    std::unique_ptr<PetBrain> pet(PetKind kind, bool bare = false) {
        // Beep, boop and the saucer clips are not in this list, so a bare pet still makes its
        // sound and the alien can still fly. The set is built once and shared by all calls.
        static const Without optional{"wave", "scan",         "look_up", "startle",    "charge",
                                      "pant", "stretch_yawn", "blink",   "dance_robot"};
        // The qualified name is needed: the two-argument pet above hides the base class's one, and
        // an unqualified call would find only the former.
        return FlyerTest::pet(kind, 500, bare ? optional : Without{});
    }
};

// Clips that the atlas lacks are dropped from the answer, while emotes and act steps stay. Food
// shows the difference from lunch: a robot without charge queues nothing here, whereas robotLunch
// lets it sit. The category is compared exactly, so "hello " with its trailing space gets the same
// blink and heart as "other".
TEST_F(PetFlyerWordsTest, TheRobotAnswersEachCategoryAndLeavesOutWhatItsAtlasLacks) {
    struct Case {
        const char* category;
        Steps full;
        Steps bare;
    };
    const Case cases[] = {
        {"hello", {"play(wave)", "play(beep)", "emote(heart)"}, {"play(beep)", "emote(heart)"}},
        {"cat", {"loop(scan, 1.6)", "emote(question)"}, {"emote(question)"}},
        {"mouse", {"loop(scan, 1.6)", "emote(question)"}, {"emote(question)"}},
        {"santa",
         {"act", "loop(look_up, 1.4)", "play(beep)", "emote(snow)"},
         {"act", "play(beep)", "emote(snow)"}},
        {"dragon", {"play(startle)", "emote(bang)"}, {"emote(bang)"}},
        {"gift", {"play(beep)", "emote(sparkle)"}, {"play(beep)", "emote(sparkle)"}},
        {"sleep", {"play(stretch_yawn)"}, {}},
        {"food", {"loop(charge, 3.0)"}, {}},
        {"love", {"play(beep)"}, {"play(beep)"}},
        {"work", {"loop(pant, 3.0)"}, {}},
        {"other", {"play(blink)", "emote(heart)"}, {"emote(heart)"}},
        {"hello ", {"play(blink)", "emote(heart)"}, {"emote(heart)"}},
    };
    for (const Case& c : cases) {
        auto full = pet(PetKind::robot);
        full->robotWord(c.category);
        EXPECT_EQ(plan(*full), c.full) << "'" << c.category << "'";
        auto bare = pet(PetKind::robot, true);
        bare->robotWord(c.category);
        EXPECT_EQ(plan(*bare), c.bare) << "'" << c.category << "' without the optional clips";
    }
}

// The alien shares the pattern but not the answers: a dragon makes it wonder where the robot is
// startled, and "other" ends in a sparkle, not a heart. Food needs none of the optional clips, so
// its two answers are the same.
TEST_F(PetFlyerWordsTest, TheAlienAnswersEachCategoryAndLeavesOutWhatItsAtlasLacks) {
    struct Case {
        const char* category;
        Steps full;
        Steps bare;
    };
    const Case cases[] = {
        {"hello", {"play(wave)", "play(boop)", "emote(heart)"}, {"play(boop)", "emote(heart)"}},
        {"duck", {"loop(look_up, 1.2)", "emote(question)"}, {"emote(question)"}},
        {"dragon", {"loop(look_up, 1.2)", "emote(question)"}, {"emote(question)"}},
        {"santa",
         {"act", "loop(look_up, 1.4)", "play(boop)", "emote(snow)"},
         {"act", "play(boop)", "emote(snow)"}},
        {"gift", {"play(boop)", "emote(sparkle)"}, {"play(boop)", "emote(sparkle)"}},
        {"sleep", {"play(stretch_yawn)"}, {}},
        {"food", {"emote(question)", "play(boop)"}, {"emote(question)", "play(boop)"}},
        {"love", {"play(boop)", "emote(heart)"}, {"play(boop)", "emote(heart)"}},
        {"work", {"loop(pant, 3.0)"}, {}},
        {"other", {"play(blink)", "emote(sparkle)"}, {"emote(sparkle)"}},
    };
    for (const Case& c : cases) {
        auto full = pet(PetKind::alien);
        full->alienWord(c.category);
        EXPECT_EQ(plan(*full), c.full) << c.category;
        auto bare = pet(PetKind::alien, true);
        bare->alienWord(c.category);
        EXPECT_EQ(plan(*bare), c.bare) << c.category << " without the optional clips";
    }
}

// The tables above show the snow only as an "act" entry; this test runs that entry and sees what
// it does.
TEST_F(PetFlyerWordsTest, SantasWordBringsSnowWhenItsStepRuns) {
    for (const PetKind kind : {PetKind::robot, PetKind::alien}) {
        auto brain = pet(kind);
        std::vector<std::string> effects;
        // Set before the word is given, so an effect sent too early, straight from the call, would
        // be caught by the check for emptiness.
        brain->onEffect = [&](const std::string& name) { effects.push_back(name); };
        kind == PetKind::robot ? brain->robotWord("santa") : brain->alienWord("santa");
        EXPECT_TRUE(effects.empty()) << kind.rawValue() << ": not when queued";
        runChain(*brain, 10);
        // Comparing the whole list also proves that the effect is sent once and that no other
        // effect comes with it.
        EXPECT_EQ(effects, (Steps{"snow"})) << kind.rawValue();
    }
}

// The two functions are called on pets of any kind and choose the answer by kind. A missing clip
// is not treated alike everywhere: dance_robot, startle and the wondering look_up are left out,
// but the robot's scan is replaced by look_up. That replacement is queued even though the bare
// atlas lacks look_up as well, because a fallback is not itself looked up.
TEST_F(PetFlyerWordsTest, WordsNamingRobotsOrAliensMoveEveryKindInItsOwnWay) {
    struct Case {
        const char* sentence;
        PetKind kind;
        bool robots;  // the word names robots, else aliens
        bool bare;
        Steps steps;
    };
    const Case cases[] = {
        {"the robot dances",
         PetKind::robot,
         true,
         false,
         {"play(beep)", "emote(heart)", "loop(dance_robot, 2.5)"}},
        {"a robot without its dance only beeps",
         PetKind::robot,
         true,
         true,
         {"play(beep)", "emote(heart)"}},
        {"the ducks take fright at robots",
         PetKind::ducks,
         true,
         false,
         {"play(startle)", "emote(bang)", "act"}},
        {"the alien wonders at robots",
         PetKind::alien,
         true,
         false,
         {"loop(look_up, 1.0)", "emote(question)"}},
        {"a cat without look_up only wonders", PetKind::cat, true, true, {"emote(question)"}},
        {"the alien takes to its saucer",
         PetKind::alien,
         false,
         false,
         {"play(ufo_up)", "loop(ufo_hover, 1.6)", "emote(sparkle)", "play(ufo_down)",
          "loop(idle, 0.6)", "play(boop)", "emote(heart)"}},
        {"the robot scans the sky",
         PetKind::robot,
         false,
         false,
         {"loop(scan, 1.6)", "emote(bang)"}},
        {"a robot without scan looks up",
         PetKind::robot,
         false,
         true,
         {"loop(look_up, 1.6)", "emote(bang)"}},
        {"the ducks take fright at aliens, without startle",
         PetKind::ducks,
         false,
         true,
         {"emote(bang)", "act"}},
        {"Santa wonders at aliens",
         PetKind::santa,
         false,
         false,
         {"loop(look_up, 1.2)", "emote(question)"}},
    };
    for (const Case& c : cases) {
        auto brain = pet(c.kind, c.bare);
        c.robots ? brain->robotWordAll() : brain->alienWordAll();
        EXPECT_EQ(plan(*brain), c.steps) << c.sentence;
    }
}

// The ducks' closing "act" is what calls squadHop. It has to come after the startle clip, so that
// the ducklings answer their mother's fright and do not hop before it.
TEST_F(PetFlyerWordsTest, TheDucklingsHopAfterTheFrightNotWhenTheWordIsRead) {
    for (const bool robots : {true, false}) {
        auto ducks = pet(PetKind::ducks);
        int hops = 0;
        bool hopDuringFright = false;
        ducks->squadHop = [&] { ++hops; };
        robots ? ducks->robotWordAll() : ducks->alienWordAll();
        EXPECT_EQ(hops, 0) << "not at once";
        // Watches while the chain runs and keeps any sighting of a hop during the startle. A check
        // at the end alone would only count the hop and could not tell when it came.
        runChain(*ducks, 10, [&] {
            const bool fright = ducks->cur && ducks->cur->description() == "play(startle)";
            hopDuringFright = hopDuringFright || (fright && hops > 0);
        });
        EXPECT_EQ(hops, 1);
        EXPECT_FALSE(hopDuringFright);
    }
}

// Goes in through wordReaction with the banner's own text, Russian words included, so the step
// from word to category is covered too. For a gift the robot's beep and sparkle are wrapped in
// what wordReaction itself adds: the gift emote before them and the heart after them.
TEST_F(PetFlyerWordsTest, TheRobotReadsTheBannerInItsOwnWay) {
    auto gift = pet(PetKind::robot);
    gift->wordReaction("подарок");
    EXPECT_EQ(plan(*gift), (Steps{"emote(gift)", "play(beep)", "emote(sparkle)", "emote(heart)"}));
    auto tired = pet(PetKind::robot, true);
    // With sleeping switched off and no stretch_yawn clip, both possible answers to the word are
    // gone, and the queue has to stay empty.
    tired->env.prefs.sleep = false;
    tired->wordReaction("спать");
    EXPECT_TRUE(tired->queue.empty()) << "no stretch_yawn, no sleep: nothing at all";
    // A cat shows that the word reaches the answer for every kind, not one that belongs to the
    // alien alone.
    auto ufo = pet(PetKind::cat);
    ufo->wordReaction("ufo");
    EXPECT_EQ(plan(*ufo), (Steps{"loop(look_up, 1.2)", "emote(question)"}));
}

}  // namespace
}  // namespace tessaline::testing
