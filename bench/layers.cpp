// Rendering a bar-wide layer tree: 300 animated sprite layers on a 2880 × 60 pixel stage
// (1440 × 30 points at scale 2), drawn in full every frame and with damage tracking.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/layers/DamageRenderer.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"
#include "platform/layers/Renderer.h"

namespace {

// Builds one synthetic layer tree and times three operations on it: a complete redraw into a
// bitmap, an update through a damage renderer that lives as long as the run, and a query for the
// next frame that draws nothing. Each benchmark makes its own tree before its timed loop, so the
// setup is not measured. Animation time is a plain counter stepped by 1/30 s per iteration, so the
// phases sampled do not depend on the speed of the machine.
constexpr double kWidth = 1440, kHeight = 30, kScale = 2;
constexpr int kSprites = 300, kFrames = 8, kFramePx = 24;

// An 8-frame strip of soft discs, a different hue per frame.
gfx::ImageRef strip() {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kFramePx * kFrames * kFramePx * 4));
    for (int y = 0; y < kFramePx; ++y) {
        for (int x = 0; x < kFramePx * kFrames; ++x) {
            const int f = x / kFramePx;
            const double dx = (x % kFramePx) - kFramePx / 2.0 + 0.5, dy = y - kFramePx / 2.0 + 0.5;
            // Alpha falls linearly from the centre to zero at a radius of 12 pixels. A corner
            // pixel gives 1 - 16.26 / 12, about -0.36, and converting a negative double to uint8_t
            // is undefined, hence the clamp.
            const double a = std::clamp(1.0 - std::hypot(dx, dy) / (kFramePx / 2.0), 0.0, 1.0);
            auto* p = &rgba[static_cast<std::size_t>((y * kFramePx * kFrames + x) * 4)];
            p[0] = static_cast<std::uint8_t>(255 * (0.5 + 0.5 * std::sin(f)));
            p[1] = static_cast<std::uint8_t>(255 * (0.5 + 0.5 * std::cos(f)));
            p[2] = 200;
            p[3] = static_cast<std::uint8_t>(255 * a);
        }
    }
    return gfx::Image::fromRGBA(kFramePx * kFrames, kFramePx, rgba.data(), kFramePx * kFrames * 4,
                                gfx::AlphaMode::Straight);
}

std::shared_ptr<layers::Layer> tree() {
    auto root = std::make_shared<layers::Layer>();
    root->setBounds({0, 0, kWidth, kHeight});
    const gfx::ImageRef image = strip();
    for (int i = 0; i < kSprites; ++i) {
        auto s = std::make_shared<layers::Layer>();
        s->setContents(image);
        s->setContentsScale(kScale);
        // One eighth of the 192-pixel strip is 24 pixels, which at scale 2 exactly fills the
        // 12-point bounds.
        s->setContentsRect({0, 0, 1.0 / kFrames, 1});
        s->setMinificationFilter(layers::ContentsFilter::Trilinear);
        s->setBounds({0, 0, 12, 12});
        s->setAnchorPoint({0.5, 1});
        // Columns are 1432 / 300, about 4.77 points apart, so the 12-point sprites overlap; i % 5
        // spreads them over five heights, 28 down to 16.
        s->setPosition({4 + i * (kWidth - 8) / kSprites, kHeight - 2 - (i % 5) * 3});

        layers::KeyframeAnimation play("contentsRect");
        play.calculationMode = layers::CalculationMode::Discrete;
        for (int f = 0; f < kFrames; ++f) play.values.push_back(gfx::Rect{f / 8.0, 0, 1 / 8.0, 1});
        // Eight values in 8 / 12 s hold each frame for 1/12 s.
        play.duration = kFrames / 12.0;
        play.repeatCount = layers::kForever;
        play.beginTime = -0.01 * i;
        s->add(play, "strip");

        layers::KeyframeAnimation sway("transform.rotation.z");
        // Keys 0 and 24 lie a full sine period apart, so the loop closes without a jump; adding i
        // gives each sprite its own phase.
        for (int k = 0; k <= 24; ++k) sway.values.push_back(0.2 * std::sin(k * M_PI / 12 + i));
        sway.duration = 3;
        sway.repeatCount = layers::kForever;
        sway.additive = true;
        s->add(sway, "sway");

        if (i % 3 == 0) {
            layers::KeyframeAnimation twinkle("opacity");
            twinkle.values = {1.0, 1.0, 0.3, 0.3, 1.0};
            twinkle.keyTimes = {0, 0.42, 0.55, 0.62, 0.78};
            twinkle.duration = 2.5;
            twinkle.repeatCount = layers::kForever;
            s->add(twinkle, "twinkle");
        }
        root->addSublayer(s);
    }
    return root;
}

void FullFrame(benchmark::State& state) {
    auto root = tree();
    auto context = gfx::BitmapContext::make({kWidth, kHeight}, kScale);
    double t = 0;
    for (auto _ : state) {
        // The discs are partly transparent, so without this the previous frame would show through.
        context->clearRect({0, 0, kWidth, kHeight});
        layers::Renderer::render(*root, *context, {t});
        t += 1.0 / 30;
    }
}
BENCHMARK(FullFrame)->Unit(benchmark::kMillisecond);

void DamageFrame(benchmark::State& state) {
    auto root = tree();
    // Stays outside the loop because damage tracking needs state from the preceding update.
    layers::DamageRenderer renderer({kWidth, kHeight}, kScale);
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.update(*root, {t}));
        t += 1.0 / 30;
    }
}
BENCHMARK(DamageFrame)->Unit(benchmark::kMillisecond);

void NextFrameQuery(benchmark::State& state) {
    auto root = tree();
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(layers::Renderer::nextFrame(*root, t));
        t += 1.0 / 30;
    }
}
BENCHMARK(NextFrameQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
