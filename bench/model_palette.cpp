// Per-frame colour helpers of the model: the scene views hash every element and sample the
// palette every frame; the wallpaper and album-art palettes are extracted from full images.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "main/model/Hash01.h"
#include "main/model/Palette.h"
#include "main/model/TimeOfDay.h"
#include "platform/gfx/BitmapContext.h"

namespace {

using tessaline::Palette;
using tessaline::RGB;

void BM_Hash01(benchmark::State& state) {
    std::int64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessaline::hash01(i, i * 7, 3));
        ++i;
    }
}
BENCHMARK(BM_Hash01);

void BM_PaletteSample(benchmark::State& state) {
    const std::vector<RGB> colours{RGB::fromHex(0x05060F), RGB::fromHex(0x4F8BFF),
                                   RGB::fromHex(0xC86BFF), RGB::fromHex(0xFF6F91)};
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Palette::sample(colours, t));
        t += 0.013;
    }
}
BENCHMARK(BM_PaletteSample);

// A wallpaper-sized picture with several hues.
void BM_PaletteExtract(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = width * 5 / 8;
    auto context = gfx::BitmapContext::makePixels(width, height);
    for (int i = 0; i < 6; ++i) {
        context->setFillColor(RGB::fromHSV(i / 6.0, 0.8, 0.9).color());
        context->fillRect({width * i / 6.0, 0, width / 6.0, static_cast<double>(height)});
    }
    const auto image = context->makeImage();
    for (auto _ : state) benchmark::DoNotOptimize(Palette::extract(image));
}
BENCHMARK(BM_PaletteExtract)->Arg(512)->Arg(2880)->Unit(benchmark::kMillisecond);

// Every frame asks for the sun times; all but one call in ten minutes hit the cache.
void BM_SunTimesCached(benchmark::State& state) {
    const double date = 1'750'000'000;
    for (auto _ : state) benchmark::DoNotOptimize(tessaline::TimeOfDay::sunTimes(date));
}
BENCHMARK(BM_SunTimesCached);

}  // namespace
