// The toy's one-shot clocks: the gift opens once and is gone, the yuzu is eaten in three bites,
// the glow fades, and the debug line tells the state.
#include <gtest/gtest.h>

#include "main/pet/PetToy.h"
#include "tests/main/pet/ToyFixture.h"

namespace tessaline::testing {
namespace {

using Kind = PetToyKind;
// Wide enough that a toy starting near x 200 stays clear of both walls in these tests.
const std::vector<BarGeometry::Range> kBar{{0, 1000}};

TEST_F(ToyTest, TheGiftOpensOnceAndIsGoneAfterItsBurst) {
    auto toy = plainToy(Kind::gift, 200);
    toy->pop();
    // The gift is already open, so this second call must not add another log line.
    toy->pop();
    EXPECT_TRUE(toy->opened());
    EXPECT_EQ(logCount("pet: gift opened"), 1);
    EXPECT_TRUE(toy->hitRect(0).isNull());
    // The burst ends between 0.44 s and 0.46 s: the toy is still there after this run and gone,
    // with its layer hidden, two steps of 0.01 s later.
    run(*toy, 0.44, kBar, 0.01);
    EXPECT_FALSE(toy->gone);
    run(*toy, 0.02, kBar, 0.01);
    EXPECT_TRUE(toy->gone);
    EXPECT_TRUE(toy->layer->isHidden());
}

TEST_F(ToyTest, TheEatenYuzuShrinksInThreeBitesAndIsGone) {
    auto toy = plainToy(Kind::yuzu, 200);
    auto host = std::make_shared<layers::Layer>();
    host->addSublayer(toy->layer);
    toy->eat();
    run(*toy, 1.5, kBar, 0.05);
    toy->render(0);
    // After the first bite: 0.7 of its height scale in both axes, y squeezed back to 1.
    EXPECT_NEAR(toy->layer->transform().affine().a, 0.7, 1e-6);
    // Brings the eating to 3.15 s: the toy is drawn at scale 0 yet still exists, and the next 0.05
    // s step sets gone.
    run(*toy, 1.65, kBar, 0.05);
    toy->render(0);
    EXPECT_NEAR(toy->layer->transform().affine().a, 0, 1e-6);
    EXPECT_FALSE(toy->gone);
    run(*toy, 0.05, kBar, 0.05);
    EXPECT_TRUE(toy->gone);
}

TEST_F(ToyTest, ASecondFadeDoesNotRestartIt) {
    auto toy = plainToy(Kind::gem, 200);
    toy->fadeOut();
    run(*toy, 0.2, kBar, 0.05);
    const double halfway = toy->fading();
    toy->fadeOut();
    // No time passes between the two reads, so the comparison can be exact.
    EXPECT_EQ(toy->fading(), halfway);
    run(*toy, 0.2, kBar, 0.05);
    EXPECT_TRUE(toy->gone);
}

TEST_F(ToyTest, TheGlowUnderCalmStartsHalfwayAndLastsNineTenths) {
    PetToy::devCalm = true;
    auto toy = plainToy(Kind::gem, 200);
    auto host = std::make_shared<layers::Layer>();
    host->addSublayer(toy->layer);
    toy->flare();
    toy->render(0);
    // The glow falls linearly over 1.4 s and calm joins it 0.5 s in, giving about 0.61 here. That
    // leaves 0.9 s, so the 0.95 s run below outlasts it.
    EXPECT_NEAR(toy->layer->shadowOpacity(), (1 - 0.5 / 1.4) * 0.95, 1e-9);
    run(*toy, 0.95, kBar, 0.05);
    toy->render(0);
    EXPECT_EQ(toy->layer->shadowOpacity(), 0);
}

TEST_F(ToyTest, KindSpecificCallsLeaveOtherKindsAlone) {
    auto gem = plainToy(Kind::gem, 200);
    gem->wind(1, 0, 3);
    gem->spinWheel(2, 0);
    EXPECT_EQ(gem->motor, 0);
    EXPECT_EQ(gem->whirl, 0);
    auto wheel = plainToy(Kind::wheel, 200);
    wheel->spinWheel(1, 0);
    run(*wheel, 0.5, kBar, 0.05);
    // The wheel turns in place: theta grows to 4 in half a second while x stays at 200.
    EXPECT_NEAR(wheel->theta(), 4, 1e-9);
    EXPECT_EQ(wheel->x, 200);
}

TEST_F(ToyTest, TheDebugLineTellsTheState) {
    auto toy = plainToy(Kind::gem, 200.04);
    toy->vx = 1.26;
    EXPECT_EQ(toy->debug(), "gem x 200.0 y 0.0 vx 1.3 r 4.0");
    // logX cuts the fraction off towards zero, so -3.9 gives -3 and not -4, whereas debug() rounds
    // 1.26 to 1.3.
    EXPECT_EQ(PetToy::logX(-3.9), "-3");
    EXPECT_EQ(PetToy::logX(NAN), "(not a number)");
}

}  // namespace
}  // namespace tessaline::testing
