// The kernel's /proc/stat read as the host's four processor tick counters: texts a real
// machine writes, and texts that are not the counters.
#include "platform/desk/HostCPU.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestSupport.h"

namespace {

// Checks how the first line of /proc/stat becomes four tick totals, first on literal texts through
// parseProcStat, then on a real file through readHostCPUTicks. A row with std::nullopt expects the
// text to be refused outright, never read in part.
struct StatCase {
    const char* what;
    const char* text;
    std::optional<desk::CPUTicks> ticks;
};

// In the first row system is 584 + 0 + 23 + 5 = 612 and idle is 3699 + 23 = 3722; the ninth and
// tenth counters enter no total.
TEST(HostCPUTest, ProcStatBecomesUserSystemIdleAndNice) {
    const std::vector<StatCase> cases = {
        {"a modern kernel's ten counters fold disk waits into idle and interrupts into system",
         "cpu  4705 356 584 3699 23 0 23 5 0 0\ncpu0 1393 280 234 852 11 0 3 0 0 0\n",
         desk::CPUTicks{.user = 4705, .system = 584 + 0 + 23 + 5, .idle = 3699 + 23, .nice = 356}},
        {"an old kernel's four counters are taken as they are", "cpu 10 20 30 40\n",
         desk::CPUTicks{.user = 10, .system = 30, .idle = 40, .nice = 20}},
        {"fewer than four counters are no reading", "cpu 10 20 30\n", std::nullopt},
        {"a text that does not start with the total line is no reading",
         "cpu0 1 2 3 4\ncpu 1 2 3 4\n", std::nullopt},
        {"a counter that is not a number is no reading", "cpu 1 2 x 4\n", std::nullopt},
        {"a negative counter is no reading", "cpu 1 -2 3 4\n", std::nullopt},
        {"an empty text is no reading", "", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(desk::parseProcStat(c.text), c.ticks) << c.what;
}

TEST(HostCPUTest, FileIsReadOrGivesNoReading) {
    testing_support::TempDir dir;
    // The unnamed stream closes at the end of this statement, so the text is on disk before it is
    // read.
    std::ofstream(dir / "stat") << "cpu  1 2 3 4 5 6 7 8 9 10\nintr 5\n";
    EXPECT_EQ(desk::readHostCPUTicks(dir / "stat"),
              (desk::CPUTicks{.user = 1, .system = 3 + 6 + 7 + 8, .idle = 4 + 5, .nice = 2}));
    EXPECT_FALSE(desk::readHostCPUTicks(dir / "missing").has_value());
}

}  // namespace
