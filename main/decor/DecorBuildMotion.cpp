// The motion helpers of the sprite-pack builders: swing, gust, breath, loops, the straight clip
// and the anchor layer.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/DecorBuild.h"
#include "main/decor/DecorFX.h"
#include "platform/layers/KeyframeAnimation.h"

namespace tessaline::DecorBuild {
namespace {

// One full turn in radians; the swing's angles, its random wobble phase and the breathing envelope
// are all measured in it.
constexpr double kTwoPi = 2 * std::numbers::pi;
const layers::FrameRateRange kRate{.minimum = 8, .maximum = 24, .preferred = 20};

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

// Samples a sum of two sines into keyframes, 20 steps to each period, with phase in radians. The
// angle stays within (1 + |mod|) × ampDeg of restDeg.
void swing(layers::Layer& layer, double restDeg, double ampDeg, double period, double phase,
           double mod, double now, const DecorKit::Uniform& draw) {
    const double wobble = draw(0, kTwoPi);
    layers::KeyframeAnimation turn("transform.rotation.z");
    for (int j = 0; j <= 160; ++j) {
        // Over the eight periods the main sine makes 8 turns and the slower one 8 / 1.6 = 5, both
        // whole, so the last value equals the first and the repeat shows no jump.
        const double theta = j / 160.0 * 8 * kTwoPi;
        const double deg =
            (std::sin(theta + phase) + mod * std::sin(theta / 1.6 + wobble)) * ampDeg + restDeg;
        turn.values.emplace_back(radians(deg));
    }
    turn.duration = 8 * period;
    turn.repeatCount = layers::kForever;
    turn.beginTime = now;
    turn.preferredFrameRateRange = kRate;
    layer.add(turn, "swing");
}

void gust(layers::Layer& layer, double x, double period, double offset, double speed,
          double length, const std::function<double(double)>& shape, double now) {
    // The gust fills at most 60% of the period, which leaves the rest for settling back to zero.
    const double cut = std::min(length, 0.6 * period);
    // About 16 steps a second and at least 12: a 3 s gust gets 48. The clamp comes before the
    // cast, because converting an oversized double to int is undefined.
    const int n = std::max(12, static_cast<int>(std::clamp(16 * cut, 0.0, 1e5)));
    layers::KeyframeAnimation pulse("transform.rotation.z");
    pulse.values.emplace_back(0.0);
    pulse.keyTimes.push_back(0);
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n * cut;
        pulse.values.emplace_back(radians(shape ? shape(t) : 0));
        // The shape starts 1% into the period, after the zero key at time 0, so key times keep
        // rising and end near 0.61 at the latest.
        pulse.keyTimes.push_back(std::min(t / period + 0.01, 0.999));
    }
    pulse.values.emplace_back(0.0);
    pulse.keyTimes.push_back(1);
    // Additive, so the gust tilts the layer on top of the rotation that swing animates on the same
    // property.
    pulse.additive = true;
    pulse.duration = period;
    pulse.repeatCount = layers::kForever;
    // Layers further right start later, as if the wind travelled: x = 300 at speed 150 gives 2 s.
    // The remainder keeps that delay under one period.
    pulse.beginTime = (now - offset) + std::fmod(x / speed, period);
    pulse.preferredFrameRateRange = kRate;
    layer.add(pulse, "gust");
}

void loop(layers::Layer& layer, const std::string& key, const std::string& path,
          const std::vector<double>& values, double period, double phase, double now) {
    DecorFX::loop(layer, key, path, values, period, phase, now, false, false);
}

void breathe(layers::Layer& layer, double deg, double period, double loop, double phase,
             double envPhase, double now) {
    // Fits a whole number of breaths into the loop so that it closes: a loop of 20 s with a period
    // of 6 s gives 3 breaths of 6.67 s. The envelope swings between 0.4 and 1 once per loop.
    const double breaths = std::max(std::round(loop / period), 1.0);
    DecorKit::sway(
        layer, {{.deg = deg, .period = loop / breaths, .phase = phase}}, loop,
        [loop, envPhase](double t) { return 0.7 + 0.3 * std::sin(kTwoPi * t / loop + envPhase); },
        "sway", now);
}

void loopOpacity(layers::Layer& layer, const std::vector<double>& values, double loop,
                 double now, const std::string& key) {
    layers::KeyframeAnimation fade("opacity");
    for (double v : values) fade.values.emplace_back(v);
    fade.duration = loop;
    fade.repeatCount = layers::kForever;
    fade.beginTime = now;
    fade.preferredFrameRateRange = kRate;
    layer.add(fade, key);
}

void clipStraight(layers::Layer& layer, double W, double T) {
    layer.setFrame({0, T - 80, W, 160});
    layer.setMasksToBounds(true);
    // Cancels the frame's offset, so sublayers keep using the parent's coordinates: a child at y =
    // T lands at 80 inside the layer, which is T again outside.
    layer.setSublayerTransform(layers::Transform3D::translation(0, -(T - 80), 0));
}

// With empty bounds at the origin, a sublayer's coordinates are plain offsets from `at`. The
// caller has to add the layer to a parent.
layers::LayerRef zeroLayer(gfx::Point at) {
    auto layer = std::make_shared<layers::Layer>();
    layer->setBounds({0, 0, 0, 0});
    layer->setPosition(at);
    return layer;
}

}  // namespace tessaline::DecorBuild
