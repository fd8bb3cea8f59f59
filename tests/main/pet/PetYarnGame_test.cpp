// The cat's yarn beyond its rounds: a pounce that lands on the laid thread tangles the cat
// (a missed pounce only, on enough thread, once an hour, never under Reduce Motion, unless the
// developer forces it); the tangled scene and the pile it leaves; and the search for a ball
// lost under the notch, where the cat waits for it or dives after it.
#include <gtest/gtest.h>

#include <cmath>

#include "main/pet/TangleOverlay.h"
#include "main/pet/YarnStrand.h"
#include "platform/base/Clock.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Range = BarGeometry::Range;

// Holds what a test shares with the brains built by `cat`: the random draws handed to the brain
// and the emotes it sends back. The callbacks point at this fixture, so a brain must not outlive
// its test; the tests keep theirs as locals.
class YarnGameTest : public BrainTest {
  protected:
    // `forceTangle`, `devCalm` and `lastTangle` are statics of PetToy, shared by every toy. Left
    // set, a tangle in one test would hold back those of the next for an hour.
    void TearDown() override {
        PetToy::resetForTesting();
        BrainTest::TearDown();
    }
    static std::string clips() {
        return catClips() + R"(,
            "sit": {"n": 4, "fps": 8, "loop": true},
            "hunt": {"n": 4, "fps": 8, "loop": true},
            "pounce": {"n": 12, "fps": 14, "loop": false},
            "swat": {"n": 10, "fps": 14, "loop": false},
            "loaf": {"n": 4, "fps": 6, "loop": true})";
    }
    // A cat at x with the build's yarn at `toyX`; its draws come from `draws`, then `rest`.
    std::unique_ptr<PetBrain> cat(double x, double toyX, std::vector<Range> zones = {{0, 1000}}) {
        // The brain reads `draws` at each call through `this`, so a test can fill the list after
        // the brain exists. Values leave from the front: with {0.2, 0.8} the first decision gets
        // 0.2, the second 0.8, and later ones get `rest`.
        auto brain = make(PetKind::cat, atlas(clips()), bar(std::move(zones)), 0.4884, [this] {
            if (draws.empty()) return rest;
            const double next = draws.front();
            draws.erase(draws.begin());
            return next;
        });
        brain->body->place(x);
        // The toy gets a random source of its own, a constant 0.5, so that its draws don't use up
        // the ones listed for the brain.
        brain->toy = PetToy::make(PetToy::Kind::yarn, brain->tk(), toyX, 2, [] { return 0.5; });
        EXPECT_TRUE(brain->toy) << "the build's yarn";
        brain->onEmote = [this](const std::string& name, gfx::Point) { emotes.push_back(name); };
        return brain;
    }
    // The ball has laid `units` U of thread from its place rightwards.
    static void thread(PetToy& yarn, double units) {
        // The strand has to exist before thread can be laid, so it is forced first and checked. A
        // failed ASSERT leaves just this helper; the calling test goes on.
        yarn.forceStrand();
        ASSERT_TRUE(yarn.strand);
        yarn.strand->lay(yarn.x + units * yarn.U());
    }
    std::vector<std::string> emotes;
    std::vector<double> draws;
    double rest = 0.5;
};

TEST_F(YarnGameTest, AMissedPounceOnEnoughThreadTanglesTheCatNowAndThen) {
    struct Case {
        const char* sentence;
        double draw;  // the tangle chance's draw
        bool hit = false;
        double units = 12;  // thread laid, U
        double at = 60;     // where the pounce landed, from the ball
        bool force = false;
        bool calm = false;
        bool tangles;
    };
    // The defaults describe a miss 60 pt to the right of the ball, on 12 U of thread. Draws of 0.3
    // and 0.35 bracket the chance from both sides. The rows that must fail for another reason use
    // 0.1, a lucky draw, so luck can't explain them. The forced hit at 0.9 shows the flag
    // overriding both the hit and the draw, and the last row shows reduced motion overriding the
    // flag.
    const Case cases[] = {
        {.sentence = "a miss on the thread with a lucky draw", .draw = 0.3, .tangles = true},
        {.sentence = "an unlucky draw", .draw = 0.35, .tangles = false},
        {.sentence = "a pounce that hit the ball", .draw = 0.1, .hit = true, .tangles = false},
        {.sentence = "a hit with the developer's flag",
         .draw = 0.9,
         .hit = true,
         .force = true,
         .tangles = true},
        {.sentence = "less than 10 U of thread", .draw = 0.1, .units = 9.5, .tangles = false},
        {.sentence = "beside the thread", .draw = 0.1, .at = -20, .tangles = false},
        {.sentence = "under Reduce Motion, even forced",
         .draw = 0.1,
         .force = true,
         .calm = true,
         .tangles = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        // Without this the first row's tangle would start the shared hour, and the later rows that
        // expect none would pass for the wrong reason. It also clears the flag and the calm
        // setting of the row before.
        PetToy::resetForTesting();
        emotes.clear();
        auto brain = cat(300, 400);
        // Set after the brain is built, so that a draw taken during building can't use up the
        // case's value.
        draws = {c.draw};
        thread(*brain->toy, c.units);
        PetToy::forceTangle = c.force;
        if (c.calm) PetToy::devCalm = true;
        const double x = 400 + c.at;
        // The log grows over the cases, and the rows landing at 400 + 60 would all write the same
        // sentence for x 460. Counting before and after isolates this pounce.
        const auto before = logLines();
        brain->yarnPounced(x, c.hit);
        EXPECT_EQ(brain->toy->tangleArmed, c.tangles);
        EXPECT_EQ(emotes,
                  c.tangles ? std::vector<std::string>{"bang"} : std::vector<std::string>{});
        const std::string line =
            "pet: cat landed on the thread at x " + std::to_string(int(x)) + " — tangled";
        const auto lines = logLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line) -
                      std::count(before.begin(), before.end(), line),
                  c.tangles ? 1 : 0);
        if (c.tangles) {
            EXPECT_FALSE(PetToy::forceTangle) << "the flag is used up";
            EXPECT_EQ(PetToy::lastTangle, base::mediaTime());
            // Three loops where the cat landed: 27 more points than the steps laid.
            EXPECT_GT(brain->toy->strand->count(), 1 + int(c.units * 37 / 1.5));
        }
    }
}

TEST_F(YarnGameTest, OneTangleAnHourForEveryToy) {
    // Each draw is now lucky, so time alone decides whether a pounce tangles.
    rest = 0.1;
    auto brain = cat(300, 400);
    thread(*brain->toy, 12);
    brain->yarnPounced(450, false);
    ASSERT_TRUE(brain->toy->tangleArmed);
    ASSERT_TRUE(brain->yarnTangle());
    // A second toy with thread of its own and no tangle behind it: what holds it back at 3599 s is
    // the time kept for all toys. Two seconds later, at 3601 s, the hour has passed.
    auto other = cat(300, 400);
    thread(*other->toy, 12);
    advance(3599);
    other->yarnPounced(450, false);
    EXPECT_FALSE(other->toy->tangleArmed) << "within the hour";
    advance(2);
    other->yarnPounced(450, false);
    EXPECT_TRUE(other->toy->tangleArmed) << "an hour later";
}

TEST_F(YarnGameTest, TheTangledSceneRunsOnceAfterOneArmingAndLeavesThePile) {
    auto brain = cat(300, 400);
    EXPECT_FALSE(brain->yarnTangle()) << "nothing armed";
    EXPECT_TRUE(brain->queue.empty());
    // Arms the tangle directly, without a pounce, so neither the chance nor the hour plays a part
    // here.
    brain->toy->armTangle(300);
    bool queued = false;
    // The game and its scene are set up within one interrupt, and the plan compared below then
    // holds the scene's steps and nothing from before.
    brain->interrupt([&] {
        brain->toyPlay = PetBrain::ToyPlay{.start = 0, .round = 2};
        queued = brain->yarnTangle();
    });
    ASSERT_TRUE(queued);
    EXPECT_EQ(plan(*brain),
              (std::vector<std::string>{"loop(sit, 0.4)", "emote(question)", "loop(sit, 1.6)",
                                        "loop(look_up, 1.6)", "play(shake)", "act",
                                        "loop(idle, 0.4)", "act"}));
    // The cat counts as tangled before the first step has run: queueing the scene starts the
    // tangle, and playing it through ends it.
    EXPECT_TRUE(brain->toy->tangled());
    EXPECT_FALSE(brain->yarnTangle()) << "the arming is used up";
    // Played through: the tangle shows over the sitting cat and ends with the shake.
    bool shownOverSit = false;
    // The toy is rendered by hand in each pass and looked at straight away. `tangle` is tested
    // before its layer because it goes away when the scene ends.
    runChain(*brain, 20, [&] {
        brain->toy->render(0.5);
        if (brain->body->clip() == "sit" && brain->toy->tangle &&
            brain->toy->tangle->layer->contents())
            shownOverSit = true;
    });
    EXPECT_TRUE(shownOverSit) << "the build's tangle art over the cat";
    EXPECT_FALSE(brain->toy->tangled());
    EXPECT_FALSE(brain->toyPlay) << "the game is over";
    const auto lines = logLines();
    // Matched by its beginning, since the pile's x is not fixed here. Exactly one line means that
    // the tangle was taken off once, not again by a later step.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.starts_with("pet: tangle off — pile at x ");
                            }),
              1);
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.starts_with("pet: tangle art missing"); }),
              0);
}

// ---- the ball lost under the notch ----

// A notch from 500 to 680; the cat's zone ends at 480, another begins at 700.
const Range kNotch{500, 680};

class LostYarnTest : public YarnGameTest {
  protected:
    // A cat at x, its ball at rest under the notch; the search's coins come from `coins`.
    std::unique_ptr<PetBrain> lostCat(double x, std::vector<double> coins,
                                      std::vector<Range> zones = {{100, 480}, {700, 950}}) {
        // 590 is the middle of the notch, (500 + 680) / 2, so the ball starts equally far from
        // both ways out.
        auto brain = cat(x, 590, std::move(zones));
        draws = std::move(coins);
        // Brain and toy each keep a notch of their own; the two must agree, or the search and the
        // ball's way out would use different edges.
        brain->env.notch = kNotch;
        brain->toy->notch = kNotch;
        // Both flags are set as if the loss had already been noticed. `yarnSearch` clears
        // `lostHandled` when it can't search yet, and a test can see that because it starts as
        // true.
        brain->toy->lost = brain->toy->lostHandled = true;
        brain->onNotchRun = [this](double from, double to, double seconds, bool) {
            runs.push_back({from, to, seconds});
        };
        return brain;
    }
    struct Run {
        double from, to, seconds;
    };
    std::vector<Run> runs;
};

TEST_F(LostYarnTest, TheWaitingCatWatchesTheNotchAndTheBallRollsBackToIt) {
    // The first coin chooses between waiting and diving: 0.7 waits here, while the diving cases
    // use 0.2.
    auto brain = lostCat(300, {0.7});
    brain->yarnSearch(*brain->toy, kNotch);
    const auto lines = logLines();
    EXPECT_EQ(lines.back(), "pet: yarn lost under the notch — cat waits");
    ASSERT_TRUE(brain->toyPlay);
    EXPECT_EQ(brain->toyPlay->round, 1);
    // startX = 500 − (1.3 halfW + 2), kept inside the usable part of the zone; the cat runs
    // there from 300.
    const double startX = brain->clampToZones(500 - (1.3 * brain->halfW() + 2));
    // The waiting spot must lie in the cat's own zone, which ends at 480, and not in the strip
    // between there and the notch.
    EXPECT_LT(startX, 480);
    EXPECT_EQ(plan(*brain),
              (std::vector<std::string>{
                  "walk(" + std::to_string(int(std::lround(startX))) + ", run)", "face(right)",
                  "loop(look_up, 0.5)", "emote(question)", "loop(look_up, 0.9)", "loop(hunt, 1.2)",
                  "act", "wait(0.30)", "emote(bang)", "act"}));
    // At the act the ball rolls out at the near edge towards the cat, fast enough to slide
    // the gap (20 pt) and 10 tk more.
    const std::shared_ptr<PetToy> held = brain->toy;
    // `held` keeps the toy alive even if the brain lets go of it during the frames below, so this
    // reference stays valid.
    PetToy& yarn = *held;
    // Stops on the first frame in which the ball enters, before sliding can change the speed and
    // place checked next. The limit of 600 frames ends the loop if it doesn't come.
    for (int i = 0; i < 30 * 20 && !yarn.entering; ++i) frames(*brain, 1);
    ASSERT_TRUE(yarn.entering);
    // The deceleration of the sliding ball. To stop after a distance d it must start at
    // sqrt(2·a·d), where d is the gap 500 − 480 = 20 plus 10 tk. The speed is at least 0.9 U and
    // negative because the ball moves left.
    const double a = 1.25 * yarn.U();
    EXPECT_NEAR(yarn.vx, -std::max(0.9 * yarn.U(), std::sqrt(2 * a * (20 + 10 * brain->tk()))),
                1e-9);
    // The centre is one radius and 2 pt inside the near edge, so the ball's left side starts at
    // 502, still under the notch.
    EXPECT_NEAR(yarn.x, 500 + yarn.r() + 2, 1e-6);
}

TEST_F(LostYarnTest, ACatNearItsWaitingSpotWalksThere) {
    auto brain = lostCat(440, {0.7});
    brain->yarnSearch(*brain->toy, kNotch);
    // `front()` on an empty plan would be undefined, so an empty queue has to end the test first.
    ASSERT_FALSE(brain->queue.empty());
    EXPECT_TRUE(plan(*brain).front().ends_with(", walk)")) << plan(*brain).front();
}

TEST_F(LostYarnTest, TheDivingCatComesOutOnTheFarSideWithTheBallOrOnItsOwn) {
    struct Case {
        const char* sentence;
        std::vector<double> draws;  // the dive coin, then the side coin
        std::vector<Range> zones;
        bool farSide;
    };
    // The last row repeats the coins of the first, but the far zone from 700 to 720 is just 20 pt
    // wide, so the cat must return to its own side whatever the coin says.
    const Case cases[] = {
        {"a zone beyond the notch and the coin says so",
         {0.2, 0.2},
         {{100, 480}, {700, 950}},
         true},
        {"the coin says its own side", {0.2, 0.8}, {{100, 480}, {700, 950}}, false},
        {"nothing usable beyond the notch", {0.2, 0.2}, {{100, 480}, {700, 720}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        runs.clear();
        auto brain = lostCat(300, c.draws, c.zones);
        brain->yarnSearch(*brain->toy, kNotch);
        EXPECT_EQ(logLines().back(), "pet: yarn lost under the notch — cat dives after it");
        const auto steps = plan(*brain);
        EXPECT_NE(std::find(steps.begin(), steps.end(), "play(pounce)"), steps.end());
        bool wasHidden = false;
        double ballVx = 0;
        runChain(*brain, 30, [&] {
            wasHidden = wasHidden || (brain->hidden && brain->inDoor);
            // Keeps the first speed seen as the ball enters; later frames would show it slowed by
            // the slide. The toy is checked for null as the chain may have dropped it.
            if (brain->toy && brain->toy->entering && ballVx == 0) ballVx = brain->toy->vx;
        });
        EXPECT_TRUE(wasHidden) << "under the notch, out of sight";
        EXPECT_FALSE(brain->hidden);
        EXPECT_FALSE(brain->inDoor);
        ASSERT_FALSE(runs.empty());
        // Both outcomes share this first run, from the near edge to the ball in the middle.
        // Crossing adds a second one on to 680; coming back out adds none.
        EXPECT_EQ(runs[0].from, 500);
        EXPECT_EQ(runs[0].to, 590);
        if (c.farSide) {
            ASSERT_EQ(runs.size(), 2u);
            EXPECT_EQ(runs[1].to, 680);
            EXPECT_GT(ballVx, 0) << "the ball rolls out on the far side";
            EXPECT_GT(brain->body->x(), 700);
        } else {
            EXPECT_EQ(runs.size(), 1u);
            EXPECT_LT(ballVx, 0) << "the ball rolls back out towards the cat";
            EXPECT_LT(brain->body->x(), 480);
        }
    }
}

TEST_F(LostYarnTest, WithoutRoomTheSearchWaitsAndAwayFromTheNotchTheBallRollsBackByItself) {
    // This zone is 20 pt wide, too little for the search. The ball stays lost and `lostHandled`
    // goes back to false, which lets a later attempt start.
    auto cramped = lostCat(300, {0.7}, {{290, 310}});
    cramped->yarnSearch(*cramped->toy, kNotch);
    EXPECT_FALSE(cramped->toy->lostHandled) << "tried again later";
    EXPECT_FALSE(cramped->toyPlay);
    // Here the cat has room, but its zone ends 100 pt before the notch. The ball is released
    // without a game, so `lost` is cleared and neither search sentence is logged.
    auto apart = lostCat(300, {0.7}, {{100, 400}, {700, 950}});
    apart->yarnSearch(*apart->toy, kNotch);
    EXPECT_FALSE(apart->toyPlay) << "no search";
    EXPECT_FALSE(apart->toy->lost) << "the ball was sent back out";
    const auto lines = logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("pet: yarn lost"); }),
              0);
}

}  // namespace
}  // namespace tessaline::testing
