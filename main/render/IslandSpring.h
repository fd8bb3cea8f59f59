// The spring that moves the bar's six layout edges (left island start and end, right island
// start and end, end of the menus, start of the status items) when the menu-bar layout changes,
// so that islands and zones glide instead of jumping. Stepped once per frame on the main thread.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace tessaline {

class IslandSpring {
  public:
    using Edges = std::array<double, 6>;

    static constexpr double kStiffness = 400;  // per second squared
    static constexpr double kDamping = 40;     // per second
    static constexpr double kMaxStep = 0.1;
    static constexpr double kSubStep = 1.0 / 120.0;
    static constexpr double kRestDistance = 0.5;  // points
    static constexpr double kRestSpeed = 4;       // points per second

    struct Step {
        bool moving = false;
        // A line for the run log while tracing is on.
        std::optional<std::string> traceLine;
    };

    // Moves the edges towards `targets` over `dt` seconds. The first step, a step of 0 and any
    // step with reduced motion put the edges on their targets at once. `trace` asks for a log
    // line for every moving frame and for the first frame at rest after moving.
    Step step(const Edges& targets, double dt, bool reduceMotion, double now, bool trace);

    // Empty until the first step.
    const std::optional<Edges>& shown() const { return shown_; }
    const Edges& velocity() const { return velocity_; }
    bool moving() const { return moving_; }

  private:
    std::optional<Edges> shown_;
    Edges velocity_{};
    bool moving_ = false;
};

}  // namespace tessaline
