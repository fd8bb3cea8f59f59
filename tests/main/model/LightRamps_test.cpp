/*
 * Checks how a theme identifier is turned into a light ramp, a list of positioned colour stops
 * with a keep amount. The tests read a few table entries through LightRamps::value, which gives an
 * empty result when nothing matches. Each one asserts that the ramp exists before reading its
 * stops.
 */
#include "main/model/LightRamps.h"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

TEST(LightRamps, TwoStopRampWithItsColoursAndKeep) {
    const auto ramp = LightRamps::value(std::string("eqclassic"));
    ASSERT_TRUE(ramp);
    ASSERT_EQ(ramp->stops.size(), 2u);
    EXPECT_EQ(ramp->stops[0].at, 0);
    EXPECT_EQ(ramp->stops[0].color, (RGB{231 / 255.0, 231 / 255.0, 240 / 255.0}));
    EXPECT_EQ(ramp->stops[1].at, 1);
    EXPECT_EQ(ramp->stops[1].color, (RGB{103 / 255.0, 68 / 255.0, 197 / 255.0}));
    EXPECT_EQ(ramp->keep, 1);
}

TEST(LightRamps, StopsInTableOrder) {
    const auto ramp = LightRamps::value(std::string("pxtrain"));
    ASSERT_TRUE(ramp);
    ASSERT_EQ(ramp->stops.size(), 4u);
    EXPECT_EQ(ramp->keep, 0.45);
    EXPECT_EQ(ramp->stops[1].at, 0.205);
    EXPECT_EQ(ramp->stops[1].color, RGB::fromHex(0xF0D3B4));
    EXPECT_EQ(ramp->stops[3].at, 0.85);
    // Positions must rise strictly, so two stops at the same place fail as well.
    for (size_t i = 1; i < ramp->stops.size(); ++i) {
        EXPECT_LT(ramp->stops[i - 1].at, ramp->stops[i].at);
    }
}

// A keep of 0 is a real setting of a ramp that was found, not a sign of a missing one.
TEST(LightRamps, KeepOfZero) {
    for (const char* id : {"fogforest", "livesky"}) {
        const auto ramp = LightRamps::value(std::string(id));
        ASSERT_TRUE(ramp) << id;
        EXPECT_EQ(ramp->keep, 0) << id;
        EXPECT_EQ(ramp->stops.size(), 4u) << id;
    }
}

TEST(LightRamps, LookupIsExact) {
    EXPECT_TRUE(LightRamps::value(std::string("absflow")));
    // The render style's raw value is not a theme identifier.
    EXPECT_FALSE(LightRamps::value(std::string("absFlow")));
    EXPECT_FALSE(LightRamps::value(std::string("aiglow")));
    EXPECT_FALSE(LightRamps::value(std::string(" absflow")));
    // Having no theme identifier at all is allowed and gives no ramp.
    EXPECT_FALSE(LightRamps::value(std::nullopt));
}

}  // namespace
}  // namespace tessaline
