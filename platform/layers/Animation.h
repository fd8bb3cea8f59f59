// Animations of layer properties. An animation is a value: callers fill in its fields and hand
// it to Layer::add, which keeps its own copy. Applying an animation at a time writes the
// animated value into a presentation copy of the layer; the model layer never changes.
//
// Animation carries the timing (MediaTiming), the easing, whether it is removed once finished
// and the frame rate it asks for. PropertyAnimation adds the key path and additivity;
// BasicAnimation interpolates between from, to and by values.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/layers/AnimatedValue.h"
#include "platform/layers/MediaTiming.h"
#include "platform/layers/TimingFunction.h"

namespace layers {

class Layer;

// Frames a second an animation would like; all zero means "the display's rate".
struct FrameRateRange {
    double minimum = 0;
    double maximum = 0;
    double preferred = 0;

    friend bool operator==(const FrameRateRange&, const FrameRateRange&) = default;
    bool isDefault() const { return maximum <= 0 && preferred <= 0; }
};

class Animation : public MediaTiming {
  public:
    virtual ~Animation() = default;
    virtual std::shared_ptr<Animation> clone() const = 0;

    bool removedOnCompletion = true;
    std::optional<TimingFunction> timingFunction;
    FrameRateRange preferredFrameRateRange;

    // The duration one cycle really lasts: `duration`, else the enclosing group's, else 0.25 s.
    double cycleDuration(double inherited = 0) const;

    // Writes this animation's contribution at `parentTime` (the layer's local time, or the
    // enclosing group's) into `target`. `inheritedDuration` is the group's duration, 0 at the top.
    void apply(Layer& target, double parentTime, double inheritedDuration = 0,
               bool topLevel = true) const;

    // Whether the animation contributes anything at `parentTime` (a top-level animation).
    bool contributes(double parentTime) const;

    // The earliest parent time ≥ `parentTime` at which the output may change (kForever: never).
    // `inheritedDuration` is the enclosing group's duration, 0 at the top.
    double nextChange(double parentTime, double inheritedDuration = 0) const;

  protected:
    Animation() = default;
    Animation(const Animation&) = default;
    Animation& operator=(const Animation&) = default;

    // `progress` is the eased fraction of the cycle, `seconds` the uneased time into it.
    virtual void applyProgress(Layer& target, double progress, double seconds,
                               double cycle) const = 0;
    // Springs follow their own physics and ignore the easing curve.
    virtual bool eases() const { return true; }
    // Within a running cycle, `seconds` into it: when the output next changes (seconds into the
    // cycle; `seconds` itself while it changes continuously, `cycle` when it holds to the end).
    virtual double changeInCycle(double seconds, double /*cycle*/) const { return seconds; }
};

class PropertyAnimation : public Animation {
  public:
    std::string keyPath;
    // Adds to the value below it instead of replacing it (scales multiply, transforms
    // concatenate, everything else sums).
    bool additive = false;

  protected:
    PropertyAnimation() = default;
    explicit PropertyAnimation(std::string path) : keyPath(std::move(path)) {}

    // Writes `value` for the key path, honouring `additive`.
    void write(Layer& target, const AnimatedValue& value) const;
    // The value below this animation: the model value with earlier animations applied.
    std::optional<AnimatedValue> current(const Layer& target) const;
};

class BasicAnimation : public PropertyAnimation {
  public:
    BasicAnimation() = default;
    explicit BasicAnimation(std::string path) : PropertyAnimation(std::move(path)) {}

    std::optional<AnimatedValue> fromValue;
    std::optional<AnimatedValue> toValue;
    std::optional<AnimatedValue> byValue;

    std::shared_ptr<Animation> clone() const override {
        return std::make_shared<BasicAnimation>(*this);
    }

  protected:
    void applyProgress(Layer& target, double progress, double seconds, double cycle) const override;
    // The start and end values, filling gaps from the current value the way the platform does:
    // from+to, from+by, by+to, from alone (to the current value), to alone (from the current
    // value), by alone (current to current + by).
    bool endpoints(const Layer& target, AnimatedValue& from, AnimatedValue& to) const;
};

// How an additive value combines with the one below for a key path.
AnimatedValue addForKeyPath(const std::string& keyPath, const AnimatedValue& below,
                            const AnimatedValue& delta);

}  // namespace layers
