// The toy's physics: bounces on the bar, sliding to a stop and the rock that follows, walls at
// the ends of the free zones, the way under the camera notch, the mouse's motor.
#include <gtest/gtest.h>

#include <cmath>

#include "main/pet/PetToy.h"
#include "tests/main/pet/ToyFixture.h"

namespace tessaline::testing {
namespace {

using Zone = BarGeometry::Range;
const std::vector<Zone> kWide{{0, 1000}};

struct DropCase {
    PetToy::Kind kind;
    double restitution;
};

class ToyDrop : public ToyTest, public ::testing::WithParamInterface<DropCase> {};

// Dropped from 2 U with no sideways speed, each landing faster than 0.9 U bounces back up with
// the kind's restitution and squashes by at most 22 %; then the toy lies still.
TEST_P(ToyDrop, BouncesWithItsRestitutionWhileTheImpactIsHardEnough) {
    auto toy = plainToy(GetParam().kind, 500);
    ASSERT_TRUE(toy);
    const double U = toy->U();
    toy->y = 2 * U;
    double lastVy = 0;
    int bounces = 0;
    for (int i = 0; i < 600; ++i) {
        const double before = toy->vy;
        toy->update(0.005, kWide);
        if (before < 0 && toy->vy > 0) {
            // The step that landed: the impact was between the speed before and the one the
            // step reached, so the bounce lies within the restitution of that band.
            const double impactLow = -before, impactHigh = -before + toy->gravity() * 0.005;
            EXPECT_GT(impactHigh, 0.9 * U);
            EXPECT_GE(toy->vy, impactLow * GetParam().restitution - 1e-9);
            EXPECT_LE(toy->vy, impactHigh * GetParam().restitution + 1e-9);
            const gfx::Point squash = toy->squash();
            EXPECT_LE(1 - squash.y, 0.22 + 1e-9);
            EXPECT_NEAR(squash.x - 1, 0.8 * (1 - squash.y), 0.02);
            ++bounces;
        }
        lastVy = toy->vy;
    }
    EXPECT_GE(bounces, 1);
    EXPECT_EQ(toy->y, 0);
    EXPECT_EQ(lastVy, 0);
    EXPECT_FALSE(toy->moving());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ToyDrop,
                         ::testing::Values(DropCase{PetToy::Kind::yarn, 0.42},
                                           DropCase{PetToy::Kind::gift, 0.3},
                                           DropCase{PetToy::Kind::bell, 0.55}));

TEST_F(ToyTest, UnderCalmADroppedToyStopsAtItsFirstLanding) {
    PetToy::devCalm = true;
    auto toy = plainToy(PetToy::Kind::gem, 500);
    toy->y = 2 * toy->U();
    bool rose = false;
    for (int i = 0; i < 200; ++i) {
        toy->update(0.01, kWide);
        rose = rose || toy->vy > 0;
    }
    EXPECT_FALSE(rose);
    EXPECT_EQ(toy->y, 0);
    EXPECT_EQ(toy->squash(), (gfx::Point{1, 1}));
}

TEST_F(ToyTest, ABounceKeepsNinetyPercentOfTheSidewaysSpeed) {
    auto toy = plainToy(PetToy::Kind::bell, 500);
    toy->y = 0.01;
    toy->vy = -2 * toy->U();
    toy->vx = 10;
    toy->update(0.001, kWide);
    EXPECT_GT(toy->vy, 0);
    EXPECT_NEAR(toy->vx, 9, 1e-9);
}

// A yarn ball slows by 1.25 U/s² on the bar, stops the moment it is slower than 0.1 U, rocks
// once for 0.35 s, and is still afterwards.
TEST_F(ToyTest, AYarnBallSlidesToAStopAndRocksOnce) {
    auto toy = plainToy(PetToy::Kind::yarn, 200);
    const double U = toy->U();
    toy->kick(U, 0, 0);
    run(*toy, 0.4, kWide, 0.02);
    EXPECT_NEAR(toy->vx, U - 1.25 * U * 0.4, 1e-6);
    // It stops once below 0.1 U, 0.72 s after the kick, and rocks for 0.35 s.
    double stoppedAt = -1, rockEnded = -1;
    for (double t = 0.4; t < 2; t += 0.02) {
        toy->update(0.02, kWide);
        if (stoppedAt < 0 && toy->vx == 0) {
            stoppedAt = t + 0.02;
            EXPECT_GE(toy->settleT(), 0);
        }
        if (stoppedAt > 0 && rockEnded < 0 && toy->settleT() < 0) rockEnded = t + 0.02;
    }
    EXPECT_NEAR(stoppedAt, 0.72, 0.021);
    EXPECT_NEAR(rockEnded - stoppedAt, 0.35, 0.021);
    EXPECT_FALSE(toy->moving());
}

TEST_F(ToyTest, UnderCalmASlidingToyStopsWithoutRocking) {
    PetToy::devCalm = true;
    auto toy = plainToy(PetToy::Kind::yarn, 200);
    toy->kick(toy->U(), 3 * toy->U(), 0);
    EXPECT_EQ(toy->vy, 0);
    run(*toy, 2, kWide, 0.02);
    EXPECT_EQ(toy->vx, 0);
    EXPECT_LT(toy->settleT(), 0);
}

struct WallCase {
    const char* what;
    double speedU;  // into the right wall
    double expectU;
};

class ToyWall : public ToyTest, public ::testing::WithParamInterface<WallCase> {};

// A yarn ball (wall restitution 0.5) meets the right end of its zone: fast enough it bounces
// back at half its speed; slower than 0.3 U after the bounce it stops at the wall.
TEST_P(ToyWall, TheZoneEndSendsItBackOrStopsIt) {
    auto toy = plainToy(PetToy::Kind::yarn, 300 - 4 - 1 - 0.1);
    const double U = toy->U();
    toy->vx = GetParam().speedU * U;
    toy->update(0.02, {{0, 300}});
    EXPECT_NEAR(toy->vx, GetParam().expectU * U, 0.03 * U) << GetParam().what;
    EXPECT_LE(toy->x, 300 - toy->r() - 1 + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ToyWall,
                         ::testing::Values(WallCase{"fast", 2, -1}, WallCase{"slow", 0.5, 0}));

TEST_F(ToyTest, TheWoundMouseTurnsRoundAtAWallAndKeepsItsWind) {
    auto toy = plainToy(PetToy::Kind::mouse, 300 - 4 - 1 - 0.1);
    PetToy::devCalm = true;  // no hop: it runs on the bar at once
    toy->wind(1, 0, 3);
    toy->vx = toy->U();
    toy->update(0.02, {{0, 300}});
    EXPECT_EQ(toy->motorDir(), -1);
    EXPECT_LT(toy->vx, 0);
    EXPECT_NEAR(toy->motor, 3 - 0.02, 1e-9);
}

// With a notch and no zone on its far side the toy rolls under it through the open zone end,
// stops against the far edge, logs once and is lost.
TEST_F(ToyTest, AToyStopsUnderTheNotchWithNoZoneBeyondIt) {
    auto toy = plainToy(PetToy::Kind::gem, 60);
    toy->notch = Zone{100, 200};
    const std::vector<Zone> zones{{0, 100}};
    toy->kick(4 * toy->U(), 0, 0);
    run(*toy, 4, zones);
    const double stop = 200 - toy->r() - 1;
    EXPECT_DOUBLE_EQ(toy->x, stop);
    EXPECT_TRUE(toy->lost);
    EXPECT_EQ(logCount("pet: toy stopped under the notch at x 195"), 1);
    run(*toy, 1, zones);
    EXPECT_EQ(logCount("pet: toy stopped under the notch at x 195"), 1);
    // Moving again clears it; resting again logs again.
    toy->kick(-0.5 * toy->U(), 0, 1);
    EXPECT_FALSE(toy->lost);
    run(*toy, 3, zones);
    EXPECT_TRUE(toy->lost);
    EXPECT_EQ(logCount("pet: toy stopped under the notch at x " + PetToy::logX(toy->x)), 1);
}

TEST_F(ToyTest, AZoneTouchingTheNotchOnTheFarSideTakesTheToyThrough) {
    auto toy = plainToy(PetToy::Kind::gem, 60);
    toy->notch = Zone{100, 200};
    toy->kick(5 * toy->U(), 0, 0);
    run(*toy, 4, {{0, 100}, {200, 400}});
    EXPECT_GT(toy->x, 200);
    EXPECT_FALSE(toy->lost);
}

TEST_F(ToyTest, AToyFarFromEveryZoneFadesAndGoes) {
    auto toy = plainToy(PetToy::Kind::nut, 500);
    toy->update(0.02, {{0, 100}});
    EXPECT_LT(toy->fading(), 1);
    EXPECT_TRUE(toy->hitRect(0).isNull());
    run(*toy, 0.4, {{0, 100}});
    EXPECT_TRUE(toy->gone);
}

TEST_F(ToyTest, HoldingPutsTheToyInTheNearestZoneAndTurnsIt) {
    auto toy = plainToy(PetToy::Kind::yarn, 50);
    const std::vector<Zone> zones{{0, 100}, {130, 300}};
    toy->hold(112, 3, 24, zones, 5);
    EXPECT_DOUBLE_EQ(toy->x, 100 - toy->r() - 1);
    EXPECT_EQ(toy->y, 3);
    EXPECT_TRUE(toy->held);
    EXPECT_NEAR(toy->theta(), (95 - 50) / 4.0, 1e-9);
    // Between the zones at equal distance the earlier zone wins.
    toy->hold(115, 0, 24, zones, 5);
    EXPECT_DOUBLE_EQ(toy->x, 95);
    toy->release(1e6, 1e6, 6);
    EXPECT_EQ(toy->vx, toy->vmax());
    EXPECT_EQ(toy->vy, toy->vmax());
    EXPECT_FALSE(toy->held);
}

TEST_F(ToyTest, ATossLandsWhereItWasAimedAfterItsTime) {
    auto toy = plainToy(PetToy::Kind::yuzu, 100);
    toy->toss(160, 0, 0.5);
    EXPECT_TRUE(toy->tossing());
    run(*toy, 0.48, kWide, 0.01);
    EXPECT_FALSE(toy->tossLanded());
    EXPECT_NEAR(toy->x, 100 + 60 / 0.5 * 0.48, 0.5);
    run(*toy, 0.03, kWide, 0.01);
    EXPECT_TRUE(toy->tossLanded());
}

TEST_F(ToyTest, TinyStepsMoveNothingButTheClocksRun) {
    auto toy = plainToy(PetToy::Kind::gem, 100);
    toy->vx = 50;
    toy->flare();
    toy->update(0.0001, kWide);
    EXPECT_EQ(toy->x, 100);
    EXPECT_DOUBLE_EQ(toy->age, 0.0001);
}

}  // namespace
}  // namespace tessaline::testing
