// The first-launch decision as the settings model makes it, the pending flag and the season.
#include <gtest/gtest.h>

#include "main/themes/Welcome.h"
#include "tests/main/model/BarModelFixture.h"

namespace tessaline::testing {
namespace {

class WelcomeTest : public BarModelTest {};

TEST_F(WelcomeTest, ANewInstallationGetsTheWelcomeAndACatOnTheMainScreen) {
    BarModel& m = makeModel();
    // The decision is made while the model is built: the flag is stored as false, not left out,
    // because pending() takes a missing flag for no welcome.
    EXPECT_EQ(defaults().boolValue(Welcome::doneKey), false);
    EXPECT_TRUE(Welcome::fresh());
    EXPECT_TRUE(Welcome::pending());
    EXPECT_EQ(m.pet(), PetKind::cat);
    EXPECT_TRUE(m.petPrefs().mainScreenOnly);
}

TEST_F(WelcomeTest, AnySettingStoredMarksAnExistingInstallation) {
    // Has to be stored before makeModel(), since building the model is what looks for earlier
    // settings. The key has nothing to do with the welcome; one stored setting is enough.
    defaults().set("todVariant", "valley");
    BarModel& m = makeModel();
    EXPECT_EQ(defaults().boolValue(Welcome::doneKey), true);
    EXPECT_FALSE(Welcome::fresh());
    EXPECT_FALSE(Welcome::pending());
    // An existing user gets no cat: the pet keys are not even written, and pet() reports off.
    EXPECT_FALSE(defaults().contains("pet"));
    EXPECT_FALSE(defaults().contains("petPrefs"));
    EXPECT_EQ(m.pet(), PetKind::off);
}

TEST_F(WelcomeTest, PendingReadsOnlyABooleanFalse) {
    struct Case {
        const char* what;
        std::optional<base::Value> stored;
        bool pending;
    };
    const std::vector<Case> cases{
        {"nothing", std::nullopt, false},        {"false", base::Value(false), true},
        {"true", base::Value(true), false},      {"a number", base::Value(0), false},
        {"a text", base::Value("false"), false},
    };
    for (const Case& c : cases) {
        // An empty optional stands for a missing key, so the value left by the previous case has
        // to be removed.
        if (c.stored)
            defaults().set(Welcome::doneKey, *c.stored);
        else
            defaults().remove(Welcome::doneKey);
        EXPECT_EQ(Welcome::pending(defaults()), c.pending) << c.what;
    }
}

TEST_F(WelcomeTest, AStoredDoneOfAnotherTypeIsLeftAlone) {
    defaults().set(Welcome::doneKey, "yes");
    // Only the building of the model matters here; it must not overwrite the text with a boolean.
    makeModel();
    EXPECT_EQ(defaults().stringValue(Welcome::doneKey), "yes");
    EXPECT_FALSE(Welcome::fresh());
    EXPECT_FALSE(Welcome::pending());
}

TEST(WelcomeSeason, DecemberAndTheFirstFortnightOfJanuary) {
    struct Case {
        int month, day;
        bool inSeason;
    };
    // The days on both sides of each edge: 30 November is out and 1 December in, 14 January is in
    // and 15 January out.
    const std::vector<Case> cases{
        {11, 30, false}, {12, 1, true},  {12, 31, true}, {1, 1, true},
        {1, 14, true},   {1, 15, false}, {2, 1, false},  {7, 14, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Welcome::inSeason(c.month, c.day), c.inSeason) << c.day << "." << c.month;
}

TEST(WelcomeSeason, ReadsTheLocalDate) {
    // Noon UTC keeps the local date the same in every zone from UTC-11 to UTC+11.
    const double jan14 = 1736856000;  // 14 January 2025, 12:00 UTC
    // A day has 86400 seconds, so this is noon UTC on the 15th.
    const double jan15 = jan14 + 86400;
    const double leapDec31 = 1735646400;  // 31 December 2024 (a leap year), 12:00 UTC
    EXPECT_TRUE(Welcome::inSeason(jan14));
    EXPECT_FALSE(Welcome::inSeason(jan15));
    // In a leap year 31 December is day 366, which would catch a count that stops at 365.
    EXPECT_TRUE(Welcome::inSeason(leapDec31));
    EXPECT_FALSE(Welcome::inSeason(leapDec31 - 31 * 86400));  // 30 November
}

}  // namespace
}  // namespace tessaline::testing
