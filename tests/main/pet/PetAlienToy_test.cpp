// The alien's orb: the walk up to the push's reach on the alien's own side (from the left when
// it stands right at the orb, as every round of the four toys does), the push that lands within
// 5 tk + 1.9 r of the paw and makes the orb glint, the finale's glint on whatever orb lies there
// when it comes, and the rest with and without sleep.
#include <gtest/gtest.h>

#include "tests/main/pet/ToyRoundFixture.h"

namespace tessaline::testing {
namespace {

using Kind = PetToy::Kind;
using PetAlienToyTest = ToyRoundTest;
using Steps = ToyRoundTest::Steps;
using Without = ToyRoundTest::Without;

// Each row works out the stopping point from the toy's place, the pet's side and the round's
// distance, then checks that the turn planned on arrival points back at the toy.
TEST_F(PetAlienToyTest, EveryRoundStopsOnThePetsOwnSideAndFromTheLeftWhenRightAtTheToy) {
    struct Case {
        const char* sentence;
        PetKind kind;
        Kind toy;
        double u;
        int rounds;
        double petX;
        double toyX;
        // The distance the round keeps from the toy, from the toy's radius.
        double (*distance)(const PetBrain&, double r);
    };
    // The paw reaches kStrikeReach ahead of the pet, and 0.8 of the radius on top leaves the toy's
    // centre a little beyond the paw.
    const auto push = [](const PetBrain&, double r) { return kStrikeReach + 0.8 * r; };
    const auto wheel = [](const PetBrain& b, double r) { return 0.75 * b.halfW() + r; };
    const Case cases[] = {
        {"the orb right of the alien", PetKind::alien, Kind::orb, 0.5, 1, 300, 500, push},
        {"the orb left of the alien", PetKind::alien, Kind::orb, 0.5, 1, 700, 500, push},
        {"the orb exactly at the alien", PetKind::alien, Kind::orb, 0.5, 1, 500, 500, push},
        {"the wheel exactly at Rumpelstiltskin", PetKind::rumpel, Kind::wheel, 0.2, 1, 500, 500,
         wheel},
        {"the bell exactly at Krampus", PetKind::krampus, Kind::bell, 0.6, 1, 500, 500, push},
        {"the nut exactly at the robot", PetKind::robot, Kind::nut, 0.5, 2, 500, 500, push},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = pet(c.kind, c.petX, {c.u});
        const double r = give(*brain, c.toy, c.toyX).r();
        ToyRoundProbe::round(*brain, c.rounds);
        // The <= decides the tie: with pet and toy both at 500 the side is -1, so the pet goes to
        // the left of the toy and then faces right. A plain < would expect it on the right.
        const double side = c.petX <= c.toyX ? -1 : 1;
        EXPECT_NEAR(*chaseTarget(*brain), c.toyX + side * c.distance(*brain, r), 1e-9);
        actNow(*brain);
        ASSERT_FALSE(brain->queue.empty());
        EXPECT_EQ(brain->queue.front().description(), side < 0 ? "face(right)" : "face(left)");
    }
}

// The orb is moved by hand between the approach and the strike frame, so the only thing under test
// is the distance check made at the moment of the push.
TEST_F(PetAlienToyTest, APushWithinTheSlackOfThePawKicksTheOrbAndMakesItGlint) {
    struct Case {
        const char* sentence;
        double offset;  // beyond the paw, in units of the slack 5 tk + 1.9 r
        double lift;
        bool hit;
    };
    const Case cases[] = {
        {"at the paw", 0, 0, true},
        {"at the edge of the slack", 1 - 1e-9, 0, true},
        {"just beyond it", 1.001, 0, false},
        {"the edge behind the paw", -(1 - 1e-9), 0, true},
        {"an orb in the air", 0, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = pet(PetKind::alien, 300, {0.75});
        PetToy& orb = give(*brain, Kind::orb, 500);
        ToyRoundProbe::round(*brain, 1);
        // Must hold before cues.back() is read, since without a strike cue that list could be
        // empty.
        ASSERT_TRUE(toStrike(*brain));
        EXPECT_EQ(brain->cues.back().clip, "push");
        // The literal 5 is the 5 tk of the slack at tk 1. An offset of 0 puts the orb's centre
        // exactly at the paw, and -1 one full slack behind it.
        orb.x = brain->body->anchorX() + kStrikeReach + c.offset * (5 + 1.9 * orb.r());
        orb.y = c.lift;
        // Runs the strike directly instead of playing the clip up to its frame, so the orb cannot
        // roll or fall before it is judged.
        brain->cues.back().action();
        EXPECT_EQ(brain->strikeHit, c.hit);
        // f = 0.9 + 0.2 × 0.75
        EXPECT_NEAR(orb.vx, c.hit ? 2.2 * orb.U() * 1.05 : 0, 1e-9);
        // The random factor scales only the sideways kick: a draw of 0.75 gives 1.05 there, while
        // the upward speed stays at 0.3 U.
        EXPECT_NEAR(orb.vy, c.hit ? 0.3 * orb.U() : 0, 1e-9);
        // The glint is read from the layer, so the orb is rendered first, with no time passing
        // that could let it fade.
        orb.render(0);
        EXPECT_EQ(orb.layer->shadowOpacity() > 0, c.hit) << "the glint";
    }
}

TEST_F(PetAlienToyTest, WithoutThePushClipTheAlienStandsInIdleAndMisses) {
    auto brain = pet(PetKind::alien, 300, {0.5}, {"push"});
    give(*brain, Kind::orb, 500);
    ToyRoundProbe::round(*brain, 1);
    actNow(*brain);
    // Half a second of idle takes the place of the strike clip, and the act after it still closes
    // the round, so a missing clip cannot leave the game hanging.
    EXPECT_EQ(plan(*brain), (Steps{"face(right)", "act", "loop(idle, 0.5)", "act"}));
    runAct(*brain, 1);
    EXPECT_TRUE(brain->cues.empty()) << "no strike frame without the clip";
    EXPECT_FALSE(brain->strikeHit);
}

TEST_F(PetAlienToyTest, TheFinaleGlintsTheOrbOnTheBarBoopsAndRests) {
    struct Case {
        const char* sentence;
        bool sleep;
        Without without;
        Steps steps;
    };
    const Case cases[] = {
        {"a boop, a sparkle, 3 s of loaf and a nap of 14 + 8 × 0.5 s", true, {},
         {"face(right)", "act", "play(boop)", "emote(sparkle)", "loop(loaf, 3.0)",
          "loop(sleep, 18.0)"}},
        {"with sleep off it never naps: 3 + 4 s of loaf", false, {},
         {"face(right)", "act", "play(boop)", "emote(sparkle)", "loop(loaf, 3.0)",
          "loop(loaf, 4.0)"}},
        {"without boop it waves; without sleep's clip it loafs", true, {"boop", "sleep"},
         {"face(right)", "act", "play(wave)", "emote(sparkle)", "loop(loaf, 3.0)",
          "loop(loaf, 4.0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        auto brain = pet(PetKind::alien, 300, {0.5}, c.without);
        brain->env.prefs.sleep = c.sleep;
        give(*brain, Kind::orb, 500);
        ToyRoundProbe::finale(*brain);
        ASSERT_EQ(plan(*brain), (Steps{"chase(3, 6.0)", "act"}));
        // The finale stops 15 pt short of the orb, on the side the pet comes from: 500 - 15 from
        // the left.
        EXPECT_NEAR(*chaseTarget(*brain), 485, 1e-9);
        actNow(*brain);
        EXPECT_EQ(plan(*brain), c.steps);
        // Another orb came in between: it is the one that glints.
        PetToy& other = give(*brain, Kind::orb, 520);
        runAct(*brain, 1);
        other.render(0);
        EXPECT_GT(other.layer->shadowOpacity(), 0);
    }
}

// A toy can vanish in two ways, and both are covered: the object is still there but marked gone,
// or the brain holds no toy at all.
TEST_F(PetAlienToyTest, AnOrbGoneBeforeThePushEndsTheGameAndTheFinaleAddsNothing) {
    auto brain = pet(PetKind::alien, 300);
    give(*brain, Kind::orb, 500);
    ToyRoundProbe::round(*brain, 1);
    brain->toy->gone = true;
    // An empty target is how the chase learns that there is nothing left to walk to.
    EXPECT_FALSE(chaseTarget(*brain));
    actNow(*brain);
    EXPECT_TRUE(brain->queue.empty());
    // The game's own state has to go along with the queue, or the pet would still count as
    // playing.
    EXPECT_FALSE(brain->toyPlay);

    give(*brain, Kind::orb, 500);
    ToyRoundProbe::finale(*brain);
    brain->toy.reset();
    EXPECT_FALSE(chaseTarget(*brain));
    actNow(*brain);
    EXPECT_TRUE(brain->queue.empty());
}

}  // namespace
}  // namespace tessaline::testing
