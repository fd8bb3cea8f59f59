// The ducks' dandelion game in the brain: where the dandelion grows (and when it cannot), the
// mother's finding and plucking, her following and flapping, the ducklings' aims and hops, the
// pops with their log lines, the user's clicks and a whole game played to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "main/pet/PetDandelion.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "tests/main/pet/BrainFixture.h"

namespace tessaline::testing {
namespace {

using Phase = PetDandelion::Phase;
using Range = BarGeometry::Range;

std::string duckClips() {
    return R"(
        "idle": {"n": 4, "fps": 8, "loop": true},
        "walk": {"n": 8, "fps": 10, "loop": true, "speed": 40},
        "run": {"n": 6, "fps": 12, "loop": true, "speed": 120},
        "turn": {"n": 4, "fps": 10, "loop": false},
        "sit_down": {"n": 4, "fps": 10, "loop": false},
        "land": {"n": 3, "fps": 10, "loop": false},
        "shake": {"n": 6, "fps": 12, "loop": false},
        "look_up": {"n": 4, "fps": 10, "loop": false},
        "peck": {"n": 8, "fps": 12, "loop": false},
        "flap": {"n": 8, "fps": 12, "loop": false},
        "quack": {"n": 4, "fps": 10, "loop": false},
        "hop": {"n": 6, "fps": 12, "loop": false},
        "tumble": {"n": 6, "fps": 12, "loop": false})";
}

class DuckGameTest : public BrainTest {
  protected:
    // The duck at x facing right in the given zones, with `ducklings` following her; events and
    // ambient life kept out of the way.
    PetBrain& duck(std::vector<Range> zones, double x, int ducklings = 3,
                   PetBrain::Random random = script({0.5}), double s = 0.4884) {
        brain_ = make(PetKind::ducks, atlas(duckClips()), bar(std::move(zones)), s, random);
        brain_->body->place(x);
        brain_->body->setFacing(true);
        brain_->nextEvent = 1e9;
        brain_->toyScale = 2;
        brain_->squadSize = ducklings;
        if (ducklings > 0) {
            squad_ = std::make_shared<DucklingSquad>(atlas(duckClips()), ducklings, x, random);
            brain_->squad = squad_;
            brain_->squadHop = [this] { squad_->hopAll(); };
        }
        return *brain_;
    }
    DucklingSquad::Mother mother() const {
        const PetBrain& b = *brain_;
        return {.x = b.body->x(),
                .facingRight = b.body->facingRight(),
                .clip = b.body->clip(),
                .s = b.body->s,
                .now = b.clock,
                .zones = b.env.zones};
    }
    // Frames of the brain and the ducklings, as the stage runs them.
    void tick(int n, double dt = 1.0 / 30) {
        for (int i = 0; i < n; ++i) {
            brain_->update(dt, brain_->env);
            if (squad_) squad_->update(dt, mother());
        }
    }
    // Grows the dandelion and runs until its head flies.
    PetDandelion& plucked() {
        EXPECT_TRUE(brain_->startToy(true));
        for (int i = 0; i < 600 && brain_->liveDand() && !brain_->liveDand()->flying(); ++i)
            tick(1);
        EXPECT_TRUE(brain_->liveDand() && brain_->liveDand()->flying()) << brain_->debugState();
        return *brain_->liveDand();
    }
    int logged(const std::string& line) const {
        const auto lines = logLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    std::unique_ptr<PetBrain> brain_;
    std::shared_ptr<DucklingSquad> squad_;
};

TEST_F(DuckGameTest, TheDandelionGrowsAShortWalkInFrontOfTheMother) {
    // Every draw 1/6: the first try lies 32.5 tk ahead.
    PetBrain& b = duck({{100, 900}}, 380.2, 3, script({1.0 / 6}));
    ASSERT_TRUE(b.startToy(false));
    ASSERT_TRUE(b.liveDand());
    EXPECT_NEAR(b.liveDand()->x0, 412.7, 1e-9);
    EXPECT_EQ(logged("pet: dandelion grows at x 412 (duck at 380)"), 1);
    EXPECT_EQ(b.toyTimes.size(), 1u);
    EXPECT_NEAR(b.toyGap, 720 + 780.0 / 6, 1e-9);
    EXPECT_TRUE(b.toyPlay);
    EXPECT_EQ(plan(b), (std::vector<std::string>{"wait(0.60)", "act"}));
    ASSERT_TRUE(squad_->steer) << "the ducklings are steered by the game";
}

// The dandelion never grows in the banner's letters; a zone too narrow has no spot even when
// the toy was asked for.
TEST_F(DuckGameTest, WithoutASpotNothingGrowsAndTheZoneIsLogged) {
    struct Case {
        std::string what;
        Range zone;
        std::optional<Range> ink;
        bool forced;
        double s;
        std::string line;
    };
    const std::vector<Case> cases{
        {"letters over the whole zone",
         {120.5, 164.9},
         Range{100, 200},
         false,
         0.4884,
         "pet: dandelion — no spot (zone 120–164)"},
        {"a zone of 24 tk + 12 or less",
         {200, 226.5},
         std::nullopt,
         true,
         0.3,
         "pet: dandelion — no spot (zone 200–226)"},
    };
    for (const Case& c : cases) {
        PetBrain& b = duck({c.zone}, (c.zone.lower + c.zone.upper) / 2, 3, script({0.5}), c.s);
        b.bannerInk = c.ink;
        EXPECT_FALSE(b.startToy(c.forced)) << c.what;
        EXPECT_FALSE(b.toy) << c.what;
        EXPECT_EQ(logged(c.line), 1) << c.what;
    }
}

TEST_F(DuckGameTest, BesideTheLettersItGrowsClearOfTheirInk) {
    // The mother stands in the letters; the fallback spots lie 6 tk + 8 plus 4…14 tk outside.
    PetBrain& b = duck({{100, 900}}, 400, 3, script({0.5}));
    b.bannerInk = Range{300, 500};
    ASSERT_TRUE(b.startToy(true));
    const double x = b.liveDand()->x0;
    EXPECT_TRUE(x <= 300 - 14 - 4 || x >= 500 + 14 + 4) << x;
    EXPECT_NEAR(std::min(std::fabs(x - 286), std::fabs(x - 514)), 9, 1e-9) << x;
}

TEST_F(DuckGameTest, AnUnforcedStartNeedsDucklingsAndAForcedOneIdlesBriefly) {
    PetBrain& b = duck({{100, 900}}, 400, 0);
    EXPECT_FALSE(b.startToy(false));
    EXPECT_FALSE(b.toy);
    ASSERT_TRUE(b.startToy(true));
    tick(30);
    const auto plan = steps(b);
    EXPECT_NE(std::find(plan.begin(), plan.end(), "loop(idle, 0.6)"), plan.end())
        << "without ducklings the mother waits only 0.6 s before pecking";
}

TEST_F(DuckGameTest, AManifestWithoutTheBaldHeadIsMissingArt) {
    const auto from = testing_support::buildDir() / "Resources" / "Pets" / "toys" / "dandelion";
    const auto resources = home() / "BrokenResources";
    const auto to = resources / "Pets" / "toys" / "dandelion";
    std::filesystem::create_directories(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::overwrite_existing);
    // The shipped pictures, every entry but the fallen bald head.
    ASSERT_TRUE(base::files::writeAtomically(to / "manifest.json", R"({"sprites": {
        "stem": {"file": "stem.png", "frame_px": [48, 60], "anchor_px": [24, 57],
                 "top_px": [26, 8]},
        "puff_full": {"file": "puff_full.png", "frame_px": [42, 42], "center_px": [21, 21]},
        "puff_half": {"file": "puff_half.png"},
        "float_full": {"file": "float_full.png", "frame_px": [42, 54], "center_px": [21, 21],
                       "stub_tip_px": [22, 40]},
        "float_half": {"file": "float_half.png"},
        "seed": {"file": "seed.png"}}})")
                    .ok());
    base::Bundle::main().resourcePath = resources;
    PetToy::resetForTesting();
    PetBrain& b = duck({{100, 900}}, 400);
    EXPECT_FALSE(b.startToy(true));
    EXPECT_EQ(logged("pet: toy art missing (dandelion)"), 1);
}

TEST_F(DuckGameTest, TheMotherFindsTheFlowerGathersTheDucklingsAndPlucksIt) {
    PetBrain& b = duck({{100, 900}}, 400);
    PetDandelion& d = plucked();
    EXPECT_EQ(logged("pet: dandelion plucked — the puff flies"), 1);
    EXPECT_FALSE(d.gather);
    EXPECT_NEAR(d.vx, 0.3 * d.U(), 1.5) << "pecked from the left: it flies right";
    EXPECT_NEAR(std::fabs(b.body->x() - d.x0), 11.3, 1) << "she stood beside the stem";
}

TEST_F(DuckGameTest, StartingAgainGoesToAStandingFlowerButNotToAFlyingOne) {
    PetBrain& b = duck({{100, 900}}, 400);
    ASSERT_TRUE(b.startToy(true));
    const PetToy* first = b.toy.get();
    tick(30);
    ASSERT_TRUE(b.startToy(false)) << "the mother goes to it again";
    EXPECT_EQ(b.toy.get(), first);
    const auto again = plan(b);
    EXPECT_NE(std::find(again.begin(), again.end(), "emote(question)"), again.end());
    plucked();
    EXPECT_FALSE(b.startToy(true));
    EXPECT_EQ(b.toy.get(), first);
}

// Near a zone end the mother flaps the head back, at most every 3.5 s and never while it leaves.
TEST_F(DuckGameTest, TheMotherFlapsAtMostEveryThreeAndAHalfSeconds) {
    PetBrain& b = duck({{100, 900}}, 400);
    PetDandelion& d = plucked();
    const auto round = [&] {
        d.x = 890;
        b.interrupt([&b] { b.dandFollow(); });
        return plan(b).front();
    };
    EXPECT_EQ(round(), "chase(5, 2.5)") << "a flap round";
    const double flapped = d.lastFlap;
    EXPECT_DOUBLE_EQ(flapped, b.now());
    EXPECT_EQ(round(), "chase(6, 2.0)") << "too soon: a follow round";
    b.clock += 3.49;
    EXPECT_EQ(round(), "chase(6, 2.0)") << "3.49 s later: still too soon";
    b.clock += 0.02;
    EXPECT_EQ(round(), "chase(5, 2.5)");
    b.clock += 4;
    d.leave();
    EXPECT_EQ(round(), "chase(6, 2.0)") << "never while it leaves";
}

TEST_F(DuckGameTest, APopByADucklingTumblesItAndSendsTheOthersAfterSeeds) {
    for (const int by : {1, 2}) {
        PetBrain& b = duck({{100, 900}}, 400);
        PetDandelion& d = plucked();
        const double now = b.now();
        b.dandPop(by, std::nullopt);
        EXPECT_EQ(logged("pet: dandelion popped by duckling " + std::to_string(by)), 1);
        EXPECT_EQ(d.phase, Phase::pop);
        EXPECT_EQ(squad_->bodies()[static_cast<std::size_t>(by)]->clip(), "tumble");
        EXPECT_FALSE(d.pendingHop.contains(by));
        for (int i = 0; i < 3; ++i) {
            if (i != by) {
                EXPECT_NEAR(d.pendingHop.at(i), now + 0.1 + 0.12 * i, 1e-9) << i;
            }
        }
        EXPECT_NEAR(d.chaseFrom, now + 0.7, 1e-9);
        EXPECT_NEAR(d.peckFrom, now + 1, 1e-9);
        EXPECT_EQ(plan(b), (std::vector<std::string>{"face(right)", "play(quack)", "emote(quack)",
                                                     "loop(idle, 1.4)", "act"}))
            << "no bang for a head popped in the air";
    }
}

TEST_F(DuckGameTest, AClickPopsTheFlowerButOnlyGustsTheFlyingHead) {
    PetBrain& b = duck({{100, 900}}, 400);
    ASSERT_TRUE(b.startToy(true));
    tick(30);
    b.dandelionPoked(*b.toy, b.liveDand()->x0 - 12);
    EXPECT_EQ(logged("pet: dandelion popped — blown by the cursor"), 1);
    EXPECT_TRUE(b.liveDand()->baldOnStem);
    // The reaction may wait for a turn or a posture change to end.
    bool bang = false;
    for (int i = 0; i < 30 && !bang; ++i) {
        const auto reaction = steps(b);
        bang = std::find(reaction.begin(), reaction.end(), "emote(bang)") != reaction.end();
        tick(1);
    }
    EXPECT_TRUE(bang) << "the mother startles at a pop on the stem";

    duck({{100, 900}}, 400);
    PetDandelion& d = plucked();
    const double vy = d.vy;
    brain_->dandelionPoked(*brain_->toy, d.x - 10);
    EXPECT_EQ(logged("pet: dandelion — gust from the cursor"), 1);
    EXPECT_EQ(d.phase, Phase::fly);
    EXPECT_NEAR(d.vy, std::max(vy, 0.0) + 0.8 * d.U(), 1e-9);
}

// The developer's dandelion commands do on demand what the mother's pluck, the ducklings' hops
// and the user's clicks do.
TEST_F(DuckGameTest, TheDevelopersCommandsPluckPopAndBlowTheDandelion) {
    PetBrain& b = duck({{100, 900}}, 400);
    EXPECT_TRUE(b.toyDev("dandelionfly")) << "recognised with no dandelion out";
    EXPECT_FALSE(b.toy);

    ASSERT_TRUE(b.startToy(true));
    tick(30);
    PetDandelion& d = *b.liveDand();
    ASSERT_NE(d.phase, Phase::fly);
    d.gather = true;
    b.dev("dandelionfly");
    EXPECT_EQ(d.phase, Phase::fly);
    EXPECT_FALSE(d.gather);
    EXPECT_GT(d.vx, 0) << "plucked the way the mother faces";

    // Popped in the air by the duckling nearest to the head.
    tick(5);
    std::optional<int> nearest;
    for (int i = 0; i < 3; ++i) {
        const auto gap = [&](int k) {
            return std::fabs(squad_->bodies()[static_cast<std::size_t>(k)]->x() - d.x);
        };
        if (!nearest || gap(i) < gap(*nearest)) nearest = i;
    }
    b.dev("dandelionpop");
    EXPECT_EQ(d.phase, Phase::pop);
    EXPECT_EQ(logged("pet: dandelion popped by duckling " + std::to_string(*nearest)), 1);

    // On the stem a pop or a blow comes from beside the root, as a click there would.
    for (const char* command : {"dandelionpop", "dandelionblow"}) {
        duck({{100, 900}}, 400);
        ASSERT_TRUE(brain_->startToy(true));
        tick(30);
        const int before = logged("pet: dandelion popped — blown by the cursor");
        brain_->dev(command);
        EXPECT_TRUE(brain_->liveDand()->baldOnStem) << command;
        EXPECT_EQ(logged("pet: dandelion popped — blown by the cursor"), before + 1) << command;
    }

    // A flick at the flying head only gusts it.
    duck({{100, 900}}, 400);
    PetDandelion& flying = plucked();
    brain_->dev("dandelionflick");
    EXPECT_EQ(flying.phase, Phase::fly);
    EXPECT_EQ(logged("pet: dandelion — gust from the cursor"), 1);
}

// A duckling's hop that reaches the head knocks it up until the head has flown past its tease
// time; after that it pops it on an even draw.
TEST_F(DuckGameTest, HopsPopTheHeadOnlyAfterItsTeaseTime) {
    struct Case {
        double flyT;
        double draw;
        bool pops;
    };
    for (const Case c : {Case{3, 0.2, false}, Case{8, 0.2, true}, Case{8, 0.7, false}}) {
        PetBrain& b = duck({{100, 900}}, 400, 1, script({c.draw}));
        PetDandelion& d = plucked();
        const int before = logged("pet: dandelion popped by duckling 0");
        d.flyT = c.flyT;
        bool bumped = false;
        for (int i = 0; i < 60 && d.phase == Phase::fly && !bumped; ++i) {
            d.x = squad_->bodies()[0]->x();
            d.y = d.R + 2;
            d.vy = 0;
            tick(1);
            bumped = d.half;
        }
        EXPECT_EQ(d.phase == Phase::pop, c.pops) << "flown " << c.flyT << " s, draw " << c.draw;
        EXPECT_EQ(bumped, !c.pops);
        EXPECT_EQ(logged("pet: dandelion popped by duckling 0") - before, c.pops ? 1 : 0);
        (void)b;
    }
}

TEST_F(DuckGameTest, TheDucklingsAimAtTheirPlacesInEachPhase) {
    PetBrain& b = duck({{100, 900}}, 400);
    ASSERT_TRUE(b.startToy(true));
    PetDandelion& d = *b.liveDand();
    EXPECT_FALSE(b.duckAim(0)) << "not gathered yet";
    d.gather = true;
    const double side = d.x0 >= b.body->x() ? 1 : -1;
    for (const auto& [i, dist] :
         std::vector<std::pair<int, double>>{{0, 6}, {1, 13}, {2, 20}, {3, 20}}) {
        EXPECT_NEAR(b.duckAim(i)->x, d.x0 + side * dist, 1e-9) << i;
        EXPECT_DOUBLE_EQ(b.duckAim(i)->look, d.x0);
    }
    d.phase = Phase::fly;
    d.x = 500;
    b.clock = 1.6 * 10;  // n = 10: slots start at 1
    EXPECT_NEAR(b.duckAim(0)->x, 507, 1e-9);
    EXPECT_NEAR(b.duckAim(1)->x, 493, 1e-9);
    EXPECT_NEAR(b.duckAim(2)->x, 500, 1e-9);
    d.phase = Phase::away;
    d.awayEdge = 700;
    for (const auto& [i, dist] : std::vector<std::pair<int, double>>{{0, 10}, {1, 17}, {2, 24}}) {
        EXPECT_NEAR(b.duckAim(i)->x, 700 - dist, 1e-9) << "before the edge, on her side";
        EXPECT_DOUBLE_EQ(b.duckAim(i)->look, 700);
    }
    d.awayEdge = 300;
    EXPECT_NEAR(b.duckAim(0)->x, 310, 1e-9);
    d.phase = Phase::done;
    EXPECT_FALSE(b.duckAim(0));
    auto steer = b.duckSteer();
    brain_.reset();
    EXPECT_FALSE(steer(0)) << "the steering function outlives no brain";
}

// A head nobody pops within 25 s drifts off the nearer end of its zone; the mother walks up to
// 30 tk before the edge, looks up and quacks, and 3.6 s after it left the toy goes.
TEST_F(DuckGameTest, AHeadNotCaughtDriftsOffAndIsSeenOffAtTheEdge) {
    PetBrain& b = duck({{100, 600}}, 500, 0);
    PetDandelion& d = plucked();
    d.flyT = 25.2;
    tick(1);
    EXPECT_TRUE(d.leaving);
    EXPECT_EQ(logged("pet: dandelion not caught in 25 s — drifts away"), 1);
    for (int i = 0; i < 30 * 10 && d.phase == Phase::fly; ++i) tick(1);
    ASSERT_EQ(d.phase, Phase::away);
    EXPECT_DOUBLE_EQ(d.awayEdge, 600) << "the nearer end";
    EXPECT_EQ(logged("pet: dandelion flew away at x 600"), 1);
    const double left = b.now();
    bool lookedUp = false;
    while (b.toy && b.now() < left + 5) {
        tick(1);
        lookedUp = lookedUp || b.body->clip() == "look_up";
    }
    EXPECT_FALSE(b.toy);
    EXPECT_GE(b.now() - left, 3.6);
    EXPECT_LE(b.now() - left, 3.6 + 0.1)
        << "finished in the frame after 3.6 s, dropped in the next";
    EXPECT_TRUE(lookedUp);
    EXPECT_NEAR(b.body->x(), 600 - 30, 1) << "she stands 30 tk before the edge";
}

// After a pop in the air the nearest duckling pecks the resting bald head twice; then it fades
// and, with the seeds gone, the toy goes. (The squad stops within 2.5 pt of an aim, the peck
// wants 2: the pecker is set right at its place here.)
TEST_F(DuckGameTest, TheBaldHeadIsPeckedTwiceThenFades) {
    PetBrain& b = duck({{100, 900}}, 400, 2);
    PetDandelion& d = plucked();
    b.dandPop(0, std::nullopt);
    int pecksAtFade = -1;
    std::optional<int> pecker;
    for (int i = 0; i < 30 * 15 && b.toy; ++i) {
        if (d.pecker && !squad_->busy(*d.pecker))
            if (const auto aim = b.duckAim(*d.pecker))
                squad_->bodies()[static_cast<std::size_t>(*d.pecker)]->place(aim->x);
        pecker = d.pecker;
        if (pecksAtFade < 0 && d.fading()) pecksAtFade = d.pecks;
        tick(1);
    }
    EXPECT_EQ(pecksAtFade, 2);
    EXPECT_TRUE(pecker) << "a pecker was chosen";
    EXPECT_FALSE(b.toy);
}

// A whole game with three ducklings: the head is plucked and either popped and pecked or
// seen off at the edge; the toy then goes and the game is over.
TEST_F(DuckGameTest, AWholeGameEndsWithTheToyGone) {
    PetBrain& b = duck({{100, 900}}, 400, 3, [] {
        static std::uint64_t state = 7;
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    });
    plucked();
    for (int i = 0; i < 30 * 60 && b.toy; ++i) tick(1);
    EXPECT_FALSE(b.toy) << b.debugState();
    EXPECT_FALSE(b.toyPlay);
    const int popped = logged("pet: dandelion popped by duckling 0") +
                       logged("pet: dandelion popped by duckling 1") +
                       logged("pet: dandelion popped by duckling 2");
    const auto lines = logLines();
    const bool away = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.starts_with("pet: dandelion flew away at x ");
    });
    EXPECT_EQ(popped + (away ? 1 : 0), 1);
}

}  // namespace
}  // namespace tessaline::testing
