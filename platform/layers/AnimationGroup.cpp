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

void AnimationGroup::applyProgress(Layer& target, double progress, double seconds,
                                   double cycle) const {
    // Children run on the group's eased clock.
    const double groupTime = progress * cycle;
    const bool atEnd = seconds >= cycle;
    for (const auto& a : animations) {
        if (!a) continue;
        const double childCycle = a->cycleDuration(cycle);
        // A group holding its end state holds the children that were still running at its end.
        if (atEnd && a->endTime(childCycle) >= groupTime - 1e-9 &&
            (a->fillMode == FillMode::Removed || a->fillMode == FillMode::Backwards)) {
            std::shared_ptr<Animation> held = a->clone();
            held->fillMode = FillMode::Both;
            held->apply(target, groupTime, cycle, false);
            continue;
        }
        a->apply(target, groupTime, cycle, false);
    }
}

double AnimationGroup::changeInCycle(double seconds, double cycle) const {
    double next = cycle;
    for (const auto& a : animations) {
        if (a) next = std::min(next, a->nextChange(seconds, cycle));
        // None of them changes sooner than now.
        if (next <= seconds) return seconds;
    }
    return std::max(next, seconds);
}

}  // namespace layers
