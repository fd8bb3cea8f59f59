// The robot's and the alien's small reactions: their gestures, the cursor that brings them
// near or only turns them, the hover on them, waking, lunch, their ways under the notch and out
// again, their cheers and their event menus.
#include <gtest/gtest.h>

#include "tests/main/pet/FlyerFixture.h"

namespace tessaline::testing {
namespace {

using PetFlyerReactionsTest = FlyerTest;
using Steps = FlyerTest::Steps;

// Calls each cursor handler directly for a pet at 500 and compares the whole queue, so both the
// distance rules and the gestures that follow are pinned. Step labels cut the target to whole
// points: 400 + 19.8 gives 419.8 and reads 419, 585 − 20.5 gives 564.5 and reads 564. The running
// limit is held against the way to be walked, not the gap to the cursor: the alien 85 pt off still
// walks because only 64.5 pt lie ahead, while 100 pt off leaves 79.5 and it runs.
TEST_F(PetFlyerReactionsTest, TheCursorBringsThemNearOrOnlyTurnsThem) {
    struct Case {
        const char* sentence;
        PetKind kind;
        double cursor;
        // The scripted random values. They set how long the look lasts, fitting 1.6 + 0.8 × draw
        // for the robot's scan (0.5 gives 2.0) and 1.0 + 0.6 × draw for the alien's look_up (0.5
        // gives 1.3), and they decide the alien's coin, where 0.0 is heads and 0.5 is already
        // tails.
        std::vector<double> draws;
        Steps steps;
    };
    // At 500 with halfW 14.65: the robot walks beyond 1.7 halfW (24.9 pt) to 1.35 halfW
    // (19.8 pt) short, running beyond 60 pt; the alien beyond 1.8 halfW (26.4 pt) to 1.4 halfW
    // (20.5 pt) short, running beyond 70 pt.
    const Case cases[] = {
        {"a robot 24.9 pt from the cursor only turns",
         PetKind::robot,
         524.9,
         {0.5},
         {"face(right)", "loop(scan, 2.0)", "emote(bang)", "play(beep)", "loop(idle, 0.5)"}},
        {"a cursor on the robot counts as on its left",
         PetKind::robot,
         500,
         {0.0},
         {"face(left)", "loop(scan, 1.6)", "emote(bang)", "play(beep)", "loop(idle, 0.5)"}},
        {"a robot 40 pt away walks",
         PetKind::robot,
         540,
         {0.5},
         {"walk(520, walk)", "loop(scan, 2.0)", "emote(bang)", "play(beep)", "loop(idle, 0.5)"}},
        {"a robot 100 pt away runs",
         PetKind::robot,
         400,
         {0.5},
         {"walk(419, run)", "loop(scan, 2.0)", "emote(bang)", "play(beep)", "loop(idle, 0.5)"}},
        {"an alien 26.3 pt away only turns; heads of the coin: a sparkle",
         PetKind::alien,
         473.7,
         {0.0},
         {"face(left)", "loop(look_up, 1.0)", "play(boop)", "emote(sparkle)", "loop(idle, 0.5)"}},
        {"an alien 85 pt away walks 64.5 pt; tails: a question",
         PetKind::alien,
         585,
         {0.5},
         {"walk(564, walk)", "loop(look_up, 1.3)", "play(boop)", "emote(question)",
          "loop(idle, 0.5)"}},
        {"an alien 100 pt away runs",
         PetKind::alien,
         600,
         {0.5},
         {"walk(579, run)", "loop(look_up, 1.3)", "play(boop)", "emote(question)",
          "loop(idle, 0.5)"}},
    };
    for (const Case& c : cases) {
        // A new pet for each case, so no queued step or used draw carries over into the next one.
        auto brain = pet(c.kind, 500, {}, {{0, 1000}}, c.draws);
        if (c.kind == PetKind::robot) {
            brain->robotCursor(c.cursor);
        } else {
            brain->alienCursor(c.cursor);
        }
        EXPECT_EQ(plan(*brain), c.steps) << c.sentence;
    }
    auto edge = pet(PetKind::robot, 500);
    // The cursor lies far past the zone's end at 1000. Stopping 19.8 pt short of it would mean
    // 1980, so the target is cut to the last place where the pet can stand, 1000 − 18.65 = 981.35.
    edge->robotCursor(2000);
    EXPECT_EQ(queued(*edge).front(), "walk(981, run)") << "the walk stays in the zone";
}

// One table for the short reactions that only queue steps. A fidget takes its draw as a choice
// among three: 0.1 gives the first, 0.5 the second, 0.9 and 0.99 the third. Cases that leave a
// clip out show its substitute: scan becomes look_up, beep and boop become wave, charge becomes
// sit, tuck_walk becomes walk, and a missing blink becomes half a second of idle.
TEST_F(PetFlyerReactionsTest, GesturesGreetingsWakingLunchAndTheNotch) {
    using Run = std::function<void(PetBrain&)>;
    struct Case {
        const char* sentence;
        PetKind kind;
        Without without;
        std::vector<double> draws;
        // Wraps the call, because the reactions differ in their arguments: the hovers take the
        // side to face (false is left, true is right), the notch entries take the x to walk to,
        // and the others take nothing.
        Run run;
        // An "act" entry is a step that runs code instead of a clip. In the notch entries it must
        // stand between the look and the walk, since that is where the pet begins to count as in
        // the passage.
        Steps steps;
    };
    const Case cases[] = {
        {"robot fidget 0: a blink",
         PetKind::robot,
         {},
         {0.1},
         [](PetBrain& b) { b.robotFidget(); },
         {"play(blink)"}},
        {"robot fidget 1: a scan",
         PetKind::robot,
         {"scan"},
         {0.5},
         [](PetBrain& b) { b.robotFidget(); },
         {"loop(look_up, 2.4)"}},
        {"robot fidget 2: a beep",
         PetKind::robot,
         {},
         {0.9},
         [](PetBrain& b) { b.robotFidget(); },
         {"play(beep)"}},
        {"alien fidget 0 without blink",
         PetKind::alien,
         {"blink"},
         {0.0},
         [](PetBrain& b) { b.alienFidget(); },
         {"loop(idle, 0.5)"}},
        {"alien fidget 1: stars",
         PetKind::alien,
         {},
         {0.5},
         [](PetBrain& b) { b.alienFidget(); },
         {"loop(look_up, 2.2)", "emote(sparkle)"}},
        {"alien fidget 2: a boop",
         PetKind::alien,
         {},
         {0.99},
         [](PetBrain& b) { b.alienFidget(); },
         {"play(boop)"}},
        {"robot hover",
         PetKind::robot,
         {},
         {0.5},
         [](PetBrain& b) { b.robotHover(false); },
         {"face(left)", "play(beep)", "emote(heart)"}},
        {"alien hover",
         PetKind::alien,
         {"boop"},
         {0.5},
         [](PetBrain& b) { b.alienHover(true); },
         {"face(right)", "play(wave)", "emote(heart)"}},
        {"robot wakes",
         PetKind::robot,
         {},
         {0.5},
         [](PetBrain& b) { b.robotWake(); },
         {"play(stretch_yawn)", "play(shake)", "play(beep)", "emote(sparkle)"}},
        {"alien wakes",
         PetKind::alien,
         {},
         {0.5},
         [](PetBrain& b) { b.alienWake(); },
         {"play(stretch_yawn)", "play(shake)", "play(boop)", "emote(sparkle)"}},
        {"robot charges at lunch",
         PetKind::robot,
         {},
         {0.5},
         [](PetBrain& b) { b.robotLunch(); },
         {"emote(battery)", "loop(charge, 6.0)", "play(beep)", "emote(heart)"}},
        {"a robot without charge sits",
         PetKind::robot,
         {"charge"},
         {0.5},
         [](PetBrain& b) { b.robotLunch(); },
         {"emote(battery)", "loop(sit, 6.0)", "play(beep)", "emote(heart)"}},
        {"alien lunch",
         PetKind::alien,
         {},
         {0.5},
         [](PetBrain& b) { b.alienLunch(); },
         {"emote(food)", "loop(sit, 4.0)", "play(boop)", "emote(heart)"}},
        {"robot under the notch",
         PetKind::robot,
         {},
         {0.5},
         [](PetBrain& b) { b.robotNotchEntry(700); },
         {"loop(scan, 0.9)", "act", "walk(700, tuck_walk)"}},
        {"alien under the notch without tuck_walk",
         PetKind::alien,
         {"tuck_walk"},
         {0.5},
         [](PetBrain& b) { b.alienNotchEntry(300); },
         {"loop(look_up, 0.7)", "act", "walk(300, walk)"}},
        {"robot out from the notch",
         PetKind::robot,
         {},
         {0.5},
         [](PetBrain& b) { b.robotNotchExit(); },
         {"play(shake)", "play(beep)"}},
        {"alien out from the notch",
         PetKind::alien,
         {},
         {0.5},
         [](PetBrain& b) { b.alienNotchExit(); },
         {"play(shake)", "play(boop)"}},
        {"the robot's cheer",
         PetKind::robot,
         {"beep"},
         {0.5},
         [](PetBrain& b) { b.robotBeep(); },
         {"play(wave)"}},
        {"the alien's cheer",
         PetKind::alien,
         {},
         {0.5},
         [](PetBrain& b) { b.alienBoop(); },
         {"play(boop)"}},
    };
    for (const Case& c : cases) {
        auto brain = pet(c.kind, 500, c.without, {{0, 1000}}, c.draws);
        c.run(*brain);
        EXPECT_EQ(plan(*brain), c.steps) << c.sentence;
    }
}

// Guards the moment inDoor changes. The flag belongs to the queued act step, not to
// robotNotchEntry itself, so a pet that is still looking about in the open is not yet treated as
// being inside.
TEST_F(PetFlyerReactionsTest, UnderTheNotchThePetCountsAsInAPassageOnlyWhenItsStepRuns) {
    auto brain = pet(PetKind::robot, 500);
    brain->robotNotchEntry(600);
    EXPECT_FALSE(brain->inDoor) << "not when queued";
    // The scan before the passage lasts 0.9 s. These 15 frames end within it, and the 30 that
    // follow carry the pet past it and into its walk, which must still be going on for the last
    // check.
    frames(*brain, 15);
    EXPECT_FALSE(brain->inDoor) << "not while it looks about";
    frames(*brain, 30);
    EXPECT_TRUE(brain->inDoor);
    // A pet with no current step yields "-", so a walk that ended too early shows up as a readable
    // mismatch and not as a null dereference.
    EXPECT_EQ(brain->cur ? brain->cur->description() : "-", "walk(600, tuck_walk)");
}

// A banner that arrives in the air is only noted in alertPending until the pet lands. The test
// makes sure that this waiting flag does not block the pet's other reactions in the meantime, and
// that those reactions do not use the flag up.
TEST_F(PetFlyerReactionsTest, ABannerHeldBackInTheAirLeavesTheCursorAndTheMusicTheirAnswers) {
    struct Case {
        const char* sentence;
        PetKind kind;
        const char* hover;
        bool music;  // else the cursor passes by
    };
    const Case cases[] = {
        {"a hovering robot still answers a passing cursor", PetKind::robot, "hover", false},
        {"a hovering robot still dances to music that starts", PetKind::robot, "hover", true},
        {"a hovering alien still answers a passing cursor", PetKind::alien, "ufo_hover", false},
        {"a hovering alien still dances to music that starts", PetKind::alien, "ufo_hover", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        // Built by hand and not with pet(), because the atlas needs a dance clip added to the
        // flyer clips for the music cases.
        auto brain =
            make(c.kind, atlas(flyerClips() + R"(, "dance": {"n": 4, "fps": 8, "loop": true})"),
                 bar({{0, 1000}}), 0.4884, script({0.5}));
        // Puts the next event of the pet's own far out of reach, so that a busy mode later can
        // only come from the cursor or the music.
        brain->nextEvent = 1e9;
        brain->body->place(500);
        brain->mode = PetBrain::Mode::ambient;
        // Both the present and the planned posture are set to air, so the pet is hovering without
        // having run its take-off steps.
        brain->posture = brain->planned = PetPosture::air;
        brain->body->play(c.hover);
        // One frame with the cursor resting at 560 comes first, so that the later 570 is a
        // movement and not the first position seen.
        brain->env.cursorX = 560;
        frames(*brain, 1);
        brain->startle();
        // Stops the test here if the banner is not held back, since the checks below would then
        // say nothing about a waiting banner.
        ASSERT_TRUE(brain->alertPending) << "in the air the banner's reaction waits";
        if (c.music) {
            brain->env.music = true;
        } else {
            brain->env.cursorX = 570;  // moves 10 pt, 70 pt from the pet
        }
        frames(*brain, 1);
        EXPECT_EQ(brain->mode, PetBrain::Mode::busy) << brain->debugState();
        if (c.music) {
            // Busy alone does not tell which reaction ran. The cooldown does: 4 s after music,
            // against 18 + 12 × 0.5 = 24 s after the cursor with the scripted draw of 0.5.
            EXPECT_TRUE(brain->musicWas);
            EXPECT_DOUBLE_EQ(brain->reactCooldown, 4);
        } else {
            EXPECT_DOUBLE_EQ(brain->reactCooldown, 18 + 12 * 0.5);
        }
        EXPECT_TRUE(brain->alertPending) << "the banner still waits for the pet to come down";
    }
}

// The menus ignore the width they are given: even 0, where a pet has no room to walk, leaves the
// same events with the same numbers. An event added to a menu or renumbered has to be changed here
// too.
TEST_F(PetFlyerReactionsTest, TheMenusAreFixedWhateverTheZone) {
    const PetBrain::Menu robotMenu{{"beep", 2}, {"scan", 3},    {"jets", 3}, {"antenna", 1},
                                   {"wave", 1}, {"stretch", 1}, {"hide", 5}};
    const PetBrain::Menu alienMenu{{"boop", 2}, {"stargaze", 2}, {"saucer", 3}, {"abduct", 3},
                                   {"wave", 1}, {"stretch", 1},  {"hide", 5}};
    for (const double zoneW : {0.0, 80.0, 2000.0}) {
        EXPECT_EQ(pet(PetKind::robot, 500)->robotMenu(zoneW), robotMenu) << zoneW;
        EXPECT_EQ(pet(PetKind::alien, 500)->alienMenu(zoneW), alienMenu) << zoneW;
    }
}

}  // namespace
}  // namespace tessaline::testing
