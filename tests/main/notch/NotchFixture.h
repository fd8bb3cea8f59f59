// The music tests' fixture: the manual clock with inline queues, a private runtime folder of
// the test's own, the run log read back, and the script runner the build made.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/model/MusicInfo.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {

class NotchTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::vector<std::string> logLines() const;
    int logCount(const std::string& line) const;
    int logCountStarting(const std::string& prefix) const;
    // The private folder the scripts and artwork files live in.
    std::filesystem::path privateFolder() const;
    // A small picture of two colours, as PNG bytes, written as an artwork file there.
    std::string writeArtwork(const std::string& name) const;

  private:
    std::unique_ptr<testing_support::TempDir> runtime_;
    std::optional<std::string> savedRuntime_;
};

}  // namespace tessaline::testing
