// LightRamp: the colour ramp some themes hand to the engine, as stops with positions and a
// weight `keep`. The per-theme ramps themselves are the engine's table.
#pragma once

#include <vector>

#include "main/model/RGB.h"

namespace tessaline {

struct LightRamp {
    struct Stop {
        // Position in 0...1.
        double at = 0;
        RGB color;

        friend bool operator==(const Stop&, const Stop&) = default;
    };

    // In ascending order of position.
    std::vector<Stop> stops;
    // A weight in 0...1.
    double keep = 0;

    friend bool operator==(const LightRamp&, const LightRamp&) = default;
};

}  // namespace tessaline
