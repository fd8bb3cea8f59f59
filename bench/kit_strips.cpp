// What a panel of twelve live theme strips costs the main thread: a 364 pt wide host at scale 2
// holding 12 strips of 170 × 34 pt (four themes, three strips each; stills 300 pt wide, so the
// strips pan), whose stills the bar engine
// rendered on the GPU (llvmpipe with one thread where there is no GPU: LP_NUM_THREADS=1, the
// application's default) before the measurement, and whose flip-books are already in the cache.
// Media time is manual: each case runs 2 s to settle, then 20 s measured, so a run takes as
// long as its drawing does and is the same from run to run.
//
// Cases: "idle", the strips resting (no pan, nothing hovered: they must ask for no frame at
// all); "one_hovered", one of them hovered through the registry, as a pointer does (zoom, ring,
// a 7 s pan at 24 frames a second and its flip-book at 10); "all_panning", every strip panning
// all the time (15 frames a second, the look cards' way); "all_hovered", every strip forced
// into the hover look at once (a worst case the registry never allows); and "reference", the
// same panel with the stills as plain rounded pictures, repainted whole at 30 frames a second
// (what redrawing the panel at the display's rate would cost), measured in the same run.
//
// Counters: "cpu_%_of_core", the main thread's processor time per second of media time;
// "frames_per_s", the host's passes per second; "ratio_to_reference", the case's processor time
// over the reference's (the figure to quote: it does not depend on how fast the machine is).
// The "_min" rows are the ones to quote (the fastest of three). Run from the release build.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "main/kit/UI2FlipCache.h"
#include "main/kit/UI2Live.h"
#include "main/kit/UI2StripView.h"
#include "main/model/Presets.h"
#include "main/render/BarEngine.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/gpu/Device.h"
#include "platform/views/Host.h"
#include "platform/views/Primitives.h"
#include "platform/views/Shape.h"

namespace {

using namespace tessaline;

constexpr gfx::Size kStrip{170, 34};
// The stills are wider than the strips, so that a strip has room to pan.
constexpr gfx::Size kStill{300, 34};
constexpr gfx::Size kPanel{364, 6 * 44 + 20};
constexpr double kSettle = 2;
constexpr double kMeasured = 20;
constexpr double kReferenceRate = 30;

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A strip that hands its hosted view over when it is made.
struct HeldStrip {
    using HostedView = UI2StripView::V;
    UI2StripView strip;
    std::vector<UI2StripView::V*>* made;
    std::shared_ptr<UI2StripView::V> make() const {
        auto v = strip.make();
        made->push_back(v.get());
        return v;
    }
    void update(UI2StripView::V& v) const { strip.update(v); }
    static void dismantle(UI2StripView::V& v) { UI2StripView::dismantle(v); }
};

enum class Case { reference, idle, oneHovered, allPanning, allHovered };

// The engine, the stills and the flip-books, made once for every case.
struct Stage {
    std::unique_ptr<BarEngine> engine;
    std::unique_ptr<UI2StripCache> stills;
    std::unique_ptr<UI2FlipCache> flips;
    std::vector<Preset> themes;
    std::string error;

    static Stage& shared() {
        static Stage* s = [] {
            auto* made = new Stage;
            made->prepare();
            return made;
        }();
        return *s;
    }

    void prepare() {
        BarEngine::Setup setup;
        setup.device = gpu::Device::systemDefault();
        setup.sourceURL =
            std::filesystem::path(TESSALINE_SOURCE_DIR) / "Resources" / "Quorvel.glsl";
        if (!setup.device) {
            error = "no GPU device";
            return;
        }
        engine = std::make_unique<BarEngine>(setup);
        stills = std::make_unique<UI2StripCache>(UI2Stills::of(*engine));
        flips = std::make_unique<UI2FlipCache>(UI2Stills::of(*engine));
        for (const Preset& p : Presets::all()) {
            if (p.colors.size() >= 2 && themes.size() < 4) themes.push_back(p);
        }
        auto& loop = base::RunLoop::main();
        for (const Preset& t : themes) {
            const UI2StripRequest r = UI2StripRequest::preset(t, kStill);
            loop.runUntil([&] { return stills->image(r) != nullptr; }, 120);
            const std::string key = "flip|" + r.key + "|" + ui2SizeKey(kStrip);
            loop.runUntil(
                [&] {
                    flips->request(r, key, kStrip);
                    return flips->atlas(key).has_value();
                },
                120);
            if (!stills->image(r) || !flips->atlas(key))
                error = "a still or a flip-book did not render";
        }
    }
};

views::View panel(Case c, Stage& stage, std::vector<UI2StripView::V*>* made) {
    std::vector<views::View> rows;
    for (int row = 0; row < 6; ++row) {
        std::vector<views::View> pair;
        for (int col = 0; col < 2; ++col) {
            const int i = row * 2 + col;
            const Preset& theme = stage.themes[static_cast<std::size_t>(i % 4)];
            const UI2StripRequest request = UI2StripRequest::preset(theme, kStill);
            if (c == Case::reference) {
                pair.push_back(views::Image(stage.stills->image(request), true)
                                   .frame(kStrip.width, kStrip.height)
                                   .clipShape(views::RoundedRectangle(13)));
                continue;
            }
            pair.push_back(
                views::View(HeldStrip{UI2StripView{.request = request,
                                                   .colors = theme.colors,
                                                   .animate = c == Case::allPanning,
                                                   .hoverKey = "tile:" + std::to_string(i),
                                                   .cache = stage.stills.get(),
                                                   .flips = stage.flips.get()},
                                      made})
                    .frame(kStrip.width, kStrip.height));
        }
        rows.push_back(views::HStack(std::move(pair), views::VAlign::Center, 8));
    }
    return views::VStack(std::move(rows), views::HAlign::Center, 10).padding(10);
}

void strips(benchmark::State& state, Case c) {
    Stage& stage = Stage::shared();
    if (!stage.error.empty()) {
        state.SkipWithError(stage.error.c_str());
        return;
    }
    auto clock = std::make_shared<base::ManualClock>();
    base::setClock(clock);
    base::DispatchQueue::setInlineForTesting(true);
    UI2Live::resetForTesting();
    std::vector<UI2StripView::V*> made;
    auto host = std::make_unique<views::Host>(
        panel(c, stage, &made), views::HostOptions{.environment = views::Environment{}.with(
                                                       views::env::displayScale, 2.0)});
    host->setSize(kPanel);
    host->update();
    if (c == Case::oneHovered) UI2Live::hover("tile:5", true);
    if (c == Case::allHovered)
        for (auto* v : made) v->setHover(true, true);
    auto& loop = base::RunLoop::main();
    base::TimerHandle repaint;
    if (c == Case::reference)
        repaint = loop.scheduleTimer(
            1 / kReferenceRate, true, [h = host.get()](base::Timer&) { h->setNeedsDisplay(); },
            base::RunLoopMode::Common);
    loop.advance(kSettle);
    double cpu = 0;
    int passes = 0;
    for (auto _ : state) {
        const int before = host->passCount();
        const double start = threadSeconds();
        loop.advance(kMeasured);
        cpu = threadSeconds() - start;
        passes = host->passCount() - before;
        state.SetIterationTime(cpu / kMeasured);
    }
    state.counters["cpu_%_of_core"] = cpu / kMeasured * 100;
    state.counters["frames_per_s"] = passes / kMeasured;
    static double reference = 0;
    if (c == Case::reference) reference = reference > 0 ? std::min(reference, cpu) : cpu;
    state.counters["ratio_to_reference"] = reference > 0 ? cpu / reference : 0;
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(stage.engine->device()->name() +
                   ", LP_NUM_THREADS=" + (threads ? threads : "?"));

    if (repaint) repaint->invalidate();
    host.reset();
    UI2Live::resetForTesting();
    loop.reset();
    base::DispatchQueue::setInlineForTesting(false);
    base::setClock(std::make_shared<base::RealClock>());
}

}  // namespace

// The reference runs first, so every later case has its ratio.
#define STRIPS_CASE(name) \
    BENCHMARK_CAPTURE(strips, name, Case::name)->Apply(bench_support::fastestOfThree);

STRIPS_CASE(reference)
STRIPS_CASE(idle)
STRIPS_CASE(oneHovered)
STRIPS_CASE(allPanning)
STRIPS_CASE(allHovered)
