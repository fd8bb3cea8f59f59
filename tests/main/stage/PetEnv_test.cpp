/*
 * Builds a PetEnv from only a width, a height and one zone, and checks that the fields left out
 * read as absent, empty, zero or false, with bpm at 110.
 */
#include "main/stage/PetEnv.h"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

TEST(PetEnv, ARecordBuiltWithoutTheOptionalFieldsHasTheirQuietDefaults) {
    const PetEnv env{.width = 800, .height = 24, .zones = {{.lower = 100, .upper = 300}}};
    EXPECT_EQ(env.prefs, PetPrefs{});
    EXPECT_FALSE(env.notch.has_value());
    EXPECT_FALSE(env.notchRoom.has_value());
    EXPECT_EQ(env.beat, (std::array<double, 3>{0, 0, 0}));
    EXPECT_FALSE(env.beatStart.has_value());
    EXPECT_FALSE(env.audible);
    EXPECT_TRUE(env.palette.empty());
    EXPECT_DOUBLE_EQ(env.bpm, 110);
    EXPECT_FALSE(env.cursorX.has_value());
}

}  // namespace
}  // namespace tessaline
