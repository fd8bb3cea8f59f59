// What the bar drawn without the GPU costs a frame at a full menu-bar size (1512 × 37 pt at
// scale 2, the city scene): one frame of each scene family alone, then the whole bar with each
// effect on its own and with every effect on, against the plain bar.
//
// Cases: "sceneFrame/<family>", one scene drawn straight into the canvas; "bar/plain", the
// reference: the whole bar (its layer stack, the scene in its transparency layer) with no
// effect, no veil and no level; "bar/<effect>", the plain bar with that one effect on (or drawn
// in that shape); "bar/all", every effect on at once (the pill shape with its bezel, sparkles,
// sheen, glow, rim, the veil, a level with its shimmer); "bar/allFullShape", the same on the
// full shape (no capsule, no bezel); "bar/allDirect", every effect with every layer drawn
// straight onto the canvas and clipped on its own (BarContent::drawDirect, the picture the
// quicker frame keeps to). Media time runs at 30 frames a second through one 7 s sheen cycle,
// over and over, so every case sees the same frames.
//
// Counters: "frame_ms", the processor time of one frame (the thread's own clock);
// "ratio_to_plain", that over the plain bar's in the same run (the figure to quote: it does not
// depend on how fast the machine is). Run with --benchmark_repetitions=3 for medians of three.
#include <benchmark/benchmark.h>
#include <time.h>

#include <functional>
#include <string>

#include "main/render/FallbackBar.h"
#include "main/render/StyleRenderer.h"

namespace {

using namespace tessaline;

const std::vector<RGB> kPalette = {RGB::fromHex(0x0B1030), RGB::fromHex(0x2A2060),
                                   RGB::fromHex(0x7A3A70), RGB::fromHex(0xFFD27A)};
constexpr double kStart = 812'345'678.0;
constexpr int kCycleFrames = 210;  // 7 s at 30 frames a second

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double frameTime(long long frame) {
    return kStart + static_cast<double>(frame % kCycleFrames) / 30;
}

void sceneFrame(benchmark::State& state) {
    const auto family = static_cast<SceneFamily>(state.range(0));
    state.SetLabel(std::string(sceneFamilyName(family)));
    auto ctx = gfx::BitmapContext::make({1512, 37}, 2, gfx::PixelFormat::RGBA8Premultiplied,
                                        gfx::Origin::TopLeft);
    long long frame = 0;
    for (auto _ : state) {
        drawScene(family, kPalette, frameTime(frame++), SceneCanvas{*ctx, 1512, 37, 2});
        benchmark::DoNotOptimize(ctx->data());
    }
}
BENCHMARK(sceneFrame)->DenseRange(0, kSceneFamilyCount - 1)->Unit(benchmark::kMillisecond);

BarContent plainBar() {
    BarContent content;
    content.spec = SceneSpec{.palette = kPalette, .style = RenderStyle::city, .veilDark = false};
    content.shape = BarShape::full;
    return content;
}

// The plain bar's frame time in this run; the plain case runs first.
double gPlainFrame = 0;

void barFrame(benchmark::State& state, const std::function<void(BarContent&)>& setUp,
              bool reference, bool direct) {
    BarContent content = plainBar();
    setUp(content);
    auto ctx = gfx::BitmapContext::make({1512, 37}, 2, gfx::PixelFormat::RGBA8Premultiplied,
                                        gfx::Origin::TopLeft);
    long long frame = 0;
    double cpu = 0;
    for (auto _ : state) {
        content.t = frameTime(frame++);
        const double start = threadSeconds();
        if (direct) {
            content.drawDirect(SceneCanvas{*ctx, 1512, 37, 2});
        } else {
            content.draw(SceneCanvas{*ctx, 1512, 37, 2});
        }
        benchmark::DoNotOptimize(ctx->data());
        cpu += threadSeconds() - start;
    }
    const double perFrame = frame > 0 ? cpu / static_cast<double>(frame) : 0;
    if (reference) gPlainFrame = perFrame;
    state.counters["frame_ms"] = perFrame * 1e3;
    state.counters["ratio_to_plain"] = gPlainFrame > 0 ? perFrame / gPlainFrame : 0;
}

void withEffect(BarContent& c, Effect effect) {
    c.spec.effects.insert(effect);
}

void everyEffect(BarContent& c) {
    c.spec.effects = {Effect::sparkles, Effect::sheen, Effect::glow, Effect::rim};
    c.spec.progress = 0.6;
    c.spec.shimmer = true;
    c.shape = BarShape::pill;
    c.veil = Veil{true, 0.3};
}

void registerBars() {
    using Setup = std::function<void(BarContent&)>;
    const std::vector<std::pair<std::string, Setup>> cases = {
        {"plain", [](BarContent&) {}},
        {"sparkles", [](BarContent& c) { withEffect(c, Effect::sparkles); }},
        {"sheen", [](BarContent& c) { withEffect(c, Effect::sheen); }},
        {"glow", [](BarContent& c) { withEffect(c, Effect::glow); }},
        {"rim", [](BarContent& c) { withEffect(c, Effect::rim); }},
        {"pill", [](BarContent& c) { c.shape = BarShape::pill; }},
        {"pillBezel",
         [](BarContent& c) {
             c.shape = BarShape::pill;
             withEffect(c, Effect::rim);
         }},
        {"veil",
         [](BarContent& c) {
             c.veil = Veil{true, 0.3};
         }},
        {"level", [](BarContent& c) { c.spec.progress = 0.6; }},
        {"levelShimmer",
         [](BarContent& c) {
             c.spec.progress = 0.6;
             c.spec.shimmer = true;
         }},
        {"line", [](BarContent& c) { c.shape = BarShape::line; }},
        {"allFullShape",
         [](BarContent& c) {
             everyEffect(c);
             c.shape = BarShape::full;
         }},
        {"fireworks", [](BarContent& c) { c.fireworks = 0.9; }},
        {"all", everyEffect},
        {"allDirect", everyEffect},
    };
    for (const auto& [name, setUp] : cases) {
        const bool reference = name == "plain";
        const bool direct = name.ends_with("Direct");
        benchmark::RegisterBenchmark(("bar/" + name).c_str(), [setUp, reference,
                                                               direct](benchmark::State& s) {
            barFrame(s, setUp, reference, direct);
        })->Unit(benchmark::kMillisecond);
    }
}

const bool gRegistered = (registerBars(), true);

}  // namespace
