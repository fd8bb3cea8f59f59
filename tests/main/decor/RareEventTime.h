// When a decoration's rare event happens: read back from the repeating animation that plays it,
// for tests that sample or film the event itself.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "platform/layers/AnimationGroup.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Layer.h"

namespace tessaline::testing {

// The first time at or after `after` (the layer's time) at which the event under `key` begins:
// the cycle's begin time plus its start fraction, which is the second key time of the first
// key-frame animation (a rare event's key frames open with the base value at 0 and the event's
// first point at its start).
inline double eventAt(const layers::Layer& layer, const std::string& key, double after) {
    const auto a = layer.animation(key);
    const auto group = std::dynamic_pointer_cast<const layers::AnimationGroup>(a);
    const auto first = std::dynamic_pointer_cast<const layers::KeyframeAnimation>(
        group ? group->animations.front() : a);
    double t = a->beginTime + first->keyTimes.at(1) * a->duration;
    t += std::ceil((after - t) / a->duration) * a->duration;
    return t;
}

}  // namespace tessaline::testing
