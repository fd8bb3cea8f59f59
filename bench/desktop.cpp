// The simulated desktop's per-frame costs: composing one screen (what the presenter does 30
// times a second per screen) and answering the window list and the menu-bar accessibility
// reads (what the zone measurement does every 2 s per screen).
#include <benchmark/benchmark.h>

#include "platform/base/Clock.h"
#include "platform/desk/Accessibility.h"
#include "platform/desk/WindowList.h"
#include "platform/desktop/Compositor.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Scenario.h"

namespace {

// Builds a simulated notched screen whose front application has seven menus, and times drawing it
// and reading it back. Each benchmark calls this helper before its loop, so parsing and installing
// stay out of the measured time. Installing has to come first, because the window list and
// accessibility calls take no desktop argument. The compositor is instead handed the desktop
// directly.
std::shared_ptr<desktop::Desktop> notchDesktop() {
    auto scenario = desktop::parseScenario(R"({
        "screens": [{"size": [1512, 982], "menuBar": 37, "notch": 185, "scale": 2}],
        "applications": [{"bundle": "com.apple.Safari", "name": "Safari",
                          "menus": ["File", "Edit", "View", "History", "Bookmarks", "Window", "Help"]}],
        "front": "com.apple.Safari"})");
    // A scenario that does not parse is replaced by a default one, so the figures describe the
    // JSON above only while it parses.
    auto d = desktop::Desktop::fromScenario(scenario.valueOr({}), {});
    desktop::Desktop::install(d);
    return d;
}

void composeScreen(benchmark::State& state) {
    auto d = notchDesktop();
    desktop::Compositor compositor(*d);
    // The argument is a percentage, so 66 draws at scale 0.66 and 200 at scale 2.
    double scale = static_cast<double>(state.range(0)) / 100;
    compositor.renderScreen(0, base::mediaTime(), scale);  // draws and keeps the wallpaper
    for (auto _ : state) {
        auto image = compositor.renderScreen(0, base::mediaTime(), scale);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(composeScreen)->Arg(66)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void windowList(benchmark::State& state) {
    auto d = notchDesktop();
    for (auto _ : state) benchmark::DoNotOptimize(desk::copyWindowList());
}
BENCHMARK(windowList)->Unit(benchmark::kMicrosecond);

void menuBarThroughAccessibility(benchmark::State& state) {
    auto d = notchDesktop();
    auto owner = d->menuBarOwningApplication();
    for (auto _ : state) {
        // The application element is made again on every pass, so its cost is part of the figure.
        auto bar =
            desk::ax::copyAttribute(desk::ax::applicationElement(owner->pid), desk::ax::kMenuBar)
                .as<desk::ax::Element>();
        auto children =
            desk::ax::copyAttribute(*bar, desk::ax::kChildren).as<std::vector<desk::ax::Element>>();
        double end = 0;
        for (const auto& child : *children) {
            auto pos = desk::ax::copyAttribute(child, desk::ax::kPosition).as<desk::Point>();
            auto size = desk::ax::copyAttribute(child, desk::ax::kSize).as<desk::Size>();
            // Keeps the furthest right edge, whatever order the items come in: one at x 60 of
            // width 40 gives 100. With no items the result stays 0.
            end = std::max(end, pos->x + size->width);
        }
        benchmark::DoNotOptimize(end);
    }
}
BENCHMARK(menuBarThroughAccessibility)->Unit(benchmark::kMicrosecond);

}  // namespace
