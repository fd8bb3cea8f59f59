// GPU frame time of the bar on this machine's device (llvmpipe where there is no GPU): the
// heaviest style at a full 1512 × 37 pt bar, scale 2. Run once as is (LP_NUM_THREADS=1, the
// application's default) and once with LP_NUM_THREADS set to the number of cores.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "main/render/BarEngine.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/gpu/Device.h"

namespace {

using namespace tessaline;

std::filesystem::path executableDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

SceneSpec specFor(RenderStyle style) {
    return SceneSpec{
        .palette = {RGB::fromHex(0x264653), RGB::fromHex(0x2a9d8f), RGB::fromHex(0xe9c46a),
                    RGB::fromHex(0xf4a261), RGB::fromHex(0xe76f51)},
        .style = style};
}

struct Bench {
    std::unique_ptr<BarEngine> engine;
    RenderStyle heaviest = RenderStyle::liquid;
    double heaviestMs = 0;
};

// The engine with every style compiled, and the style that costs most at bar size.
Bench& bench() {
    static Bench* b = [] {
        auto* made = new Bench;
        base::Bundle::main().resourcePath = executableDir() / ".." / "Resources";
        made->engine = std::make_unique<BarEngine>(BarEngine::defaultSetup());
        BarEngine& e = *made->engine;
        base::RunLoop::main().runUntil([&] { return e.failed() || e.hasLibrary(); }, 60);
        for (RenderStyle s : RenderStyle::allCases()) e.pipeline(s.index());
        base::RunLoop::main().runUntil([&] { return e.failed() || e.pendingCount() == 0; }, 120);
        for (RenderStyle s : RenderStyle::allCases()) {
            e.pipeline(s.index());
            base::RunLoop::main().runUntil([&] { return e.pendingCount() == 0; }, 30);
            const auto ms = e.gpuMilliseconds(specFor(s), {1512, 37}, 2, 8);
            if (ms && *ms > made->heaviestMs) {
                made->heaviestMs = *ms;
                made->heaviest = s;
            }
        }
        return made;
    }();
    return *b;
}

void BM_HeaviestStyleFrame(benchmark::State& state) {
    Bench& b = bench();
    if (!b.engine->device() || b.engine->failed()) {
        state.SkipWithError("no GPU device or no shader library");
        return;
    }
    const SceneSpec spec = specFor(b.heaviest);
    double total = 0;
    for (auto _ : state) {
        const auto ms = b.engine->gpuMilliseconds(spec, {1512, 37}, 2, 12);
        if (!ms) {
            state.SkipWithError("style did not draw");
            return;
        }
        total += *ms;
        state.SetIterationTime(*ms / 1000);
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(std::string(b.heaviest.rawValue()) + " on " + b.engine->device()->name() +
                   ", LP_NUM_THREADS=" + (threads ? threads : "?"));
    state.counters["gpu_ms"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeaviestStyleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
