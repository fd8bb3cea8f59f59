// Putting the pet's toy on the bar, and dancing from the kind's repertoire.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "main/sensing/DevSim.h"
#include "platform/base/Bundle.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Steps = std::vector<std::string>;
using Mode = PetBrain::Mode;

// Most tests call startToy or danceSteps directly and then read the toy or the queued steps
// without running any frames, so the expected positions and step lists are exact. The yarn's
// farewell is the exception and runs the brain through simulated minutes.
class PetToyDanceTest : public BrainTest {
  protected:
    // The repertoire test sets reduced motion through DevSim, and without this reset the setting
    // would carry over into later tests.
    void TearDown() override {
        DevSim::resetForTesting();
        BrainTest::TearDown();
    }
    // A cat of half width 20 pt (frame 100 px × s × 0.3) at x in the zone.
    std::unique_ptr<PetBrain> catAt(double x, BarGeometry::Range zone = {0, 800}) {
        // The half width is 30 pt times the scale, so a scale of 20/30 gives exactly 20 pt. The
        // distances in the yarn tests count on it.
        auto brain = make(PetKind::cat, atlas(catClips()), bar({zone}), 20.0 / 30);
        brain->body->place(x);
        return brain;
    }
    // Returns the members of a clips object without its braces. Idle and walk come first every
    // time, so each further name can start with a comma, and an empty list still gives valid text
    // with no dance in it.
    static std::string withClips(const std::vector<std::string>& names) {
        std::string clips = R"("idle": {"n": 4, "fps": 8, "loop": true},
                               "walk": {"n": 8, "fps": 10, "loop": true, "speed": 40})";
        for (const auto& name : names)
            clips += ", \"" + name + R"(": {"n": 8, "fps": 10, "loop": true})";
        return clips;
    }
    // The clip of the dance loop a danceSteps call queued; empty when none.
    static std::string dancedClip(const PetBrain& brain) {
        // Takes the first loop and skips the note, sitting down or sliding before it. An empty
        // result fails the repertoire test, since no row allows an empty name.
        for (const auto& step : brain.queue)
            if (const auto* loop = step.as<PetStep::Loop>()) return loop->clip;
        return {};
    }
};

TEST_F(PetToyDanceTest, TheYarnRollsInFromANearZoneEndOrDropsBesideTheCat) {
    struct Case {
        const char* sentence;
        double x;
        BarGeometry::Range zone;
        bool rollsIn;
        double end;  // the zone end it rolls in by, or the side (±1) it drops to
    };
    // The rows pin the rule from both sides: 100 pt from an end rolls in, 79 pt does not. At 79 in
    // a zone of 0 to 800 the wider side is the right one, with 721 pt. At 300 in 0 to 600 the
    // sides are equal and the left one is expected.
    const Case cases[] = {
        {"100 pt from the lower end it rolls in from there", 100, {0, 800}, true, 0},
        {"100 pt from the upper end it rolls in from there", 700, {100, 800}, true, 800},
        {"79 pt from an end is too close: it drops beside, towards the wider side", 79,
         {0, 800}, false, 1},
        {"300 pt from both ends it drops beside the cat", 300, {0, 600}, false, -1},
    };
    std::optional<double> firstX;
    for (const auto& c : cases) {
        auto brain = catAt(c.x, c.zone);
        ASSERT_NEAR(brain->halfW(), 20, 1e-9);
        ASSERT_TRUE(brain->startToy(true)) << c.sentence;
        ASSERT_TRUE(brain->toy) << c.sentence;
        PetToy& yarn = *brain->toy;
        // Kept from the first row only, and before the updates below move the yarn, because the
        // log line checked at the end gives the starting place.
        if (!firstX) firstX = yarn.x;
        EXPECT_EQ(yarn.kind, PetToy::Kind::yarn);
        if (c.rollsIn) {
            // Side points into the zone: 1 from the lower end, -1 from the upper. The yarn
            // therefore starts its radius plus 2 pt outside, below 0 in the first row and above
            // 800 in the second.
            const double side = c.end == c.zone.lower ? 1 : -1;
            EXPECT_DOUBLE_EQ(yarn.x, c.end - (yarn.r() + 2) * side) << c.sentence;
            EXPECT_GT(yarn.vx * side, 0) << c.sentence << ": rolls into the zone";
            EXPECT_TRUE(yarn.entering) << c.sentence;
            // It stops about D inside the zone.
            const double d = std::fabs(c.x - c.end);
            // For a distance of 100 the first term is 0.55 × (100 − 40) = 33 pt. It is raised to
            // at least 30 times tk and capped at three times U.
            const double roll =
                std::min(std::max(0.55 * (d - 40), 30 * brain->tk()), 3 * yarn.U());
            // Ten seconds in steps of 1/30 s let the yarn come to rest. Only the toy is updated,
            // not the brain, so the cat cannot touch it on the way.
            for (int i = 0; i < 300; ++i) yarn.update(1.0 / 30, brain->env.zones);
            EXPECT_NEAR(std::fabs(yarn.x - c.end), roll, 2) << c.sentence;
        } else {
            EXPECT_NEAR(yarn.x, c.x + c.end * 45 * brain->tk(), 1e-9) << c.sentence;
            EXPECT_NEAR(yarn.y, 24 * brain->tk(), 1e-9) << c.sentence;
            EXPECT_FALSE(yarn.entering) << c.sentence;
        }
        // One start is noted at time 0, as the brain has not run a frame yet.
        EXPECT_EQ(brain->toyTimes, std::vector<double>{0}) << c.sentence;
    }
    const auto lines = logLines();
    ASSERT_TRUE(firstX);
    // The cast cuts towards zero instead of rounding, so a start at -7.6 would be logged as -7.
    // The first row starts left of 0, where rounding down would give another number.
    const std::string line =
        "pet: toy yarn at " + std::to_string(static_cast<long>(*firstX)) + " → cat 100";
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST_F(PetToyDanceTest, ASecondRequestKeepsTheYarnAndAForcedOneKicksItTowardsTheCat) {
    auto brain = catAt(300, {0, 700});
    ASSERT_TRUE(brain->startToy(false));
    const auto first = brain->toy;
    // With 300 pt to the left and 400 to the right, the yarn drops on the right. The kick towards
    // the cat checked below must therefore be negative.
    ASSERT_GT(first->x, 300);
    // Stopping the yarn makes any kick visible: the unforced request must leave the speed at 0,
    // the forced one must set it.
    first->vx = 0;
    ASSERT_TRUE(brain->startToy(false));
    EXPECT_EQ(brain->toy, first) << "no new yarn";
    EXPECT_EQ(first->vx, 0) << "not forced: no kick";
    ASSERT_TRUE(brain->startToy(true));
    EXPECT_EQ(brain->toy, first);
    EXPECT_DOUBLE_EQ(first->vx, -1.5 * first->U()) << "kicked left, towards the cat";
    // Three requests, but only the one that made a yarn is recorded.
    EXPECT_EQ(brain->toyTimes.size(), 1u);
}

TEST_F(PetToyDanceTest, TheToyIsNotStartedWhenThePetIsNotFree) {
    struct Case {
        const char* sentence;
        std::function<void(PetBrain&)> setUp;
    };
    // Each row spoils one condition for a new cat at 300 in a zone of 0 to 800. The narrow zone,
    // 280 to 320, is just as wide as the cat itself, twice 20 pt, and leaves it no room.
    const Case cases[] = {
        {"while dragged", [](PetBrain& b) { b.mode = Mode::drag; }},
        {"while falling", [](PetBrain& b) { b.mode = Mode::fall; }},
        {"in the car", [](PetBrain& b) { b.mode = Mode::car; }},
        {"while hidden", [](PetBrain& b) { b.hidden = true; }},
        {"in its door", [](PetBrain& b) { b.inDoor = true; }},
        {"in a zone too narrow for it", [](PetBrain& b) { b.env.zones = {{280, 320}}; }},
        {"without zones", [](PetBrain& b) { b.env.zones.clear(); }},
        {"for no pet", [](PetBrain& b) { b.sp.kind = PetKind::off; }},
    };
    for (const auto& c : cases) {
        auto brain = catAt(300);
        c.setUp(*brain);
        // The request is forced, so force does not override these conditions.
        EXPECT_FALSE(brain->startToy(true)) << c.sentence;
        EXPECT_FALSE(brain->toy) << c.sentence;
    }
}

TEST_F(PetToyDanceTest, AYarnWhoseArtCannotBeMadeIsLoggedAndNotStarted) {
    auto brain = catAt(300);
    // The path changes after the cat is made, so its own atlas is not affected, and before PetToy
    // is reset, so the yarn's art has to be found anew in a folder that does not exist.
    base::Bundle::main().resourcePath = home() / "no resources";
    PetToy::resetForTesting();
    EXPECT_FALSE(brain->startToy(true));
    EXPECT_FALSE(brain->toy);
    // A failed start must not count as a toy given.
    EXPECT_TRUE(brain->toyTimes.empty());
    const auto lines = logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "pet: toy art missing (yarn)"), 1);
}

TEST_F(PetToyDanceTest, AnUntouchedYarnIsSentOffAfterTenMinutes) {
    // The farewell kick comes at frame 8 of the swat.
    auto brain = make(PetKind::cat,
                      atlas(catClips() + R"(, "sit": {"n": 4, "fps": 8, "loop": true},
                                             "swat": {"n": 12, "fps": 15, "loop": false})"),
                      bar({{0, 600}}), 20.0 / 30);
    brain->body->place(300);
    brain->env.prefs.events = 0;  // the cat stays by its toy, taking no trip of its own
    ASSERT_TRUE(brain->startToy(false));
    ASSERT_TRUE(brain->toyPlay) << "the greeting records a toy game";
    // 30 frames make a second, so this is 70 seconds: long enough for the game to end, far too
    // short for the yarn to be sent off.
    frames(*brain, 30 * 70);
    EXPECT_FALSE(brain->toyPlay) << "the game ended";
    ASSERT_TRUE(brain->toy);
    EXPECT_FALSE(brain->toy->exiting);
    bool sentOff = false;
    // Up to 12 more minutes, about 13 with the 70 seconds above, which leaves room after the
    // ten-minute mark. The loop stops as soon as the toy is gone.
    for (int second = 0; second < 12 * 60 && brain->toy; ++second) {
        frames(*brain, 30);
        // The flag is remembered because the toy that carries it no longer exists at the end. The
        // toy is checked again after the frames, since it can vanish during them.
        sentOff = sentOff || (brain->toy && brain->toy->exiting);
    }
    EXPECT_TRUE(sentOff) << "it left by rolling off, not by fading where it lay";
    EXPECT_FALSE(brain->toy) << "sent off the bar and gone";
}

TEST_F(PetToyDanceTest, DancesComeFromTheRepertoireNeverTheSameTwiceWhenThereIsAChoice) {
    struct Case {
        const char* sentence;
        PetKind kind;
        std::vector<std::string> clips;
        bool reduced;
        std::set<std::string> allowed;
        bool repeats;  // the same dance may follow itself
    };
    // Some rows offer a clip that must not be danced, such as dance_robot for the cat or
    // dance_disco for the ducks: being in the atlas is not enough, the kind's own list decides.
    const Case cases[] = {
        {"a cat with only dance dances it every time", PetKind::cat, {"dance"}, false,
         {"dance"}, true},
        {"a cat with three dances never repeats one", PetKind::cat,
         {"dance", "dance_disco", "dance_twirl", "dance_robot"}, false,
         {"dance", "dance_disco", "dance_twirl"}, false},
        {"the robot never spins with reduced motion", PetKind::robot,
         {"dance", "dance_spin", "dance_robot"}, true, {"dance", "dance_robot"}, false},
        {"the alien spins without reduced motion", PetKind::alien,
         {"dance", "dance_spin"}, false, {"dance", "dance_spin"}, false},
        {"a capybara without car_ride never picks the lowrider", PetKind::capybara,
         {"dance", "dance_lowrider", "dance_spin"}, false, {"dance", "dance_spin"}, false},
        {"ducks dance their own list", PetKind::ducks, {"dance", "dance_chicken", "dance_disco"},
         false, {"dance", "dance_chicken"}, false},
    };
    for (const auto& c : cases) {
        // Set for each row, also to false, so that the robot's reduced motion does not reach the
        // rows after it.
        DevSim::setReduceMotion(c.reduced);
        auto brain = make(c.kind, atlas(withClips(c.clips)), bar({{0, 800}}), 0.4884,
                          script({0.0, 0.99, 0.5, 0.3, 0.7, 0.1}));
        std::string last;
        // The same brain makes all 12 calls because it remembers its last dance between them; a
        // new brain for each call could not show that repeats are avoided.
        for (int i = 0; i < 12; ++i) {
            // Without this, the loop found and the front step checked below would still be those
            // of the first call.
            brain->queue.clear();
            brain->danceSteps(8);
            const std::string danced = dancedClip(*brain);
            EXPECT_TRUE(c.allowed.contains(danced)) << c.sentence << ": " << danced;
            if (!c.repeats) {
                EXPECT_NE(danced, last) << c.sentence << " (call " << i << ")";
            }
            EXPECT_EQ(brain->queue.front().description(), "emote(note)") << c.sentence;
            last = danced;
        }
    }
}

TEST_F(PetToyDanceTest, ALowriderThatCannotDriveDancesPlainly) {
    // 140 pt leave no room for two garages far enough apart.
    auto brain = make(PetKind::capybara,
                      atlas(withClips({"dance", "dance_lowrider", "car_ride"})), bar({{0, 140}}),
                      0.4884, script({0.99}));
    brain->danceSteps(6);
    // The choice is recorded as the lowrider although the plain dance is what gets queued.
    EXPECT_EQ(brain->lastDance, "lowrider");
    EXPECT_EQ(queued(*brain), (Steps{"emote(note)", "play(sit_down)", "loop(dance, 6.0)"}))
        << "the capybara sits to dance";
    // The same clips and the same random value as above, with only the zone widened from 140 to
    // 800 pt, so room alone decides between driving and dancing.
    auto driver = make(PetKind::capybara,
                       atlas(withClips({"dance", "dance_lowrider", "car_ride"})), bar({{0, 800}}),
                       0.4884, script({0.99}));
    driver->danceSteps(6);
    const auto q = queued(*driver);
    EXPECT_NE(std::find(q.begin(), q.end(), "play(car_honk)"), q.end()) << "on 800 pt it drives";
    // The mode changes within danceSteps itself, before any frame has run.
    EXPECT_EQ(driver->mode, PetBrain::Mode::busy);
}

TEST_F(PetToyDanceTest, AMoonwalkSlidesBackwardsOnlyAsFarAsTheZoneAllows) {
    struct Case {
        const char* sentence;
        double x;
        bool facingRight;
        double seconds;
        Steps queue;
    };
    // Backwards means against the facing: 300 − 70 = 230 when facing right, 300 + 70 = 370 when
    // facing left. From 40 the full slide would end at -30, so it stops at 18. Of 10 s the disco
    // gets 6, and of 5 s it gets the 2 s minimum.
    const Case cases[] = {
        {"facing right it slides 70 pt left", 300, true, 10,
         {"emote(note)", "slide(230, dance_moonwalk)", "play(sit_down)",
          "loop(dance_disco, 6.0)"}},
        {"facing left it slides 70 pt right", 300, false, 10,
         {"emote(note)", "slide(370, dance_moonwalk)", "play(sit_down)",
          "loop(dance_disco, 6.0)"}},
        {"near the zone's end it stops at the usable stretch, and still dances 2 s", 40, true,
         5, {"emote(note)", "slide(18, dance_moonwalk)", "play(sit_down)",
             "loop(dance_disco, 2.0)"}},
    };
    for (const auto& c : cases) {
        auto brain = make(PetKind::cat, atlas(withClips({"dance_moonwalk", "dance_disco"})),
                          bar({{0, 800}}), 0.4884, script({0.99}));
        // With the disco marked as the last dance, the moonwalk is the only other one in this
        // atlas, so it has to be chosen.
        brain->lastDance = "dance_disco";
        brain->body->place(c.x);
        // Place and facing must be set before the call, because the slide's target is worked out
        // when the step is queued.
        brain->body->setFacing(c.facingRight);
        brain->danceSteps(c.seconds);
        EXPECT_EQ(queued(*brain), c.queue) << c.sentence;
    }
}

TEST_F(PetToyDanceTest, AnAtlasWithoutDancesMakesNoDanceAndNoNote) {
    auto brain = make(PetKind::cat, atlas(withClips({})), bar({{0, 800}}));
    brain->danceSteps(8);
    EXPECT_TRUE(brain->queue.empty());
    // Nothing was danced, so nothing is remembered as the last dance either.
    EXPECT_TRUE(brain->lastDance.empty());
}

}  // namespace
}  // namespace tessaline::testing
