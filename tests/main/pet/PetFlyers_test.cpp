// The robot and the alien: their dashes across the zone (in the air, or on foot under Reduce
// Motion or without the flight clips), their own events with the fallbacks of a missing clip,
// the builders' refusals and the abduction's log line at the moment the beam starts.
#include <gtest/gtest.h>

#include "tests/main/pet/FlyerFixture.h"

namespace tessaline::testing {
namespace {

using PetFlyersTest = FlyerTest;
using Steps = FlyerTest::Steps;

// The dash heads for the end with more room, at most 150 pt, and an exact tie goes to the high
// end. A pet can stand no nearer than 18.65 pt to a zone's end. From 131.35 in a zone of 150 it
// therefore covers 112.7 pt down to 18.65, then 0.6 × 112.7 = 67.6 pt back to 86.3, which the
// label cuts to 86.
TEST_F(PetFlyersTest, ADashGoesOutUpTo150PointsAndComesBack60PercentOfTheWay) {
    struct Case {
        const char* sentence;
        PetKind kind;
        double x;
        // The stretches where the pet may stand. An empty list leaves it nowhere to go, and a zone
        // of 30 pt is narrower than the two margins of 18.65 pt together, so both must be refused.
        std::vector<BarGeometry::Range> zones;
        bool reduced;
        // The clips taken out of the atlas. Losing a single flight clip, whether take-off, flight
        // or landing, turns the whole dash into a run, so the pet never leaves the ground without
        // a way to come down. The run uses the same two targets but has no turns or hover of its
        // own.
        Without without;
        bool dashes;
        Steps steps;
    };
    const Case cases[] = {
        {"a robot exactly mid-zone flies toward the high end (the tie goes low-end's way) "
         "and back to 500 + 0.4 × 150",
         PetKind::robot,
         500,
         {{0, 1000}},
         false,
         {},
         true,
         {"face(right)", "play(hover_up)", "walk(650, fly)", "flip(left)", "walk(560, fly)",
          "loop(hover, 0.7)", "play(hover_down)", "play(beep)"}},
        {"a robot near the high end flies low and back",
         PetKind::robot,
         900,
         {{0, 1000}},
         false,
         {},
         true,
         {"face(left)", "play(hover_up)", "walk(750, fly)", "flip(right)", "walk(840, fly)",
          "loop(hover, 0.7)", "play(hover_down)", "play(beep)"}},
        {"a robot at the high end of a short zone stops at its low end (18.65) and comes back "
         "to 131.35 − 0.4 × 112.7",
         PetKind::robot,
         131.348,
         {{0, 150}},
         false,
         {},
         true,
         {"face(left)", "play(hover_up)", "walk(18, fly)", "flip(right)", "walk(86, fly)",
          "loop(hover, 0.7)", "play(hover_down)", "play(beep)"}},
        {"under Reduce Motion the robot runs there and back and shakes",
         PetKind::robot,
         500,
         {{0, 1000}},
         true,
         {},
         true,
         {"walk(650, run)", "walk(560, run)", "play(shake)"}},
        {"a robot without hover_down runs",
         PetKind::robot,
         500,
         {{0, 1000}},
         false,
         {"hover_down"},
         true,
         {"walk(650, run)", "walk(560, run)", "play(shake)"}},
        {"a robot that cannot fly runs",
         PetKind::robot,
         500,
         {{0, 1000}},
         false,
         {"fly"},
         true,
         {"walk(650, run)", "walk(560, run)", "play(shake)"}},
        {"the alien flies its saucer and boops",
         PetKind::alien,
         500,
         {{0, 1000}},
         false,
         {},
         true,
         {"face(right)", "play(ufo_up)", "walk(650, ufo_fly)", "flip(left)", "walk(560, ufo_fly)",
          "loop(ufo_hover, 0.6)", "play(ufo_down)", "play(boop)"}},
        {"an alien without boop waves at the end",
         PetKind::alien,
         900,
         {{0, 1000}},
         false,
         {"boop"},
         true,
         {"face(left)", "play(ufo_up)", "walk(750, ufo_fly)", "flip(right)", "walk(840, ufo_fly)",
          "loop(ufo_hover, 0.6)", "play(ufo_down)", "play(wave)"}},
        {"under Reduce Motion the alien runs",
         PetKind::alien,
         131.348,
         {{0, 150}},
         true,
         {},
         true,
         {"walk(18, run)", "walk(86, run)", "play(shake)"}},
        {"an alien without ufo_up runs",
         PetKind::alien,
         500,
         {{0, 1000}},
         false,
         {"ufo_up"},
         true,
         {"walk(650, run)", "walk(560, run)", "play(shake)"}},
        {"no zone: nothing", PetKind::robot, 500, {}, false, {}, false, {}},
        {"a zone too narrow to stand in: nothing",
         PetKind::alien,
         15,
         {{0, 30}},
         false,
         {},
         false,
         {}},
    };
    for (const Case& c : cases) {
        // The setting is shared and not part of the pet, so every case sets it, to false as well,
        // or a case would inherit the value of the one before it.
        DevSim::setReduceMotion(c.reduced);
        auto brain = pet(c.kind, c.x, c.without, c.zones);
        const bool dashed =
            c.kind == PetKind::robot ? brain->robotZoomies() : brain->alienZoomies();
        EXPECT_EQ(dashed, c.dashes) << c.sentence;
        EXPECT_EQ(queued(*brain), c.steps) << c.sentence;
    }
}

// The table above only reads the plan; here the robot flies it. The event goes in through build,
// which also shows that the general entry leads to the robot's own dash.
TEST_F(PetFlyersTest, TheRobotsFlightLandsWhereItSaidAndStandsAgain) {
    auto brain = pet(PetKind::robot, 500);
    ASSERT_TRUE(brain->build("zoomies"));
    bool airborne = false;
    // Air is only a passing state, over by the time the chain ends, so it has to be noted while
    // the steps run.
    runChain(*brain, 30, [&] { airborne = airborne || brain->posture == PetPosture::air; });
    EXPECT_TRUE(airborne);
    // 650 back by 0.6 × 150. The tolerance of 1 pt allows for a body that moves frame by frame.
    EXPECT_NEAR(brain->body->x(), 560, 1);
    EXPECT_EQ(brain->posture, PetPosture::stand);
}

// Each event is built, compared with its expected steps and then run to its end. What a missing
// clip does depends on its part. One that carries the event is replaced: beep by wave, scan by
// look_up. A closing extra, such as the last look of scan or the blink of stargaze, is left out. A
// missing landing clip turns the whole hover into one jump.
TEST_F(PetFlyersTest, TheirOwnEventsQueueTheirClipsAndFallBackWhenOneIsMissing) {
    struct Case {
        const char* sentence;
        PetKind kind;
        const char* event;
        // Reduce Motion does not cancel the hovers but shortens them to a fixed 1.4 s. Otherwise a
        // draw of 0.5 gives 1.8 + 0.5 × 1.4 = 2.5 s.
        bool reduced;
        // Abduct falls back in two stages. Without ufo_beam it becomes a saucer hover of a fixed
        // 2.0 s, and when ufo_hover is missing as well that hover in turn becomes a jump.
        Without without;
        Steps steps;
    };
    const Case cases[] = {
        {"beep",
         PetKind::robot,
         "beep",
         false,
         {},
         {"play(beep)", "emote(heart)", "loop(idle, 0.4)", "play(beep)"}},
        {"beep waves without its clip",
         PetKind::robot,
         "beep",
         false,
         {"beep"},
         {"play(wave)", "emote(heart)", "loop(idle, 0.4)", "play(wave)"}},
        {"scan",
         PetKind::robot,
         "scan",
         false,
         {},
         {"loop(scan, 3.0)", "emote(question)", "loop(look_up, 1.0)"}},
        {"scan without look_up leaves the last look out",
         PetKind::robot,
         "scan",
         false,
         {"look_up"},
         {"loop(scan, 3.0)", "emote(question)"}},
        {"scan without scan looks up",
         PetKind::robot,
         "scan",
         false,
         {"scan"},
         {"loop(look_up, 3.0)", "emote(question)", "loop(look_up, 1.0)"}},
        {"jets hover 1.8 + 0.5 × 1.4 s",
         PetKind::robot,
         "jets",
         false,
         {},
         {"play(hover_up)", "loop(hover, 2.5)", "emote(sparkle)", "play(hover_down)",
          "loop(idle, 0.6)"}},
        {"jets under Reduce Motion hover 1.4 s",
         PetKind::robot,
         "jets",
         true,
         {},
         {"play(hover_up)", "loop(hover, 1.4)", "emote(sparkle)", "play(hover_down)",
          "loop(idle, 0.6)"}},
        {"jets without hover_down are one jump",
         PetKind::robot,
         "jets",
         false,
         {"hover_down"},
         {"play(jump)"}},
        {"antenna",
         PetKind::robot,
         "antenna",
         false,
         {"blink"},
         {"loop(idle, 0.5)", "loop(idle, 0.3)", "loop(idle, 0.5)", "emote(sparkle)"}},
        {"boop",
         PetKind::alien,
         "boop",
         false,
         {},
         {"play(boop)", "emote(heart)", "loop(idle, 0.4)", "play(boop)"}},
        {"stargaze",
         PetKind::alien,
         "stargaze",
         false,
         {},
         {"loop(look_up, 3.0)", "emote(sparkle)", "play(blink)"}},
        {"stargaze without blink or look_up",
         PetKind::alien,
         "stargaze",
         false,
         {"blink", "look_up"},
         {"loop(idle, 3.0)", "emote(sparkle)"}},
        {"saucer",
         PetKind::alien,
         "saucer",
         false,
         {},
         {"play(ufo_up)", "loop(ufo_hover, 2.5)", "emote(sparkle)", "play(ufo_down)",
          "loop(idle, 0.6)"}},
        {"saucer under Reduce Motion",
         PetKind::alien,
         "saucer",
         true,
         {},
         {"play(ufo_up)", "loop(ufo_hover, 1.4)", "emote(sparkle)", "play(ufo_down)",
          "loop(idle, 0.6)"}},
        {"saucer without ufo_down is one jump",
         PetKind::alien,
         "saucer",
         false,
         {"ufo_down"},
         {"play(jump)"}},
        {"abduct",
         PetKind::alien,
         "abduct",
         false,
         {},
         {"play(ufo_up)", "loop(ufo_hover, 0.6)", "act", "play(ufo_beam)", "loop(ufo_hover, 0.5)",
          "emote(sparkle)", "play(ufo_down)", "play(boop)"}},
        {"abduct without ufo_beam is a 2 s saucer hover",
         PetKind::alien,
         "abduct",
         false,
         {"ufo_beam"},
         {"play(ufo_up)", "loop(ufo_hover, 2.0)", "emote(sparkle)", "play(ufo_down)",
          "loop(idle, 0.6)"}},
        {"abduct without ufo_beam and ufo_hover is a jump",
         PetKind::alien,
         "abduct",
         false,
         {"ufo_beam", "ufo_hover"},
         {"play(jump)"}},
    };
    for (const Case& c : cases) {
        DevSim::setReduceMotion(c.reduced);
        auto brain = pet(c.kind, 500, c.without);
        // build must accept the event even when a clip is missing, because each fallback still
        // gives the pet something to do.
        EXPECT_TRUE(brain->build(c.event)) << c.sentence;
        EXPECT_EQ(plan(*brain), c.steps) << c.sentence;
        // Running the steps guards against a sequence that reads well but leaves the pet busy or
        // in the air, with no further step to bring it down.
        runChain(*brain, 30);
        EXPECT_EQ(brain->mode, PetBrain::Mode::ambient) << c.sentence << ": the sequence ends";
        EXPECT_EQ(brain->posture, PetPosture::stand) << c.sentence;
    }
}

// A builder answers false for names it does not own, and must queue nothing when it does, or the
// caller that tries elsewhere would add its steps behind leftovers.
TEST_F(PetFlyersTest, TheBuildersRefuseOtherKindsAndTheSharedEvents) {
    const char* robotEvents[] = {"beep", "scan", "jets", "antenna"};
    const char* alienEvents[] = {"boop", "stargaze", "saucer", "abduct"};
    // The alien is in this list on purpose: its robotBuild passes names on to the alien's builder,
    // and the robot's own events must still be refused there.
    for (const PetKind kind :
         {PetKind::cat, PetKind::ducks, PetKind::santa, PetKind::krampus, PetKind::alien}) {
        for (const char* event : robotEvents) {
            auto brain = pet(kind, 500);
            EXPECT_FALSE(brain->robotBuild(event)) << kind.rawValue() << " " << event;
            EXPECT_TRUE(brain->queue.empty()) << kind.rawValue() << " " << event;
        }
    }
    for (const PetKind kind : {PetKind::cat, PetKind::fox, PetKind::rumpel, PetKind::robot}) {
        for (const char* event : alienEvents) {
            // A new pet for each name, so steps queued by mistake are reported for the event that
            // caused them and not for those after it.
            auto brain = pet(kind, 500);
            // Both entries are tried, since robotBuild is a second way to reach the alien's
            // events. The robot is among these kinds and must not get a saucer through it.
            EXPECT_FALSE(brain->alienBuild(event)) << kind.rawValue() << " " << event;
            EXPECT_FALSE(brain->robotBuild(event)) << kind.rawValue() << " " << event;
            EXPECT_TRUE(brain->queue.empty()) << kind.rawValue() << " " << event;
        }
    }
    // Names that neither builder owns. Zoomies is among them although build accepts it for the
    // robot, so that event is handled outside robotBuild.
    for (const char* shared : {"wave", "stretch", "hide", "lunch", "zoomies", "juggle"}) {
        auto robot = pet(PetKind::robot, 500);
        auto alien = pet(PetKind::alien, 500);
        EXPECT_FALSE(robot->robotBuild(shared)) << shared;
        EXPECT_FALSE(alien->alienBuild(shared)) << shared;
        EXPECT_TRUE(robot->queue.empty() && alien->queue.empty()) << shared;
    }
    auto alien = pet(PetKind::alien, 500);
    EXPECT_TRUE(alien->robotBuild("abduct")) << "the robot hands the alien's names on";
}

// The log line belongs to the act step queued just before ufo_beam. Logging at the choice would
// report an abduction that might still be cut short before the beam.
TEST_F(PetFlyersTest, TheAbductionLogsWhenItsBeamStartsNotWhenItIsChosen) {
    const std::string line = "pet: alien beams up an icon";
    auto brain = pet(PetKind::alien, 500);
    ASSERT_TRUE(brain->build("abduct"));
    EXPECT_TRUE(logLines().empty());
    // −1 means not logged yet. The test on it keeps the first sighting, so later frames, in which
    // the line is still the last one, do not overwrite the time or the step.
    double loggedAt = -1;
    std::string stepThen;
    runChain(*brain, 30, [&] {
        const auto lines = logLines();
        if (loggedAt < 0 && !lines.empty() && lines.back() == line) {
            loggedAt = brain->now();
            // The act takes no time of its own, so by the time the line is seen the beam clip has
            // already become the current step.
            stepThen = brain->cur ? brain->cur->description() : "-";
        }
    });
    // ufo_up: 6 frames at 10 a second, then 0.6 s of hovering.
    EXPECT_GE(loggedAt, 0.6 + 0.6 - 0.05);
    EXPECT_EQ(stepThen, "play(ufo_beam)");
    // Still a single line after the whole chain has run, so the act did not repeat on later
    // frames.
    EXPECT_EQ(logLines(), (Steps{line})) << "once";
    EXPECT_EQ(brain->posture, PetPosture::stand) << "landed";

    auto plain = pet(PetKind::alien, 500, {"ufo_beam"});
    ASSERT_TRUE(plain->build("abduct"));
    runChain(*plain, 30);
    // The log is shared by both pets and still holds the first one's line, so an unchanged list,
    // not an empty one, shows that the plain hover added nothing.
    EXPECT_EQ(logLines(), (Steps{line})) << "a hover without the beam logs nothing";
}
}  // namespace
}  // namespace tessaline::testing
