// AnimationGroup: animations that run together in the group's time. Each child keeps its own
// begin time and duration, measured from the group's start (a child without a duration takes the
// group's); a child outside its own active span contributes nothing unless its fill mode says so.
#pragma once

#include <memory>
#include <vector>

#include "platform/layers/Animation.h"

namespace layers {

class AnimationGroup : public Animation {
  public:
    AnimationGroup() = default;
    AnimationGroup(const AnimationGroup& other);
    AnimationGroup& operator=(const AnimationGroup& other);

    std::vector<std::shared_ptr<Animation>> animations;
    // Appends a copy of `animation`.
    void add(const Animation& animation) { animations.push_back(animation.clone()); }

    std::shared_ptr<Animation> clone() const override {
        return std::make_shared<AnimationGroup>(*this);
    }

  protected:
    void applyProgress(Layer& target, double progress, double seconds, double cycle) const override;
    double changeInCycle(double seconds, double cycle) const override;
};

}  // namespace layers
