// One full zones update on the two-screens scenario: for every screen the snapshot (owner and
// menu-width estimate in the menu-bar font) and the geometry (window list, accessibility read
// of the owner's menu bar, notch rules). The application does this every 2 s per screen and
// after every menu change. Runs against a run log in a temporary home, never the user's own.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "main/sensing/AXMenus.h"
#include "main/sensing/MenuBarZones.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Screen.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Scenario.h"

namespace {

std::shared_ptr<desktop::Desktop> twoScreens() {
    static const std::filesystem::path home = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessaline-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        setenv("TESSALINE_HOME", pattern.c_str(), 1);
        return std::filesystem::path(pattern);
    }();
    base::UserDefaults::setStandard(
        std::make_unique<base::UserDefaults>(home / "Library/Preferences/bench.plist"));
    auto scenario = desktop::loadScenario(std::filesystem::path(TESSALINE_SOURCE_DIR) /
                                          "desktops" / "two-screens.json");
    if (!scenario) std::abort();
    auto d = desktop::Desktop::fromScenario(*scenario, home / "user");
    desktop::Desktop::install(d);
    tessaline::AXMenus::noteScreens();
    return d;
}

void BM_ZonesUpdateTwoScreens(benchmark::State& state) {
    auto d = twoScreens();
    for (auto _ : state) {
        for (const desk::Screen& screen : desk::screens()) {
            auto snapshot = tessaline::MenuBarZones::snapshot(screen, screen.menuBarHeight());
            benchmark::DoNotOptimize(tessaline::MenuBarZones::geometry(snapshot));
        }
    }
}
BENCHMARK(BM_ZonesUpdateTwoScreens)->Unit(benchmark::kMicrosecond);

}  // namespace
