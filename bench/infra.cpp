// Costs of the calls that run often: the step mark (several per frame), the text lookups
// (every view rebuild) and one run-log line (events).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "main/infra/Diag.h"
#include "main/infra/Localization.h"
#include "main/infra/Log.h"

namespace {

void BM_DiagStep(benchmark::State& state) {
    for (auto _ : state) {
        tessaline::Diag::step("metal: encode");
        tessaline::Diag::step("idle (after metal frame)");
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_DiagStep);

void BM_TrLookup(benchmark::State& state) {
    // The bundle's default resources: <build>/Resources, copied there by the build.
    tessaline::L10n::reloadForTesting();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessaline::tr("Дать клубок"));
        benchmark::DoNotOptimize(tessaline::trk("style.aurora", "Аврора"));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TrLookup);

void BM_LogWrite(benchmark::State& state) {
    const auto home = std::filesystem::temp_directory_path() / "tessaline-bench-log";
    std::filesystem::create_directories(home);
    setenv("TESSALINE_HOME", home.c_str(), 1);
    tessaline::Log::reloadForTesting();
    tessaline::Log::reset();
    for (auto _ : state) tessaline::Log::write("bench: one event line of ordinary length");
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_LogWrite);

}  // namespace
