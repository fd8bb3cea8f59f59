// The system load probes: the process lister's time format, finding the window server in its
// listing, the largest utilisation the accelerators report, and this process's own reading.
#include <gtest/gtest.h>

#include "main/dev/DevControl.h"

namespace tessaline::testing {
namespace {

struct TimeCase {
    const char* text;
    // nullopt means the whole text is refused, which is not the same as a reading of 0.
    std::optional<double> seconds;
};

TEST(DevProbesTest, TheListersTimeReadsAsSecondsOrNotAtAll) {
    // Fields between colons count in steps of 60, so 12:34.56 is 12 * 60 + 34.56 = 754.56, and a
    // fourth field simply adds another step. The part before a dash is days; one that is no number
    // counts as 0, so x-00:10 gives 10. Empty fields are 0 too, but letters, an exponent or a
    // space within a field refuse the text.
    const TimeCase cases[] = {
        {"12:34.56", 754.56},       {"01:02:03", 3723},   {"2-00:00:01", 2 * 86400 + 1},
        {"0.50", 0.5},              {"1:xx", std::nullopt}, {"x-00:10", 10},
        {"", 0},                    {"::5", 5},           {"1:2:3:4", 3723 * 60 + 4},
        {"1e3", std::nullopt},      {"12 :00", std::nullopt}, {"-", 0},
    };
    for (const auto& c : cases) {
        const auto got = DevControl::parsePSTime(c.text);
        // Asserted, so that a mismatch ends the test before an empty optional is read below.
        ASSERT_EQ(got.has_value(), c.seconds.has_value()) << "\"" << c.text << "\"";
        if (got) {
            EXPECT_NEAR(*got, *c.seconds, 1e-9) << "\"" << c.text << "\"";
        }
    }
}

TEST(DevProbesTest, TheWindowServerIsTheFirstLineEndingInItsName) {
    // The first two lines contain the name without ending in it, and the last ends in it but comes
    // later. The third is the match: 31 * 60 + 7.42 = 1867.42.
    const std::string listing =
        "   0:01.00 /usr/libexec/WindowServerHelper\n"
        "   9:00.00 /opt/WindowServer/agent\n"
        "  31:07.42 /System/Library/PrivateFrameworks/SkyLight.framework/Resources/WindowServer\n"
        "   1:00.00 /other/WindowServer\n";
    EXPECT_NEAR(*DevControl::windowServerSecondsIn(listing), 1867.42, 1e-9);
    EXPECT_FALSE(DevControl::windowServerSecondsIn("  1:00 /usr/bin/WindowServerd\n"));
    EXPECT_FALSE(DevControl::windowServerSecondsIn(""));
    EXPECT_FALSE(DevControl::windowServerSecondsIn("  1:zz /x/WindowServer\n"))
        << "a malformed time gives none, not a part";
}

TEST(DevProbesTest, TheLargestUtilisationOfAllAcceleratorsIsTaken) {
    using Stats = std::vector<base::Dict>;
    EXPECT_EQ(DevControl::largestUtilization(Stats{{{"Device Utilization %", 12}},
                                                   {{"Device Utilization %", 40}}}),
              40);
    EXPECT_EQ(DevControl::largestUtilization(Stats{{{"GPU Activity(%)", 7}}}), 7);
    EXPECT_EQ(DevControl::largestUtilization(Stats{{{"Device Utilization %", "55"}}}),
              std::nullopt)
        << "a value given as text is skipped";
    // The text "9" is passed over as if the first key were absent, so the reading comes from the
    // second key of the same accelerator.
    EXPECT_EQ(DevControl::largestUtilization(
                  Stats{{{"Device Utilization %", "9"}, {"GPU Activity(%)", 9}}}),
              9)
        << "the second key serves when the first is no whole number";
    // No accelerator gives no reading, rather than 0 %.
    EXPECT_EQ(DevControl::largestUtilization({}), std::nullopt);
}

TEST(DevProbesTest, TwoCPUReadingsOfThisProcessMoveForward) {
    const auto a = DevControl::cpuNow();
    // volatile keeps the compiler from dropping the loop, so there is real work between the
    // readings.
    volatile double sink = 0;
    for (int i = 0; i < 200000; ++i) sink = sink + i * 0.5;
    const auto b = DevControl::cpuNow();
    // Not strictly greater, since a coarse clock may give the same value twice.
    EXPECT_GE(b.cpu, a.cpu);
    EXPECT_GE(b.wall, a.wall);
    EXPECT_GT(a.cpu, 0);
}

}  // namespace
}  // namespace tessaline::testing
