// The layout generator: the same seed gives the same draws on every run, seed 0 is not stuck,
// and its draws stay inside the unit interval the builders rely on.
#include <gtest/gtest.h>

#include <cmath>

#include "main/decor/SeededRandom.h"

namespace tessaline {
namespace {

double sixDecimals(double x) { return std::round(x * 1e6) / 1e6; }

TEST(SeededRandom, SeedOneGivesTheKnownFirstThreeUnits) {
    SeededRandom rng(1);
    EXPECT_DOUBLE_EQ(sixDecimals(rng.nextUnit()), 0.269761);
    EXPECT_DOUBLE_EQ(sixDecimals(rng.nextUnit()), 0.853505);
    EXPECT_DOUBLE_EQ(sixDecimals(rng.nextUnit()), 0.764457);
}

TEST(SeededRandom, SeedZeroRunsAsTheFixedNonZeroSeed) {
    SeededRandom zero(0);
    SeededRandom fixed(0x12345678);
    EXPECT_DOUBLE_EQ(sixDecimals(zero.nextUnit()), 0.975636);
    EXPECT_DOUBLE_EQ(sixDecimals(fixed.nextUnit()), 0.975636);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(zero.nextUnit(), fixed.nextUnit());
}

TEST(SeededRandom, UnitsStayBelowOneAndChanceZeroAndOneAreCertain) {
    SeededRandom rng(42);
    for (int i = 0; i < 10000; ++i) {
        const double u = rng.nextUnit();
        ASSERT_GE(u, 0);
        ASSERT_LE(u, 0.999999);
    }
    for (int i = 0; i < 1000; ++i) {
        EXPECT_FALSE(rng.chance(0));
        EXPECT_TRUE(rng.chance(1));
    }
}

TEST(SeededRandom, RangesScaleOneDrawAndTwoGeneratorsOfOneSeedAgree) {
    SeededRandom a(7);
    SeededRandom b(7);
    const double u = b.nextUnit();
    EXPECT_DOUBLE_EQ(a.d(10, 20), 10 + u * 10);
    EXPECT_DOUBLE_EQ(a.next(-1, 1), -1 + b.nextUnit() * 2);
    EXPECT_EQ(a.s, b.s);
}

}  // namespace
}  // namespace tessaline
