// The window dump: which windows it keeps and how each line reads.
#include <gtest/gtest.h>

#include "main/dev/WindowDump.h"

namespace tessaline::testing {
namespace {

TEST(WindowDump, KeepsWindowsAboveTheNormalLayerAndNotificationWindows) {
    // Finder on layer 0 is the one window to be dropped. Layers 25 and 3 are kept for being above
    // 0, and NotificationCenter is kept by its owner name although it is on layer 0.
    const std::vector<desk::WindowInfo> windows = {
        {.ownerPID = 10, .ownerName = "Finder", .layer = 0, .bounds = {0, 25, 800, 600}},
        {.ownerPID = 20, .ownerName = "Tessaline", .layer = 25, .bounds = {1700, 0, 40.4, 24}},
        {.ownerPID = 30, .ownerName = "NotificationCenter", .layer = 0, .bounds = {1500, 30, 380, 80}},
        {.ownerPID = 99, .ownerName = "", .layer = 3, .bounds = {-5.6, 0, 10, 10}},
    };
    // Windows find their application by pid. Pid 30 has an empty identifier and pid 99 has no
    // entry at all; both must print [?].
    const std::vector<desk::RunningApplication> apps = {
        {.pid = 10, .bundleIdentifier = "com.apple.finder"},
        {.pid = 20, .bundleIdentifier = "app.tessaline"},
        {.pid = 30, .bundleIdentifier = ""},
    };
    // Kept windows stay in input order. Coordinates are rounded to the nearest whole number, not
    // cut: 40.4 gives 40 and -5.6 gives -6. An empty owner name prints as ?.
    EXPECT_EQ(WindowDump::entry("manual", windows, apps),
              "windows (manual):\n"
              "  L25 Tessaline [app.tessaline] 1700,0 40x24\n"
              "  L0 NotificationCenter [?] 1500,30 380x80\n"
              "  L3 ? [?] -6,0 10x10");
}

TEST(WindowDump, WithNothingKeptOnlyTheFirstLineIsWritten) {
    const std::vector<desk::WindowInfo> windows = {{.ownerName = "Safari", .layer = 0}};
    EXPECT_EQ(WindowDump::entry("manual", windows, {}), "windows (manual):\n");
}

}  // namespace
}  // namespace tessaline::testing
