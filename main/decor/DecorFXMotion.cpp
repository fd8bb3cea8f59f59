// The animation helpers of the drawing toolkit: one-shot, loop, running light, movement and
// sparks inside a rare event, the flash, and the crackling strip.
#include <algorithm>
#include <cmath>
#include <memory>

#include "main/decor/DecorFX.h"
#include "platform/layers/AnimationGroup.h"

namespace tessaline::DecorFX {
namespace {

layers::FrameRateRange rate(double minimum, double maximum, double preferred) {
    return {.minimum = minimum, .maximum = maximum, .preferred = preferred};
}

layers::KeyframeAnimation along(const gfx::Path& path, double travel, bool rotate) {
    layers::KeyframeAnimation move("position");
    move.path = path;
    // Paced timing spreads the travel by distance, so the speed stays even where the path's
    // segments differ in length.
    move.calculationMode = layers::CalculationMode::Paced;
    move.rotationMode = rotate ? layers::RotationMode::Auto : layers::RotationMode::None;
    move.duration = travel;
    return move;
}

// The offsets of one spark `g` seconds after it leaves, never below the floor.
struct SparkPath {
    // Pairs of seconds into the event and offset from the starting point, not absolute positions.
    std::vector<std::pair<double, double>> x, y;
};

// Samples a throw at 11 moments: steady sideways speed, and a fall of 140 k points per second
// squared.
SparkPath sparkPath(const SparkSpec& spec, double vx, double vy, double life) {
    SparkPath out;
    // The floor as an offset from the start: from y = 100 with the floor at 80 it is −20.
    const double lowest = -(spec.at.y - spec.floorY);
    for (int j = 0; j <= 10; ++j) {
        const double g = j * life / 10;
        out.x.emplace_back(spec.delay + g, vx * spec.spread * spec.k * g);
        // With k = 1, vy = 22 and g = 0.5 this gives 11 − 17.5 = −6.5. A spark that reaches the
        // floor stays at that height while x goes on, so it slides.
        const double y = vy * spec.k * g - 140 * spec.k * 0.5 * g * g;
        out.y.emplace_back(spec.delay + g, std::max(y, lowest));
    }
    return out;
}

layers::LayerRef eventLayer(layers::Layer& into, const gfx::ImageRef& img, double size,
                            gfx::Point at, double scale) {
    auto layer = std::make_shared<layers::Layer>();
    layer->setContents(img);
    layer->setContentsScale(scale);
    layer->setBounds({0, 0, size, size});
    layer->setPosition(at);
    // Hidden by default, so the layer shows only while an event's opacity animation raises it.
    layer->setOpacity(0);
    into.addSublayer(layer);
    return layer;
}

}  // namespace

void once(layers::Layer& layer, const std::string& key, const std::string& path,
          const std::vector<std::pair<double, double>>& points, double now, bool additive) {
    // Written as a negated comparison so that a NaN time is refused too, before it is used as a
    // divisor.
    if (points.empty() || !(points.back().first > 0)) return;
    const double total = points.back().first;
    layers::KeyframeAnimation anim(path);
    for (const auto& [t, v] : points) {
        anim.values.emplace_back(v);
        // Key times are fractions of the last time, so the points must come in rising order: 0,
        // 0.5 and 2 s become 0, 0.25 and 1.
        anim.keyTimes.push_back(t / total);
    }
    anim.duration = total;
    anim.beginTime = now;
    anim.additive = additive;
    // Only the time before the start is filled; after the end the layer shows its own value again.
    anim.fillMode = layers::FillMode::Backwards;
    anim.preferredFrameRateRange = rate(8, 24, 24);
    layer.add(anim, key);
}

void loop(layers::Layer& layer, const std::string& key, const std::string& path,
          const std::vector<double>& values, double period, double phase, double now,
          bool additive, bool discrete) {
    layers::KeyframeAnimation anim(path);
    for (double v : values) anim.values.emplace_back(v);
    anim.duration = period;
    anim.repeatCount = layers::kForever;
    // Starting in the past puts the loop `phase` seconds in at `now`.
    anim.beginTime = now - phase;
    anim.additive = additive;
    if (discrete) anim.calculationMode = layers::CalculationMode::Discrete;
    anim.preferredFrameRateRange = rate(8, 24, 24);
    layer.add(anim, key);
}

void run(layers::Layer& layer, const gfx::Path& path, double travel, double wait, double phase,
         double now, const std::string& key, bool rotate) {
    layers::KeyframeAnimation fade("opacity");
    fade.values = {0.0, 1.0, 1.0, 0.0};
    // For a travel of 2 s the light is fully on after 0.12 s and begins to fade at 1.8 s.
    fade.keyTimes = {0, 0.06, 0.9, 1};
    fade.duration = travel;
    layers::AnimationGroup group;
    group.add(along(path, travel, rotate));
    group.add(fade);
    // The group outlasts its two animations by `wait`, and that difference is the pause between
    // trips.
    group.duration = travel + wait;
    group.repeatCount = layers::kForever;
    group.beginTime = now - phase;
    group.preferredFrameRateRange = rate(12, 24, 24);
    // During the wait no animation drives the opacity, so the layer's own value has to be 0 or the
    // light would sit visible at its resting place.
    layer.setOpacity(0);
    layer.add(group, key);
}

layers::KeyframeAnimation pathOnce(const gfx::Path& path, double travel, double delay,
                                   const DecorKit::RareTiming& tm, bool rotate) {
    layers::KeyframeAnimation move = along(path, travel, rotate);
    // Relative to the start of the event's group, where tm.start is a fraction of the period:
    // start 0.4, period 30 s and delay 0.5 s give 12.5 s.
    move.beginTime = delay + tm.start * tm.period;
    return move;
}

void sparks(layers::Layer& into, const SparkSpec& spec, SeededRandom& rng) {
    for (int i = 0; i < spec.count; ++i) {
        // Size, sideways speed, upward speed and life are drawn in this order for each spark;
        // changing the order changes the burst that a seed produces.
        const double s = rng.next(0.7, 1.15);
        const layers::LayerRef spark = eventLayer(into, spec.img, s * spec.size, spec.at, spec.scale);
        const double vx = rng.d(-30, 30);
        const double vy = rng.d(-4, 22);
        const double life = rng.d(0.35, 0.7);
        const SparkPath p = sparkPath(spec, vx, vy, life);
        const double d = spec.delay;
        layers::AnimationGroup group;
        // The position tracks are additive because they hold offsets, which are added to the
        // layer's place at `at`.
        group.add(DecorKit::keyed("position.x", 0, p.x, spec.tm.start, spec.tm.period, true));
        group.add(DecorKit::keyed("position.y", 0, p.y, spec.tm.start, spec.tm.period, true));
        // A life of 0.5 s without delay puts these points at 0, 0.03, 0.3 and 0.5 s. The shortest
        // life, 0.35, still has its third point at 0.21, so the times keep rising.
        group.add(DecorKit::keyed("opacity", 0,
                                  {{d, 0}, {d + 0.03, 1}, {d + 0.6 * life, 0.9}, {d + life, 0}},
                                  spec.tm.start, spec.tm.period, false));
        DecorKit::apply(group, *spark, "spark", spec.tm);
    }
}

void flash(layers::Layer& into, const FlashSpec& spec) {
    const layers::LayerRef layer = eventLayer(into, spec.img, spec.size, spec.at, spec.scale);
    const double d = spec.delay;
    layers::AnimationGroup group;
    group.add(DecorKit::keyed("opacity", 0, {{d, 0}, {d + 0.05, spec.peak}, {d + spec.len, 0}},
                              spec.tm.start, spec.tm.period, false));
    // The flash goes on growing while it fades, so it dissolves outwards. The length must exceed
    // 0.08 s for these times to stay in order.
    group.add(DecorKit::keyed("transform.scale", 0.4, {{d, 0.4}, {d + 0.08, 1.1}, {d + spec.len, 1.3}},
                              spec.tm.start, spec.tm.period, false));
    DecorKit::apply(group, *layer, "flash", spec.tm);
}

void crackle(layers::Layer& layer, int frames, double fps, double phase, double now) {
    if (frames < 1 || !(fps > 0)) return;
    layers::KeyframeAnimation strip("contentsRect");
    // `frames` must equal the count the strip was painted with, or the window will not line up
    // with the cells.
    for (int i = 0; i < frames; ++i) strip.values.emplace_back(DecorKit::frameRect(i, frames));
    // Discrete steps jump from cell to cell; interpolation would slide the window across two
    // frames at once.
    strip.calculationMode = layers::CalculationMode::Discrete;
    // Six frames at 12 fps make a cycle of 0.5 s.
    strip.duration = frames / fps;
    strip.repeatCount = layers::kForever;
    strip.beginTime = now - phase;
    strip.preferredFrameRateRange = rate(8, 24, std::min(fps, 24.0));
    layer.add(strip, "crackle");
}

}  // namespace tessaline::DecorFX
