// The cat's rounds with its toy: how many rounds each opening gives, swat or pounce and how
// close the cat comes, what the paw and the landing reach, what follows a strike, the finale's
// nap (or its longer loaf), and the farewell that sends an idle toy off by the nearer end.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>

#include "tests/main/pet/ToyPlayFixture.h"

namespace tessaline::testing {
namespace {

using Kind = PetToy::Kind;
using Steps = std::vector<std::string>;

// Helpers for reading the brain's queue. The tests mostly check the steps a call has queued and do
// not play them, so a plan can be compared without waiting for the cat to walk.
class PetToyRoundsTest : public ToyPlayTest {
  protected:
    // The target of the first chase step queued, or none.
    static std::optional<double> chaseTarget(const PetBrain& brain) {
        // The search runs from the front of the queue, so a chase added later by an act does not
        // hide the one already waiting.
        for (const auto& step : brain.queue)
            if (const auto* chase = step.as<PetStep::Chase>()) return chase->target();
        return std::nullopt;
    }
    // The queue must not be empty: size() is unsigned, and 0 - 1 would wrap round to a huge index.
    static std::size_t lastAct(const PetBrain& brain) { return brain.queue.size() - 1; }
};

// The draw u decides the number of rounds. Draws of 0 and 0.999 test both ends of a range: 3 to 6
// rounds for a new toy, 2 to 4 for one already on the bar. The reaction gives 1 or 2, tried with a
// low and a high draw.
TEST_F(PetToyRoundsTest, EachOpeningPlaysItsNumberOfRounds) {
    struct Case {
        const char* sentence;
        double u;
        std::function<void(PetBrain&)> open;
        int rounds;
        Steps opening;
    };
    // startToy(true) brings its own toy, so none is given first. The other two openings need one
    // on the bar and put it at 360, right of the cat at 300, which is why their plans begin with
    // face(right).
    const auto newToy = [](PetBrain& b) { ASSERT_TRUE(b.startToy(true)); };
    const auto again = [](PetBrain& b) {
        give(b, Kind::yarn, 360);
        ASSERT_TRUE(b.startToy(false));
    };
    const auto reaction = [](PetBrain& b) {
        give(b, Kind::yarn, 360);
        b.toyReact();
    };
    // The three openings differ in their lead-in: a new toy is waited for and hunted for 1.4 s, a
    // known one is hunted for 0.9 s, and the reaction skips the hunt. Each ends in an act, the
    // callback that carries the game on.
    const Steps fresh{"wait(0.35)", "face(right)", "emote(bang)", "loop(hunt, 1.4)", "act"};
    const Steps known{"face(right)", "emote(bang)", "loop(hunt, 0.9)", "act"};
    const Steps joined{"face(right)", "emote(bang)", "act"};
    const Case cases[] = {
        {"a new toy gives at least 3 rounds", 0, newToy, 3, fresh},
        {"a new toy gives at most 6 rounds", 0.999, newToy, 6, fresh},
        {"a toy on the bar gives at least 2 rounds", 0, again, 2, known},
        {"a toy on the bar gives at most 4 rounds", 0.999, again, 4, known},
        {"the toy reaction gives 1 round", 0.2, reaction, 1, joined},
        {"or 2", 0.7, reaction, 2, joined},
    };
    for (const auto& c : cases) {
        auto brain = make(PetKind::cat, atlas(toyClips()), bar({{0, 800}}), 0.4884, script({c.u}));
        brain->body->place(300);
        c.open(*brain);
        // An ASSERT that fails inside one of the opening lambdas leaves just that lambda, so
        // toyPlay is checked again before it is read.
        ASSERT_TRUE(brain->toyPlay) << c.sentence;
        EXPECT_EQ(brain->toyPlay->round, c.rounds) << c.sentence;
        EXPECT_EQ(brain->toyPlay->start, brain->now()) << c.sentence;
        EXPECT_EQ(plan(*brain), c.opening) << c.sentence;
    }
}

// Two limits are tested from both sides: the draw at 0.45 and the toy's speed at 0.4 U. The speed
// cases use a draw of 0, which would choose a swat, so the pounce at 0.41 U can come from the
// speed alone. The distance the cat stops short tells the choice: 10 tk for a swat, 20 tk for a
// pounce.
TEST_F(PetToyRoundsTest, ARoundSwatsASlowToyAtTimesAndAlwaysPouncesOnAFastOne) {
    struct Case {
        const char* sentence;
        double u, speedU, catX;
        double approach;  // tk from the toy, on the cat's side; 0: the game ends instead
        std::function<void(PetBrain&)> setUp;
    };
    const Case cases[] = {
        {"a still toy is swatted when the draw is below 0.45", 0.44, 0, 200, 10, {}},
        {"a still toy is pounced on otherwise", 0.45, 0, 200, 20, {}},
        {"a toy rolling slower than 0.4 U may be swatted", 0, 0.39, 200, 10, {}},
        {"a toy rolling faster than 0.4 U is always pounced on", 0, 0.41, 200, 20, {}},
        {"a cat right of the toy comes from the right", 0, 0, 380, -10, {}},
        {"with no round left the finale follows", 0, 0, 200, 0,
         [](PetBrain& b) { b.toyPlay->round = 0; }},
        {"45 s after the opening the finale follows", 0, 0, 200, 0,
         [](PetBrain& b) { b.toyPlay->start = b.now() - 45.01; }},
    };
    for (const auto& c : cases) {
        auto brain = make(PetKind::cat, atlas(toyClips()), bar({{0, 800}}), 0.4884, script({c.u}));
        brain->body->place(c.catX);
        brain->clock = 100;
        PetToy& toy = give(*brain, Kind::yarn, 300);
        toy.vx = c.speedU * toy.U();
        // Ten seconds into the game with two rounds left, so neither the 45 s limit nor the round
        // count ends it unless setUp changes one of them.
        brain->toyPlay = PetBrain::ToyPlay{.start = 90, .round = 2};
        // Runs after the defaults are in place so that it can override them. An empty
        // std::function tests false and is skipped.
        if (c.setUp) c.setUp(*brain);
        brain->toyRound();
        // Without a round to play, toyRound goes on to the finale, which closes the game and
        // stamps lastToyEnd at once. Its chase reads 6.0 where a round's reads 12.0, so the plan
        // also shows which of the two was queued.
        if (c.approach == 0) {
            EXPECT_FALSE(brain->toyPlay) << c.sentence;
            EXPECT_EQ(brain->lastToyEnd, 100) << c.sentence;
            EXPECT_EQ(plan(*brain), (Steps{"chase(3, 6.0)", "act"})) << c.sentence;
            continue;
        }
        ASSERT_TRUE(brain->toyPlay) << c.sentence;
        EXPECT_EQ(brain->toyPlay->round, 1) << c.sentence;
        EXPECT_EQ(plan(*brain), (Steps{"chase(3, 12.0)", "act"})) << c.sentence;
        // The cat stays on its own side of the toy. From 200 a swat aims at 300 - 10 = 290 and a
        // pounce at 280; from 380 a swat aims at 310.
        const double sign = c.approach > 0 ? -1 : 1;
        EXPECT_NEAR(*chaseTarget(*brain), 300 + sign * std::fabs(c.approach), 1e-9) << c.sentence;
        brain->queue.clear();
    }
    auto brain = cat(200);
    brain->toyRound();
    EXPECT_TRUE(brain->queue.empty()) << "no game, no round";
}

// The distance is measured again when the strike starts, and the swat limit is strict: with the
// cat at 200, a toy at 215.9 is swatted and one at 216 is pounced on. A planned pounce is never
// turned into a swat, not even at 5 tk.
TEST_F(PetToyRoundsTest, TheStrikeSwatsOnlyWithinSixteenTkAndPouncesOtherwise) {
    struct Case {
        const char* sentence;
        bool swat;
        double toyX;
        Steps steps;
    };
    const Steps swatting{"face(right)", "loop(sit, 0.5)", "act", "play(swat)", "loop(sit, 0.5)",
                         "act"};
    const Steps pouncing{"face(right)", "loop(hunt, 1.1)", "act", "play(pounce)", "act"};
    const Case cases[] = {
        {"a swat 15.9 tk from the toy is a swat", true, 215.9, swatting},
        {"a swat 16 tk from the toy turns into a pounce", true, 216, pouncing},
        {"a pounce stays a pounce however near", false, 205, pouncing},
    };
    for (const auto& c : cases) {
        auto brain = cat(200);
        give(*brain, Kind::yarn, c.toyX);
        brain->toyStrike(c.swat);
        // toyStrike only queues the wind-up and the blow. Whether it hit is settled later, while
        // the steps play, so the flag must start out false.
        EXPECT_FALSE(brain->strikeHit) << c.sentence;
        EXPECT_EQ(plan(*brain), c.steps) << c.sentence;
    }
    // A game is running but there is no toy to strike: the call must end the game and queue
    // nothing.
    auto brain = cat(200);
    brain->toyPlay = PetBrain::ToyPlay{.start = 0, .round = 2};
    brain->toyStrike(true);
    EXPECT_FALSE(brain->toyPlay) << "no toy: the game ends";
    EXPECT_TRUE(brain->queue.empty());
}

// With r = 4 the paw covers 9 - 7 = 2 to 9 + 7 = 16 tk ahead, and the landing reaches forward to
// 18.9 + 8 = 26.9 tk. The cases sit just inside and just outside these edges. The far edge of the
// paw is tried only from inside, since from 16 tk on the strike becomes a pounce.
TEST_F(PetToyRoundsTest, ThePawAndTheLandingHitOnlyWithinTheirReach) {
    struct Case {
        const char* sentence;
        bool swat;
        double ahead;  // tk ahead of the cat
        bool held;     // in the user's hand, at height `y`
        double y;
        bool hit;
    };
    // The paw comes down 9 tk ahead and reaches 3 tk + r (r = 4); the landing is 18.9 tk ahead
    // and reaches 4 tk + r.
    const Case cases[] = {
        {"the paw reaches a toy 2.05 tk ahead", true, 2.05, false, 0, true},
        {"a toy 1.95 tk ahead lies under the pet, past the paw", true, 1.95, false, 0, false},
        {"the paw reaches a toy 15.9 tk ahead", true, 15.9, false, 0, true},
        {"the paw misses a toy that is not on the bar", true, 9, true, 0, false},
        {"the landing reaches a toy 26.85 tk ahead", false, 26.85, false, 0, true},
        {"the landing misses a toy 26.95 tk ahead", false, 26.95, false, 0, false},
        {"the landing catches a toy lower than 3 tk", false, 18.9, true, 2.9, true},
        {"the landing misses a toy 3 tk up", false, 18.9, true, 3, false},
    };
    for (const auto& c : cases) {
        auto brain = cat(200);
        PetToy& toy = give(*brain, Kind::yarn, 200 + c.ahead);
        // The distances in the table are worked out for a radius of 4, so another radius would
        // make the cases meaningless.
        ASSERT_EQ(toy.r(), 4) << c.sentence;
        // The cases with a height hold the toy, because a loose one would fall towards the bar
        // during the wind-up and no longer be at y when the blow comes.
        toy.held = c.held;
        toy.y = c.y;
        brain->interrupt([&brain, &c] { brain->toyStrike(c.swat); });
        const double x0 = toy.x;
        bool struck = false;
        double vx = 0;
        // Stops at the first frame that reports a hit, so vx is read before the toy has slowed
        // much on the bar. A miss uses up all 90 frames.
        for (int i = 0; i < 90 && !struck; ++i) {
            frames(*brain, 1);
            struck = brain->strikeHit;
            vx = toy.vx;
        }
        EXPECT_EQ(struck, c.hit) << c.sentence;
        if (c.hit) {
            const double U = toy.U();
            if (c.swat) {
                // A swat gives 1.9 U, varied by up to 12 % either way: 1.672 U to 2.128 U. The
                // extra 1 at the lower end leaves room for slowing within the frame.
                EXPECT_GE(vx, 1.9 * 0.88 * U - 1) << c.sentence << ": swatted right";
                EXPECT_LE(vx, 1.9 * 1.12 * U) << c.sentence;
            } else {
                EXPECT_GT(vx, 2.5 * U) << c.sentence << ": pounced right at 2.6 U";
            }
        } else {
            EXPECT_EQ(toy.x, x0) << c.sentence << ": left where it was";
        }
    }
}

// For a swat or a hit pounce the first draw decides on a pause, taken at 0.3 and skipped at 0.35,
// and the second picks its kind, hunting at 0.4 and idling at 0.6. A missed pounce looks up even
// at 0.9, a draw that would skip the pause.
TEST_F(PetToyRoundsTest, AfterAStrikeTheCatPausesLooksUpOrGoesOn) {
    struct Case {
        const char* sentence;
        bool swat, hit;
        std::vector<double> draws;
        Steps steps;
    };
    const Case cases[] = {
        {"after a missed pounce it looks up and wonders", false, false, {0.9},
         {"loop(look_up, 1.0)", "emote(question)", "act"}},
        {"after a swat it sometimes hunts a moment", true, false, {0.3, 0.4},
         {"loop(hunt, 0.7)", "act"}},
        {"after a hit pounce it sometimes idles a moment", false, true, {0.3, 0.6},
         {"loop(idle, 0.7)", "act"}},
        {"and mostly it goes straight on", true, false, {0.35}, {"act"}},
    };
    for (const auto& c : cases) {
        // Draws from the list once the brain is built.
        auto draws = std::make_shared<std::deque<double>>();
        // The draw function shares ownership of the list and reads it on each call, so the test
        // can fill it later. While the list is empty it returns 0.5.
        auto brain = make(PetKind::cat, atlas(toyClips()), bar({{0, 800}}), 0.4884, [draws] {
            if (draws->empty()) return 0.5;
            const double next = draws->front();
            draws->pop_front();
            return next;
        });
        // Filled only now, so that draws made while the brain is being built cannot use up the
        // values meant for toyAfterStrike.
        draws->assign(c.draws.begin(), c.draws.end());
        give(*brain, Kind::yarn, 300);
        brain->strikeHit = c.hit;
        brain->toyAfterStrike(c.swat);
        EXPECT_EQ(plan(*brain), c.steps) << c.sentence;
    }
}

// The finale works in two stages: it queues a chase and an act at once, and the act queues the
// settling when it runs. The game is over from the first stage on, before the cat has moved.
TEST_F(PetToyRoundsTest, TheFinaleEndsTheGameAndTheCatSettlesBesideTheToy) {
    struct Case {
        const char* sentence;
        bool sleep;
        Steps settle;
    };
    const Case cases[] = {
        {"with sleeping allowed it naps 14 to 22 s", true,
         {"face(right)", "loop(loaf, 3.0)", "loop(sleep, 18.0)"}},
        {"with sleeping off it loafs 3 + 4 s", false,
         {"face(right)", "loop(loaf, 3.0)", "loop(loaf, 4.0)"}},
    };
    for (const auto& c : cases) {
        auto brain = cat(200);
        brain->env.prefs.sleep = c.sleep;
        brain->clock = 50;
        brain->toyPlay = PetBrain::ToyPlay{.start = 10, .round = 1};
        give(*brain, Kind::yarn, 300);
        brain->toyFinale();
        EXPECT_FALSE(brain->toyPlay) << c.sentence;
        EXPECT_EQ(brain->lastToyEnd, 50) << c.sentence;
        EXPECT_NEAR(*chaseTarget(*brain), 285, 1e-9) << c.sentence << ": 15 tk before the toy";
        // Runs the queued act directly, without the chase before it. The cat is therefore still at
        // 200, left of the toy at 300, and turns right.
        runAct(*brain, lastAct(*brain));
        Steps settle = plan(*brain);
        // The chase was never played and still heads the queue, so it is dropped before comparing
        // the steps the act added.
        settle.erase(settle.begin());  // the chase
        EXPECT_EQ(settle, c.settle) << c.sentence;
    }
    auto brain = cat(200);
    brain->toyPlay = PetBrain::ToyPlay{.start = 0, .round = 1};
    brain->toyFinale();
    EXPECT_FALSE(brain->toyPlay);
    EXPECT_TRUE(brain->queue.empty()) << "without a toy the cat does not settle";
}

// The cat starts on the side away from the exit, so that its swat drives the toy outwards: from
// 260 it sends a toy at 200 left, from 140 one at 201 right. The last case shortens the swat clip
// to 6 frames, in which no kick comes, and the toy must fade instead.
TEST_F(PetToyRoundsTest, AToyLeftAloneTenMinutesIsSentOffByTheNearerEnd) {
    struct Case {
        const char* sentence;
        double toyX, catX;
        int swatFrames;
        std::string line;  // empty: no kick
        double dir;
        bool fades;
    };
    const Case cases[] = {
        {"a toy exactly in the middle goes left", 200, 260, 12,
         "pet: toy farewell → left edge", -1, false},
        {"a toy right of the middle goes right", 201, 140, 12, "pet: toy farewell → right edge",
         +1, false},
        {"a kick that never came (a short swat) lets the toy fade", 200, 260, 6, "", 0, true},
    };
    for (const auto& c : cases) {
        // Log lines are counted from this mark, so those of earlier cases do not add to the count.
        const std::size_t mark = logMark();
        auto brain = cat(c.catX, c.swatFrames);
        brain->env.prefs.events = 0;
        give(*brain, Kind::yarn, c.toyX);
        const std::shared_ptr<PetToy> kept = brain->toy;  // watched after the brain let it go
        PetToy& toy = *kept;
        brain->clock = 1000;
        toy.lastTouch = 1000 - 600.1;
        const double U = toy.U();
        // The speed that just covers a distance d against the yarn's slowing of 1.25 U/s² is
        // sqrt(2 * 1.25 U * d). Here d is 200 - 1 to the end plus three radii to clear it, 211
        // with r = 4. The kick takes 1.15 times that plus 0.2 U, capped at vmax.
        const double speed =
            std::min(0.2 * U + 1.15 * std::sqrt(2 * 1.25 * U * (3 * toy.r() + 200 - 1)),
                     toy.vmax());
        std::optional<double> kicked;
        bool faded = false;
        for (int i = 0; i < 30 * 12 && brain->toy; ++i) {
            frames(*brain, 1);
            // Keeps the speed of the first frame in which the toy is leaving; later frames would
            // show it slowed.
            if (!kicked && toy.exiting) kicked = toy.vx;
            faded = faded || (!toy.exiting && toy.fading() < 1);
        }
        EXPECT_EQ(faded, c.fades) << c.sentence;
        if (c.line.empty()) {
            EXPECT_FALSE(kicked) << c.sentence;
            EXPECT_EQ(logCount("pet: toy farewell → left edge", mark), 0) << c.sentence;
        } else {
            ASSERT_TRUE(kicked) << c.sentence;
            EXPECT_EQ(logCount(c.line, mark), 1) << c.sentence;
            EXPECT_GT(*kicked * c.dir, 0) << c.sentence;
            // The expected speed is computed for a toy at 200. One at 201 has a slightly shorter
            // way, so the tolerance grows with its offset.
            EXPECT_NEAR(std::fabs(*kicked), speed, std::fabs(c.toyX - 200) + 1) << c.sentence;
        }
        EXPECT_FALSE(brain->toy) << c.sentence << ": off the bar and gone";
    }
}

// Thirteen minutes are 780 s, tried at 779.9 and 780.1. At 779.9 s the toy is already past the ten
// minutes of a farewell, so its staying put shows that the distance to the cat prevents one.
TEST_F(PetToyRoundsTest, AnIdleToyOutOfThePetsReachFadesAfterThirteenMinutes) {
    auto brain = cat(100);
    brain->env.prefs.events = 0;
    PetToy& toy = give(*brain, Kind::yarn, 300);
    brain->clock = 1000;
    toy.lastTouch = 1000 - 779.9;
    frames(*brain, 1);
    EXPECT_EQ(toy.fading(), 1) << "200 pt away: no farewell, and not yet faded";
    EXPECT_FALSE(toy.exiting);
    toy.lastTouch = 1000 - 780.1;
    frames(*brain, 1);
    EXPECT_LT(toy.fading(), 1);

    auto lone = cat(100);
    PetToy& outside = give(*lone, Kind::yarn, 500);  // under the notch, in no zone
    // Called directly, so the toy's idle time plays no part: without a zone there is no end to
    // send it to, and it fades where it lies.
    lone->toyFarewell();
    EXPECT_LT(outside.fading(), 1) << "a farewell without a zone round the toy fades it";
    EXPECT_FALSE(outside.exiting);
}

}  // namespace
}  // namespace tessaline::testing
