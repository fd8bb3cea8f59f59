// The settings model's per-frame work: every overlay's bar view asks for fresh frame parameters
// on each display-link tick, and re-synchronisations read the frame rate. Runs against user
// defaults and a run log in a temporary home, never the user's own.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "main/model/BarModel.h"
#include "platform/base/UserDefaults.h"

namespace {

using tessaline::BarModel;

// Times single model calls in a tight loop: frame parameters in three settings (as constructed,
// music with a playing track, time of day) and the frame rate. Each benchmark gets a new model
// from this helper, which first points the process at a throwaway home, and does its mode and
// track setup before timing starts.
std::unique_ptr<BarModel> makeModel() {
    // A static initialiser, so the directory is made once per process and shared by every model
    // built here.
    static const std::filesystem::path home = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessaline-bench-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so pattern holds the real path only after
        // this call; on failure the run stops before any settings are touched.
        if (!mkdtemp(pattern.data())) std::abort();
        setenv("TESSALINE_HOME", pattern.c_str(), 1);
        setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
        return std::filesystem::path(pattern);
    }();
    // Must come before the model is constructed, so that it starts from these defaults. Each call
    // installs a new object over the same file.
    base::UserDefaults::setStandard(
        std::make_unique<base::UserDefaults>(home / "Library/Preferences/bench.plist"));
    return std::make_unique<BarModel>();
}

void BM_FrameParamsTheme(benchmark::State& state) {
    auto model = makeModel();
    // Read once, so the loop measures frameParams alone.
    const tessaline::BarGeometry geometry = model->geometry();
    for (auto _ : state) benchmark::DoNotOptimize(model->frameParams(geometry, std::nullopt));
}
BENCHMARK(BM_FrameParamsTheme);

void BM_FrameParamsMusicPlaying(benchmark::State& state) {
    auto model = makeModel();
    model->setMode(tessaline::Mode::music);
    tessaline::MusicInfo info;
    info.title = "A fairly long track title, as players report them";
    info.artist = "Some Artist";
    info.playing = true;
    // A fixed start time, the same on every run.
    info.start = 1.75e9;
    model->setMusic(info);
    const tessaline::BarGeometry geometry = model->geometry();
    for (auto _ : state) benchmark::DoNotOptimize(model->frameParams(geometry, std::nullopt));
}
BENCHMARK(BM_FrameParamsMusicPlaying);

void BM_FrameParamsTimeOfDay(benchmark::State& state) {
    auto model = makeModel();
    model->setMode(tessaline::Mode::timeOfDay);
    const tessaline::BarGeometry geometry = model->geometry();
    for (auto _ : state) benchmark::DoNotOptimize(model->frameParams(geometry, std::nullopt));
}
BENCHMARK(BM_FrameParamsTimeOfDay);

void BM_FrameRate(benchmark::State& state) {
    auto model = makeModel();
    for (auto _ : state) benchmark::DoNotOptimize(model->frameRate());
}
BENCHMARK(BM_FrameRate);

}  // namespace
