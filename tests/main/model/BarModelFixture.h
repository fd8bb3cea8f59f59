// A fixture for settings-model tests: manual time, fresh user defaults and run log in a
// temporary home, an empty custom-theme catalog, and an autostart folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/model/BarModel.h"
#include "platform/base/UserDefaults.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {

class BarModelTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    base::UserDefaults& defaults() { return base::UserDefaults::standard(); }
    // Makes the model (the restore runs now).
    BarModel& makeModel();
    // The run log's lines so far (time stamps cut off).
    std::vector<std::string> logLines() const;
    bool logged(const std::string& line) const;
    // A built-in theme of the scene kind whose style runs at `fps`.
    static std::string sceneThemeWithFps(double fps);
    static std::string musicThemeID(std::size_t nth = 0);

    std::unique_ptr<BarModel> model;

  private:
    std::unique_ptr<testing_support::TempDir> config_;
    std::string savedConfig_;
    bool hadConfig_ = false;
};

}  // namespace tessaline::testing
