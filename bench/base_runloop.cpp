// The run loop sits on every frame's path: display links and timers schedule through it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"

namespace {

// `state.range(0)` repeating timers at display rates, advanced one 60 Hz frame at a time.
void BM_RepeatingTimersPerFrame(benchmark::State& state) {
    auto clock = std::make_shared<base::ManualClock>();
    base::setClock(clock);
    auto& loop = base::RunLoop::main();
    loop.reset();
    std::vector<base::TimerHandle> timers;
    long fired = 0;
    for (int i = 0; i < state.range(0); ++i)
        timers.push_back(
            loop.scheduleTimer(1.0 / (30 + i % 31), true, [&fired](base::Timer&) { ++fired; }));
    for (auto _ : state) loop.advance(1.0 / 60);
    state.counters["firings/frame"] =
        benchmark::Counter(static_cast<double>(fired) / static_cast<double>(state.iterations()));
    loop.reset();
    base::setClock(nullptr);
}
BENCHMARK(BM_RepeatingTimersPerFrame)->Arg(1)->Arg(16)->Arg(256);

// Main-queue tasks: post and run, as results coming back from workers do.
void BM_PostAndDrain(benchmark::State& state) {
    base::setClock(std::make_shared<base::ManualClock>());
    auto& loop = base::RunLoop::main();
    loop.reset();
    long ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) loop.post([&ran] { ++ran; });
        loop.drain();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * 64);
    loop.reset();
    base::setClock(nullptr);
}
BENCHMARK(BM_PostAndDrain);

}  // namespace
