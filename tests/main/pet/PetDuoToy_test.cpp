// Rumpelstiltskin's wheel and Krampus's bell: the spin and push rounds, the switch's swat and
// the kick, how far a strike reaches, the gold of a spin on the main queue (and none once the
// spin stopped, the pet hid or the brain went), the finales with and without sleep, and a toy
// that vanished before the strike.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/main/pet/ToyRoundFixture.h"

namespace tessaline::testing {
namespace {

using Kind = PetToy::Kind;
using PetDuoToyTest = ToyRoundTest;
using Steps = ToyRoundTest::Steps;
using Without = ToyRoundTest::Without;

// The plan is checked twice: first the walk up with its act, then what that act queues. The spin
// or the push is thus laid out on arrival, while the choice between them already shows in where
// the chase ends.
TEST_F(PetDuoToyTest, RumpelstiltskinSpinsSevenRoundsInTenAndPushesTheRest) {
    struct Case {
        const char* sentence;
        double u;
        bool reduced;
        Without without;
        bool spin;
        // Read for a push alone; a spin's stopping place is worked out from halfW() and r()
        // instead.
        double reach;
        Steps strike;
    };
    const Case cases[] = {
        {"u 0.2 < 0.7: he sits down at the wheel and spins 3 + 1.5 × 0.2 s",
         0.2, false, {}, true, 0,
         {"face(right)", "loop(sit, 0.2)", "act", "loop(spinning, 3.3)", "emote(sparkle)", "act"}},
        {"under Reduce Motion every spin lasts 2 s",
         0.2, true, {}, true, 0,
         {"face(right)", "loop(sit, 0.2)", "act", "loop(spinning, 2.0)", "emote(sparkle)", "act"}},
        {"without the spinning clip he sits through the spin",
         0.2, false, {"spinning"}, true, 0,
         {"face(right)", "loop(sit, 0.2)", "act", "loop(sit, 3.3)", "emote(sparkle)", "act"}},
        {"u 0.8: he walks up to the push's reach and pushes",
         0.8, false, {}, false, kStrikeReach,
         {"face(right)", "act", "play(push)", "act"}},
        {"without the push clip: the reach of 9 and one pass of idle, which loops",
         0.8, false, {"push"}, false, 9,
         {"face(right)", "act", "loop(idle, 0.5)", "act"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        // The setting is not part of the brain, so each row sets it, false included, or a row
        // would inherit the one before.
        DevSim::setReduceMotion(c.reduced);
        auto brain = pet(PetKind::rumpel, 300, {c.u}, c.without);
        const PetToy& wheel = give(*brain, Kind::wheel, 500);
        ToyRoundProbe::round(*brain, 2);
        ASSERT_EQ(plan(*brain), (Steps{"chase(3, 10.0)", "act"}));
        // The gap he leaves before the wheel at 500. To sit down he comes within 0.75 of halfW()
        // plus r(); to push he leaves the reach plus 0.8 r(), so the two rounds end their walk at
        // different places.
        const double d = c.spin ? 0.75 * brain->halfW() + wheel.r() : c.reach + 0.8 * wheel.r();
        EXPECT_NEAR(*chaseTarget(*brain), 500 - d, 1e-9);
        // Goes straight to the act without walking the chase, so the plan read next holds the
        // strike's steps and nothing of the walk.
        actNow(*brain);
        EXPECT_EQ(plan(*brain), c.strike);
        EXPECT_EQ(brain->strikeHit, c.spin) << "a spin always counts as a hit";
        EXPECT_EQ(brain->toyPlay->round, 2);
    }
}

// The wheel is moved after the walk up and the strike is then fired by hand, so the result depends
// on the distance at that moment and not on where the chase ended. Rows at 0.999 and 1.001 close
// in on the limit without resting on exact equality.
TEST_F(PetDuoToyTest, APushMovesTheWheelOnlyWhenItLiesWithinTheSlackOfThePaw) {
    struct Case {
        const char* sentence;
        double offset;  // from the paw, in units of the slack 5 tk + 1.8 r
        double lift;
        bool hit;
    };
    const Case cases[] = {
        {"the wheel right at the paw", 0, 0, true},
        {"just inside the slack in front", 0.999, 0, true},
        {"just inside the slack behind the paw", -0.999, 0, true},
        {"just beyond the slack", 1.001, 0, false},
        {"at the paw but in the air", 0, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = pet(PetKind::rumpel, 300, {0.8});
        PetToy& wheel = give(*brain, Kind::wheel, 500);
        ToyRoundProbe::round(*brain, 2);
        ASSERT_TRUE(toStrike(*brain));
        // The table's 5 tk is a plain 5 here. The slack grows with the wheel, so it is computed
        // from the wheel's own r().
        const double slack = 5 + 1.8 * wheel.r();
        // The paw is kStrikeReach in front of the anchor. A negative offset puts the wheel between
        // the paw and the pet, or behind it, and the slack counts the same on both sides.
        wheel.x = brain->body->anchorX() + kStrikeReach + c.offset * slack;
        wheel.y = c.lift;
        // Once toStrike has succeeded, the last cue is the strike; calling its action strikes at
        // once, without waiting for the clip to get there.
        brain->cues.back().action();
        EXPECT_EQ(brain->strikeHit, c.hit);
        // k = 0.9 + 0.2 × 0.8
        EXPECT_NEAR(wheel.vx, c.hit ? 1.3 * wheel.U() * 1.06 : 0, 1e-9);
        EXPECT_EQ(wheel.vy, 0);
    }
}

TEST_F(PetDuoToyTest, KrampusSwatsTheBellUpOrKicksItAlongAndItRingsAtEveryHit) {
    struct Case {
        const char* sentence;
        double u;
        bool reduced;
        Without without;
        const char* clip;
        double reach;
        double vx;  // × U
        double vy;  // × U
    };
    // The kick's vx is 2 × (0.9 + 0.2 u): u 0.6 gives 2 × 1.02 = 2.04 and u 0.2 gives 2 × 0.94 =
    // 1.88. Under Reduce Motion u drops out: the same 0.2 gives 1.2 and no vy, whichever clip
    // strikes.
    const Case cases[] = {
        {"u 0.2 < 0.45: the switch lifts the bell (no strike point: reach 16)",
         0.2, false, {}, "switch_swat", 16, 0.9, 2.4},
        {"u 0.6: the kick sends it along with a hop, 2 × (0.9 + 0.2 × 0.6)",
         0.6, false, {}, "kick", kStrikeReach, 2.04, 0.6},
        {"without switch_swat he always kicks",
         0.2, false, {"switch_swat"}, "kick", kStrikeReach, 1.88, 0.6},
        {"under Reduce Motion he always kicks, and the calm bell takes 1.2 U and no hop",
         0.2, true, {}, "kick", kStrikeReach, 1.2, 0},
        {"under Reduce Motion without a kick clip the switch strikes at the kick's reach of 9",
         0.2, true, {"kick"}, "switch_swat", 9, 1.2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        DevSim::setReduceMotion(c.reduced);
        auto brain = pet(PetKind::krampus, 300, {c.u}, c.without);
        std::vector<std::string> effects;
        std::vector<std::pair<std::string, gfx::Point>> emotes;
        brain->onEffect = [&](const std::string& name) { effects.push_back(name); };
        brain->onEmote = [&](const std::string& name, gfx::Point at) {
            emotes.emplace_back(name, at);
        };
        PetToy& bell = give(*brain, Kind::bell, 500);
        ToyRoundProbe::round(*brain, 1);
        ASSERT_EQ(plan(*brain), (Steps{"chase(3, 12.0)", "act"}));
        // The reach belongs to the clip that will strike, so the swat's 16 stops him farther from
        // the bell than a reach of 9 does.
        EXPECT_NEAR(*chaseTarget(*brain), 500 - c.reach - 0.8 * bell.r(), 1e-9);
        ASSERT_TRUE(toStrike(*brain));
        EXPECT_EQ(brain->cues.back().clip, c.clip);
        // One frame puts the cue's clip on the body. It must not reach the strike itself, or the
        // action called below would ring a second time and the single jingle expected further down
        // would fail.
        frames(*brain, 1);
        EXPECT_EQ(brain->body->clip(), c.clip);
        // Puts the bell right at the aim, so that every row is a hit and the table tests only what
        // the hit does.
        bell.x = brain->body->anchorX() + c.reach;
        brain->cues.back().action();
        EXPECT_TRUE(brain->strikeHit);
        EXPECT_NEAR(bell.vx, c.vx * bell.U(), 1e-9);
        EXPECT_NEAR(bell.vy, c.vy * bell.U(), 1e-9);
        EXPECT_EQ(effects, (std::vector<std::string>{"jingle"}));
        ASSERT_EQ(emotes.size(), 1u);
        EXPECT_EQ(emotes[0].first, "bell");
        // No frame runs between the strike and this check, so the bell still stands where the
        // emote was placed.
        EXPECT_DOUBLE_EQ(emotes[0].second.x, bell.x);
        EXPECT_DOUBLE_EQ(emotes[0].second.y, 2 * bell.r() + 2);
        // The glow is read off the layer, so the bell has to be rendered once after the strike.
        bell.render(0);
        EXPECT_GT(bell.layer->shadowOpacity(), 0) << "a rung bell glows";
    }
}

// With u 0.6 he kicks, so the aim is kStrikeReach. A miss leaves vx at 0 and gives neither sound
// nor emote; hiding him takes away the emote alone, while the jingle and the push on the bell
// remain.
TEST_F(PetDuoToyTest, KrampusMissesABellBeyondTheSlackOrInTheAirAndHidesHisBell) {
    struct Case {
        const char* sentence;
        double offset;  // beyond the aim, in units of the slack 5 tk + 1.9 r
        double lift;
        bool hidden;
        bool hit;
    };
    const Case cases[] = {
        {"just inside the slack", 0.999, 0, false, true},
        {"just beyond the slack", 1.001, 0, false, false},
        {"in the air", 0, 2, false, false},
        {"a hidden Krampus still strikes but shows no bell", 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = pet(PetKind::krampus, 300, {0.6});
        // Effects and emotes share one list, so the check also fixes their order: the jingle comes
        // before the bell emote.
        std::vector<std::string> seen;
        brain->onEffect = [&](const std::string& name) { seen.push_back(name); };
        brain->onEmote = [&](const std::string& name, gfx::Point) { seen.push_back(name); };
        PetToy& bell = give(*brain, Kind::bell, 500);
        ToyRoundProbe::round(*brain, 1);
        ASSERT_TRUE(toStrike(*brain));
        bell.x = brain->body->anchorX() + kStrikeReach + c.offset * (5 + 1.9 * bell.r());
        bell.y = c.lift;
        // Hidden only now, after the walk up, so the row tests the strike and not how a hidden pet
        // gets there.
        brain->hidden = c.hidden;
        brain->cues.back().action();
        EXPECT_EQ(brain->strikeHit, c.hit);
        EXPECT_EQ(bell.vx != 0, c.hit);
        Steps expected;
        if (c.hit) expected.push_back("jingle");
        if (c.hit && !c.hidden) expected.push_back("bell");
        EXPECT_EQ(seen, expected);
    }
}

// Gold every 0.8 s from 0.4 s on while the spin lasts, a sparkle at every second one.
TEST_F(PetDuoToyTest, TheGoldOfASpinFollowsItsClipOnTheMainQueue) {
    struct Case {
        const char* sentence;
        double seconds;
        const char* playing;
        bool hidden;
        std::vector<double> gold;
        std::vector<double> sparkles;
    };
    // A tick comes at 0.4 + 0.8 n as long as that is below the spin's length. For 2 s these are
    // 0.4 and 1.2, while 2.0 itself is out; a length of exactly 0.4 gives none for the same
    // reason. The sparkles go with the second and fourth ticks.
    const Case cases[] = {
        {"a 3 s spin", 3.0, "spinning", false, {0.4, 1.2, 2.0, 2.8}, {1.2, 2.8}},
        {"a 2 s spin (Reduce Motion)", 2.0, "spinning", false, {0.4, 1.2}, {1.2}},
        {"just over 0.4 s: one tick", 0.41, "spinning", false, {0.4}, {}},
        {"0.4 s or less: none", 0.4, "spinning", false, {}, {}},
        {"the pet does not spin", 3.0, "idle", false, {}, {}},
        {"the pet is hidden", 3.0, "spinning", true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = pet(PetKind::rumpel, 300);
        PetToy& wheel = give(*brain, Kind::wheel, 330);
        double t = 0;
        std::vector<double> gold;
        std::vector<double> sparkles;
        // Takes t by reference: the loop sets it before it advances the queue, so a tick is noted
        // with the end time of its step.
        brain->onEffect = [&](const std::string& name) {
            if (name == "gold") gold.push_back(t);
        };
        brain->onEmote = [&](const std::string& name, gfx::Point at) {
            EXPECT_EQ(name, "sparkle");
            EXPECT_DOUBLE_EQ(at.x, wheel.x);
            EXPECT_DOUBLE_EQ(at.y, 2.8 * wheel.r() + 2);
            sparkles.push_back(t);
        };
        // The clip is set by hand and no frames run, so the body keeps it for the whole test and
        // the ticks find the same state each time.
        brain->body->play(c.playing);
        brain->hidden = c.hidden;
        ToyRoundProbe::goldTicks(*brain, c.seconds);
        // Steps of 0.1 s: a tick at T is seen at the end of the step that holds it.
        for (int i = 1; i <= 40; ++i) {
            t = 0.1 * i;
            advance(0.1);
        }
        // The counts must agree before the loops below index the expected times.
        ASSERT_EQ(gold.size(), c.gold.size()) << ::testing::PrintToString(gold);
        // A tick due at 0.4 is noted at 0.4 or, if rounding puts it in the next step, at 0.5. Both
        // are 0.05 from the middle, 0.45; the extra 0.001 absorbs the rounding.
        for (std::size_t i = 0; i < gold.size(); ++i) EXPECT_NEAR(gold[i], c.gold[i] + 0.05, 0.051);
        ASSERT_EQ(sparkles.size(), c.sparkles.size()) << ::testing::PrintToString(sparkles);
        for (std::size_t i = 0; i < sparkles.size(); ++i)
            EXPECT_NEAR(sparkles[i], c.sparkles[i] + 0.05, 0.051);
    }
}

TEST_F(PetDuoToyTest, ASpinInterruptedAfterOneSecondMakesNoMoreGold) {
    struct Case {
        const char* sentence;
        bool reduced;
        double stopAt;
        std::vector<double> gold;
    };
    const Case cases[] = {
        {"a whole 3 s spin round", false, 10, {0.4, 1.2, 2.0, 2.8}},
        {"a whole spin round under Reduce Motion", true, 10, {0.4, 1.2}},
        {"stopped after 1 s: nothing at 1.2", false, 1.0, {0.4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        DevSim::setReduceMotion(c.reduced);
        auto brain = pet(PetKind::rumpel, 300, {0.0});  // a spin of 3 + 1.5 × 0 s
        PetToy& wheel = give(*brain, Kind::wheel, 400);
        // Unset until the wheel whirls. The walk up takes time of its own, so gold is timed from
        // here and not from the start of the loop.
        std::optional<double> start;
        double t = 0;
        std::vector<double> gold;
        brain->onEffect = [&](const std::string& name) {
            if (name == "gold" && start) gold.push_back(t - *start);
        };
        ToyRoundProbe::round(*brain, 0);
        brain->toyPlay.reset();  // one round alone: no finale (and its spin) follows
        const double dt = 1.0 / 50;
        // 20 s leave room for the walk up, the spin and any tick that might still follow.
        for (int i = 0; i < 20 * 50; ++i) {
            frames(*brain, 1, dt);
            if (!start && wheel.whirl > 0) start = t;
            // A stopAt of 10 lies beyond the end of a 3 s spin, so those rows are not interrupted.
            // The clip check also keeps the interrupt from being repeated once he walks.
            if (start && t - *start >= c.stopAt && brain->body->clip() == "spinning")
                brain->interrupt([&] { brain->add(PetStep::walk(100, "walk")); });
            t += dt;
            advance(dt);
        }
        ASSERT_TRUE(start) << "the spin began";
        ASSERT_EQ(gold.size(), c.gold.size()) << ::testing::PrintToString(gold);
        for (std::size_t i = 0; i < gold.size(); ++i) EXPECT_NEAR(gold[i], c.gold[i], 0.05);
    }
}

// The ticks wait on the main queue and outlive the brain that asked for them. After the first one
// at 0.4 the brain is destroyed; the 3 s that follow cover those due at 1.2, 2.0 and 2.8, which
// must not reach onEffect any more.
TEST_F(PetDuoToyTest, TheGoldOfABrainThatIsGoneIsNeverAskedFor) {
    auto brain = pet(PetKind::rumpel, 300);
    give(*brain, Kind::wheel, 330);
    int gold = 0;
    brain->onEffect = [&](const std::string&) { ++gold; };
    brain->body->play("spinning");
    ToyRoundProbe::goldTicks(*brain, 3.0);
    advance(0.5);
    EXPECT_EQ(gold, 1);
    brain.reset();
    advance(3);
    EXPECT_EQ(gold, 1);
}

// Until the pet arrives, both finales have the same plan, a chase and an act; the act then queues
// the rest. Naps take u 0.5: 14 + 6 × 0.5 = 17 s at the wheel and 14 + 8 × 0.5 = 18 s at the bell.
// A missing sleep clip leads to the same 5 s loaf as sleep switched off.
TEST_F(PetDuoToyTest, TheFinalesSpinLongOrRingAlongAndNapOnlyWhenSleepIsAllowed) {
    struct Case {
        const char* sentence;
        PetKind kind;
        bool sleep;
        bool reduced;
        Without without;
        Steps steps;
    };
    const Case cases[] = {
        {"the wheel: a 5 s spin, a burst of gold, a giggle and a nap of 14 + 6 × 0.5 s",
         PetKind::rumpel, true, false, {},
         {"face(right)", "loop(sit, 0.2)", "act", "loop(spinning, 5.0)", "act", "play(giggle)",
          "emote(heart)", "loop(sit, 1.2)", "loop(sleep, 17.0)"}},
        {"the wheel with sleep off: a 5 s loaf",
         PetKind::rumpel, false, false, {},
         {"face(right)", "loop(sit, 0.2)", "act", "loop(spinning, 5.0)", "act", "play(giggle)",
          "emote(heart)", "loop(sit, 1.2)", "loop(loaf, 5.0)"}},
        {"the wheel under Reduce Motion spins 2.5 s; without sleep's clip he loafs",
         PetKind::rumpel, true, true, {"sleep", "giggle"},
         {"face(right)", "loop(sit, 0.2)", "act", "loop(spinning, 2.5)", "act", "loop(idle, 0.5)",
          "emote(heart)", "loop(sit, 1.2)", "loop(loaf, 5.0)"}},
        {"the bell: rings along, tongue, loaf and a nap of 14 + 8 × 0.5 s",
         PetKind::krampus, true, false, {},
         {"face(right)", "act", "play(ring)", "emote(bell)", "play(tongue)", "loop(loaf, 3.0)",
          "loop(sleep, 18.0)"}},
        {"the bell with sleep off: 4 s more loaf",
         PetKind::krampus, false, false, {},
         {"face(right)", "act", "play(ring)", "emote(bell)", "play(tongue)", "loop(loaf, 3.0)",
          "loop(loaf, 4.0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        DevSim::setReduceMotion(c.reduced);
        auto brain = pet(c.kind, 300, {0.5}, c.without);
        // Set before the finale starts, as it decides what the plan ends with.
        brain->env.prefs.sleep = c.sleep;
        const bool wheel = c.kind == PetKind::rumpel;
        PetToy& toy = give(*brain, wheel ? Kind::wheel : Kind::bell, 500);
        ToyRoundProbe::finale(*brain);
        ASSERT_EQ(plan(*brain), (Steps{"chase(3, 6.0)", "act"}));
        // The wheel's finale stops where a spin round does; the bell's stops a fixed 15 before the
        // bell, whatever its size.
        EXPECT_NEAR(*chaseTarget(*brain), 500 - (wheel ? 0.75 * brain->halfW() + toy.r() : 15),
                    1e-9);
        actNow(*brain);
        EXPECT_EQ(plan(*brain), c.steps);
    }
}

TEST_F(PetDuoToyTest, TheBellFinaleRingsTheBellOnTheBarWhenTheRingStrikes) {
    auto brain = pet(PetKind::krampus, 300);
    std::vector<std::string> effects;
    brain->onEffect = [&](const std::string& name) { effects.push_back(name); };
    give(*brain, Kind::bell, 500);
    ToyRoundProbe::finale(*brain);
    ASSERT_TRUE(toStrike(*brain));
    EXPECT_EQ(brain->cues.back().clip, "ring");
    // Another bell came meanwhile: the one on the bar rings.
    PetToy& now = give(*brain, Kind::bell, 450);
    brain->cues.back().action();
    EXPECT_EQ(effects, (std::vector<std::string>{"jingle"}));
    now.render(0);
    EXPECT_GT(now.layer->shadowOpacity(), 0);
}

// Two ways of vanishing are tried: a toy still held but marked gone, and no toy at all. In a round
// the act also ends the game, so toyPlay is empty afterwards; in a finale it queues nothing.
TEST_F(PetDuoToyTest, AToyThatVanishedBeforeTheStrikeEndsTheGameAndAFinaleAddsNothing) {
    struct Case {
        const char* sentence;
        PetKind kind;
        Kind toy;
        double u;
    };
    const Case cases[] = {
        {"the spin", PetKind::rumpel, Kind::wheel, 0.2},
        {"the push", PetKind::rumpel, Kind::wheel, 0.8},
        {"the bell", PetKind::krampus, Kind::bell, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = pet(c.kind, 300, {c.u});
        give(*brain, c.toy, 500);
        ToyRoundProbe::round(*brain, 2);
        // The toy object stays in place, so the chase and the act must both heed the flag and not
        // merely ask whether there is a toy.
        brain->toy->gone = true;
        EXPECT_FALSE(chaseTarget(*brain)) << "the walk up ends at once";
        actNow(*brain);
        EXPECT_TRUE(brain->queue.empty());
        EXPECT_FALSE(brain->toyPlay);

        // A new toy is needed, since the one from the round is still marked gone.
        give(*brain, c.toy, 500);
        ToyRoundProbe::finale(*brain);
        // Taken away between planning and arrival, so the act has to cope with an empty toy.
        brain->toy.reset();
        actNow(*brain);
        EXPECT_TRUE(brain->queue.empty());
    }
}

}  // namespace
}  // namespace tessaline::testing
