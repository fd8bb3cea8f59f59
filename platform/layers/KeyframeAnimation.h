// KeyframeAnimation: a property animated through a list of values (or, for points, along a
// path) at key times, with per-segment easing and the platform's calculation modes.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/Path.h"
#include "platform/layers/Animation.h"

namespace layers {

enum class CalculationMode {
    Linear,    // interpolate between neighbouring values
    Discrete,  // value i holds on [keyTimes[i], keyTimes[i + 1]); n + 1 key times are accepted
    Paced,     // constant speed along the values or the path; key times and easing ignored
    Cubic,     // drawn as Linear
};

enum class RotationMode {
    None,
    Auto,         // adds the angle of the path's direction to the layer's rotation
    AutoReverse,  // the same plus half a turn
};

class KeyframeAnimation : public PropertyAnimation {
  public:
    KeyframeAnimation() = default;
    explicit KeyframeAnimation(std::string path) : PropertyAnimation(std::move(path)) {}

    std::vector<AnimatedValue> values;
    // Fractions of the cycle, one per value (n + 1 allowed in discrete mode), non-decreasing.
    // Empty, or of another count: evenly spaced.
    std::vector<double> keyTimes;
    // Easing of each segment between neighbouring key times; missing entries are linear.
    std::vector<TimingFunction> timingFunctions;
    CalculationMode calculationMode = CalculationMode::Linear;
    // For point-valued key paths: the layer follows the path instead of `values`.
    std::optional<gfx::Path> path;
    RotationMode rotationMode = RotationMode::None;

    std::shared_ptr<Animation> clone() const override;

    // The value at a fraction of the cycle (after the animation's own easing), and for paths
    // the direction of travel there in radians. Nothing when there are no values and no path.
    struct Sample {
        AnimatedValue value;
        std::optional<double> angle;
    };
    std::optional<Sample> sample(double progress) const;

  protected:
    void applyProgress(Layer& target, double progress, double seconds, double cycle) const override;
    double changeInCycle(double seconds, double cycle) const override;

  private:
    struct PathTrack;
    const PathTrack& track() const;
    // The key times in force: `keyTimes` itself when it fits the values, else times made into
    // `made` (paced by distance), or evenly spaced times kept for the number of values and mode.
    const std::vector<double>& effectiveKeyTimes(std::vector<double>& made) const;
    std::vector<double> computedKeyTimes() const;
    std::optional<Sample> sampleValues(double u) const;
    Sample samplePath(double u) const;

    // Flattened path, made on first use (animations are immutable once added).
    mutable std::shared_ptr<const PathTrack> track_;
    // Evenly spaced key times, made on first use for this many values in this mode.
    struct EvenKeyTimes {
        std::size_t count = 0;
        CalculationMode mode = CalculationMode::Linear;
        std::vector<double> times;
    };
    mutable std::shared_ptr<const EvenKeyTimes> evenKeyTimes_;
};

}  // namespace layers
