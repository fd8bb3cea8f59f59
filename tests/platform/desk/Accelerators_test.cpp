// The accelerators' statistics from the kernel's DRM class folder: which cards are listed and
// what a card that measures its busy share reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/desk/Accelerators.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(AcceleratorsTest, CardsThatMeasureTheirBusyShareAreListed) {
    testing_support::TempDir drm;
    const auto card = [&](const std::string& name, const std::string& text) {
        std::filesystem::create_directories(drm.path() / name / "device");
        std::ofstream(drm.path() / name / "device" / "gpu_busy_percent") << text;
    };
    card("card0", "23\n");
    card("card1", "not a number");
    card("card0-HDMI-A-1", "99\n");
    std::filesystem::create_directories(drm.path() / "card2" / "device");
    const auto stats = desk::acceleratorStatistics(drm.path());
    ASSERT_EQ(stats.size(), 1u) << "connectors, unreadable and missing shares are left out";
    EXPECT_EQ(stats[0], (base::Dict{{"Device Utilization %", std::int64_t{23}}}));
    EXPECT_TRUE(desk::acceleratorStatistics(drm.path() / "absent").empty());
}

}  // namespace
