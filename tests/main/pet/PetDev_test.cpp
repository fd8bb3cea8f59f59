// The pet's developer commands: switches that toggle back, the toy commands' "not now" lines,
// the reduce-motion override's three states, words and clips taken from the command text
// (line breaks removed), commands recognised for one kind and silent for the others, the
// notch commands' log lines without a notch, and unknown texts handed to the event scheduler.
#include <gtest/gtest.h>

#include <algorithm>

#include "main/infra/Log.h"
#include "main/pet/PetOnStage.h"
#include "platform/base/Bundle.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

class PetDevTest : public BrainTest {
  protected:
    void TearDown() override {
        // These switches are static, so one left on by a test would change the tests that run
        // after it.
        PetToy::devCalm.reset();
        PetToy::forceTangle = PetToy::forceThread = false;
        RobotDev::forceMagnet = false;
        BrainTest::TearDown();
    }

    std::unique_ptr<PetBrain> pet(PetKind kind = PetKind::cat,
                                  std::vector<BarGeometry::Range> zones = {{0, 400}}) {
        auto brain = make(kind, atlas(catClips()), bar(std::move(zones)));
        // An event time this far off keeps the scheduler from starting anything on its own, so
        // what a test sees was caused by its command.
        brain->nextEvent = 1e9;
        brain->body->place(200);
        return brain;
    }

    // The log lines that begin with `prefix`.
    std::vector<std::string> lines(const std::string& prefix) const {
        // Lines pile up in the log during a test, so earlier matches are returned too. A prefix
        // also matches longer command names: "pet dev toy" finds the lines of toyzen as well.
        std::vector<std::string> out;
        for (const auto& line : logLines())
            if (line.starts_with(prefix)) out.push_back(line);
        return out;
    }
};

TEST_F(PetDevTest, TheSensorSwitchesToggleSoTwiceLeavesThemAsTheyWere) {
    auto brain = pet();
    brain->dev("battery");
    EXPECT_TRUE(brain->sensors.forceBattery);
    brain->dev("battery");
    EXPECT_FALSE(brain->sensors.forceBattery);
    brain->sensors.forceCPU = true;
    brain->dev("cpu");
    brain->dev("cpu");
    EXPECT_TRUE(brain->sensors.forceCPU);
    EXPECT_TRUE(lines("pet: event").empty()) << "nothing falls through";
}

TEST_F(PetDevTest, CpuBusyReportsABusyProcessorForSixSecondsAndReacts) {
    auto brain = pet();
    brain->dev("cpubusy");
    EXPECT_TRUE(brain->sensors.forceCPU);
    EXPECT_TRUE(brain->sensors.cpuBusy);
    EXPECT_EQ(lines("pet dev cpubusy"),
              (std::vector<std::string>{"pet dev cpubusy: cat, prefs.system=true"}));
    EXPECT_EQ(brain->mode, PetBrain::Mode::busy);
    advance(5.9);
    EXPECT_TRUE(brain->sensors.forceCPU);
    advance(0.2);
    EXPECT_FALSE(brain->sensors.forceCPU);
    // The first reset has been used up, so the command is given again to leave one pending when
    // the brain is destroyed. Its time comes within the 6.1 s, and it must not reach into the dead
    // brain.
    brain->dev("cpubusy");
    brain.reset();
    advance(6.1);  // the reset finds no brain and does nothing
}

TEST_F(PetDevTest, ToyCalmGoesTrueNoneTrueWithItsTwoLines) {
    auto brain = pet();
    std::vector<std::optional<bool>> seen;
    for (int i = 0; i < 3; ++i) {
        brain->dev("toycalm");
        seen.push_back(PetToy::devCalm);
    }
    // The override goes between true and empty and is not set to false: empty leaves the choice to
    // the system setting, as the second log line says.
    EXPECT_EQ(seen, (std::vector<std::optional<bool>>{true, std::nullopt, true}));
    EXPECT_EQ(lines("pet dev toycalm"),
              (std::vector<std::string>{"pet dev toycalm: reduce motion ON (dev)",
                                        "pet dev toycalm: reduce motion as in System Settings",
                                        "pet dev toycalm: reduce motion ON (dev)"}));
}

TEST_F(PetDevTest, ToyWhileHeldWithNoToyOutSaysNotNowWithTheModeAndTheToy) {
    auto brain = pet();
    brain->beginDrag();
    ASSERT_EQ(brain->mode, PetBrain::Mode::drag);
    brain->dev("toy");
    // This check has to come before toyzen is sent, whose log line begins with the same text and
    // would be a second match.
    EXPECT_EQ(lines("pet dev toy"),
              (std::vector<std::string>{"pet dev toy: not now (mode drag, toy none)"}));
    brain->dev("toyzen");
    EXPECT_FALSE(brain->forceZen) << "a refused start clears it";
    EXPECT_EQ(lines("pet dev toyzen"), (std::vector<std::string>{"pet dev toyzen: not now"}));
    EXPECT_FALSE(brain->toy);
}

TEST_F(PetDevTest, AWordIsLoggedWithoutLineBreaksAndTheCatReactsToIt) {
    struct Case {
        const char* command;
        const char* line;
    };
    for (const Case c : {Case{"word:ура", "pet dev word: ура"},
                         Case{"word:у\r\nра", "pet dev word: ура"}}) {
        SCOPED_TRACE(c.line);
        auto brain = pet();
        // The log is carried over from one case to the next, so the earlier count is needed to
        // show that this command wrote exactly one line.
        const auto before = lines("pet dev word").size();
        brain->dev(c.command);
        const auto words = lines("pet dev word");
        ASSERT_EQ(words.size(), before + 1);
        EXPECT_EQ(words.back(), c.line);
        EXPECT_EQ(brain->mode, PetBrain::Mode::busy);
        // A celebration: confetti and a dance, as when the word is read on the banner.
        const auto steps = queued(*brain);
        EXPECT_TRUE(std::any_of(steps.begin(), steps.end(),
                                [](const std::string& s) { return s.starts_with("loop(dance"); }))
            << ::testing::PrintToString(steps);
    }
}

TEST_F(PetDevTest, AClipIsLoopedForFourSecondsAndAMissingClipEndsAtOnce) {
    auto brain = pet();
    brain->dev("clip:scr\nuff");
    // The line break is cut out, so scr and uff join to scruff. At 30 frames a second the three
    // runs below add up to 3 + 117 + 6 = 126 frames or 4.2 s, past the loop's end.
    EXPECT_EQ(queued(*brain).back(), "loop(scruff, 4.0)");
    frames(*brain, 3);
    EXPECT_EQ(brain->body->clip(), "scruff");
    frames(*brain, 3.9 * 30);
    EXPECT_EQ(brain->body->clip(), "scruff");
    frames(*brain, 0.2 * 30);
    EXPECT_NE(brain->body->clip(), "scruff") << "four seconds are over";

    brain->dev("clip:nosuchclip");
    // Two frames are enough for the step to leave the queue, and the body must not be left with a
    // clip that does not exist.
    frames(*brain, 2);
    EXPECT_TRUE(std::none_of(brain->queue.begin(), brain->queue.end(), [](const PetStep& s) {
        return s.clip() == "nosuchclip";
    }));
    EXPECT_NE(brain->body->clip(), "nosuchclip");
}

TEST_F(PetDevTest, ToyCommandsOfAnotherKindAreRecognisedAndGoNoFurther) {
    auto ducks = pet(PetKind::ducks);
    // toyDev returns true for a toy command even when this kind has no use for it. That keeps dev
    // from passing it on to the scheduler, while zoomies gives false and goes further.
    EXPECT_TRUE(ducks->toyDev("toytangle"));
    ducks->dev("toytangle");
    ducks->dev("toytanglenow");
    EXPECT_FALSE(PetToy::forceTangle);
    EXPECT_FALSE(PetToy::forceThread);
    EXPECT_TRUE(lines("pet: event").empty()) << "not handed to the scheduler";
    EXPECT_TRUE(lines("pet dev toytangle").empty());
    EXPECT_FALSE(ducks->toyDev("zoomies"));

    auto cat = pet(PetKind::cat);
    cat->dev("toytangle");
    // forceTangle stays on for the next pounce, but forceThread is spent at once: the command
    // brings out a yarn, which lays its thread and clears the flag.
    EXPECT_TRUE(PetToy::forceTangle);
    ASSERT_TRUE(cat->toy);
    EXPECT_TRUE(cat->toy->tipLost()) << "the new yarn lays its thread";
    EXPECT_FALSE(PetToy::forceThread) << "taken by that yarn";
    EXPECT_EQ(lines("pet dev toytangle").back(), "pet dev toytangle: next pounce → tangle");
}

TEST_F(PetDevTest, TheNotchCommandsWithoutANotchOnlyLogTheTunnelsLine) {
    auto brain = pet(PetKind::cat, {{0, 400}, {500, 900}});
    brain->dev("tunnel");
    brain->dev("notchhide");
    EXPECT_EQ(lines("pet dev tunnel"),
              (std::vector<std::string>{"pet dev tunnel: notch=nil zones=[\"0-400\", \"500-900\"] "
                                        "x=200 mode=ambient inDoor=false"}));
    EXPECT_TRUE(brain->idleChain());
    EXPECT_EQ(brain->mode, PetBrain::Mode::ambient);
    EXPECT_TRUE(lines("pet: event").empty());
}

TEST_F(PetDevTest, WithANotchTheTunnelGoesToTheOtherZonesMiddle) {
    auto env = bar({{0, 400}, {500, 900}});
    // The notch lies between the two zones and the pet at 200 is in the first, so the tunnel leads
    // to the middle of the second: (500 + 900) / 2 = 700.
    env.notch = BarGeometry::Range{420, 480};
    auto brain = make(PetKind::cat, atlas(catClips()), env);
    brain->nextEvent = 1e9;
    brain->body->place(200);
    brain->dev("tunnel");
    const auto steps = queued(*brain);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "act");
    EXPECT_TRUE(std::find(steps.begin(), steps.end(), "walk(700, run)") != steps.end())
        << ::testing::PrintToString(steps);
}

TEST_F(PetDevTest, NotchVisitLogsWhatItSeesAndMovesThePetBesideTheNotchFirst) {
    struct Case {
        const char* name;
        std::optional<BarGeometry::Range> notch;
        std::string line;
        double x;
        bool refused;
    };
    // The pet starts in the first of three zones, but the visit uses 250-400, the one that ends
    // beside the notch. Its new place is 400 - (0.3 × 100 × 0.4884 + 4) - 20 = 400 - 18.652 - 20 =
    // 361.348. The log still says x=100, since the line is written before the move.
    const std::vector<Case> cases{
        {"a notch: moved 20 pt inside the zone's usable end, then the visit",
         BarGeometry::Range{420, 480},
         "pet dev notchvisit: notch=420-480 room=nil zones=[\"0-200\", \"250-400\", "
         "\"500-900\"] x=100",
         400 - (0.3 * 100 * 0.4884 + 4) - 20, false},
        {"no notch: stays and is refused", std::nullopt,
         "pet dev notchvisit: notch=nil room=nil zones=[\"0-200\", \"250-400\", "
         "\"500-900\"] x=100",
         100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto env = bar({{0, 200}, {250, 400}, {500, 900}});
        env.notch = c.notch;
        auto brain = make(PetKind::cat, atlas(catClips()), env);
        brain->nextEvent = 1e9;
        brain->body->place(100);
        const auto before = lines("pet dev notchvisit").size();
        brain->dev("notchvisit");
        const auto logged = lines("pet dev notchvisit");
        ASSERT_GE(logged.size(), before + 1);
        // The old count is the index of the first new line, the one with the state; a refusal adds
        // its own line after it.
        EXPECT_EQ(logged[before], c.line);
        EXPECT_NEAR(brain->body->x(), c.x, 1e-9);
        EXPECT_EQ(logged.back() == "pet dev notchvisit: not next to the notch", c.refused);
        EXPECT_EQ(brain->idleChain(), c.refused);
    }
}

TEST_F(PetDevTest, UnknownTextsStartTheEventOfThatName) {
    auto brain = pet();
    brain->dev("zoomies");
    EXPECT_EQ(lines("pet: event"), (std::vector<std::string>{"pet: event zoomies"}));
    EXPECT_EQ(brain->mode, PetBrain::Mode::busy);
}

TEST_F(PetDevTest, RobotMusicSetsTheFacesEqualiserTimeAndLogsForEveryKind) {
    auto robot = pet(PetKind::robot);
    ASSERT_TRUE(robot->robotFace);
    frames(*robot, 3);
    robot->dev("robotmusic");
    // The end time is on the brain's clock, 10 s from now. The log line is written for the cat as
    // well, hence two lines in all.
    EXPECT_DOUBLE_EQ(robot->robotFace->devMusicUntil, robot->now() + 10);
    auto cat = pet(PetKind::cat);
    cat->dev("robotmusic");
    EXPECT_EQ(lines("pet dev robotmusic").size(), 2u);
    EXPECT_EQ(lines("pet dev robotmusic").back(), "pet dev robotmusic: face equalizer 10 s");
}

TEST_F(PetDevTest, ToyByeHasTheCapybaraEatItsYuzu) {
    // The added clips begin with a comma because they continue the JSON that catClips starts.
    auto brain = make(PetKind::capybara, atlas(catClips() + R"(,
        "sniff": {"n": 6, "fps": 10, "loop": true},
        "nudge": {"n": 8, "fps": 10, "loop": false},
        "chew": {"n": 6, "fps": 8, "loop": true})"),
                      bar({{0, 800}}));
    brain->nextEvent = 1e9;
    brain->body->place(300);
    brain->toy = PetToy::make(PetToy::Kind::yuzu, brain->tk(), 340, 2);
    ASSERT_TRUE(brain->toy);
    // The touch is set to now, so the 601 s below can only come from the command, which backdates
    // it and makes the yuzu look long untouched. The loop then gives the pet 20 s, frame by frame,
    // to eat it.
    brain->toy->lastTouch = brain->now();
    brain->dev("toybye");
    EXPECT_DOUBLE_EQ(brain->toy->lastTouch, brain->now() - 601);
    for (int i = 0; i < 20 * 30 && !brain->toy->eaten(); ++i) frames(*brain, 1);
    EXPECT_TRUE(brain->toy->eaten());
}

TEST_F(PetDevTest, OutsidePutsThePetLeftOfTheFirstZone) {
    auto brain = pet(PetKind::cat, {{100, 400}, {500, 900}});
    brain->dev("outside");
    EXPECT_EQ(brain->body->x(), 40);
}

TEST_F(PetDevTest, TheStageHandsEveryCommandToTheBrainOnlyInDeveloperBuilds) {
    auto body = std::make_unique<PetBody>(atlas(catClips()));
    body->s = 0.4884;
    PetOnStage stage(std::move(body), PetKind::cat, bar({{0, 1000}}), script({0.5}));
    stage.dev("battery");
    EXPECT_FALSE(stage.brain().sensors.forceBattery) << "no developer directory";
    // Log picks up the directory key when it is reloaded, so each change of the bundle's info is
    // followed by a reload. Both outlive the test, so the key is taken out again at the end.
    base::Bundle::main().info.set("QVDebugLogDir", home().string());
    Log::reloadForTesting();
    ASSERT_TRUE(Log::devDir());
    stage.dev("battery");
    EXPECT_TRUE(stage.brain().sensors.forceBattery);
    base::Bundle::main().info.erase("QVDebugLogDir");
    Log::reloadForTesting();
}

}  // namespace
}  // namespace tessaline::testing
