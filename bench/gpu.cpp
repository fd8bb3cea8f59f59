// GPU time of one frame of every render style at a full bar, 1512 × 37 pt at scale 2
// (3024 × 74 px), on this machine's device: llvmpipe with one thread (LP_NUM_THREADS=1, the
// application's default) where there is no GPU; run it again with LP_NUM_THREADS set to the
// number of cores to compare. One benchmark per style, named after it, so
// `--benchmark_filter` picks styles. Two figures per frame: gpu_ms, the device's time (wall
// time on llvmpipe, so it grows when other programs share the cores), and cpu_ms, the processor
// time the process spent per frame (every thread, the rasteriser's included): on llvmpipe the
// application's real cost, and steadier on a busy machine.
//
// Beside them, where a live frame's time goes outside the shader: the same frame with a shader
// that writes one colour (the cost of a pass apart from shading; BM_EmptyPass/0/1 draws it into
// one pixel, which leaves the fixed part: calls, the driver's work for a pass, the finish), and
// reading a frame back to the CPU as the presentation does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "main/render/BarEngine.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/Texture.h"

namespace {

using namespace tessaline;

constexpr gfx::Size kBar{1512, 37};
constexpr double kScale = 2;

std::filesystem::path executableDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

SceneSpec specFor(RenderStyle style) {
    return SceneSpec{
        .palette = {RGB::fromHex(0x264653), RGB::fromHex(0x2a9d8f), RGB::fromHex(0xe9c46a),
                    RGB::fromHex(0xf4a261), RGB::fromHex(0xe76f51)},
        .style = style};
}

using bench_support::processSeconds;

BarEngine& engine() {
    static BarEngine* e = [] {
        base::Bundle::main().resourcePath = executableDir() / ".." / "Resources";
        auto* made = new BarEngine(BarEngine::defaultSetup());
        base::RunLoop::main().runUntil([&] { return made->failed() || made->hasLibrary(); }, 60);
        return made;
    }();
    return *e;
}

// The GPU time of the style's frame; the first call compiles its pipeline.
std::optional<double> measure(BarEngine& e, const SceneSpec& spec, int frames) {
    if (auto ms = e.gpuMilliseconds(spec, kBar, kScale, frames)) return ms;
    base::RunLoop::main().runUntil([&] { return e.failed() || e.pendingCount() == 0; }, 120);
    return e.gpuMilliseconds(spec, kBar, kScale, frames);
}

void label(benchmark::State& state, const std::string& what) {
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(what + " on " + engine().device()->name() +
                   ", LP_NUM_THREADS=" + (threads ? threads : "?"));
}

void BM_Style(benchmark::State& state, RenderStyle style) {
    BarEngine& e = engine();
    const SceneSpec spec = specFor(style);
    if (!e.device() || e.failed() || !measure(e, spec, 5)) {
        state.SkipWithError("no GPU device, no shader library or the style did not compile");
        return;
    }
    constexpr int kFrames = 12;
    double total = 0, cpu = 0;
    for (auto _ : state) {
        const double start = processSeconds();
        const auto ms = measure(e, spec, kFrames);
        cpu += (processSeconds() - start) * 1000 / kFrames;
        if (!ms) {
            state.SkipWithError("style did not draw");
            return;
        }
        total += *ms;
        state.SetIterationTime(*ms / 1000);
    }
    label(state, std::string(style.rawValue()));
    state.counters["gpu_ms"] = total / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}

// One empty pass (see BenchSupport.h).
void BM_EmptyPass(benchmark::State& state) {
    BarEngine& e = engine();
    if (!e.device() || !e.queue()) {
        state.SkipWithError("no GPU device");
        return;
    }
    auto library = gpu::Library::fromSource(*e.device(), bench_support::kEmptyPassSource);
    if (!library) {
        state.SkipWithError(library.error().c_str());
        return;
    }
    auto pipeline = (*library)->makePipeline("bar_vertex", "bar_fragment", 0);
    // A target of one pixel leaves the fixed part alone: the calls, the driver's work for a
    // pass and the finish, with next to no pixels.
    const bool onePixel = state.range(1) != 0;
    auto target = e.device()->makeTexture(onePixel ? 1 : static_cast<int>(kBar.width * kScale),
                                          onePixel ? 1 : static_cast<int>(kBar.height * kScale));
    auto placeholder = e.device()->makeTexture(1, 1);
    const BarUniforms block = e.stillUniforms(specFor(RenderStyle::liquid), kBar.width, 3024, 74,
                                              kScale, 3, 0, 0, 0, 0.5);
    double total = 0, cpu = 0;
    for (auto _ : state) {
        const double start = processSeconds();
        auto buffer = e.queue()->makeCommandBuffer();
        buffer->encode({target.get(), state.range(0) != 0, pipeline->get(), &block, sizeof block,
                        placeholder.get(), 3});
        buffer->commit();
        cpu += (processSeconds() - start) * 1000;
        total += buffer->gpuMilliseconds();
        state.SetIterationTime(buffer->gpuMilliseconds() / 1000);
    }
    label(state, std::string(state.range(0) != 0 ? "cleared first" : "not cleared") +
                     (onePixel ? ", one pixel" : ""));
    state.counters["gpu_ms"] = total / static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EmptyPass)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Reading a presented frame back into an image, as the presentation queue does.
void BM_ReadBack(benchmark::State& state) {
    BarEngine& e = engine();
    if (!e.device()) {
        state.SkipWithError("no GPU device");
        return;
    }
    auto target = e.device()->makeTexture(static_cast<int>(kBar.width * kScale),
                                          static_cast<int>(kBar.height * kScale));
    target->clear();
    for (auto _ : state) benchmark::DoNotOptimize(target->readBack());
    label(state, "3024 x 74 px");
}
BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond);

int registerStyles() {
    for (RenderStyle style : RenderStyle::allCases()) {
        benchmark::RegisterBenchmark(("BM_Style/" + std::string(style.rawValue())).c_str(),
                                     BM_Style, style)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
    }
    return 0;
}
const int registered = registerStyles();

}  // namespace
