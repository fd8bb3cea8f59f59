// Helpers every test suite uses.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Clock.h"

namespace testing_support {

// A fresh folder under the temporary folder, removed with everything in it at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A fixture for deterministic tests: installs a ManualClock, runs serial-queue work inline on
// the main run loop, points TESSALINE_HOME at a temporary folder, gives the process fresh
// standard user defaults there, and clears the run loop before and after the test.
class ManualTimeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    base::ManualClock& clock() { return *clock_; }
    // Advances the manual clock, firing due timers and tasks in deadline order.
    void advance(double seconds);
    const std::filesystem::path& home() const { return home_->path(); }

private:
    std::shared_ptr<base::ManualClock> clock_;
    std::unique_ptr<TempDir> home_;
};

// The source tree (for fixtures) and the build tree (for outputs such as pictures).
std::filesystem::path sourceDir();
std::filesystem::path buildDir();
// A folder under the build tree where tests leave pictures to look at: build/<preset>/shots/<suite>.
std::filesystem::path shotsDir(const std::string& suite);

// Whether a shared library whose file name contains `name` is mapped into this process.
bool libraryMapped(const std::string& name);

// The run log's messages, each line without its "2025-03-01 14:05:09 +0000 " stamp.
std::vector<std::string> logMessages(const std::filesystem::path& logFile);

}  // namespace testing_support
