#include "tests/main/model/BarModelFixture.h"

#include <cstdlib>
#include <fstream>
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
    setenv("XDG_CONFIG_HOME", config_->path().c_str(), 1);
}

void BarModelTest::TearDown() {
    model.reset();
    Presets::setCustom({});
    if (hadConfig_)
        setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    config_.reset();
    ManualTimeTest::TearDown();
    Log::reloadForTesting();
}

BarModel& BarModelTest::makeModel() {
    model = std::make_unique<BarModel>();
    return *model;
}

std::vector<std::string> BarModelTest::logLines() const {
    std::vector<std::string> lines;
    auto url = Log::url();
    if (!url) return lines;
    std::ifstream file(*url);
    std::string line;
    while (std::getline(file, line)) {
        // "2025-03-01 14:05:09 +0000 message"
        lines.push_back(line.size() > 26 ? line.substr(26) : line);
    }
    return lines;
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
        if (p.style.isMusic() && nth-- == 0) return p.id;
    }
    ADD_FAILURE() << "too few music themes";
    return std::string(Presets::defaultMusic);
}

}  // namespace tessaline::testing
