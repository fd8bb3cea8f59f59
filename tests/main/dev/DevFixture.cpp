/*
 * Gives each test a developer directory under home(), a settings model and, on first use, a
 * control built on that model. SetUp names the directory in the bundle's QVDebugLogDir before it
 * reloads the log, so what a test applies can be read back as log lines. The switches and request
 * slots are static state that outlives a test, so they are reset in SetUp, in TearDown and in
 * fresh(). Wherever the model is dropped, the control goes first.
 */
#include "tests/main/dev/DevFixture.h"

#include <chrono>
#include <fstream>

#include "main/dev/DevCommands.h"
#include "main/dev/DevFiles.h"
#include "main/dev/PetDevTrial.h"
#include "main/infra/Log.h"
#include "main/sensing/DevSim.h"
#include "main/settings/UsageStatistics.h"
#include "main/stage/PetStage.h"
#include "main/themes/LookPresets.h"
#include "main/themes/SavedLooks.h"
#include "main/window/AppWindow.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/UserDefaults.h"

namespace tessaline::testing {

namespace {

// Its callers run it while no model or control exists, so the next model is built after the
// defaults are back.
void resetEverything() {
    DevSim::resetForTesting();
    DevCommands::resetForTesting();
    DevFiles::resetForTesting();
    PetDevTrial::resetForTesting();
    PetStage::resetRequestsForTesting();
    LookPresets::resetForTesting();
    SavedLooks::resetForTesting();
    AppWindow::resetForTesting();
    Usage::setShared(nullptr);
}

}  // namespace

void DevTest::SetUp() {
    DesktopTest::SetUp();
    devDir_ = home() / "dev";
    std::filesystem::create_directories(devDir_);
    base::Bundle::main().info.set("QVDebugLogDir", devDir_.string());
    Log::reloadForTesting();
    resetEverything();
    model_ = std::make_unique<BarModel>();
}

void DevTest::TearDown() {
    if (savedResources_) base::Bundle::main().resourcePath = *savedResources_;
    savedResources_.reset();
    control_.reset();
    model_.reset();
    resetEverything();
    base::Bundle::main().info.erase("QVDebugLogDir");
    DesktopTest::TearDown();
    // Reloaded last, once the key is erased, so the log lets go of this test's directory.
    Log::reloadForTesting();
}

// The developer directory and its log stay, so lines of earlier cases remain: count them first and
// read on with linesSince.
void DevTest::fresh() {
    control_.reset();
    model_.reset();
    resetEverything();
    // The counter gives each call its own file, case-1.plist, then case-2.plist. The defaults are
    // swapped before the model is built on them.
    base::UserDefaults::setStandard(std::make_unique<base::UserDefaults>(
        home() / ("Library/Preferences/case-" + std::to_string(++freshCount_) + ".plist")));
    model_ = std::make_unique<BarModel>();
}

void DevTest::useBuildResources() {
    // Saved on the first call only; a second one would otherwise store the build's path as the
    // original.
    if (!savedResources_) savedResources_ = base::Bundle::main().resourcePath;
    base::Bundle::main().resourcePath = testing_support::buildDir() / "Resources";
}

DevControl& DevTest::control() {
    if (!control_) control_ = std::make_unique<DevControl>(*model_);
    return *control_;
}

void DevTest::apply(const base::Dict& control) {
    // The parameter hides the method of the same name, hence this->.
    this->control().apply(control, *model_);
}

void DevTest::writeControl(const std::string& text, double age) {
    const auto file = devDir_ / "control.json";
    {
        // The inner scope closes the stream before the date is set; a later flush would move the
        // date again.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // The file's date, on the manual wall clock.
    const double when = base::wallTime() - age;
    const auto since = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(when));
    // last_write_time takes the file clock, whose epoch may differ from the system clock's, hence
    // the conversion.
    std::filesystem::last_write_time(
        file, std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(since)));
}

std::vector<std::string> DevTest::logLines() const {
    const auto url = Log::url();
    return url ? testing_support::logMessages(*url) : std::vector<std::string>{};
}

int DevTest::countLogged(const std::string& line) const {
    int n = 0;
    for (const auto& l : logLines()) n += l == line;
    return n;
}

std::vector<std::string> DevTest::linesSince(std::size_t from) const {
    auto lines = logLines();
    // Also keeps the iterator below within the list: with 5 lines, from 3 gives the last two and
    // from 5 or more gives none.
    if (from >= lines.size()) return {};
    return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
}

}  // namespace tessaline::testing
