// The capybara's yuzu: tosses and bounces only while motion is not reduced, the carry's
// budget, the developer's zen drop on the head, the head point, and the ten-minute rule that
// has the capybara eat a forgotten yuzu only when it is near and free.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/infra/Log.h"
#include "main/sensing/DevSim.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

// Puts the capybara into a chosen moment by setting brain and toy fields directly, then plays
// frames with `run`. The log mark lets several cases in one test count their own lines.
class PetYuzuTest : public BrainTest {
  protected:
    void TearDown() override {
        DevSim::resetForTesting();
        PetToy::devCalm.reset();
        BrainTest::TearDown();
    }

    static std::string capyClips() {
        return catClips() + R"(,
            "sniff": {"n": 6, "fps": 10, "loop": true},
            "nudge": {"n": 8, "fps": 10, "loop": false},
            "sit": {"n": 8, "fps": 8, "loop": true},
            "chew": {"n": 6, "fps": 8, "loop": true},
            "yawn": {"n": 10, "fps": 10, "loop": false},
            "bath": {"n": 8, "fps": 8, "loop": true})";
    }

    std::unique_ptr<PetBrain> capybara(PetBrain::Random random,
                                       std::vector<BarGeometry::Range> zones = {{0, 800}}) {
        auto brain = make(PetKind::capybara, atlas(capyClips()), bar(std::move(zones)), 0.4884,
                          std::move(random));
        brain->nextEvent = 1e9;  // no events of its own while a test watches
        brain->body->place(300);
        return brain;
    }

    // A yuzu resting on the bar at x, the capybara's toy.
    static void yuzuAt(PetBrain& brain, double x) {
        // The touch time is set to now, so the ten-minute rule starts counting from here; tests of
        // that rule move the time back afterwards.
        brain.toy = PetToy::make(PetToy::Kind::yuzu, brain.tk(), x, 2);
        ASSERT_TRUE(brain.toy);
        brain.toy->lastTouch = brain.now();
    }

    // Frames as the stage runs them: the brain, then the yuzu on the head; `until` ends early.
    static void run(PetBrain& brain, double seconds, const std::function<bool()>& until = {}) {
        // `until` is asked after a frame, so at least one frame runs for a positive time. A length
        // of 1.0 / 30 gives exactly one: t is 0 at first and then no longer below the limit.
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            brain.update(1.0 / 30, brain.env);
            // The head is placed by the update, so the yuzu must follow afterwards or it would
            // ride one frame behind.
            brain.toyFollowHead();
            if (until && until()) return;
        }
    }

    // The log lines written since the last mark that are `line`.
    int count(const std::string& line) const {
        const auto lines = logLines();
        return static_cast<int>(std::count(lines.begin() + static_cast<long>(mark_), lines.end(), line));
    }
    void markLog() { mark_ = logLines().size(); }

  private:
    std::size_t mark_ = 0;
};

TEST_F(PetYuzuTest, TheLastRoundTossesTheYuzuOntoTheHeadOnlyWhileMotionIsNotReduced) {
    struct Case {
        const char* name;
        bool reduced;
        bool tossed;
    };
    for (const Case c : {Case{"motion as usual: tossed and carried", false, true},
                         Case{"reduce motion: nudged forward", true, false}}) {
        SCOPED_TRACE(c.name);
        markLog();
        DevSim::setReduceMotion(c.reduced);
        auto brain = capybara(script({0.1}));
        yuzuAt(*brain, 360);
        // The game is put in place instead of being played from the start: from this state
        // `yuzuRound` goes into the last round, the one that ends with the toss.
        brain->toyPlay = PetBrain::ToyPlay{.start = brain->now(), .round = 1};
        brain->mode = PetBrain::Mode::busy;
        brain->yuzuRound();
        bool everTossed = false;
        // `tossing` holds just while the yuzu is in the air, so it is collected frame by frame.
        // With motion reduced the yuzu doesn't reach the head and the full 8 seconds run.
        run(*brain, 8, [&] {
            everTossed = everTossed || brain->toy->tossing();
            return brain->toy->onHead;
        });
        EXPECT_EQ(everTossed, c.tossed);
        EXPECT_EQ(brain->toy->onHead, c.tossed);
        EXPECT_EQ(count("pet: yuzu tossed onto the head"), c.tossed ? 1 : 0);
        if (!c.tossed) {
            // It started at 360, so the nudge must have moved it by more than 5 pt.
            EXPECT_GT(brain->toy->x, 365) << "pushed ahead of the nose";
        }
        DevSim::resetForTesting();
        brain.reset();
    }
}

TEST_F(PetYuzuTest, AYuzuDroppedOnTheHeadBouncesOnceUnlessMotionIsReducedThenRides) {
    struct Case {
        const char* name;
        bool reduced;
        bool bounced;
    };
    for (const Case c : {Case{"motion as usual: one bounce", false, true},
                         Case{"reduce motion: no bounce", true, false}}) {
        SCOPED_TRACE(c.name);
        markLog();
        DevSim::setReduceMotion(c.reduced);
        auto brain = capybara(script({0.1}));
        brain->forceZen = true;
        ASSERT_TRUE(brain->startToy(true));
        // `yuzuFall` tells the stage of the drop: 1 while falling, 2 after the bounce, 0 once it
        // rests on the head. The bounce is a passing state, which is why the loop below watches
        // for it on each frame.
        EXPECT_EQ(brain->yuzuFall, 1);
        bool bounced = false;
        run(*brain, 4, [&] {
            bounced = bounced || brain->yuzuFall == 2;
            return brain->toy->onHead;
        });
        EXPECT_EQ(bounced, c.bounced);
        ASSERT_TRUE(brain->toy->onHead);
        EXPECT_EQ(brain->yuzuFall, 0);
        EXPECT_EQ(count("pet: yuzu landed on the head"), 1);
        // The carry follows once a turn under way has ended.
        run(*brain, 1, [&] { return brain->toyPlay.has_value(); });
        // The run ends on the frame in which the game appears, so the first step of the carry is
        // still at the front of the plan.
        EXPECT_EQ(plan(*brain).front(), "emote(sparkle)") << "the carry runs";
        brain.reset();
        DevSim::resetForTesting();
    }
}

TEST_F(PetYuzuTest, WithForceZenTheYuzuDropsOnTheWalkingHeadAndTheNextOneInFront) {
    auto brain = capybara(script({0.1}));
    // From 300 to 600 is far more than half a second of walking, so the capybara is still on its
    // way when the yuzu is dropped.
    brain->interrupt([&] { brain->add(PetStep::walk(600, "walk")); });
    run(*brain, 0.5);
    ASSERT_EQ(brain->body->clip(), "walk");
    brain->forceZen = true;
    ASSERT_TRUE(brain->startToy(true));
    EXPECT_FALSE(brain->forceZen) << "used up by this yuzu";
    EXPECT_EQ(count("pet: yuzu drops on the head"), 1);
    // No frame has run since `startToy`, so clip and frame are the ones it used and the two places
    // must agree to rounding.
    const auto head = brain->headPoint("walk", brain->body->frame());
    ASSERT_TRUE(head);
    EXPECT_NEAR(brain->toy->x, head->x, 1e-9);
    EXPECT_EQ(brain->body->clip(), "walk") << "the walk goes on while the yuzu falls";

    brain->toy.reset();
    // The stage of the fall is kept in the brain and not in the toy, so dropping the toy doesn't
    // clear it.
    brain->yuzuFall = 0;
    ASSERT_TRUE(brain->startToy(true));
    EXPECT_EQ(count("pet: yuzu drops in front"), 1);
    EXPECT_EQ(brain->yuzuFall, 0);
    EXPECT_GT(brain->toy->x, brain->body->x() + 29) << "in front of the capybara facing right";
}

TEST_F(PetYuzuTest, TheHeadPointFollowsTheTableMirroredWhenFacingLeft) {
    auto brain = capybara(script({0.5}));
    const auto& idle = PetToy::headTable().at("idle");
    const double sc = brain->body->s;  // bodyScale 1
    // The lift is added in points, after scaling; a value other than 0 shows that it counts at
    // all.
    brain->body->lift = 3;
    const auto right = brain->headPoint("idle", 99);  // past the end: the last frame
    ASSERT_TRUE(right);
    const gfx::Point last = idle.centers.back();
    // Column 50 and row 60 of the sprite are the anchor and the ground. Rows count downwards and
    // the result upwards, so a centre at (60, 20) would lie 10 · sc to the right and 40 · sc above
    // the ground, plus the lift.
    EXPECT_NEAR(right->x, brain->body->anchorX() + (last.x - 50) * sc, 1e-9);
    EXPECT_NEAR(right->y, 3 + (60 - last.y) * sc, 1e-9);
    EXPECT_NEAR(right->tilt, idle.tiltDeg.back() * std::numbers::pi / 180, 1e-9);
    brain->body->setFacing(false);
    const auto left = brain->headPoint("idle", 99);
    ASSERT_TRUE(left);
    // The mirror is the anchor, not the bar's origin, so the distances from the anchor are
    // compared. The tilt changes its sign too, or the yuzu would lean against the head.
    EXPECT_NEAR(left->x - brain->body->anchorX(), -(right->x - brain->body->anchorX()), 1e-9);
    EXPECT_NEAR(left->tilt, -right->tilt, 1e-12);
    EXPECT_FALSE(brain->headPoint("nudge", 0)) << "no place on the head while nudging";
}

// The five options: idle, sniff, sit, chew and, with room, a stroll.
int carryOptions(const std::vector<std::string>& plan) {
    // The exact lengths tell the carry's own loops from other uses of the same clips. A stroll
    // counts whatever its target or gait.
    return static_cast<int>(std::count_if(plan.begin(), plan.end(), [](const std::string& s) {
        return s == "loop(idle, 2.0)" || s == "loop(sniff, 1.3)" || s == "loop(sit, 3.0)" ||
               s == "loop(chew, 2.4)" || s.starts_with("walk(");
    }));
}

TEST_F(PetYuzuTest, TheCarryBudgetBuysOptionsAtTwoAndAHalfEach) {
    struct Case {
        const char* name;
        double u;
        std::vector<BarGeometry::Range> zones;
        int options;
    };
    // An option is added while the budget is above zero and may overdraw it: from 8 the fourth is
    // bought with 0.5 left. With u 0.9 the budget is 13.4, enough for six, but without room for a
    // stroll there are just four to choose from.
    const std::vector<Case> cases{
        {"budget 8 adds four (8, 5.5, 3, 0.5)", 0.0, {{0, 800}}, 4},
        {"budget 8 + 6 × 0.5 = 11 adds all five", 0.5, {{0, 800}}, 5},
        {"no usable zone: four at most", 0.9, {{290, 310}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto brain = capybara(script({c.u}), c.zones);
        yuzuAt(*brain, 300);
        brain->toy->onHead = true;
        brain->mode = PetBrain::Mode::busy;
        brain->yuzuCarry(false);
        const auto steps = plan(*brain);
        EXPECT_EQ(carryOptions(steps), c.options);
        EXPECT_EQ(steps.front(), "wait(0.80)");
        EXPECT_EQ(steps[1], "emote(sparkle)");
        EXPECT_EQ(steps.back(), "act");
    }
}

TEST_F(PetYuzuTest, AForgottenYuzuIsEatenOnlyByAFreeCapybaraUnder150PointsAwayElseItFades) {
    struct Case {
        const char* name;
        double yuzuX;
        bool asleep;
        bool busy;
        bool eaten;
    };
    // The capybara stands at 300, so 450 is exactly 150 pt away, and the limit is strict. The
    // sleeping and busy rows are 40 pt away, so distance can't be what stops them.
    const std::vector<Case> cases{
        {"free, 149.5 pt away: eaten", 449.5, false, false, true},
        {"free, 150 pt away counts as away: fades", 450, false, false, false},
        {"free, 151 pt away: fades", 451, false, false, false},
        {"asleep beside it: fades", 340, true, false, false},
        {"busy beside it: fades", 340, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        markLog();
        auto brain = capybara(script({0.5}));
        yuzuAt(*brain, c.yuzuX);
        // A step of 1000 seconds keeps the queue occupied through all the frames of the case.
        if (c.busy) brain->interrupt([&] { brain->add(PetStep::loop("sit", 1000)); });
        // One frame as the situation of the case.
        const auto frame = [&] {
            // The clip is set again before each frame, since an update may have changed it.
            if (c.asleep) brain->body->play("sleep");
            run(*brain, 1.0 / 30);
        };
        // The touch is moved into the past instead of running the clock for ten minutes. With one
        // frame added, its age is about 599.03 s, just short of 600.
        brain->toy->lastTouch = brain->now() - 599;
        frame();
        EXPECT_FALSE(brain->toyPlay) << "not yet at 600 s";
        // 700 s lies between the two limits: a free capybara nearby sets off to eat, while in the
        // other cases the yuzu still waits at full strength.
        brain->toy->lastTouch = brain->now() - 700;
        frame();
        EXPECT_EQ(brain->toy->fading(), 1) << "not faded before 780 s";
        if (c.eaten) {
            run(*brain, 20, [&] { return !brain->toy || brain->toy->eaten(); });
            ASSERT_TRUE(brain->toy);
            EXPECT_TRUE(brain->toy->eaten());
            EXPECT_EQ(count("pet: capybara eats the yuzu"), 1);
            // It has to walk up from 149.5 pt away. It eats from 18 pt, and 3 pt are allowed for
            // where the last step ends.
            EXPECT_LE(std::fabs(brain->body->x() - brain->toy->x), 18 + 3);
        } else {
            EXPECT_FALSE(brain->toy->eaten());
            brain->toy->lastTouch = brain->now() - 781;
            frame();
            EXPECT_LT(brain->toy->fading(), 1);
            EXPECT_EQ(count("pet: capybara eats the yuzu"), 0);
        }
    }
}

TEST_F(PetYuzuTest, AYuzuLeftOnTheHeadOfAnIdleCapybaraIsShakenOrYawnedOff) {
    // u 0.7: no bath, the shake; every later draw the same.
    auto brain = capybara(script({0.7}));
    yuzuAt(*brain, 300);
    brain->toy->onHead = true;
    // One frame is enough for the idle brain to notice the yuzu on its head and start a game.
    run(*brain, 1.0 / 30);
    ASSERT_TRUE(brain->toyPlay);
    run(*brain, 6, [&] { return !brain->toy->onHead; });
    EXPECT_FALSE(brain->toy->onHead);
    EXPECT_EQ(brain->body->clip(), "shake");
    // The capybara faces right, so backward is to the left. The run stopped on the frame of the
    // throw, so both the clip and the speed are those of that moment.
    EXPECT_LT(brain->toy->vx, 0) << "thrown off backward";
}

TEST_F(PetYuzuTest, DuringTheBathTheYuzuVanishesAndHidingDropsIt) {
    auto brain = capybara(script({0.5}));
    yuzuAt(*brain, 300);
    brain->toy->onHead = true;
    brain->body->play("idle");
    brain->hidden = true;
    // Called without an update, so the brain can't change the clip or the hidden state between
    // setting and checking them.
    brain->toyFollowHead();
    EXPECT_FALSE(brain->toy->onHead) << "a hidden capybara loses it";
    brain->hidden = false;
    brain->toy->onHead = true;
    // `hidden` is false again and the yuzu back on the head, so the bath alone decides. Here the
    // yuzu is marked as gone and not merely taken off the head.
    brain->body->play("bath");
    brain->toyFollowHead();
    EXPECT_TRUE(brain->toy->gone);
}

}  // namespace
}  // namespace tessaline::testing
