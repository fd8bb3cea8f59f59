// The few animations views play: `withAnimation` makes the pass that follows its writes
// animated; inserted and removed children then play their transition and persisting children
// move and fade to their new place and opacity, all as functions of the host's media time.
// `View::animation(_, value)` gives a part of the tree its own animation for the passes in
// which the value changes. Scale and opacity effects play too; sizes, colours and text change
// at once. Main thread only.
#pragma once

#include <functional>
#include <optional>

#include "platform/layers/TimingFunction.h"
#include "platform/views/Geometry.h"

namespace views {

struct Animation {
    // A damped spring: `response` is the period in seconds of the undamped spring, `damping`
    // the damping fraction (1 critically damped, below 1 it overshoots).
    struct Spring {
        double response = 0.42;
        double damping = 0.62;
        friend bool operator==(const Spring&, const Spring&) = default;
    };

    double duration = 0.25;  // a spring's: the time it takes to settle
    layers::TimingFunction curve = layers::TimingFunction::easeInEaseOut();
    std::optional<Spring> springing;  // set: progress follows the spring, not the curve

    static Animation easeOut(double d = 0.25) { return {d, layers::TimingFunction::easeOut()}; }
    static Animation easeIn(double d = 0.25) { return {d, layers::TimingFunction::easeIn()}; }
    static Animation easeInOut(double d = 0.25) {
        return {d, layers::TimingFunction::easeInEaseOut()};
    }
    static Animation linear(double d = 0.25) { return {d, layers::TimingFunction::linear()}; }
    static Animation spring(double response, double damping);

    // Progress `elapsed` seconds after the start: 0 → 1, past 1 while a spring overshoots, and 1
    // from `duration` on.
    double progress(double elapsed) const;

    friend bool operator==(const Animation&, const Animation&) = default;
};

// Runs `body`; the passes its writes schedule are animated with `animation` (none: immediate).
void withAnimation(std::optional<Animation> animation, const std::function<void()>& body);
// The animation of the innermost withAnimation running now.
const std::optional<Animation>& currentAnimation();

// How a child enters and leaves: the state it comes from and goes to.
struct Transition {
    double opacity = 1;  // opacity at the far end
    Point offset;        // offset at the far end
    double scale = 1;    // scale at the far end
    UnitPoint anchor;    // the point of the view's frame that stays put while it scales

    friend bool operator==(const Transition&, const Transition&) = default;
    static Transition identity() { return {}; }
    static Transition fade() { return {.opacity = 0}; }
    static Transition move(Point by) { return {.offset = by}; }
    static Transition scaled(double s, UnitPoint anchor = UnitPoint::center()) {
        return {.scale = s, .anchor = anchor};
    }
    // Both at once (opacities multiply, offsets add, scales multiply); the scale keeps the
    // anchor of whichever side scales (this one's when both do).
    Transition combined(const Transition& o) const {
        return {opacity * o.opacity,
                {offset.x + o.offset.x, offset.y + o.offset.y},
                scale * o.scale,
                scale == 1 && o.scale != 1 ? o.anchor : anchor};
    }
};

}  // namespace views
