// The whole application's cost: the tessaline executable runs headless on the manual clock for
// 60 s of media time on each scenario, and the benchmark reports its processor time per second
// of media time (as a share of one core) and its peak memory. Each scenario runs twice, for 1 s
// and for 61 s, so the launch (shader build, first layout) is reported on its own and left out
// of the per-second figure. The GPU engine runs on this machine's device (llvmpipe with one
// thread, LP_NUM_THREADS=1, where there is no GPU); the fallback renderer runs with
// TESSALINE_GPU=off.
//
// Scenarios: a simple style at 30 frames a second ("intelligence", a glow), the default theme,
// the heaviest style (rainForest), and a static bar (paused by low-power mode: it draws once
// and then nothing while nothing changes); then the same simple and static bars with the stage on them (the cat chosen, the
// garland decoration and the banner), and the simple bar with each decoration drawn in code.
// Then the default theme on 2 and 4 screens of the same size side by side (each the first's
// copy), against the one-screen run and an idle process (a sleep as long as the one-screen
// run) measured in the same call: what each extra screen costs.
//
// The launch: wall time from the process's start to the bar's first frame (the run log's mark),
// headless on the real clock, for the default look on the GPU (with the driver's shader cache
// as a previous launch left it, and empty), the stage on the GPU and the fallback bar; beside
// it, from the same rounds, an idle process (/bin/true) and the executable stopped at its
// first option (the dynamic loader's share), with their peak memory.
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
#include <thread>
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

// Starts `args` with `env` and the run's environment: one llvmpipe thread, `home` as
// TESSALINE_HOME (when given), without `gpu` the fallback renderer, then the bench's own less
// its TESSALINE_ and LP_NUM_THREADS entries. Output goes to /dev/null. 0 when it cannot start.
pid_t spawn(std::vector<std::string> args, const fs::path& home, bool gpu,
            std::vector<std::string> env = {}) {
    env.push_back("LP_NUM_THREADS=1");
    if (!home.empty()) env.push_back("TESSALINE_HOME=" + home.string());
    if (!gpu) env.push_back("TESSALINE_GPU=off");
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
    const bool started =
        posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? pid : 0;
}

// Waits for `pid`: its processor time and peak resident memory; ok when it exited with
// `expected`.
Run finish(pid_t pid, int expected = 0) {
    Run run;
    if (pid == 0) return run;
    int status = 0;
    rusage usage{};
    const auto start = std::chrono::steady_clock::now();
    wait4(pid, &status, 0, &usage);
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == expected;
    const auto secondsOf = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    run.cpuSeconds = secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
    run.peakMB = usage.ru_maxrss / 1024.0;
    return run;
}

std::vector<std::string> appArgs(const fs::path& scenario, double seconds, bool manualClock) {
    std::vector<std::string> args{executable().string(), "--headless"};
    if (manualClock) args.insert(args.end(), {"--clock", "manual"});
    args.insert(args.end(), {"--seconds", std::to_string(seconds), "--desktop", scenario.string()});
    return args;
}

// One run of the executable on the manual clock; its processor time and peak resident memory.
Run runApp(const fs::path& home, const fs::path& scenario, double seconds, bool gpu) {
    return finish(spawn(appArgs(scenario, seconds, true), home, gpu));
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
        const Run idle = finish(spawn({"/bin/sleep", std::to_string(wall)}, {}, true));
        state.counters["idle_process_%"] = idle.cpuSeconds / std::max(wall, 1e-9) * 100;
        state.counters["extra_per_first_2"] = (cpu[2] - cpu[1]) / std::max(cpu[1], 1e-9);
        state.counters["extra_per_first_4"] = (cpu[4] - cpu[1]) / 3 / std::max(cpu[1], 1e-9);
        state.SetIterationTime(std::max(cpu[4], 1e-9));
    }
}

// ---- launch to the first drawn bar ----

constexpr const char* kFirstFrame = "bar: first frame, engine=";
constexpr int kLaunchRounds = 3;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Whether `pid` has ended, leaving it to be waited for.
bool ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

struct Launch {
    double firstFrameMs = -1;  // -1: the run ended without a first frame
    Run run;
};

// A headless run on the real clock, as a person launches it: wall milliseconds from just
// before the process starts until its run log marks the bar's first frame (the GPU engine's
// first frame presented into the bar's layer, or the fallback bar's first frame given to its
// layer). The log is looked at every millisecond.
Launch launchOnce(const fs::path& home, bool gpu, const std::vector<std::string>& env) {
    const fs::path log = home / "Library" / "Logs" / "Tessaline" / "runtime.log";
    std::error_code ec;
    fs::remove(log, ec);
    Launch launch;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn(appArgs(home / "desktop.json", 3, false), home, gpu, env);
    std::uintmax_t seen = 0;
    while (pid != 0 && launch.firstFrameMs < 0 && !ended(pid)) {
        const auto size = fs::file_size(log, ec);
        if (!ec && size != seen) {
            seen = size;
            std::ifstream in(log);
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            if (text.find(kFirstFrame) != std::string::npos) {
                launch.firstFrameMs = millisecondsSince(start);
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    launch.run = finish(pid);
    return launch;
}

// An idle process from start to exit: wall milliseconds and the run (peak memory).
std::pair<double, Run> idleOnce(std::vector<std::string> args, int expected) {
    const auto start = std::chrono::steady_clock::now();
    const Run run = finish(spawn(std::move(args), {}, true), expected);
    return {millisecondsSince(start), run};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Three rounds, each of three runs side by side: the launch, an idle process (/bin/true) and the
// executable refused at its first option (it exits once the dynamic loader has loaded and
// relocated every library it links: the launch's floor before any of its own work). Medians of
// the rounds. `coldShaders` gives each launch an empty shader cache of the driver's (a first
// launch on the machine).
void launch(benchmark::State& state, const std::string& name, const std::string& style, bool gpu,
            bool stage, bool coldShaders) {
    if (!fs::exists(executable())) {
        state.SkipWithError("tessaline is not built");
        return;
    }
    for (auto _ : state) {
        const fs::path home = prepare(name, style, false, stage, "", 1);
        std::vector<double> first, firstPeak, trueMs, truePeak, exeMs, exePeak;
        for (int round = 0; round < kLaunchRounds; ++round) {
            std::vector<std::string> env;
            if (coldShaders) {
                const fs::path cache = home / ("shader-cache-" + std::to_string(round));
                env.push_back("MESA_SHADER_CACHE_DIR=" + cache.string());
            }
            const Launch app = launchOnce(home, gpu, env);
            if (app.firstFrameMs < 0 || !app.run.ok) {
                state.SkipWithError("tessaline showed no bar");
                return;
            }
            const auto idle = idleOnce({"/bin/true"}, 0);
            const auto refused = idleOnce({executable().string(), "--no-such-option"}, 2);
            if (!idle.second.ok || !refused.second.ok) {
                state.SkipWithError("an idle reference failed");
                return;
            }
            first.push_back(app.firstFrameMs);
            firstPeak.push_back(app.run.peakMB);
            trueMs.push_back(idle.first);
            truePeak.push_back(idle.second.peakMB);
            exeMs.push_back(refused.first);
            exePeak.push_back(refused.second.peakMB);
        }
        state.SetIterationTime(median(first) / 1000);
        state.counters["first_frame_ms"] = median(first);
        state.counters["ref_true_ms"] = median(trueMs);
        state.counters["ref_loader_ms"] = median(exeMs);
        state.counters["peak_3s_MB"] = median(firstPeak);
        state.counters["ref_true_MB"] = median(truePeak);
        state.counters["ref_loader_MB"] = median(exePeak);
        fs::remove_all(home);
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
// Launch to the first drawn bar, with an idle process and the executable's loading beside it.
BENCHMARK_CAPTURE(launch, default_gpu, "launch", "", true, false, false)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(launch, stage_gpu, "launchs", "intelligence", true, true, false)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(launch, default_gpu_cold_shaders, "launchc", "", true, false, true)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(launch, default_fallback, "launchf", "", false, false, false)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
