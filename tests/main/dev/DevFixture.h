// The fixture of the developer control's tests: manual time, inline queues, a developer
// directory (the run log lives there), a fresh settings model, every developer switch and
// request slot back to its default, and optionally the simulated desktop.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/dev/DevControl.h"
#include "main/model/BarModel.h"
#include "platform/base/Value.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace tessaline::testing {

class DevTest : public DesktopTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& devDir() const { return devDir_; }
    BarModel& model() { return *model_; }
    // Starts a case of a table afresh: new user defaults, a new model, every switch back.
    void fresh();
    // Applies `control` as the control file would, through a control made for the test.
    void apply(const base::Dict& control);
    DevControl& control();
    // Writes control.json with `text`; its modification date is set `age` seconds before the
    // manual wall clock.
    void writeControl(const std::string& text, double age = 0);

    // The build's resources (shaders, decoration packs, fonts) for the bundle, until TearDown.
    void useBuildResources();

    std::vector<std::string> logLines() const;
    int countLogged(const std::string& line) const;
    bool logged(const std::string& line) const { return countLogged(line) > 0; }
    // The lines logged since `from` (a count of lines).
    std::vector<std::string> linesSince(std::size_t from) const;

  private:
    std::filesystem::path devDir_;
    std::unique_ptr<BarModel> model_;
    std::unique_ptr<DevControl> control_;
    int freshCount_ = 0;
    std::optional<std::filesystem::path> savedResources_;
};

}  // namespace tessaline::testing
