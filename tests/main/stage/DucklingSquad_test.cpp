// The duckling squad behind a scripted mother on a synthetic duckling atlas: where the
// ducklings stand, how far behind her and how late they follow, the stretch they keep to, her
// door, and the clips performed on request.
#include "main/stage/DucklingSquad.h"

#include <gtest/gtest.h>

#include "tests/main/stage/StageFixture.h"

namespace tessaline::testing {
namespace {

// Drives a squad by hand: a test fills in a Mother (position, clip, stretches, gate, clock), run
// feeds her to the squad's update tick by tick, and the test reads the bodies' positions, clips
// and fades. Time has two sources here: following, doors and cues move with run, while the row of
// hops started by hopAll moves with the fixture's advance. The small manifest written in SetUp
// fixes the frame counts and speeds on which the expected numbers rest, so it must be written
// before the atlas is loaded.
class DucklingSquadTest : public StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        writeManifest("duckling", R"({"frame": [60, 50], "anchor": [30, 45], "pxPerBar": 40,
            "clips": {
              "idle": {"n": 4, "fps": 6, "loop": true},
              "walk": {"n": 4, "fps": 8, "loop": true, "speed": 30},
              "run": {"n": 4, "fps": 12, "loop": true, "speed": 60},
              "hop": {"n": 6, "fps": 10, "loop": false},
              "peck": {"n": 4, "fps": 10, "loop": false},
              "tumble": {"n": 8, "fps": 10, "loop": false},
              "sleep": {"n": 2, "fps": 2, "loop": true},
              "dance": {"n": 4, "fps": 8, "loop": true}}})");
        atlas = PetAtlas::named("duckling");
        ASSERT_NE(atlas, nullptr);
    }
    std::shared_ptr<DucklingSquad> make(int count, double x) {
        // The callable always gives 0.5, so whatever the squad draws from it is the same on every
        // run.
        return std::make_shared<DucklingSquad>(atlas, count, x, [] { return 0.5; });
    }
    // Ticks at 30 a second for `seconds`, the mother's clock running along.
    void run(DucklingSquad& squad, DucklingSquad::Mother& mother, double seconds) {
        // Rounded to whole ticks, so short spans are not exact: 0.27 s becomes 8 ticks, or about
        // 0.267 s.
        const int ticks = static_cast<int>(std::lround(seconds * 30));
        for (int i = 0; i < ticks; ++i) {
            mother.now += 1.0 / 30;
            squad.update(1.0 / 30, mother);
        }
    }
    double x(const DucklingSquad& squad, int i) { return squad.bodies()[i]->x(); }
    PetAtlas::Ref atlas;
};

TEST_F(DucklingSquadTest, DucklingsStartInARowBehindTheMother) {
    auto squad = make(3, 300);
    ASSERT_EQ(squad->bodies().size(), 3u);
    // The row is spaced 16 pt apart to her left: 300 - 16, then 268 and 252.
    EXPECT_EQ(x(*squad, 0), 284);
    EXPECT_EQ(x(*squad, 1), 268);
    EXPECT_EQ(x(*squad, 2), 252);
    for (const auto& body : squad->bodies()) EXPECT_EQ(body->clip(), "idle");
}

TEST_F(DucklingSquadTest, GapsWhileWalkingAndWhenSettled) {
    EXPECT_EQ(DucklingSquad::gap(0, false), 20);
    // Walking places are 20 pt plus 13 for each further duckling, and the second gets 3 more: 20 +
    // 13 + 3 = 36, while the third is at 20 + 26 = 46. Settled places are 13 plus 10 each.
    EXPECT_EQ(DucklingSquad::gap(1, false), 36) << "3 pt more for the second while walking";
    EXPECT_EQ(DucklingSquad::gap(2, false), 46);
    EXPECT_EQ(DucklingSquad::gap(0, true), 13);
    EXPECT_EQ(DucklingSquad::gap(1, true), 23) << "no extra when settled";
    EXPECT_EQ(DucklingSquad::gap(2, true), 33);

    auto squad = make(3, 500);
    DucklingSquad::Mother mother{.x = 500, .clip = "walk"};
    // Long enough for all three to reach their places. They may stop a little short of the target,
    // hence the 2.5 pt of tolerance here and below.
    run(*squad, mother, 8);
    EXPECT_NEAR(x(*squad, 0), 480, 2.5);
    EXPECT_NEAR(x(*squad, 1), 464, 2.5);
    EXPECT_NEAR(x(*squad, 2), 454, 2.5);
    mother.clip = "sit";
    run(*squad, mother, 4);
    EXPECT_NEAR(x(*squad, 0), 487, 2.5);
    EXPECT_NEAR(x(*squad, 1), 477, 2.5);
    EXPECT_NEAR(x(*squad, 2), 467, 2.5);

    mother.s = 0.976;  // drawn twice as large: twice the gaps
    mother.clip = "walk";
    run(*squad, mother, 8);
    // Twice the walking gaps: 500 - 2 * 20 = 460 for the first and 500 - 2 * 46 = 408 for the
    // third.
    EXPECT_NEAR(x(*squad, 0), 460, 2.5);
    EXPECT_NEAR(x(*squad, 2), 408, 2.5);
}

TEST_F(DucklingSquadTest, EachDucklingFollowsWhereSheWasALittleEarlier) {
    auto squad = make(3, 500);
    DucklingSquad::Mother mother{.x = 500, .clip = "walk"};
    run(*squad, mother, 8);
    const double before0 = x(*squad, 0);
    const double before1 = x(*squad, 1);
    mother.x = 560;  // she steps ahead at once
    run(*squad, mother, 0.4);
    // An exact comparison: until the delay has passed, the duckling must not move at all.
    EXPECT_EQ(x(*squad, 0), before0) << "0.45 s behind her: not yet";
    run(*squad, mother, 0.1);
    EXPECT_GT(x(*squad, 0), before0) << "after 0.45 s the first one goes";
    EXPECT_EQ(squad->bodies()[0]->clip(), "run") << "about 60 pt away: it runs";
    EXPECT_EQ(x(*squad, 1), before1) << "the second waits 0.87 s";
    // Now 0.9 s after her step, just past the second duckling's 0.87 s.
    run(*squad, mother, 0.4);
    EXPECT_GT(x(*squad, 1), before1);
    EXPECT_EQ(squad->bodies()[0]->clip(), "walk") << "within 46 pt it walks";

    mother.facingRight = false;
    run(*squad, mother, 6);
    // The gap changes sides when she turns: 560 + 20.
    EXPECT_NEAR(x(*squad, 0), 580, 2.5) << "she faces left: they walk on her right";
}

TEST_F(DucklingSquadTest, ItWalksToANearTargetAndRunsToAFarOne) {
    auto squad = make(1, 500);
    DucklingSquad::Mother mother{.x = 500, .clip = "walk"};
    run(*squad, mother, 8);
    PetBody& body = *squad->bodies()[0];
    struct Case {
        double from;
        const char* clip;
        double speed;  // the clip's travel at the duckling's scale 0.45
        double factor;
    };
    // The target is 480, her 500 less the 20 pt gap. From 450 it is 30 pt away, within the 46 pt
    // for walking; from 430 it is 50 pt away, so the duckling runs.
    for (const Case c : {Case{450, "walk", 30 * 0.45, 1.05}, Case{430, "run", 60 * 0.45, 1.25}}) {
        body.place(c.from);
        squad->update(0.1, mother);
        EXPECT_EQ(body.clip(), c.clip) << 480 - c.from << " pt away";
        // A single update of 0.1 s, so the distance can be worked out: 1.05 * 13.5 * 0.1 = 1.4175
        // pt walking and 1.25 * 27 * 0.1 = 3.375 pt running.
        EXPECT_NEAR(body.x() - c.from, c.factor * c.speed * 0.1, 1e-9) << 480 - c.from;
    }
}

TEST_F(DucklingSquadTest, ASteeredDucklingRunsSoonerAndLooksWhereItIsTold) {
    auto squad = make(1, 300);
    DucklingSquad::Mother mother{.x = 400, .clip = "sit"};
    run(*squad, mother, 10);
    // Its settled place, about 13 pt behind her. The steer is set relative to where it really
    // stopped, so the distance is 20 pt whatever the tolerance left.
    const double at = x(*squad, 0);
    squad->steer = [&](int) { return DucklingSquad::Steer{.x = at + 20, .look = 0}; };
    run(*squad, mother, 0.1);
    EXPECT_EQ(squad->bodies()[0]->clip(), "run") << "20 pt off while steered: beyond 9 pt";
    run(*squad, mother, 3);
    EXPECT_NEAR(x(*squad, 0), at + 20, 2.5);
    EXPECT_FALSE(squad->bodies()[0]->facingRight()) << "it looks at the steer's point";
    // The steer is still installed but answers with nothing, which must count as no steering: 400
    // - 13 = 387.
    squad->steer = [](int) { return std::optional<DucklingSquad::Steer>(); };
    run(*squad, mother, 4);
    EXPECT_NEAR(x(*squad, 0), 387, 2.5) << "no answer: back behind her";
}

TEST_F(DucklingSquadTest, TargetsStayInsideHerStretchUnlessItIsTooNarrow) {
    auto squad = make(1, 120);
    // Targets are kept half a body and 3 pt away from either end of a stretch.
    const double margin = squad->bodies()[0]->halfWidth() + 3;
    DucklingSquad::Mother mother{.x = 110, .clip = "walk", .zones = {{100, 300}, {400, 700}}};
    run(*squad, mother, 6);
    EXPECT_NEAR(x(*squad, 0), 100 + margin, 2.5) << "90 would leave the stretch";

    // Ten points cannot hold a margin at both ends, so the target is again 110 - 20 = 90, outside
    // the stretch.
    mother.zones = {{100, 110}, {400, 700}};
    run(*squad, mother, 6);
    EXPECT_NEAR(x(*squad, 0), 90, 2.5) << "a stretch too narrow for the margins clamps nothing";

    mother.x = 350;  // between the stretches: the one whose middle is nearest
    // The middles are 200 and 560, so from 350 the first stretch is nearer (150 against 210). The
    // plain target of 330 lies beyond its end and is drawn back to 300 less the margin.
    mother.zones = {{100, 300}, {420, 700}};
    run(*squad, mother, 10);
    EXPECT_NEAR(x(*squad, 0), 300 - margin, 2.5);
}

TEST_F(DucklingSquadTest, DucklingsWaitBehindTheDoorAndComeOutOneAfterAnother) {
    auto squad = make(3, 300);
    // Her clock starts at 99 so that the second of walking ends at 100, the moment at which the
    // gate opens.
    DucklingSquad::Mother mother{.x = 300, .clip = "walk", .now = 99};
    run(*squad, mother, 1);  // her clock: 100
    mother.gate = {.kind = DucklingSquad::Gate::Kind::outlet, .x = 200, .start = 100};
    mother.gateID = 1;
    run(*squad, mother, 0.5);
    const auto& third = *squad->bodies()[2];
    EXPECT_FALSE(squad->released(2));
    EXPECT_EQ(third.fade, 0);
    EXPECT_EQ(third.x(), 200) << "hidden at the door";
    EXPECT_TRUE(squad->released(0));
    // Eight ticks bring her clock to about 100.77, still before the third duckling's release; the
    // two ticks after that pass it.
    run(*squad, mother, 0.27);  // 100.77
    EXPECT_FALSE(squad->released(2));
    run(*squad, mother, 0.06);  // 100.83
    EXPECT_TRUE(squad->released(2)) << "released at 100.8";
    EXPECT_GT(third.fade, 0);
    EXPECT_LT(third.fade, 1);
    // Her clock is now about 101.2, some 0.4 s after the release, so the fade has had time to
    // finish.
    run(*squad, mother, 0.35);
    EXPECT_EQ(third.fade, 1) << "faded in over 0.35 s";
}

TEST_F(DucklingSquadTest, DucklingsGoInThroughHerDoorAndFadeAway) {
    auto squad = make(2, 300);
    DucklingSquad::Mother mother{.x = 300, .clip = "walk"};
    run(*squad, mother, 1);
    mother.gate = {.kind = DucklingSquad::Gate::Kind::intake, .x = 320};
    mother.gateID = 2;
    // Time enough for both to reach the door at 320 and fade out. A duckling that is inside stays
    // at the door's position.
    run(*squad, mother, 3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(squad->inside(i)) << i;
        EXPECT_EQ(squad->bodies()[i]->fade, 0) << i;
        EXPECT_EQ(x(*squad, i), 320) << i;
    }
}

TEST_F(DucklingSquadTest, PerformedClipsTumblesAndCues) {
    auto squad = make(2, 300);
    DucklingSquad::Mother mother{.x = 300, .clip = "sit"};
    squad->perform(0, "tumble");
    EXPECT_TRUE(squad->busy(0));
    squad->perform(0, "hop");
    EXPECT_EQ(squad->bodies()[0]->clip(), "tumble") << "a tumbling duckling does not hop";
    // Lets the tumble run on, so that finding its time at 0 afterwards proves a restart.
    run(*squad, mother, 0.3);
    squad->perform(0, "tumble");
    EXPECT_EQ(squad->bodies()[0]->t(), 0) << "a tumble restarts the tumble";
    EXPECT_FALSE(squad->busy(5)) << "outside the squad";
    // An index past the end is ignored: nothing to perform and nothing to fail.
    squad->perform(7, "hop");

    int fired = 0;
    int frameWhenFired = -1;
    // At 10 frames a second, frame 3 comes after 0.3 s: not yet at 0.2 s, and passed by 0.7 s. The
    // cue must fire once, though later ticks also find the frame at 3 or more.
    squad->perform(1, "hop", DucklingSquad::Cue{.frame = 3, .action = [&] {
                                                    ++fired;
                                                    frameWhenFired = squad->bodies()[1]->frame();
                                                }});
    run(*squad, mother, 0.2);
    EXPECT_EQ(fired, 0);
    run(*squad, mother, 0.5);
    EXPECT_EQ(fired, 1) << "once";
    EXPECT_EQ(frameWhenFired, 3) << "on the first tick at frame 3 or more";
    squad->perform(1, "missing", DucklingSquad::Cue{.frame = 0, .action = [&] { ++fired; }});
    run(*squad, mother, 0.1);
    EXPECT_EQ(fired, 1) << "a clip the atlas lacks records no cue";
}

TEST_F(DucklingSquadTest, EveryoneHopsOneAfterAnotherButTheTumbler) {
    auto squad = make(3, 300);
    squad->perform(1, "tumble");
    squad->hopAll();
    // No update is called in this test; the hops start from the fixture's clock alone. The first
    // duckling goes at once, and the third only after 0.24 s.
    advance(0.01);
    EXPECT_EQ(squad->bodies()[0]->clip(), "hop");
    EXPECT_EQ(squad->bodies()[2]->clip(), "idle");
    advance(0.24);
    EXPECT_EQ(squad->bodies()[2]->clip(), "hop") << "0.24 s later";
    EXPECT_EQ(squad->bodies()[1]->clip(), "tumble");
    EXPECT_TRUE(squad->busy(2));
}

TEST_F(DucklingSquadTest, SheSleepsTheySleepAndSheDancesTheyDance) {
    auto squad = make(1, 300);
    DucklingSquad::Mother mother{.x = 300, .clip = "sleep"};
    run(*squad, mother, 3);
    EXPECT_EQ(squad->bodies()[0]->clip(), "sleep");
    // Her clip has a name the duckling atlas does not contain, and the ducklings still answer with
    // their own dance.
    mother.clip = "dance_bob";
    run(*squad, mother, 1);
    EXPECT_EQ(squad->bodies()[0]->clip(), "dance");
    mother.draggedOrFalling = true;
    mother.x = 100;
    // At 100 she is far to their left. While she is carried they do not walk after her, but turn
    // to face her.
    run(*squad, mother, 1);
    EXPECT_EQ(squad->bodies()[0]->clip(), "idle") << "she is carried away: they stand and look";
    EXPECT_FALSE(squad->bodies()[0]->facingRight());
}

}  // namespace
}  // namespace tessaline::testing
