// The step queue: posture planning as steps are added, interruption, starting steps, frame
// cues, the cap on steps begun per frame, and the zone geometry.
#include <gtest/gtest.h>

#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Steps = std::vector<std::string>;

// Each test gets a new cat at the default scale, standing at 300 in the middle of its zone; tests
// that need another kind or several brains make their own.
class PetBrainQueueTest : public BrainTest {
  protected:
    void SetUp() override {
        BrainTest::SetUp();
        brain = make(PetKind::cat, atlas(catClips()), bar({{0, 600}}));
    }
    std::unique_ptr<PetBrain> brain;
};

// add() compares the clip's posture with the one the queue will end in, not with the pet's present
// one, and inserts the clips that bridge the two. Sitting and lying have no direct link, so going
// from one to the other passes through standing: from lying, groom needs lie_down in reverse, then
// sit_down.
TEST_F(PetBrainQueueTest, AddingAStepQueuesThePostureChangesItsClipNeeds) {
    struct Case {
        const char* sentence;
        PetPosture planned;
        PetStep step;
        Steps queue;
        PetPosture after;
    };
    const Case cases[] = {
        {"a looping idle while a sit is planned stands up first", PetPosture::sit,
         PetStep::loop("idle", 2), {"play(sit_down, rev)", "loop(idle, 2.0)"}, PetPosture::stand},
        {"a lying clip while sitting stands up, then lies down", PetPosture::sit,
         PetStep::play("sleep"), {"play(sit_down, rev)", "play(lie_down)", "play(sleep)"},
         PetPosture::lie},
        {"a sitting clip while lying gets up, then sits down", PetPosture::lie,
         PetStep::play("groom"), {"play(lie_down, rev)", "play(sit_down)", "play(groom)"},
         PetPosture::sit},
        {"a walk while lying gets up first", PetPosture::lie, PetStep::walk(300, "walk"),
         {"play(lie_down, rev)", "walk(300, walk)"}, PetPosture::stand},
        {"a turn clip needs no posture", PetPosture::sit, PetStep::play("turn"), {"play(turn)"},
         PetPosture::sit},
        {"an emote plans nothing", PetPosture::lie, PetStep::emote("heart"), {"emote(heart)"},
         PetPosture::lie},
        {"a standing clip while standing adds nothing before it", PetPosture::stand,
         PetStep::play("stretch_yawn"), {"play(stretch_yawn)"}, PetPosture::stand},
        {"a clip from the air lands with land for a kind that cannot fly", PetPosture::air,
         PetStep::play("shake"), {"play(land)", "play(shake)"}, PetPosture::stand},
    };
    for (const auto& c : cases) {
        brain->queue.clear();
        // Clearing the queue does not touch the planned posture, so each row has to set it again.
        brain->planned = c.planned;
        brain->add(c.step);
        EXPECT_EQ(queued(*brain), c.queue) << c.sentence;
        EXPECT_EQ(brain->planned, c.after) << c.sentence;
    }
}

// With no way into the air, the request must leave the plan as it was; a plan of air would make
// the next step queue a landing that never had a take-off.
TEST_F(PetBrainQueueTest, AKindThatCannotFlyStaysStandingWhenAskedToTakeOff) {
    brain->go(PetPosture::air);
    EXPECT_TRUE(brain->queue.empty());
    EXPECT_EQ(brain->planned, PetPosture::stand);
}

TEST_F(PetBrainQueueTest, ASpeciesThatLiesDownBySittingNeedsSitForItsLyingClips) {
    // Changes this brain's own species data, so the same clip can be asked about under both ways
    // of lying down.
    brain->sp.lie = {"nap"};
    brain->sp.lieDown = "sit_down";
    EXPECT_EQ(brain->requiredPosture("nap"), PetPosture::sit);
    brain->sp.lieDown = "lie_down";
    EXPECT_EQ(brain->requiredPosture("nap"), PetPosture::lie);
    // These clips are played in whatever state the pet is in, so no posture is returned and add()
    // puts nothing in front of them.
    EXPECT_EQ(brain->requiredPosture("car_ride"), std::nullopt);
    EXPECT_EQ(brain->requiredPosture("scruff"), std::nullopt);
}

// A clip's required posture is the one it starts from: hover_down begins in the air, while
// hover_up begins on the ground and only then changes the plan to air.
TEST_F(PetBrainQueueTest, TheRobotTakesOffForItsAirborneClipsAndLandsWithItsOwnClip) {
    auto robot = make(PetKind::robot,
                      atlas(catClips() + R"(, "hover_up": {"n": 4, "fps": 10, "loop": false},
                                             "hover_down": {"n": 4, "fps": 10, "loop": false},
                                             "fly": {"n": 4, "fps": 10, "loop": true})"),
                      bar({{0, 600}}));
    EXPECT_EQ(robot->requiredPosture("hover"), PetPosture::air);
    EXPECT_EQ(robot->requiredPosture("hover_down"), PetPosture::air);
    EXPECT_EQ(robot->requiredPosture("hover_up"), PetPosture::stand);
    robot->add(PetStep::walk(300, "fly"));
    EXPECT_EQ(queued(*robot), (Steps{"play(hover_up)", "walk(300, fly)"}));
    EXPECT_EQ(robot->planned, PetPosture::air);
    robot->add(PetStep::play("look_up"));
    // The earlier fly walk left the plan in the air, so the standing clip look_up first gets a
    // landing, at index 2 behind the take-off and the walk.
    EXPECT_EQ(queued(*robot).at(2), "play(hover_down)");
    robot->queue.clear();
    robot->planned = PetPosture::stand;
    robot->add(PetStep::play("hover_up"));
    EXPECT_EQ(robot->planned, PetPosture::air) << "a queued take-off plans the air";
}

// An interrupt has three outcomes: it runs at once and clears the pet's steps, it is parked in
// pending until the present clip is done, or it is thrown away. The two flags of a row tell them
// apart, and both false means thrown away.
TEST_F(PetBrainQueueTest, AnInterruptWaitsForATurnOrPostureChangeAndIsDroppedWhenThePetIsNotFree) {
    struct Case {
        const char* sentence;
        std::function<void(PetBrain&)> setUp;
        bool ranAtOnce;
        bool heldBack;
    };
    const Case cases[] = {
        {"during a loop of idle it runs at once",
         [](PetBrain& b) { b.add(PetStep::loop("idle", 5)), frames(b, 1); }, true, false},
        {"during a turn it is held back",
         [](PetBrain& b) { b.add(PetStep::face(false)), frames(b, 1); }, false, true},
        {"during sit_down it is held back",
         [](PetBrain& b) { b.add(PetStep::play("sit_down")), frames(b, 1); }, false, true},
        {"in the car it is dropped", [](PetBrain& b) { b.mode = PetBrain::Mode::car; }, false,
         false},
        {"while dragged it is dropped", [](PetBrain& b) { b.mode = PetBrain::Mode::drag; }, false,
         false},
        {"while falling it is dropped", [](PetBrain& b) { b.mode = PetBrain::Mode::fall; }, false,
         false},
        {"in the door it is dropped", [](PetBrain& b) { b.inDoor = true; }, false, false},
    };
    for (const auto& c : cases) {
        auto b = make(PetKind::cat, atlas(catClips()), bar({{0, 600}}));
        c.setUp(*b);
        // Added after the state is set, so that something is waiting behind the current step and
        // the checks can tell a kept queue from a cleared one.
        b->add(PetStep::play("stretch_yawn"));
        const auto queueBefore = queued(*b);
        bool ran = false;
        // The reaction only sets a flag and adds no steps, so the empty queue checked below shows
        // that the interrupt itself did the clearing.
        b->interrupt([&ran] { ran = true; });
        EXPECT_EQ(ran, c.ranAtOnce) << c.sentence;
        EXPECT_EQ(static_cast<bool>(b->pending), c.heldBack) << c.sentence;
        if (c.heldBack) {
            EXPECT_EQ(queued(*b), queueBefore) << c.sentence << ": queue kept";
        }
        if (c.ranAtOnce) {
            EXPECT_FALSE(b->cur) << c.sentence;
            EXPECT_TRUE(b->queue.empty()) << c.sentence;
            EXPECT_EQ(b->mode, PetBrain::Mode::busy) << c.sentence;
        }
    }
}

// Only one reaction is kept, and the latest wins: running both would leave the pet playing a
// reaction to something already replaced.
TEST_F(PetBrainQueueTest, ASecondInterruptDuringATurnReplacesTheHeldReaction) {
    brain->add(PetStep::face(false));
    frames(*brain, 1);
    std::string which;
    brain->interrupt([&] { which = "first"; });
    brain->interrupt([&] { which = "second"; });
    frames(*brain, 15);  // the turn (0.4 s) ends
    EXPECT_EQ(which, "second");
    // The turn must also have reached its end, since a reaction that cut it short would leave the
    // pet facing right.
    EXPECT_FALSE(brain->body->facingRight());
}

TEST_F(PetBrainQueueTest, StepsThatHaveNothingToDoFinishAsTheyBegin) {
    struct Case {
        const char* sentence;
        PetStep step;
        Steps after;
    };
    const double x = 300;
    // "-" is what steps() shows when no step is running, so those rows say that the step was begun
    // and finished within the same update.
    const Case cases[] = {
        {"a walk to 0.4 pt away finishes at once", PetStep::walk(x + 0.4, "walk"), {"-"}},
        {"a walk to a point behind the pet turns first, the walk waiting in front",
         PetStep::walk(x - 100, "walk"), {"face(left)", "walk(200, walk)"}},
        {"a face towards the side it already faces finishes at once", PetStep::face(true),
         {"-"}},
        {"a flip finishes at once", PetStep::flip(false), {"-"}},
        {"a play of a clip the atlas lacks finishes at once", PetStep::play("nothing"), {"-"}},
    };
    for (const auto& c : cases) {
        auto b = make(PetKind::cat, atlas(catClips()), bar({{0, 600}}));
        ASSERT_DOUBLE_EQ(b->body->x(), x);
        b->add(c.step);
        b->mode = PetBrain::Mode::car;  // the chain's end then leaves the queue alone
        // With a time step of 0 nothing can move or play on; whatever changes here happens as the
        // step begins.
        b->update(0, b->env);
        EXPECT_EQ(steps(*b), c.after) << c.sentence;
    }
}

// The fault this guards against: a walk or chase began from a step it had already moved away,
// so the walk played no clip (the pet slid along in its idle pose at the slowest speed) and the
// chase had no target and ended at once.
TEST_F(PetBrainQueueTest, AWalkPlaysItsClipAtItsSpeedAndAChaseFollowsItsTarget) {
    auto b = make(PetKind::cat, atlas(catClips()), bar({{0, 600}}));
    b->mode = PetBrain::Mode::car;
    b->add(PetStep::walk(400, "walk"));
    b->update(0.1, b->env);
    EXPECT_EQ(b->body->clip(), "walk");
    // At the default scale of 0.4884 this is 300 + 1.9536, far more than the slowest speed would
    // give.
    EXPECT_NEAR(b->body->x(), 300 + 40 * b->body->s * 0.1, 1e-9) << "40 sprite px a second";
    b->queue.clear();
    // The walk to 400 is still running, and the chase could not begin until it is taken away along
    // with the queue.
    b->cur.reset();
    // The target is a function and not a number, so a chase can follow something that moves; an
    // empty result means that there is nothing to follow.
    b->add(PetStep::chase([] { return std::optional<double>(500); }, 10, 5));
    b->update(0.1, b->env);
    ASSERT_TRUE(b->cur) << "the chase runs";
    EXPECT_NE(b->cur->as<PetStep::Chase>(), nullptr);
    EXPECT_EQ(b->body->clip(), "run") << "the target is far";
}

// A cue is tied to a clip name and a frame. It is removed once it has fired, so the later rounds
// of the loop do not set it off again.
TEST_F(PetBrainQueueTest, ACueOnFrameThreeOfALoopingClipFiresOnceAndIsRemoved) {
    int fired = 0;
    std::vector<int> frameAtFire;
    brain->cue("dance", 3, [&] {
        ++fired;
        // Records the frame seen by the action itself, which shows a cue that fires early or late
        // and not just one that fires too often.
        frameAtFire.push_back(brain->body->frame());
    });
    brain->add(PetStep::play("dance"));
    brain->mode = PetBrain::Mode::busy;
    frames(*brain, 60, 0.05);  // two seconds: the 8-frame loop passes frame 3 twice
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(frameAtFire, std::vector<int>{3});
    EXPECT_TRUE(brain->cues.empty());
}

// An emote ends in the frame it begins, so without a cap all fifty would run in a single update.
// The limit of forty bounds such a chain of instant steps, and the rest stay queued in order for
// the next frame.
TEST_F(PetBrainQueueTest, FiftyEmotesTakeTwoFramesFortyThenTen) {
    std::vector<std::string> shown;
    brain->onEmote = [&](const std::string& name, gfx::Point) { shown.push_back(name); };
    brain->mode = PetBrain::Mode::busy;
    for (int i = 0; i < 50; ++i) brain->add(PetStep::emote("note"));
    frames(*brain, 1);
    EXPECT_EQ(shown.size(), 40u);
    EXPECT_EQ(brain->queue.size(), 10u);
    frames(*brain, 1);
    EXPECT_EQ(shown.size(), 50u);
}

TEST_F(PetBrainQueueTest, ZonesGiveThePlacesThePetMayStand) {
    const double half = brain->halfW();
    ASSERT_NEAR(half, 30 * 0.4884, 1e-9);
    // With a half width of 14.652 the first zone is 37.304 pt wide, which leaves a single point to
    // stand on; a usable zone has to be wider. The second allows 218.652 to 381.348.
    brain->env.zones = {{0, 2 * (half + 4)}, {200, 400}};
    EXPECT_FALSE(brain->usable(brain->env.zones[0])) << "a zone exactly 2 × (halfW + 4) wide";
    ASSERT_TRUE(brain->usable(brain->env.zones[1]));
    EXPECT_DOUBLE_EQ(brain->usable(brain->env.zones[1])->lower, 200 + half + 4);
    struct Case {
        const char* sentence;
        double x;
        std::optional<double> zoneLower;
    };
    const Case zoneCases[] = {
        {"2 pt left of a zone is in it", 198, 200},
        {"2 pt right of a zone is in it", 402, 200},
        {"2.5 pt outside is in none", 197.5, std::nullopt},
    };
    for (const auto& c : zoneCases) {
        // Zones reach 2 pt beyond each edge here, so a pet standing slightly outside still belongs
        // to one.
        const auto zone = brain->zoneOf(c.x);
        EXPECT_EQ(zone ? std::optional(zone->lower) : std::nullopt, c.zoneLower) << c.sentence;
    }
    // 170 lies in neither zone. The midpoints are 18.652 and 300, at distances of 151.348 and 130,
    // so the second zone is chosen.
    brain->body->place(170);
    ASSERT_TRUE(brain->currentZone());
    EXPECT_EQ(brain->currentZone()->lower, 200) << "nearest midpoint when in no zone";
    EXPECT_DOUBLE_EQ(brain->clampToZones(900), 400 - half - 4);
    // 10 lies inside the first zone, yet that zone offers no place to stand, so x moves to the
    // near end of the usable one.
    EXPECT_DOUBLE_EQ(brain->clampToZones(10), 200 + half + 4) << "the unusable zone is skipped";
    // Exactly 130 pt is still walked; only a longer way is run.
    EXPECT_EQ(brain->gait(0, 130), "walk");
    EXPECT_EQ(brain->gait(0, 131), "run");
    EXPECT_TRUE(brain->hasRoom());
    // Leaves only the zone that is too narrow, so a list that is not empty still has to count as
    // no room.
    brain->env.zones.pop_back();
    EXPECT_FALSE(brain->hasRoom());
    EXPECT_DOUBLE_EQ(brain->clampToZones(10), 10) << "no usable zone leaves x alone";
}

}  // namespace
}  // namespace tessaline::testing
