// Opening the control panel: from a click on our status item to the popover's first frame,
// the panel laid out and painted for the shown popover, in milliseconds of real time. The
// whole application runs on the simulated desktop (the notch MacBook), launched from the
// build's resources with its own engine (the GPU's, or llvmpipe where there is none); the
// click goes through the desktop as a mouse-down and mouse-up on the item. The desktop's own
// composition of its screen (the window server's work) is left out.
//
// Cases: "first", the click before the panel was prewarmed (the popover and its views are
// built by the click, as when someone clicks within 4 s of the launch; it comes 0.3 s after
// the launch, when the panel's first-use loads, made on a worker, are done); "again", the same
// panel opened again after it was closed (the normal case: the popover is built once after
// launch and kept), the median of 20 openings. Each is split into the click until the popover
// is on screen and from there until the panel has painted. "reference" is one whole repaint of
// the open panel (its picture redrawn without any change), measured in the same run, the
// median of 20: "ratio_to_reference" (an opening in whole repaints of the panel) does not
// depend on how fast or how busy the machine is. The label names the machine. Run from the
// release build: build/release/bench/bench_panel_open. The target is an opening within 100 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/app/AppDelegate.h"
#include "main/model/Welcome.h"
#include "main/settings/UsageStatistics.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Application.h"
#include "platform/desk/Backend.h"
#include "platform/desk/Popover.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/Scenario.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaline;

constexpr int kOpenings = 20;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string machineName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "unknown machine";
    return name;
}

// The launched application on its own desktop, in a home of its own.
struct Launched {
    fs::path home;
    std::shared_ptr<desktop::Desktop> desktop;
    std::unique_ptr<AppDelegate> app;
    std::string error;

    Launched() {
        base::setClock(std::make_shared<base::RealClock>());
        char pattern[] = "/tmp/bench-panel-open-XXXXXX";
        if (!mkdtemp(pattern)) {
            error = "no temporary home";
            return;
        }
        home = pattern;
        setenv("TESSALINE_HOME", home.c_str(), 1);
        base::UserDefaults::setStandard(
            std::make_unique<base::UserDefaults>(home / "Library/Preferences/bench.plist"));
        base::UserDefaults::standard().set(Welcome::doneKey, true);  // no welcome flow
        const fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
        base::Bundle::main().resourcePath = build / "Resources";
        auto scenario = desktop::loadScenario(fs::path(TESSALINE_SOURCE_DIR) / "desktops" /
                                              "macbook-notch.json");
        if (!scenario.ok()) {
            error = scenario.error();
            return;
        }
        desktop = desktop::Desktop::fromScenario(*scenario, home / "user");
        desktop::Desktop::install(desktop);
        app = std::make_unique<AppDelegate>();
        desk::Application::shared().setDelegate(app.get());
        desk::Application::shared().finishLaunching();
        base::RunLoop::main().drain();
    }
    ~Launched() {
        desk::Application::shared().setDelegate(nullptr);
        app.reset();
        Usage::setShared(nullptr);
        base::RunLoop::main().reset();
        desk::installBackend(nullptr);
        desktop.reset();
        desk::Application::shared().resetForTesting();
        base::UserDefaults::setStandard(nullptr);
        std::error_code ignored;
        if (!home.empty()) fs::remove_all(home, ignored);
    }

    desk::Point item() const {
        const desk::Rect f = app->statusItem()->button()->window()->frame();
        return {f.midX(), f.midY()};
    }
    // Clicks the item and waits until the panel has painted for the shown popover (the main
    // loop meanwhile runs whatever else is due, the bar's frames among them): the milliseconds
    // from the click; -1 when the panel did not show within 5 s. Where the time went: the click
    // until the popover is on screen, then until the panel has painted.
    double shownMs = 0, paintedMs = 0;
    double open() {
        const auto start = std::chrono::steady_clock::now();
        const int before = app->panelHosting() ? app->panelHosting()->host().passCount() : -1;
        desktop->click(item());
        shownMs = msSince(start);
        const bool painted = base::RunLoop::main().runUntil(
            [&] {
                if (!app->popoverShown() || !app->panelHosting()) return false;
                views::Host& host = app->panelHosting()->host();
                return host.passCount() > before && !host.needsUpdate();
            },
            5);
        if (!painted) return -1;
        paintedMs = msSince(start) - shownMs;
        return msSince(start);
    }
    // One whole repaint of the open panel.
    double repaint() {
        views::Host& host = app->panelHosting()->host();
        const auto start = std::chrono::steady_clock::now();
        host.setNeedsDisplay();
        host.update();
        return msSince(start);
    }
    void close() {
        desktop->click(item());
        base::RunLoop::main().runUntil([&] { return !app->popoverShown(); }, 5);
        base::RunLoop::main().runFor(0.05);
    }
};

void panelOpen(benchmark::State& state) {
    double first = 0;
    std::vector<double> again, reference, shown, painted;
    for (auto _ : state) {
        Launched launched;
        if (!launched.error.empty() || !launched.app) {
            state.SkipWithError(launched.error.empty() ? "no application" : launched.error.c_str());
            return;
        }
        base::RunLoop::main().runFor(0.3);  // the overlays' first frames, before the prewarm
        first = launched.open();
        if (first < 0) {
            state.SkipWithError("the panel did not open");
            return;
        }
        state.counters["first_click_to_shown_ms"] = launched.shownMs;
        state.counters["first_shown_to_painted_ms"] = launched.paintedMs;
        launched.close();
        base::RunLoop::main().runFor(6);  // the launch's timers (prewarm, warm-up) are over
        for (int i = 0; i < kOpenings; ++i) {
            const double ms = launched.open();
            if (ms < 0) {
                state.SkipWithError("the panel did not open again");
                return;
            }
            again.push_back(ms);
            shown.push_back(launched.shownMs);
            painted.push_back(launched.paintedMs);
            reference.push_back(launched.repaint());
            launched.close();
        }
    }
    const double ref = median(reference);
    state.counters["first_ms"] = first;
    state.counters["again_ms"] = median(again);
    state.counters["reference_ms"] = ref;
    state.counters["first_ratio_to_reference"] = first / std::max(ref, 1e-6);
    state.counters["again_ratio_to_reference"] = median(again) / std::max(ref, 1e-6);
    state.counters["again_click_to_shown_ms"] = median(shown);
    state.counters["again_shown_to_painted_ms"] = median(painted);
    state.SetLabel(machineName());
}
BENCHMARK(panelOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
