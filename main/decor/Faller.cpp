// The falling sprite: a whole fall sampled once into key frames that play inside one window of a
// repeating rare-event cycle. Outside the window the sprite rests, invisible, where it was put.
#include <algorithm>
#include <cmath>
#include <limits>

#include "main/decor/HangingDecor.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/KeyframeAnimation.h"

namespace tessaline::DecorBuild {
namespace {

using Points = std::vector<std::pair<double, double>>;

constexpr int kSamples = 24;  // intervals: 25 moments from the start to the end of the fall
// Far more steps than a fall could ever show; only keeps a wild manifest rate from exhausting
// memory.
constexpr double kMostSteps = 100000;

// How many strip frames a fall steps through: life × fps, whole; 0 for anything not finite.
int stepCount(double life, double fps) {
    const double m = std::trunc(life * fps);
    if (!std::isfinite(m) || m <= 0) return 0;
    return static_cast<int>(std::min(m, kMostSteps));
}

// The strip's frames while falling: frame 0 until the fall, then one frame per step (playing
// once and holding the last frame, or looping from frame r), held to the cycle's end.
layers::KeyframeAnimation stripSteps(const Fall& f, const DecorSprite& strip,
                                     const DecorKit::Uniform& draw) {
    const int n = strip.frames;
    const double fps = strip.fps;
    const base::Value* loop = strip.info.find("loop");
    const bool once = loop != nullptr && loop->asBool() == std::optional<bool>(false);
    const int r = std::clamp(static_cast<int>(draw(0, n - 0.001)), 0, n - 1);
    layers::KeyframeAnimation steps("contentsRect");
    steps.calculationMode = layers::CalculationMode::Discrete;
    steps.values.emplace_back(DecorKit::frameRect(0, n));
    steps.keyTimes.push_back(0);
    const int m = stepCount(f.life, fps);
    for (int j = 0; j < m; ++j) {
        const int frame = once ? std::min(j, n - 1) : (j + r) % n;
        steps.values.emplace_back(DecorKit::frameRect(frame, n));
        steps.keyTimes.push_back(
            std::min((j / fps + f.delay) / f.timing.period + f.timing.start, 0.999));
    }
    steps.keyTimes.push_back(1);
    return steps;
}

}  // namespace

void faller(layers::Layer& layer, const Fall& f, const DecorKit::Uniform& draw) {
    const double cap = std::max(f.maxDepth - f.depth, 2.0);
    Points down, side, turn;
    for (int i = 0; i <= kSamples; ++i) {
        const double t = i * f.life / kSamples;
        const double drop = f.fall ? f.fall(t) : 0;
        const double drift = f.drift ? f.drift(t) : 0;
        down.emplace_back(f.delay + t, -std::min(drop, cap) * f.k);
        side.emplace_back(f.delay + t, drift * f.k);
        turn.emplace_back(f.delay + t, radians(t * f.spinDeg));
    }
    const Points fade{{f.delay, 0},
                      {f.delay + f.fadeIn, 1},
                      {f.delay + f.fadeOut.first, 1},
                      {f.delay + f.fadeOut.second, 0}};
    const double start = f.timing.start;
    const double period = f.timing.period;
    layers::AnimationGroup group;
    group.add(DecorKit::keyed("position.y", 0, down, start, period, true));
    group.add(DecorKit::keyed("position.x", 0, side, start, period, true));
    group.add(DecorKit::keyed("transform.rotation.z", 0, turn, start, period, false));
    group.add(DecorKit::keyed("opacity", 0, fade, start, period, false));
    if (f.strip != nullptr && f.strip->frames >= 2) group.add(stripSteps(f, *f.strip, draw));
    DecorKit::apply(group, layer, "fall", f.timing);
}

}  // namespace tessaline::DecorBuild
