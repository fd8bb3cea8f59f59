// The whole application's cost: the tessaline executable runs headless on the manual clock for
// 60 s of media time on each scenario, and the benchmark reports its processor time per second
// of media time (as a share of one core) and its peak memory. Each scenario runs twice, for 1 s
// and for 61 s, so the launch (shader build, first layout) is reported on its own and left out
// of the per-second figure. The GPU engine runs on this machine's device (llvmpipe with one
// thread, LP_NUM_THREADS=1, where there is no GPU); the fallback renderer runs with
// TESSALINE_GPU=off.
//
// Scenarios: a simple style at 30 frames a second ("intelligence", a glow), the default theme,
// the heaviest style (rainForest), and a static bar (paused by low-power mode: it draws once and then nothing while nothing
// changes); then the same simple and static bars with the stage on them (the cat chosen, the
// garland decoration and the banner), and the simple bar with each decoration drawn in code.
// Then the default theme on 2 and 4 screens of the same size side by side (each the first's
// copy), against the one-screen run and an idle process (a sleep as long as the one-screen
// run) measured in the same call: what each extra screen costs.
// Run from the release build: build/release/bench/bench_app.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "main/model/ThemeStore.h"
#include "platform/base/Paths.h"
#include "platform/base/UserDefaults.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kMediaSeconds = 60;

fs::path executable() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "app" / "tessaline";
}

// What the runs draw from; without it the application falls back to plainer looks (or no pet)
// and the figures would measure something else.
std::string missingResource() {
    const fs::path resources = executable().parent_path().parent_path() / "Resources";
    for (const char* needed :
         {"Quorvel.glsl", "Pets/cat/manifest.json", "Decor/garland/manifest.json"})
        if (!fs::exists(resources / needed)) return (resources / needed).string();
    return {};
}

struct Run {
    double cpuSeconds = 0;
    double peakMB = 0;
    double wallSeconds = 0;
    bool ok = false;
};

// One run of `args` with `env` added to this process's environment (less its own TESSALINE_
// and LP_NUM_THREADS entries); its processor time and peak resident memory.
Run runProcess(std::vector<std::string> args, std::vector<std::string> env) {
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("TESSALINE_", 0) != 0 && entry.rfind("LP_NUM_THREADS=", 0) != 0)
            env.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    const auto start = std::chrono::steady_clock::now();
    wait4(pid, &status, 0, &usage);
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const auto secondsOf = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    run.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    run.peakMB = usage.ru_maxrss / 1024.0;
    return run;
}

// One run of the executable, headless on the manual clock for `seconds` of media time.
Run runApp(const fs::path& home, const fs::path& scenario, double seconds, bool gpu) {
    std::vector<std::string> env{"TESSALINE_HOME=" + home.string(), "LP_NUM_THREADS=1"};
    if (!gpu) env.push_back("TESSALINE_GPU=off");
    return runProcess({executable().string(), "--headless", "--clock", "manual", "--seconds",
                       std::to_string(seconds), "--desktop", scenario.string()},
                      env);
}

// Frames the bar presented per second, from the run log's CPU lines: one every 15 s from 30 s
// on, the first counting the frames since the launch, each later one those since the line
// before.
double presentedPerSecond(const fs::path& home) {
    std::ifstream log(home / "Library" / "Logs" / "Tessaline" / "runtime.log");
    int frames = 0;
    int lines = 0;
    for (std::string line; std::getline(log, line);) {
        const auto at = line.find("| frames ");
        if (line.find(" cpu ") == std::string::npos || at == std::string::npos) continue;
        frames += std::atoi(line.c_str() + at + 9);
        ++lines;
    }
    return lines > 0 ? frames / (15.0 * (lines + 1)) : 0;
}

// `count` MacBook screens with a notch, side by side from the left.
std::string screensJson(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += ",";
        out += R"({"name": "Built-in Retina Display )" + std::to_string(i + 1) +
               R"(", "frame": [)" + std::to_string(1512 * i) +
               R"(, 0, 1512, 982], "menuBar": 37, "notch": 185, "scale": 2})";
    }
    return out;
}

// A home folder whose settings show `style` (none: the default theme) and a desktop of
// `screens` MacBook screens with a notch, Safari in front, nothing on the timeline.
fs::path prepare(const std::string& name, const std::string& style, bool lowPower, bool stage,
                 const std::string& decor, int screens) {
    const fs::path home = fs::temp_directory_path() / ("tessaline-bench-" + name);
    fs::remove_all(home);
    fs::create_directories(home);
    setenv("TESSALINE_HOME", home.c_str(), 1);
    base::UserDefaults defaults(base::libraryDirectory() / "Preferences" /
                                "dev.quorvel.tessaline.plist");
    defaults.set("welcomeDone", true);
    defaults.set("pet", stage ? "cat" : "off");
    if (stage) {
        defaults.set("decor", "garland");
        defaults.set("bannerOn", true);
        defaults.set("bannerText", "Tessaline");
    }
    if (!decor.empty()) defaults.set("decor", decor);
    if (!style.empty()) {
        tessaline::ThemeFile file{.name = "Bench", .style = style,
                                  .colors = {"#05060F", "#4F8BFF", "#C86BFF", "#FF6F91"}};
        if (auto theme = tessaline::ThemeStore::preset(file, std::string("custom-bench"))) {
            tessaline::ThemeStore::save(defaults, {*theme});
            defaults.set("preset", "custom-bench");
        }
    }
    std::ofstream(home / "desktop.json") << R"({
        "screens": [)" << screensJson(screens) << R"(],
        "applications": [{"bundle": "com.apple.Safari", "name": "Safari",
                          "menus": ["File", "Edit", "View", "History", "Bookmarks", "Window",
                                    "Help"]}],
        "front": "com.apple.Safari",
        "power": {"hasBattery": true, "onBattery": false, "charging": true, "lowPower": )"
                                         << (lowPower ? "true" : "false") << R"(}})";
    unsetenv("TESSALINE_HOME");
    return home;
}

bool ready(benchmark::State& state) {
    if (!fs::exists(executable())) {
        state.SkipWithError("tessaline is not built");
        return false;
    }
    if (const std::string missing = missingResource(); !missing.empty()) {
        state.SkipWithError(("the build's resources are missing: " + missing).c_str());
        return false;
    }
    return true;
}

// A launch-only run and a whole run of one home: the processor time per second of media time
// past the launch.
struct Measured {
    Run launchOnly, whole;
    double perSecond = 0;
};

std::optional<Measured> measure(const fs::path& home, bool gpu) {
    Measured m;
    m.launchOnly = runApp(home, home / "desktop.json", 1, gpu);
    m.whole = runApp(home, home / "desktop.json", 1 + kMediaSeconds, gpu);
    if (!m.launchOnly.ok || !m.whole.ok) return std::nullopt;
    m.perSecond = (m.whole.cpuSeconds - m.launchOnly.cpuSeconds) / kMediaSeconds;
    return m;
}

void app(benchmark::State& state, const std::string& name, const std::string& style,
         bool lowPower, bool gpu, bool stage = false, const std::string& decor = "") {
    if (!ready(state)) return;
    for (auto _ : state) {
        const fs::path home = prepare(name, style, lowPower, stage, decor, 1);
        const auto m = measure(home, gpu);
        if (!m) {
            state.SkipWithError("tessaline failed");
            return;
        }
        // Launch noise can leave a static bar's difference a hair below zero.
        state.SetIterationTime(std::max(m->perSecond, 1e-9));
        state.counters["presented_fps"] = presentedPerSecond(home);
        state.counters["cpu_%_of_core"] = m->perSecond * 100;
        state.counters["launch_cpu_s"] = m->launchOnly.cpuSeconds;
        state.counters["peak_MB"] = m->whole.peakMB;
        fs::remove_all(home);
    }
}

// The same look on 1, 2 and 4 screens of the same size, and an idle process as long as the
// one-screen run, all in one iteration: "extra_per_first_N" is what each extra screen costs
// as a share of the one screen's cost.
void screens(benchmark::State& state, const std::string& style, bool stage) {
    if (!ready(state)) return;
    for (auto _ : state) {
        double cpu[5] = {};
        double wall = 0;
        for (const int count : {1, 2, 4}) {
            const fs::path home =
                prepare("screens" + std::to_string(count), style, false, stage, "", count);
            const auto m = measure(home, true);
            if (!m) {
                state.SkipWithError("tessaline failed");
                return;
            }
            cpu[count] = m->perSecond;
            if (count == 1) wall = m->whole.wallSeconds;
            state.counters["cpu_%_" + std::to_string(count) + "_screens"] = m->perSecond * 100;
            state.counters["presented_fps_" + std::to_string(count)] = presentedPerSecond(home);
            fs::remove_all(home);
        }
        const Run idle = runProcess({"/bin/sleep", std::to_string(wall)}, {});
        state.counters["idle_process_%"] = idle.cpuSeconds / std::max(wall, 1e-9) * 100;
        state.counters["extra_per_first_2"] = (cpu[2] - cpu[1]) / std::max(cpu[1], 1e-9);
        state.counters["extra_per_first_4"] = (cpu[4] - cpu[1]) / 3 / std::max(cpu[1], 1e-9);
        state.SetIterationTime(std::max(cpu[4], 1e-9));
    }
}

}  // namespace

BENCHMARK_CAPTURE(app, simple30_gpu, "simple30", "intelligence", false, true)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(app, simple30_fallback, "simple30f", "intelligence", false, false)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(app, default_gpu, "default", "", false, true)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(app, default_fallback, "defaultf", "", false, false)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// The heaviest style.
BENCHMARK_CAPTURE(app, rainforest_gpu, "rainforest", "rainForest", false, true)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(app, paused_gpu, "paused", "intelligence", true, true)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(app, paused_fallback, "pausedf", "intelligence", true, false)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// The stage on top: the cat chosen, the garland and the banner on.
BENCHMARK_CAPTURE(app, stage_gpu, "stage", "intelligence", false, true, true)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(app, stage_fallback, "stagef", "intelligence", false, false, true)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(app, stage_paused_gpu, "stagep", "intelligence", true, true, true)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// Each decoration drawn in code alone under the simple bar (no pet, no banner).
BENCHMARK_CAPTURE(app, decor_neon, "neon", "intelligence", false, true, false, "neon")
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(app, decor_cables, "cables", "intelligence", false, true, false, "cables")
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(app, decor_plasma, "plasma", "intelligence", false, true, false, "plasma")
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(app, decor_scanner, "scanner", "intelligence", false, true, false, "scanner")
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(app, decor_pixels, "pixels", "intelligence", false, true, false, "pixels")
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// The default look on 1, 2 and 4 screens of the same size; then with the stage on top.
BENCHMARK_CAPTURE(screens, default_gpu, "", false)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(screens, stage_gpu, "intelligence", true)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
