/*
 * Gives each settings-model test its own world. SetUp starts manual time first, then clears the
 * process-wide state a previous test may have left, and finally points XDG_CONFIG_HOME at a new
 * temporary folder. A test calls makeModel when its preparations are done. TearDown runs the other
 * way: the model goes first, while its folder and clock are still there.
 */
#include "tests/main/model/BarModelFixture.h"

#include <cstdlib>
#include <sstream>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/model/Presets.h"
#include "main/model/Welcome.h"

namespace tessaline::testing {

void BarModelTest::SetUp() {
    ManualTimeTest::SetUp();
    Log::reloadForTesting();
    L10n::reloadForTesting();
    Welcome::resetForTesting();
    Presets::setCustom({});
    config_ = std::make_unique<testing_support::TempDir>();
    if (const char* saved = std::getenv("XDG_CONFIG_HOME")) {
        hadConfig_ = true;
        savedConfig_ = saved;
    }
    // The last argument 1 overwrites a value already set; TearDown puts back the one saved above.
    setenv("XDG_CONFIG_HOME", config_->path().c_str(), 1);
}

void BarModelTest::TearDown() {
    model.reset();
    Presets::setCustom({});
    if (hadConfig_)
        setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    // Deleted after the variable has stopped naming this folder.
    config_.reset();
    ManualTimeTest::TearDown();
    Log::reloadForTesting();
}

BarModel& BarModelTest::makeModel() {
    model = std::make_unique<BarModel>();
    return *model;
}

std::vector<std::string> BarModelTest::logLines() const {
    auto url = Log::url();
    return url ? testing_support::logMessages(*url) : std::vector<std::string>{};
}

bool BarModelTest::logged(const std::string& line) const {
    for (const std::string& l : logLines())
        if (l == line) return true;
    return false;
}

std::string BarModelTest::sceneThemeWithFps(double fps) {
    for (const Preset& p : Presets::all()) {
        if (!p.style.isMusic() && p.style != RenderStyle::mountains && p.style.fps() == fps)
            return p.id;
    }
    ADD_FAILURE() << "no scene theme runs at " << fps;
    return std::string(Presets::defaultID);
}

std::string BarModelTest::musicThemeID(std::size_t nth) {
    for (const Preset& p : Presets::all()) {
        // The decrement runs just for music themes, so nth counts those alone: with nth 1 the
        // first lowers it to 0 and the second is returned.
        if (p.style.isMusic() && nth-- == 0) return p.id;
    }
    ADD_FAILURE() << "too few music themes";
    return std::string(Presets::defaultMusic);
}

}  // namespace tessaline::testing
