#include "platform/layers/MediaTiming.h"

#include <cmath>

namespace layers {

double MediaTiming::activeDuration(double d) const {
    const double cycle = autoreverses ? 2 * d : d;
    if (repeatDuration > 0) return repeatDuration;
    if (repeatCount > 0) return std::isinf(repeatCount) ? kForever : repeatCount * cycle;
    return cycle;
}

std::optional<double> MediaTiming::cycleTime(double parentTime, double d, bool removeAtEnd) const {
    if (!(d > 0)) return std::nullopt;
    const double active = activeDuration(d);
    double t = localTime(parentTime);
    if (!std::isfinite(t)) return std::nullopt;
    const bool fillsBackwards = fillMode == FillMode::Backwards || fillMode == FillMode::Both;
    const bool fillsForwards = fillMode == FillMode::Forwards || fillMode == FillMode::Both;
    const double cycle = autoreverses ? 2 * d : d;
    double inCycle = 0;
    if (t < 0) {
        if (!fillsBackwards) return std::nullopt;
        inCycle = 0;
    } else if (t >= active) {
        if (removeAtEnd || !fillsForwards) return std::nullopt;
        // The end state: a whole number of cycles ends at the end of the last one, a fraction
        // (repeatCount 2.5) ends where that fraction of a cycle lies.
        inCycle = std::fmod(active, cycle);
        if (inCycle == 0) inCycle = cycle;
    } else {
        inCycle = std::fmod(t, cycle);
    }
    if (autoreverses && inCycle > d) inCycle = 2 * d - inCycle;
    return inCycle;
}

double MediaTiming::nextChange(double parentTime, double d) const {
    if (speed == 0) return kForever;
    const double t = localTime(parentTime);
    if (t < 0) {
        // Backwards in time (negative speed) never reaches the start.
        return speed > 0 ? parentTime + (-t) / speed : kForever;
    }
    if (t < activeDuration(d)) return parentTime;
    return kForever;
}

double MediaTiming::endTime(double d) const {
    const double active = activeDuration(d);
    if (std::isinf(active) || speed <= 0) return kForever;
    return beginTime + (active - timeOffset) / speed;
}

}  // namespace layers
