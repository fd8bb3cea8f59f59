#include "platform/layers/AnimationGroup.h"

#include <algorithm>

namespace layers {

AnimationGroup::AnimationGroup(const AnimationGroup& other) : Animation(other) {
    for (const auto& a : other.animations) animations.push_back(a ? a->clone() : nullptr);
}

AnimationGroup& AnimationGroup::operator=(const AnimationGroup& other) {
    if (this == &other) return *this;
    Animation::operator=(other);
    animations.clear();
    for (const auto& a : other.animations) animations.push_back(a ? a->clone() : nullptr);
    return *this;
}

void AnimationGroup::applyProgress(Layer& target, double progress, double, double cycle) const {
    // Children run on the group's eased clock.
    const double groupTime = progress * cycle;
    for (const auto& a : animations) {
        if (a) a->apply(target, groupTime, cycle, false);
    }
}

double AnimationGroup::changeInCycle(double seconds, double cycle) const {
    double next = cycle;
    for (const auto& a : animations) {
        if (a) next = std::min(next, a->nextChange(seconds, cycle));
    }
    return std::max(next, seconds);
}

}  // namespace layers
