// How long the build spends drawing the pet atlases: the four base atlases and the seven extra
// characters' (Santa in three coats), every strip plain and festive, written to a temporary
// folder on one thread (all eleven have a budget of 30 s of build time; the build spreads the
// clips over every processor).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "tools/petgen/Atlas.h"

static void BM_WriteBaseAtlases(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("petgen-bench-" + std::to_string(::getpid()));
    for (auto _ : state) {
        for (const petgen::Atlas& atlas : petgen::baseAtlases())
            if (!petgen::writeAtlas(atlas, dir / atlas.name).ok()) state.SkipWithError("write");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteBaseAtlases)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_WriteExtraAtlases(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("petgen-bench-extra-" + std::to_string(::getpid()));
    for (auto _ : state) {
        for (const petgen::Atlas& atlas : petgen::extraAtlases())
            if (!petgen::writeAtlas(atlas, dir / atlas.name).ok()) state.SkipWithError("write");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteExtraAtlases)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_RenderCatWalk(benchmark::State& state) {
    const petgen::Atlas cat = petgen::catAtlas();
    for (auto _ : state) {
        for (const petgen::Clip& clip : cat.clips)
            if (clip.name == "walk") benchmark::DoNotOptimize(petgen::renderStrip(cat, clip, true));
    }
}
BENCHMARK(BM_RenderCatWalk)->Unit(benchmark::kMillisecond);
