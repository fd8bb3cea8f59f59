/*
 * Turns a parent time into a value written to a layer: timing yields the seconds into the cycle,
 * easing turns them into progress, and the subclass interpolates and writes. Missing ends and
 * additive sums are read from the same target that is written, so the order in which animations
 * are applied matters.
 */
#include "platform/layers/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/layers/Layer.h"

namespace layers {

// The result is above zero, which lets apply and nextChange divide by it.
double Animation::cycleDuration(double inherited) const {
    if (duration > 0) return duration;
    if (inherited > 0) return inherited;
    return 0.25;
}

void Animation::apply(Layer& target, double parentTime, double inheritedDuration,
                      bool topLevel) const {
    const double d = cycleDuration(inheritedDuration);
    // A nested animation's own removedOnCompletion is ignored. No time means no contribution, and
    // the target stays untouched.
    const auto seconds = cycleTime(parentTime, d, topLevel && removedOnCompletion);
    if (!seconds) return;
    double progress = *seconds / d;
    if (timingFunction && eases()) progress = (*timingFunction)(progress);
    applyProgress(target, progress, *seconds, d);
}

bool Animation::contributes(double parentTime) const {
    return cycleTime(parentTime, cycleDuration(), removedOnCompletion).has_value();
}

// Refines the base clock's answer only when that says "changing now". With a 2 s cycle at local
// time 5, the cycle began at 4 and is 1 s in; if changeInCycle gives 1.5, the change is 0.5 local
// seconds away, or 0.25 parent seconds at speed 2.
double Animation::nextChange(double parentTime, double inheritedDuration) const {
    const double d = cycleDuration(inheritedDuration);
    const double next = MediaTiming::nextChange(parentTime, d);
    // Only a plain forward clock maps times in the cycle straight back to parent times.
    if (next != parentTime || autoreverses || speed <= 0 ||
        (timingFunction && !timingFunction->isLinear())) {
        return next;
    }
    const double t = localTime(parentTime);
    const double cycleStart = std::floor(t / d) * d;
    const double seconds = t - cycleStart;
    const double within = changeInCycle(seconds, d);
    if (within <= seconds) return parentTime;
    // Capped at the cycle's end, where the next cycle may change the output, and at the end of the
    // active time.
    const double localNext = std::min(cycleStart + std::min(within, d), activeDuration(d));
    return parentTime + std::max(localNext - t, 0.0) / speed;
}

AnimatedValue addForKeyPath(const std::string& keyPath, const AnimatedValue& below,
                            const AnimatedValue& delta) {
    // The prefix also covers longer paths such as "transform.scale.x". A scale of 2 with a delta
    // of 1.5 gives 3, not 3.5.
    if (keyPath.starts_with("transform.scale")) {
        const double* a = std::get_if<double>(&below);
        const double* b = std::get_if<double>(&delta);
        if (a && b) return *a * *b;
    }
    return add(below, delta);
}

void PropertyAnimation::write(Layer& target, const AnimatedValue& value) const {
    if (additive) {
        // With no value below there is nothing to add to, so nothing is written.
        if (auto below = target.value(keyPath)) {
            target.setValue(keyPath, addForKeyPath(keyPath, *below, value));
        }
        return;
    }
    target.setValue(keyPath, value);
}

std::optional<AnimatedValue> PropertyAnimation::current(const Layer& target) const {
    return target.value(keyPath);
}

// Cases are tried in order, so byValue is ignored when both other ends are set. By 10 to 50 starts
// at 40.
bool BasicAnimation::endpoints(const Layer& target, AnimatedValue& from, AnimatedValue& to) const {
    if (fromValue && toValue) {
        from = *fromValue;
        to = *toValue;
    } else if (fromValue && byValue) {
        from = *fromValue;
        to = add(*fromValue, *byValue);
    } else if (byValue && toValue) {
        from = subtract(*toValue, *byValue);
        to = *toValue;
    } else {
        // The missing end is the value below the animation (for an additive one, zero change).
        std::optional<AnimatedValue> below = current(target);
        if (!below) return false;
        // For numbers this gives 0, so an additive animation from 30 alone fades its offset from
        // 30 to 0.
        if (additive) below = subtract(*below, *below);
        if (fromValue) {
            from = *fromValue;
            to = *below;
        } else if (toValue) {
            from = *below;
            to = *toValue;
        } else if (byValue) {
            from = *below;
            to = add(*below, *byValue);
        } else {
            return false;
        }
    }
    return true;
}

void BasicAnimation::applyProgress(Layer& target, double progress, double, double) const {
    AnimatedValue from = 0.0, to = 0.0;
    if (!endpoints(target, from, to)) return;
    write(target, interpolate(from, to, progress));
}

}  // namespace layers
