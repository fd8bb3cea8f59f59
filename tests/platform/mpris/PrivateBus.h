// Tests that need a session bus of their own: a case that is not yet inside one runs its own
// executable once more, filtered to itself, under dbus-run-session (a private bus that ends
// with it), and reports how that run went.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/Process.h"

namespace mpris_testing {

inline constexpr const char* kInPrivateBus = "TESSALINE_TEST_IN_BUS_SESSION";
inline constexpr const char* kDbusRunSession = "/usr/bin/dbus-run-session";

inline bool insidePrivateBus() {
    return std::getenv(kInPrivateBus) != nullptr;
}

// Runs the case `suite`.`name` once more inside a private session bus.
inline void runInsidePrivateBus(const std::string& suite, const std::string& name) {
    if (!std::filesystem::exists(kDbusRunSession)) {
        GTEST_SKIP() << "dbus-run-session is not installed (scripts/setup installs the dbus "
                        "package)";
    }
    base::ProcessExit exit;
    auto output = base::runAndCaptureWithin(
        base::ProcessOptions{
            .executable = kDbusRunSession,
            .arguments = {"--", base::executablePath(), "--gtest_filter=" + suite + "." + name},
            .environment = {{kInPrivateBus, "1"},
                            {"GTEST_TOTAL_SHARDS", "1"},
                            {"GTEST_SHARD_INDEX", "0"}},
            .captureStderr = true},
        30, &exit);
    ASSERT_TRUE(output.ok()) << output.error();
    EXPECT_TRUE(exit.exited && exit.status == 0) << *output;
    EXPECT_NE(output->find("[  PASSED  ] 1 test"), std::string::npos) << *output;
}

}  // namespace mpris_testing
