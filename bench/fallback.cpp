// One frame of each fallback scene family at a full menu-bar size (1512 × 37 pt at scale 2),
// and one whole fallback bar with every effect on.
#include <benchmark/benchmark.h>

#include "main/render/FallbackBar.h"
#include "main/render/StyleRenderer.h"

namespace {

using namespace tessaline;

const std::vector<RGB> kPalette = {RGB::fromHex(0x0B1030), RGB::fromHex(0x2A2060),
                                   RGB::fromHex(0x7A3A70), RGB::fromHex(0xFFD27A)};

void sceneFrame(benchmark::State& state) {
    const auto family = static_cast<SceneFamily>(state.range(0));
    state.SetLabel(std::string(sceneFamilyName(family)));
    auto ctx = gfx::BitmapContext::make({1512, 37}, 2, gfx::PixelFormat::RGBA8Premultiplied,
                                        gfx::Origin::TopLeft);
    double t = 812'345'678.0;
    for (auto _ : state) {
        drawScene(family, kPalette, t, SceneCanvas{*ctx, 1512, 37, 2});
        benchmark::DoNotOptimize(ctx->data());
        t += 1.0 / 30;
    }
}
BENCHMARK(sceneFrame)->DenseRange(0, kSceneFamilyCount - 1)->Unit(benchmark::kMillisecond);

void fullBarFrame(benchmark::State& state) {
    BarContent content;
    content.spec = SceneSpec{
        .palette = kPalette,
        .style = RenderStyle::city,
        .effects = {Effect::sparkles, Effect::sheen, Effect::glow, Effect::rim},
        .progress = 0.6,
        .shimmer = true,
        .veilDark = false,
    };
    content.shape = BarShape::pill;
    content.veil = Veil{true, 0.3};
    auto ctx = gfx::BitmapContext::make({1512, 37}, 2, gfx::PixelFormat::RGBA8Premultiplied,
                                        gfx::Origin::TopLeft);
    content.t = 812'345'678.0;
    for (auto _ : state) {
        content.draw(SceneCanvas{*ctx, 1512, 37, 2});
        benchmark::DoNotOptimize(ctx->data());
        content.t += 1.0 / 30;
    }
}
BENCHMARK(fullBarFrame)->Unit(benchmark::kMillisecond);

}  // namespace
