// Visits to the camera notch: when the pet counts as standing at the notch, how long it stays
// under it, the log line, and the three ways back out (across to a zone beyond the notch,
// back after a peek into the room beyond it, straight back); the "hide" event's short hide.
#include <gtest/gtest.h>

#include "main/sensing/DevSim.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Range = BarGeometry::Range;

// One run of the glow under the notch, as the stage is asked for it.
struct GlowRun {
    double from = 0;
    double to = 0;
    double seconds = 0;
    bool heavy = false;
    // Stays 0 when a test installs a callback of its own that leaves the clock out, as the short
    // hide's test does.
    double at = 0;  // the brain's clock when it was asked
};

// The glow runs collect in `runs` and the moment of reappearing in `shownAgain`. Both belong to
// the test and not to one brain, so a test that loops over several pets has to clear `runs` before
// each, or runs[0] would still be the previous pet's.
class PetNotchVisitTest : public BrainTest {
  protected:
    void TearDown() override {
        // The simulated peek room is static state of DevSim and would otherwise carry over into
        // the next test of the process.
        DevSim::resetForTesting();
        BrainTest::TearDown();
    }
    // A pet whose "walk" moves `walkSpeed` sprite pixels a second, at scale 1 (halfW 30).
    std::unique_ptr<PetBrain> pet(PetKind kind, std::vector<Range> zones, Range notch, double x,
                                  double walkSpeed = 40) {
        std::string clips = catClips();
        // Only the first speed of 40 in the fixture's clips is replaced; 11 is the length of the
        // text searched for. If the clips stop spelling it exactly this way, find() returns npos
        // and replace() throws std::out_of_range.
        clips.replace(clips.find("\"speed\": 40"), 11, "\"speed\": " + std::to_string(walkSpeed));
        auto brain = make(kind, atlas(clips), bar(std::move(zones)), 1.0);
        brain->env.notch = notch;
        brain->body->place(x);
        brain->mode = PetBrain::Mode::busy;
        // The clock is read through a raw pointer. Returning the unique_ptr moves the ownership
        // but not the brain itself, so the pointer stays good for as long as the brain can call
        // this function.
        brain->onNotchRun = [this, b = brain.get()](double from, double to, double s, bool heavy) {
            runs.push_back({.from = from, .to = to, .seconds = s, .heavy = heavy, .at = b->clock});
        };
        return brain;
    }
    // Runs frames until the visit is over (out of the notch and no longer in a passage).
    void visit(PetBrain& brain, double limit = 40) {
        // The pet is also visible before it dives, so a visible frame counts as coming back only
        // after a hidden one. Just the first such change is kept: for a pet that peeks, hides
        // again and then returns, it would be the time of the peek.
        bool wasHidden = false;
        runChain(brain, limit, [&] {
            wasHidden = wasHidden || brain.hidden;
            if (wasHidden && !brain.hidden && !shownAgain) shownAgain = brain.clock;
        });
    }

    std::vector<GlowRun> runs;
    std::optional<double> shownAgain;
};

// `out` is the direction from the pet to the notch: 1 when the notch lies to the right, -1 when it
// lies to the left. What has to be near is the end of the pet's zone, not the pet: at x 300 the
// notch is 100 pt away, yet a zone ending at 361 (a gap of 39) qualifies. One ending at 360 (a gap
// of 40) does not, so the limit itself is excluded.
TEST_F(PetNotchVisitTest, ThePetIsAtTheNotchOnlyOutsideItAndWithinFortyPoints) {
    struct Case {
        const char* sentence;
        std::vector<Range> zones;
        double x;
        std::optional<double> out;
    };
    const Range n{400, 430};
    const Case cases[] = {
        {"left of the notch, its zone ending at it", {{0, 400}, {430, 1000}}, 399.9, 1},
        {"exactly at the notch's lower bound it is not outside it", {{0, 400}}, 400, {}},
        {"right of the notch", {{0, 400}, {431, 1000}}, 431, -1},
        {"its zone ends 40 pt short of the notch", {{0, 360}}, 300, {}},
        {"its zone ends 39 pt short of the notch", {{0, 361}}, 300, 1},
    };
    for (const auto& c : cases) {
        auto brain = pet(PetKind::cat, c.zones, n, c.x);
        const auto side = brain->notchSide();
        ASSERT_EQ(side.has_value(), c.out.has_value()) << c.sentence;
        if (side) {
            EXPECT_EQ(side->out, *c.out) << c.sentence;
        }
    }
    auto noNotch = pet(PetKind::cat, {{0, 400}}, n, 300);
    noNotch->env.notch.reset();
    EXPECT_FALSE(noNotch->notchSide()) << "no notch, no visit";
    EXPECT_FALSE(noNotch->notchVisit());
    // A new brain starts with -110 here, so a stamp written before the refusal would show.
    EXPECT_EQ(noNotch->lastNotchVisit, -110) << "a refused visit changes nothing";
    EXPECT_TRUE(noNotch->queue.empty());
}

// The seconds are the notch's width divided by the walk speed times a factor of the kind, held
// between 1.1 and 3.2. The cat at 20 makes 20 × 2.6 = 52 pt a second: 30 / 52 = 0.58 is raised to
// 1.1, while 104 / 52 = 2 stays. The robot's 200 / 10.8 = 18.5 is cut to 3.2, and the capybara's
// 112 / (40 × 1.4) is 2.
TEST_F(PetNotchVisitTest, TheTimeUnderTheNotchIsItsWidthAtTheKindsSpeed) {
    struct Case {
        const char* sentence;
        PetKind kind;
        double walkSpeed;
        double notchWidth;
        double seconds;
        bool heavy;
    };
    const Case cases[] = {
        {"a cat at speed 20 (52 under the notch) hides 1.1 s under 30 pt, the least", PetKind::cat,
         20, 30, 1.1, false},
        {"and 2 s under 104 pt", PetKind::cat, 20, 104, 2.0, false},
        {"a robot at speed 6 (10.8) hides 3.2 s under 200 pt, the most", PetKind::robot, 6, 200,
         3.2, false},
        {"a slower robot still counts as speed 6", PetKind::robot, 3, 200, 3.2, false},
        {"a capybara (1.4) at speed 40 crosses 112 pt in 2 s, heavily", PetKind::capybara, 40, 112,
         2.0, true},
    };
    for (const auto& c : cases) {
        runs.clear();
        const Range n{400, 400 + c.notchWidth};
        auto brain = pet(c.kind, {{0, 400}}, n, 350, c.walkSpeed);
        ASSERT_TRUE(brain->notchVisit()) << c.sentence;
        // Goes one frame at a time, 1800 at most, and stops in the frame that asks for the first
        // run. The last check of the loop can therefore see the pet at that moment, already
        // hidden, before it comes out again.
        for (int i = 0; i < 30 * 60 && runs.empty(); ++i) frames(*brain, 1);
        ASSERT_FALSE(runs.empty()) << c.sentence;
        EXPECT_NEAR(runs[0].seconds, c.seconds, 1e-9) << c.sentence;
        EXPECT_EQ(runs[0].from, n.lower) << c.sentence << ": from the near edge";
        EXPECT_EQ(runs[0].to, n.upper) << c.sentence;
        EXPECT_EQ(runs[0].heavy, c.heavy) << c.sentence;
        EXPECT_TRUE(brain->hidden && brain->inDoor) << c.sentence;
    }
}

// The 30 pt notch gets the least time, because 30 / (40 × 2.6) = 0.29 s is raised to 1.1 s. The
// way back takes 0.9 × 1.1 = 0.99 s, and the pet then walks on to 400 - 90 - 10 = 300.
TEST_F(PetNotchVisitTest, WithNoRoomBeyondTheNotchTheCatGoesStraightBack) {
    auto brain = pet(PetKind::cat, {{0, 400}}, {400, 430}, 250);
    brain->clock = 60;
    ASSERT_TRUE(brain->notchVisit());
    EXPECT_EQ(brain->lastNotchVisit, 60) << "counted when queued";
    EXPECT_EQ(logLines().back(), "pet: notch visit (cat) side left room 0 other false");
    visit(*brain);
    ASSERT_EQ(runs.size(), 2u);
    // The brain moves on in frames of 1/30 s, so a time can be late by about a frame; the
    // tolerance is one and a half.
    EXPECT_NEAR(runs[1].at - runs[0].at, 1.1, 1.5 / 30) << "it waits its hide time under it";
    EXPECT_EQ(runs[1].from, 430) << "the glow runs back";
    EXPECT_EQ(runs[1].to, 400);
    EXPECT_NEAR(runs[1].seconds, 0.99, 1e-9);
    ASSERT_TRUE(shownAgain);
    EXPECT_NEAR(*shownAgain - runs[1].at, 0.99, 1.5 / 30) << "out after 0.9 × the hide time";
    EXPECT_FALSE(brain->inDoor);
    EXPECT_FALSE(brain->hidden);
    EXPECT_NEAR(brain->body->x(), 400 - 3 * 30 - 10, 0.5) << "back on its own side";
    EXPECT_EQ(brain->body->fade, 1);
}

// A usable far zone wins over the peek, although 300 pt of room would allow one. The usable part
// starts 34 pt (the half-width of 30 plus 4) into the zone, so the pet ends at 430 + 34 + 90 =
// 554.
TEST_F(PetNotchVisitTest, AUsableZoneBeyondTheNotchIsWhereThePetComesOut) {
    auto brain = pet(PetKind::cat, {{0, 400}, {430, 1000}}, {400, 430}, 250);
    // Two different widths show which side is read: the pet stands left of the notch, so the log
    // line has to give the right one.
    brain->env.notchRoom = PetEnv::NotchRoom{.left = 250, .right = 300};
    ASSERT_TRUE(brain->notchVisit());
    EXPECT_EQ(logLines().back(), "pet: notch visit (cat) side left room 300 other true");
    visit(*brain);
    ASSERT_EQ(runs.size(), 1u) << "one run across";
    EXPECT_NEAR(brain->body->x(), 430 + 34 + 3 * 30, 0.5)
        << "three half-widths into the far zone's usable part";
    EXPECT_TRUE(brain->body->facingRight());
}

// `other` in the log line says only that a zone lies beyond the notch, not that the pet fits into
// it: the 50 pt zone gives true, and still the pet does not cross to it.
TEST_F(PetNotchVisitTest, ATooNarrowZoneBeyondLeavesItToThePeek) {
    struct Case {
        const char* sentence;
        std::optional<double> room;
        bool simulated;
        bool peeks;
    };
    const Case cases[] = {
        {"room for more than 0.35 of its footprint: it peeks", 200, false, true},
        {"room for too little: straight back", 22, false, false},
        {"the developer's simulated room", 200, true, true},
    };
    for (const auto& c : cases) {
        runs.clear();
        // A zone of 50 pt beyond the notch: too narrow for a pet of 60 pt.
        auto brain = pet(PetKind::cat, {{0, 400}, {430, 480}}, {400, 430}, 250);
        // The simulated room is not reset between cases but stays until TearDown, so this case has
        // to remain the last of the table.
        if (c.simulated) {
            DevSim::setNotchPeek(*c.room);
            // A far zone of 570 pt would normally take the pet across in one run, so the peek and
            // the second run prove that the zone was passed over.
            brain->env.zones = {{0, 400}, {430, 1000}};  // ignored while the room is simulated
        } else {
            brain->env.notchRoom = PetEnv::NotchRoom{.left = 0, .right = *c.room};
        }
        std::vector<std::string> emotes;
        brain->onEmote = [&](const std::string& name, gfx::Point) { emotes.push_back(name); };
        ASSERT_TRUE(brain->notchVisit()) << c.sentence;
        const std::string other = c.simulated ? "false" : "true";
        EXPECT_EQ(logLines().back(), "pet: notch visit (cat) side left room " +
                                         std::to_string(static_cast<int>(*c.room)) + " other " +
                                         other)
            << c.sentence;
        double furthest = 0;
        runChain(*brain, 30, [&] {
            // The position is taken only while the pet can be seen, so wherever the body is moved
            // while hidden does not count as the peek.
            if (!brain->hidden) furthest = std::max(furthest, brain->body->x());
        });
        // A peek may show either of the two emotes; the straight way back must show neither.
        const bool peeked = std::find(emotes.begin(), emotes.end(), "bang") != emotes.end() ||
                            std::find(emotes.begin(), emotes.end(), "question") != emotes.end();
        EXPECT_EQ(peeked, c.peeks) << c.sentence;
        EXPECT_EQ(runs.size(), 2u) << c.sentence << ": in, and back";
        if (c.peeks) {
            EXPECT_NEAR(furthest, 430 + 0.25 * 30, 0.5) << c.sentence << ": its middle stays close";
        }
        EXPECT_NEAR(brain->body->x(), 300, 0.5) << c.sentence << ": back on its own side";
    }
}

TEST_F(PetNotchVisitTest, DucksWaitUnderTheNotchForTheirDucklingsAndIdleAfter) {
    auto ducks = pet(PetKind::ducks, {{0, 400}}, {400, 430}, 250);
    ducks->squadSize = 3;
    int tumbles = 0;
    ducks->squadTumble = [&] { ++tumbles; };
    ASSERT_TRUE(ducks->notchVisit());
    // notchVisit() queues the whole visit at once, so the waits can be read before a single frame
    // has run.
    const auto q = queued(*ducks);
    EXPECT_NE(std::find(q.begin(), q.end(), "wait(2.15)"), q.end()) << "1.1 s + 3 × 0.35 s";
    EXPECT_NE(std::find(q.begin(), q.end(), "loop(idle, 1.2)"), q.end());
    // The gate changes only as the queued steps run, so this number, taken after queueing, is the
    // base for the three changes counted below.
    const int gates = ducks->gateID;
    visit(*ducks);
    EXPECT_EQ(ducks->gateID, gates + 3) << "in, out, and closed";
    EXPECT_EQ(ducks->gate, PetBrain::Gate{});
    EXPECT_EQ(tumbles, 1) << "a duckling tumbles at the end";
}

// From the frame that sets `inDoor`, interrupt() has to refuse: it neither calls the function at
// once nor drops the queued steps. The second run at the end shows that the way back was still in
// the queue.
TEST_F(PetNotchVisitTest, OnceItDivesNothingInterruptsTheVisit) {
    auto brain = pet(PetKind::cat, {{0, 400}}, {400, 430}, 250);
    ASSERT_TRUE(brain->notchVisit());
    for (int i = 0; i < 30 * 10 && !brain->inDoor; ++i) frames(*brain, 1);
    ASSERT_TRUE(brain->inDoor);
    bool ran = false;
    brain->interrupt([&] { ran = true; });
    EXPECT_FALSE(ran);
    visit(*brain);
    EXPECT_FALSE(brain->inDoor);
    EXPECT_EQ(runs.size(), 2u) << "the visit ran to its end";
}

TEST_F(PetNotchVisitTest, TheShortHideComesOutBeyondOnlyWhenTheCoinSaysSo) {
    struct Case {
        const char* sentence;
        std::vector<Range> zones;
        double coin;
        double endsAt;
    };
    const Case cases[] = {
        {"heads: out on the far side", {{0, 400}, {430, 1000}}, 0.2, 430 + 1.6 * 30 + 6},
        {"tails: back on its own side", {{0, 400}, {430, 1000}}, 0.7, 400 - 1.6 * 30 - 6},
        {"no zone beyond: its own side", {{0, 400}}, 0.2, 400 - 1.6 * 30 - 6},
    };
    for (const auto& c : cases) {
        runs.clear();
        // Made without pet(), which offers no way to script the coin.
        auto brain = make(PetKind::cat, atlas(catClips()), bar(c.zones), 1.0, script({c.coin}));
        brain->env.notch = Range{400, 430};
        brain->body->place(250);
        brain->mode = PetBrain::Mode::busy;
        brain->onNotchRun = [this](double from, double to, double s, bool heavy) {
            runs.push_back({.from = from, .to = to, .seconds = s, .heavy = heavy});
        };
        brain->notchHide(c.zones[0], 1, Range{400, 430});
        runChain(*brain, 20);
        ASSERT_EQ(runs.size(), 1u) << c.sentence;
        EXPECT_EQ(runs[0].seconds, 1.2) << c.sentence;
        EXPECT_NEAR(brain->body->x(), c.endsAt, 0.5) << c.sentence;
        EXPECT_FALSE(brain->inDoor) << c.sentence;
    }
}

// 1.05 half-widths are 31.5 pt, which leaves 1.5 pt between the notch's edge and the side of the
// pet. The range passed in counts, not the brain's own notch of 400 to 430: for side -1 the answer
// is 500 - 31.5 = 468.5.
TEST_F(PetNotchVisitTest, TheHidingSpotIsJustInsideTheNotchOnEachSide) {
    auto brain = pet(PetKind::cat, {{0, 400}}, {400, 430}, 250);
    EXPECT_EQ(brain->underNotch({400, 500}, 1), 400 + 1.05 * 30);
    EXPECT_EQ(brain->underNotch({400, 500}, 0), 400 + 1.05 * 30) << "side 0 goes right";
    EXPECT_EQ(brain->underNotch({400, 500}, -1), 500 - 1.05 * 30);
}

}  // namespace
}  // namespace tessaline::testing
