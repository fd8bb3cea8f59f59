// The dandelion plant on its own: built from its seven sprites (or refused), the stem's
// overshooting rise and the pollen, the clickable rectangle, the knocks on the flying head, the
// open ends at the notch and the walls elsewhere, the pop on the stem and in the air, the
// bald head's bounce, the fade and the seeds' drift.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "main/pet/PetDandelion.h"
#include "main/pet/PetToy.h"
#include "tests/main/pet/ToyFixture.h"

namespace tessaline::testing {
namespace {

using Phase = PetDandelion::Phase;
using Range = BarGeometry::Range;

constexpr double kPi = std::numbers::pi;

// The shipped art's numbers, on plain pictures of the same sizes.
const char* const kManifest = R"({"puff_radius_pt": 5.2, "sprites": {
    "stem": {"file": "stem.png", "frame_px": [48, 60], "anchor_px": [24, 57], "top_px": [26, 8]},
    "puff_full": {"file": "puff_full.png", "frame_px": [42, 42], "center_px": [21, 21]},
    "puff_half": {"file": "puff_half.png"},
    "float_full": {"file": "float_full.png", "frame_px": [42, 54], "center_px": [21, 21],
                   "stub_tip_px": [22, 40]},
    "float_half": {"file": "float_half.png"},
    "float_bald": {"file": "float_bald.png"},
    "seed": {"file": "seed.png"}}})";

class DandelionTest : public ToyTest {
  protected:
    // The seven pictures stay the same whatever the manifest says, so a toy refused with a changed
    // manifest was refused for that change. Their sizes match the frames the manifest names.
    void writeDandelion(const std::string& manifest = kManifest) {
        writeToy("dandelion", manifest,
                 {{"stem.png", gfx::Image::filled(48, 60, gfx::Color::white())},
                  {"puff_full.png", gfx::Image::filled(42, 42, gfx::Color::white())},
                  {"puff_half.png", gfx::Image::filled(42, 42, gfx::Color::white())},
                  {"float_full.png", gfx::Image::filled(42, 54, gfx::Color::white())},
                  {"float_half.png", gfx::Image::filled(42, 54, gfx::Color::white())},
                  {"float_bald.png", gfx::Image::filled(42, 54, gfx::Color::white())},
                  {"seed.png", gfx::Image::filled(11, 17, gfx::Color::white())}});
    }
    // A dandelion toy rooted at x; `u` is every random draw.
    PetToy::Ref plant(double x = 300, double k = 1, double u = 0.5) {
        writeDandelion();
        auto toy = PetToy::load(PetToy::Kind::dandelion, k, x, 2, [u] { return u; });
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // the toy. A failed load yields null, which the caller has to check.
        EXPECT_TRUE(toy.ok()) << toy.error();
        return toy.ok() ? *toy : nullptr;
    }
    // A plucked head floating at (x, y) with the given speed, past its first frame.
    PetDandelion& flying(PetToy& toy, double x, double y, double vx = 0, double vy = 0) {
        PetDandelion& d = *toy.dand;
        // 0.8 s takes the plant past its 0.7 s rise, so pluck meets a standing flower. Place and
        // speed are written after pluck, so they replace whatever the pluck gave the head.
        d.update(0.8, zones_, std::nullopt, 37, false);
        d.pluck(0, 0);
        d.x = x;
        d.y = y;
        d.vx = vx;
        d.vy = vy;
        return d;
    }

    std::vector<Range> zones_{{100, 500}};
};

// update adds its step to the toy's own clock, so the three calls reach 0.45, 0.65 and 0.7 s: the
// peak, the way back down and the settled height. The phase stays grow until the rise is over.
TEST_F(DandelionTest, TheStemShootsUpOvershootsAndSettles) {
    auto toy = plant();
    ASSERT_TRUE(toy);
    PetDandelion& d = *toy->dand;
    EXPECT_DOUBLE_EQ(d.stemScale(), 0) << "it starts at the bar";
    d.update(0.45, zones_, std::nullopt, 37, false);
    EXPECT_NEAR(d.stemScale(), 1.08, 1e-9);
    EXPECT_EQ(d.phase, Phase::grow);
    EXPECT_EQ(d.pollen.size(), 3u) << "the flower lets out its pollen as it opens";
    d.update(0.2, zones_, std::nullopt, 37, false);
    EXPECT_LT(d.stemScale(), 1.08);
    EXPECT_GT(d.stemScale(), 1.0);
    EXPECT_EQ(d.phase, Phase::grow);
    // The extra nanosecond carries the summed steps past 0.7 s; without it rounding could leave
    // the clock just short and the phase still at grow.
    d.update(0.05 + 1e-9, zones_, std::nullopt, 37, false);
    EXPECT_DOUBLE_EQ(d.stemScale(), 1.0);
    EXPECT_EQ(d.phase, Phase::stand);
    const gfx::Point top = d.topNow();
    EXPECT_NEAR(d.x, top.x, 1e-9) << "the standing head is the stem's top";
    EXPECT_NEAR(d.y, 49.0 / 3, 0.2);
}

TEST_F(DandelionTest, UnderCalmTheStemRisesLinearlyWithoutPollen) {
    auto toy = plant();
    ASSERT_TRUE(toy);
    PetDandelion& d = *toy->dand;
    for (const double t : {0.1, 0.35, 0.45, 0.6}) {
        // Subtracting the toy's clock makes each step end at the listed time. At 0.45 s the scale
        // is 0.45 / 0.7, about 0.64, where the lively rise already peaks at 1.08.
        d.update(t - d.t, zones_, std::nullopt, 37, true);
        EXPECT_NEAR(d.stemScale(), t / 0.7, 1e-9) << "at " << t << " s";
    }
    EXPECT_TRUE(d.pollenDone);
    EXPECT_TRUE(d.pollen.empty());
    EXPECT_DOUBLE_EQ(d.sway(), 0) << "no sway under calm";
}

// Any of the seven entries missing or unusable means no dandelion and so no toy.
TEST_F(DandelionTest, AnIncompleteSpriteSetGivesNoToy) {
    const std::string full = kManifest;
    const auto without = [&](const std::string& cut, const std::string& put = "") {
        // The first match is replaced; after a missing one is reported, replace throws on npos.
        // The lambda's deduced return type drops the reference that replace returns, so the caller
        // gets a copy of the local string.
        std::string m = full;
        const auto at = m.find(cut);
        EXPECT_NE(at, std::string::npos) << cut;
        return m.replace(at, cut.size(), put);
    };
    // The float_bald cut takes its trailing comma along, so the text stays valid JSON. The other
    // cases keep the key and change what stands under it.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"no float_bald", without(R"("float_bald": {"file": "float_bald.png"},)")},
        {"an empty seed entry", without(R"({"file": "seed.png"})", "{}")},
        {"a stem without height", without(R"("frame_px": [48, 60])", R"("frame_px": [0, 40])")},
        {"a file outside the folder",
         without(R"("file": "puff_half.png")", R"("file": "../puff_half.png")")},
        {"a picture that is not there",
         without(R"("file": "float_half.png")", R"("file": "nothing.png")")},
    };
    for (const auto& [what, manifest] : cases) {
        PetToy::resetForTesting();
        writeDandelion(manifest);
        EXPECT_FALSE(PetToy::make(PetToy::Kind::dandelion, 1, 300, 2)) << what;
    }
    PetToy::resetForTesting();
    writeDandelion();
    EXPECT_TRUE(PetToy::make(PetToy::Kind::dandelion, 1, 300, 2)) << "the full set";
}

TEST_F(DandelionTest, SpriteNumbersBecomePointsAndUnitAnchors) {
    // At k 1.5 a pixel is half a point. The stem's 48 × 60 pixels become 24 × 30 pt, and its top,
    // 2 pixels right of the root and 49 above it, becomes (1, 24.5). Pixel rows count down and
    // anchors count up, so row 57 of 60 gives (60 - 57) / 60 = 0.05.
    auto toy = plant(300, 1.5);
    ASSERT_TRUE(toy);
    const PetDandelion& d = *toy->dand;
    EXPECT_NEAR(d.stemSize.width, 24, 1e-9);
    EXPECT_NEAR(d.stemSize.height, 30, 1e-9);
    EXPECT_NEAR(d.stemAnchor.x, 0.5, 1e-9);
    EXPECT_NEAR(d.stemAnchor.y, 0.05, 1e-9);
    EXPECT_NEAR(d.stemTop.x, 1, 1e-9);
    EXPECT_NEAR(d.stemTop.y, 24.5, 1e-9);
    EXPECT_NEAR(d.floatAnchor.y, 1 - 21.0 / 54, 1e-9);
    EXPECT_NEAR(d.stub.x, 0.5, 1e-9);
    EXPECT_NEAR(d.stub.y, -9.5, 1e-9) << "the stalk tip hangs below the head's centre";
    EXPECT_NEAR(d.seedSize.width, 19 / 3.0 * 1.5, 1e-9) << "the seed with its 8-pixel halo";
    EXPECT_NEAR(d.R, 5.2 * 1.5, 1e-9);
}

TEST_F(DandelionTest, TheStandingFlowerIsClickableFromRootToHead) {
    auto toy = plant();
    ASSERT_TRUE(toy);
    PetDandelion& d = *toy->dand;
    d.update(1.0, zones_, std::nullopt, 37, false);
    const gfx::Point top = d.topNow();
    // The expected rectangle takes its left side from the root and its right side from the top.
    // That pairing holds only while the stem leans right, so the test stops here if it does not.
    ASSERT_GT(top.x, d.x0) << "the top leans right now";
    const gfx::Rect r = toy->hitRect(10);
    EXPECT_NEAR(r.minX(), d.x0 - d.R - 1, 1e-9);
    EXPECT_NEAR(r.maxX(), top.x + d.R + 1, 1e-9);
    EXPECT_NEAR(r.minY(), 10, 1e-9);
    EXPECT_NEAR(r.maxY(), 10 + top.y + d.R + 1, 1e-9);
    d.pop(std::nullopt);
    EXPECT_TRUE(toy->hitRect(10).isNull()) << "nothing to click once popped";
    d.finish();
    EXPECT_TRUE(toy->hitRect(10).isNull());
}

// The mother's flap only reaches a head less than 40 k away.
TEST_F(DandelionTest, AFlapReachesOnlyANearHead) {
    struct Case {
        double k, from;
        bool pushed;
    };
    // The limit itself is out of reach: at k 1 a distance of 300 - 261 = 39 pushes and 300 - 260 =
    // 40 does not, nor does 40 on the other side. At k 1.5 the limit is 60, so 241 pushes and 240
    // does not.
    for (const Case c : {Case{1, 261, true}, Case{1, 260, false}, Case{1, 340, false},
                         Case{1.5, 241, true}, Case{1.5, 240, false}}) {
        auto toy = plant(300, c.k);
        ASSERT_TRUE(toy);
        PetDandelion& d = flying(*toy, 300, 20, 0, -3);
        d.flapPush(c.from);
        if (c.pushed) {
            EXPECT_NEAR(d.vx, 0.9 * d.U(), 1e-9) << "k " << c.k << " from " << c.from;
            EXPECT_NEAR(d.vy, -3 + 0.3 * d.U(), 1e-9);
        } else {
            EXPECT_EQ(d.vx, 0) << "k " << c.k << " from " << c.from;
            EXPECT_EQ(d.vy, -3);
        }
    }
    auto standing = plant();
    standing->dand->update(1, zones_, std::nullopt, 37, false);
    standing->dand->flapPush(standing->dand->x - 1);
    EXPECT_EQ(standing->dand->phase, Phase::stand) << "a flap does not pluck";
}

TEST_F(DandelionTest, OnlyTheFirstBumpShedsSeeds) {
    auto toy = plant();
    ASSERT_TRUE(toy);
    PetDandelion& d = flying(*toy, 300, 20);
    toy->render(0);
    EXPECT_EQ(d.shownKey, "float_full");
    d.bump(310);
    EXPECT_TRUE(d.half);
    EXPECT_EQ(d.seeds.size(), 3u);
    EXPECT_NEAR(d.vy, 0.8 * d.U(), 1e-9);
    EXPECT_NEAR(d.vx, -0.28 * d.U(), 1e-9) << "away from the duckling on its right";
    toy->render(0);
    EXPECT_EQ(d.shownKey, "float_half");
    // The second knock comes from the left and adds 0.28 U to the first one's -0.28 U, which
    // leaves vx at 0, while the two lifts add up to 1.6 U.
    d.bump(290);
    EXPECT_EQ(d.seeds.size(), 3u) << "a second bump sheds nothing";
    EXPECT_NEAR(d.vx, 0, 1e-9);
    EXPECT_NEAR(d.vy, 1.6 * d.U(), 1e-9);
    // Under calm the knock is softer and sheds two.
    auto calmToy = plant();
    PetDandelion& c = flying(*calmToy, 300, 20);
    c.calm = true;
    c.bump(290);
    EXPECT_EQ(c.seeds.size(), 2u);
    EXPECT_NEAR(c.vy, 0.4 * c.U(), 1e-9);
    EXPECT_NEAR(c.vx, 0.12 * c.U(), 1e-9);
}

TEST_F(DandelionTest, AGustAddsLiftToARisingHeadAndStopsAFallingOneFirst) {
    for (const double vy : {10.0, -10.0}) {
        auto toy = plant();
        ASSERT_TRUE(toy);
        // The starting vx of -5 leaves no trace in the result, so the gust sets the sideways
        // speed. An upward 10 is kept under the added 0.8 U, while -10 is first raised to 0.
        PetDandelion& d = flying(*toy, 300, 20, -5, vy);
        d.gust(310);
        EXPECT_NEAR(d.vx, -1.2 * d.U(), 1e-9) << "blown away from the cursor";
        EXPECT_NEAR(d.vy, std::max(vy, 0.0) + 0.8 * d.U(), 1e-9) << "vy " << vy;
    }
}

// A zone end within 40 pt of the notch is open: the head crosses at the notch's edge and is
// away. Any other end is a wall it bounces off at half speed until it leaves by that end.
TEST_F(DandelionTest, NotchEndsAreOpenAndOtherEndsAreWalls) {
    const Range notch{520, 700};
    auto toy = plant();
    ASSERT_TRUE(toy);
    // The zone ends at 500, 20 pt short of the notch. From 490 to 520 takes about 0.15 s at an
    // unslowed 200 pt/s, and 60 frames allow 2 s.
    PetDandelion& d = flying(*toy, 490, 15, 200, 0);
    for (int i = 0; i < 60 && d.phase == Phase::fly; ++i)
        d.update(1.0 / 30, zones_, notch, 37, false);
    EXPECT_EQ(d.phase, Phase::away);
    EXPECT_DOUBLE_EQ(d.awayEdge, 520);

    auto walled = plant();
    PetDandelion& w = flying(*walled, 490, 15, 200, 0);
    // Unchecked, 0.1 s at 200 pt/s would carry the head to 510. The wall holds its centre R + 1 =
    // 6.2 pt inside the end, at 493.8; the bound of 80 allows for some slowing.
    w.update(0.1, zones_, std::nullopt, 37, false);
    EXPECT_EQ(w.phase, Phase::fly);
    EXPECT_LT(w.x, 500 - w.R - 1) << "held inside the wall";
    EXPECT_LT(w.vx, -80) << "bounced back at about half its speed";
    w.leave();
    for (int i = 0; i < 120 && w.phase == Phase::fly; ++i)
        w.update(1.0 / 30, zones_, std::nullopt, 37, false);
    EXPECT_EQ(w.phase, Phase::away) << "leaving opens the nearer end";
    EXPECT_DOUBLE_EQ(w.awayEdge, 500);
}

TEST_F(DandelionTest, WithoutZonesTheFlyingHeadIsAwayAtOnce) {
    auto toy = plant();
    ASSERT_TRUE(toy);
    // 333 differs from the root at 300, so awayEdge shows that the head's own place is taken when
    // there is no zone end to cross.
    PetDandelion& d = flying(*toy, 333, 15);
    d.update(0.05, {}, std::nullopt, 37, false);
    EXPECT_EQ(d.phase, Phase::away);
    EXPECT_DOUBLE_EQ(d.awayEdge, 333);
}

// Popped on the stem: the stem sinks 1.5 s later over a second, the bald head with it, and the
// plant is done once the last seed is gone.
TEST_F(DandelionTest, APopOnTheStemSinksWithTheStemAndEndsWithTheSeeds) {
    auto toy = plant();
    ASSERT_TRUE(toy);
    PetDandelion& d = *toy->dand;
    d.update(1, zones_, std::nullopt, 37, false);
    d.pop(200);
    EXPECT_EQ(d.phase, Phase::pop);
    EXPECT_TRUE(d.baldOnStem);
    EXPECT_EQ(d.seeds.size(), 14u) << "12 and a draw of 0…4";
    // Every draw is 0.5: each seed leaves straight left, pushed back by 0.175 U away from x 200.
    const double left = -0.35 * d.U() / std::hypot(1.0, 0.6);
    for (const auto& seed : d.seeds) EXPECT_NEAR(seed.burst.x, left + 0.175 * d.U(), 1e-9);
    d.update(1.5, zones_, std::nullopt, 37, false);
    EXPECT_LT(d.stemOutT, 0) << "still standing at 1.5 s";
    d.update(0.02, zones_, std::nullopt, 37, false);
    EXPECT_GE(d.stemOutT, 0);
    d.update(0.5, zones_, std::nullopt, 37, false);
    // Halfway through the second three quarters of the height are left, where an even sinking
    // would leave half: it starts slowly.
    EXPECT_NEAR(d.stemScale(), 0.75, 1e-9);
    toy->render(0);
    EXPECT_NEAR(d.puff->transform().affine().d, d.stemScale(), 0.05)
        << "the bald head shrinks with the stem";
    d.update(0.5, zones_, std::nullopt, 37, false);
    EXPECT_TRUE(d.baldGone);
    EXPECT_EQ(d.phase, Phase::pop) << "seeds still in the air";
    // The loop allows 4 s, so a plant that does not end fails the phase check and does not hang
    // the test.
    for (int i = 0; i < 40 && d.phase != Phase::done; ++i)
        d.update(0.1, zones_, std::nullopt, 37, false);
    EXPECT_EQ(d.phase, Phase::done);
    EXPECT_TRUE(d.seeds.empty());
}

// A bald head hitting the bar faster than 0.9 U bounces once at 0.3 of its speed; a slow one,
// or any under calm, comes to rest at once.
TEST_F(DandelionTest, AFastBaldHeadBouncesOnce) {
    struct Case {
        double height;
        bool calm;
        bool bounces;
    };
    // From 20 pt the head has time to gain speed. At 1 pt its stalk tip, 19/3 pt below the centre,
    // is already under the bar, so it lands with next to no speed and stays down.
    for (const Case c : {Case{20, false, true}, Case{20, true, false}, Case{1, false, false}}) {
        auto toy = plant();
        ASSERT_TRUE(toy);
        PetDandelion& d = flying(*toy, 300, c.height);
        d.calm = c.calm;
        d.pop(std::nullopt);
        bool rose = false;
        for (int i = 0; i < 200 && !d.baldResting; ++i) {
            d.update(1.0 / 120, zones_, std::nullopt, 37, c.calm);
            rose = rose || d.vy > 0;
        }
        EXPECT_TRUE(d.baldResting) << c.height;
        EXPECT_EQ(d.bounced, c.bounces) << c.height << (c.calm ? " calm" : "");
        EXPECT_EQ(rose, c.bounces);
        // The height part of the stub after turning it by rot. With rot 0 and the stub at (1/3,
        // -19/3) the centre would rest at 0.3 + 19/3, about 6.6 pt.
        const double tip = d.y + d.stub.x * std::sin(d.rot) + d.stub.y * std::cos(d.rot);
        EXPECT_NEAR(tip, 0.3, 1e-9) << "it rests on its stalk tip";
    }
}

TEST_F(DandelionTest, AFadeStartsOnceAndTakesSixTenthsOfASecond) {
    auto toy = plant();
    ASSERT_TRUE(toy);
    PetDandelion& d = flying(*toy, 300, 1);
    d.pop(std::nullopt);
    d.startFade();
    d.update(0.3, zones_, std::nullopt, 37, false);
    // 0.3 of 0.6 s gives the opacity 0.5, and 0.31 more makes 0.61, just past the end. Had this
    // call begun the fade anew, the head would still be there after the last update.
    d.startFade();
    EXPECT_NEAR(d.fadeT, 0.3, 1e-9) << "a second start does not restart it";
    toy->render(0);
    EXPECT_NEAR(d.puff->opacity(), 0.5, 1e-9);
    d.update(0.31, zones_, std::nullopt, 37, false);
    EXPECT_TRUE(d.baldGone);
}

TEST_F(DandelionTest, ASeedBurstsOutThenDriftsUp) {
    // Halfway through the 0.35 s burst three quarters of it are done: 10 + 0.75 × 4 = 13 and 5 +
    // 0.75 × 6 = 9.5. At 1.2 s the seed has drifted for 0.85 s, which adds (0.85, 1.7). That is
    // half of the 1.7 s sway, so the sine is -1 and x is 14 - 0.6 + 0.85 = 14.25.
    PetDandelion::Seed seed{.p0 = {10, 5}, .burst = {4, 6}, .drift = {1, 2}, .ph = kPi / 2};
    struct Case {
        double t;
        gfx::Point at;
    };
    for (const Case c :
         {Case{0, {10, 5}}, Case{0.175, {13, 9.5}}, Case{0.35, {14, 11}},
          Case{1.2, {14 + 0.6 * std::sin(2 * kPi * 0.85 / 1.7 + kPi / 2) + 0.85, 11 + 1.7}}}) {
        seed.t = c.t;
        const gfx::Point at = PetDandelion::seedAt(seed);
        EXPECT_NEAR(at.x, c.at.x, 1e-9) << "t " << c.t;
        EXPECT_NEAR(at.y, c.at.y, 1e-9) << "t " << c.t;
    }
}

TEST_F(DandelionTest, LayersJoinTheHostAndTheStemStandsAtItsRoot) {
    auto toy = plant(300);
    ASSERT_TRUE(toy);
    auto host = std::make_shared<layers::Layer>();
    host->setBounds({0, 0, 800, 60});
    // The sprite's layer has to be in the host first, because the flower's four layers join the
    // host that this layer belongs to.
    host->addSublayer(toy->layer);
    toy->update(1, zones_);
    toy->render(12);
    const PetDandelion& d = *toy->dand;
    EXPECT_EQ(d.stem->superlayer(), host);
    EXPECT_EQ(d.seedRoot->frame(), host->bounds());
    EXPECT_FALSE(d.stem->isHidden());
    EXPECT_EQ(d.stem->position(), (gfx::Point{300, 12}));
    EXPECT_FALSE(d.puff->isHidden());
    EXPECT_NEAR(d.puff->position().y, 12 + d.topNow().y, 1e-9);
    toy->render(12);
    EXPECT_EQ(host->sublayers().size(), 5u) << "added once: sprite, ground, stem, head, seeds";
    toy->detach();
    EXPECT_EQ(d.stem->superlayer(), nullptr);
}

}  // namespace
}  // namespace tessaline::testing
