// What a style change costs the main thread: a live bar view, 1512 × 37 pt at scale 2 on this
// machine's device (llvmpipe with one thread where there is no GPU), drawn by its display link at
// 30 frames a second on the real clock, is switched to a style whose pipelines are not built
// yet. A heartbeat timer every 4 ms on the main run loop measures how long the main thread was
// held at a time (the largest gap between two beats, less the 4 ms); the style is shown once a
// frame of it has been presented. One switch an iteration, each to a style not drawn before.
//
// Figures: stall_max_ms and stall_median_ms over the switches; shown_ms, the median time from
// the switch to the first presented frame of the new style; and, as the reference from the
// same run, steady_stall_ms, the largest gap while the bar draws a style that is already built
// (the frame itself and the run loop's own costs). Run from the release build; the shader
// cache makes a second run cheaper, so give it a fresh one (MESA_SHADER_CACHE_DIR) or none
// (MESA_SHADER_CACHE_DISABLE=true) to see a first start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "main/model/BarGeometry.h"
#include "main/model/FrameParams.h"
#include "main/model/RenderStyle.h"
#include "main/render/BarEngine.h"
#include "main/render/MetalBarView.h"
#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Desktop.h"
#include "platform/gpu/Device.h"

namespace {

using namespace tessaline;

constexpr double kWidth = 1512, kHeight = 37;
constexpr double kBeat = 0.004;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The largest gap between beats of a 4 ms timer on the main run loop, less the beat.
class Heartbeat {
  public:
    Heartbeat() {
        timer_ = base::RunLoop::main().scheduleTimer(kBeat, true, [this](base::Timer&) {
            const double now = steadySeconds();
            if (last_ > 0) worst_ = std::max(worst_, now - last_ - kBeat);
            last_ = now;
        });
    }
    ~Heartbeat() { timer_->invalidate(); }
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;
    // The worst gap since the last call, in milliseconds.
    double takeWorstMs() {
        const double worst = worst_;
        worst_ = 0;
        return worst * 1000;
    }

  private:
    base::TimerHandle timer_;
    double last_ = 0;
    double worst_ = 0;
};

FrameParams frameOf(RenderStyle style) {
    FrameParams p = FrameParams::idle();
    p.opacity = 1;
    p.spec.style = style;
    p.spec.palette = {RGB::fromHex(0x264653), RGB::fromHex(0x2a9d8f), RGB::fromHex(0xe9c46a),
                      RGB::fromHex(0xf4a261), RGB::fromHex(0xe76f51)};
    p.geometry = BarGeometry::make(kWidth, kHeight, 0.3 * kWidth, 0.7 * kWidth, std::nullopt);
    return p;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the main loop until `done` holds or `seconds` pass.
bool runUntil(const std::function<bool()>& done, double seconds) {
    return base::RunLoop::main().runUntil(done, seconds);
}

void BM_StyleSwitch(benchmark::State& state) {
    base::Bundle::main().resourcePath =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / "Resources";
    auto desktop = std::make_shared<desktop::Desktop>();
    desktop::Desktop::install(desktop);
    BarEngine engine(BarEngine::defaultSetup());
    if (!runUntil([&] { return engine.failed() || engine.hasLibrary(); }, 60) ||
        engine.failed()) {
        state.SkipWithError("no GPU device or no shader library");
        return;
    }
    const desk::Screen screen = desk::screens().front();
    auto view = MetalBarView::make({0, 0, kWidth, kHeight}, 30, engine);
    desk::Panel window({0, screen.frame.maxY() - kHeight, kWidth, kHeight},
                       desk::kStyleNonactivatingPanel);
    window.setRootLayer(view->layer());
    window.orderFrontRegardless();
    view->moveToWindow(&window, 2);
    RenderStyle shown = RenderStyle::liquid;
    view->setParams([&] { return frameOf(shown); });
    // The first style, built and drawn, then a second of steady frames as the reference.
    if (!runUntil([&] { return MetalBarView::presented > 2; }, 120)) {
        state.SkipWithError("the first style was never presented");
        return;
    }
    Heartbeat beat;
    runUntil([] { return false; }, 1);
    const double steady = beat.takeWorstMs();

    std::vector<double> stalls, shownAfter;
    const auto& styles = RenderStyle::allCases();
    std::size_t next = 0;
    for (auto _ : state) {
        while (styles[next] == RenderStyle::liquid) ++next;
        const RenderStyle style = styles[next++ % styles.size()];
        const double start = steadySeconds();
        beat.takeWorstMs();
        shown = style;
        int presentedThen = -1;
        const bool ok = runUntil(
            [&] {
                const auto& drawn = view->crossFade().lastDrawn();
                if (presentedThen < 0 && drawn && drawn->spec.style == style)
                    presentedThen = MetalBarView::presented;
                return presentedThen >= 0 && MetalBarView::presented > presentedThen;
            },
            120);
        if (!ok) {
            state.SkipWithError(("never shown: " + std::string(style.rawValue())).c_str());
            return;
        }
        shownAfter.push_back((steadySeconds() - start) * 1000);
        // The cross-fade's frames after it, which draw both looks.
        runUntil([] { return false; }, 0.5);
        stalls.push_back(beat.takeWorstMs());
        state.SetIterationTime(shownAfter.back() / 1000);
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(engine.device()->name() + ", LP_NUM_THREADS=" + (threads ? threads : "?"));
    state.counters["stall_max_ms"] = *std::max_element(stalls.begin(), stalls.end());
    state.counters["stall_median_ms"] = median(stalls);
    state.counters["shown_ms"] = median(shownAfter);
    state.counters["steady_stall_ms"] = steady;
    view.reset();
    desktop::Desktop::install(nullptr);
}
BENCHMARK(BM_StyleSwitch)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
