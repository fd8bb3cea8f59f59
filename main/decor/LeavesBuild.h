// The state one autumn-leaves build shares between its two stages: the twine with its hanging
// leaves (Leaves.cpp) and everything that falls (LeavesFall.cpp). Private to those two files.
// Main thread, for the duration of one build.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "main/decor/HangingDecor.h"

namespace tessaline::DecorBuild {

struct LeavesBuild {
    struct Span {
        double x0 = 0, x1 = 0, sag = 0;  // sag in points at size factor 1
    };
    // A hanging maple, oak or birch leaf that may let go.
    struct Hung {
        layers::LayerRef layer;
        gfx::Point point;
        std::string name;
        double depth = 0;  // below the top line, points at size factor 1
    };

    const DecorPack& pack;
    double W, T, k, scale;
    SeededRandom& rng;
    double now;
    double wf = 1;
    double endY = 1.2;
    const base::Dict* letsGo = nullptr;  // the "lets go" motion entry
    std::vector<Span> spans;
    std::vector<Hung> hung;
    layers::LayerRef falling;

    // The twine's depth below the top line at x; none off every span.
    std::optional<double> twineY(double x) const;
};

// The falling stage: leaves letting go, drifting leaves, resting leaves and the gust cycle.
void fallingLeaves(LeavesBuild& b);

}  // namespace tessaline::DecorBuild
