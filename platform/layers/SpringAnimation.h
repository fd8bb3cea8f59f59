// SpringAnimation: a basic animation whose progress follows a damped spring from the from value
// to the to value (overshooting when under-damped) instead of an easing curve.
#pragma once

#include "platform/layers/Animation.h"

namespace layers {

class SpringAnimation : public BasicAnimation {
  public:
    SpringAnimation() = default;
    explicit SpringAnimation(std::string path) : BasicAnimation(std::move(path)) {}

    double mass = 1;
    double stiffness = 100;
    double damping = 10;
    // In units of the whole distance per second (1: moving at from→to per second at the start).
    double initialVelocity = 0;

    // Progress 0 → 1 of the spring `seconds` after it starts.
    double progressAt(double seconds) const;
    // How long the spring takes until it stays within 0.1 % of its target and nearly still.
    double settlingDuration() const;

    std::shared_ptr<Animation> clone() const override {
        return std::make_shared<SpringAnimation>(*this);
    }

  protected:
    void applyProgress(Layer& target, double progress, double seconds, double cycle) const override;
    bool eases() const override { return false; }
};

}  // namespace layers
