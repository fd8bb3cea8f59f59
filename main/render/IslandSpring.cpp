/*
 * Integrates six independent damped springs, one per edge, then decides from their distance and
 * speed whether the whole set is at rest. Position, velocity and the moving flag carry over
 * between calls, so each step continues the last.
 */
#include "main/render/IslandSpring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessaline {

IslandSpring::Step IslandSpring::step(const Edges& targets, double dt, bool reduceMotion,
                                      double now, bool trace) {
    if (shown_ && dt != 0 && !reduceMotion) {
        // Semi-implicit Euler in small sub-steps: the new velocity moves the edge, which keeps
        // the stiff spring stable at any frame rate.
        Edges& shown = *shown_;
        // After a long stall, say dt = 0.5, the springs advance only 0.1 s.
        double left = std::min(dt, kMaxStep);
        while (left > 0) {
            // The last sub-step takes the remainder: dt = 0.02 runs as 1/120, 1/120 and about
            // 0.0033.
            const double h = std::min(kSubStep, left);
            for (size_t i = 0; i < shown.size(); ++i) {
                // Damping 40 equals 2·√400, which is critical: an edge starting at rest settles
                // without oscillating.
                const double acceleration =
                    (targets[i] - shown[i]) * kStiffness - velocity_[i] * kDamping;
                velocity_[i] += acceleration * h;
                shown[i] += velocity_[i] * h;
            }
            left -= h;
        }
    } else {
        shown_ = targets;
        velocity_ = {};
    }

    bool moving = false;
    for (size_t i = 0; i < targets.size(); ++i) {
        // Speed counts too, since an edge may cross its target while still fast.
        if (std::abs((*shown_)[i] - targets[i]) > kRestDistance ||
            std::abs(velocity_[i]) > kRestSpeed) {
            moving = true;
        }
    }
    if (!moving) {
        shown_ = targets;
        velocity_ = {};
    }

    Step result;
    result.moving = moving;
    // `moving_` still holds the previous step's result here, so it must be updated afterwards.
    if (trace && (moving || moving_)) {
        const Edges& s = *shown_;
        char line[160];
        std::snprintf(line, sizeof line, "isl t=%.3f L %.1f\u2026%.1f R %.1f\u2026%.1f", now, s[0],
                      s[1], s[2], s[3]);
        result.traceLine = line;
    }
    moving_ = moving;
    return result;
}

}  // namespace tessaline
