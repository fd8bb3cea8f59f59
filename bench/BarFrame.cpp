// The per-frame CPU cost of building the bar's uniform block: clocks, eased colours, island
// spring, ripples, waves and the light ramp, as a live bar view does on every frame.
#include <benchmark/benchmark.h>

#include "main/model/LightRamps.h"
#include "main/render/BarFrameState.h"

namespace {

using namespace tessaline;

void BM_MakeUniforms(benchmark::State& state) {
    FrameParams params = FrameParams::idle();
    params.opacity = 1;
    params.spec.palette = {RGB{1, 0, 0}, RGB{0, 1, 0}, RGB{0, 0, 1}, RGB{1, 1, 0}};
    params.spec.lightRamp = LightRamps::value(std::string("pxtrain"));
    params.geometry = BarGeometry::make(1512, 37, 400, 1100, BarGeometry::Range{662, 850});
    params.screenFrame = gfx::Rect{0, 945, 1512, 37};
    BarFrameState frames;
    FrameInputs in;
    in.now = 1000;
    in.date = 1'750'000'000;
    in.drawableWidth = 3024;
    in.drawableHeight = 74;
    in.viewWidth = 1512;
    in.viewHeight = 37;
    in.cursor = gfx::Point{700, 960};
    int frame = 0;
    for (auto _ : state) {
        in.now += 1.0 / 60;
        if (++frame % 30 == 0) frames.addRipple(300, in.now);
        benchmark::DoNotOptimize(frames.makeUniforms(params, in));
    }
}
BENCHMARK(BM_MakeUniforms);

}  // namespace
