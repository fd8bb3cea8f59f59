// BatteryPalette: the battery mode's colours, from red through amber to green as the charge
// rises. Charging is shown by the scene's shimmer, not here.
#pragma once

#include <vector>

#include "main/model/RGB.h"

namespace tessaline {

class BatteryPalette {
  public:
    BatteryPalette() = delete;

    static const std::vector<RGB>& red();
    static const std::vector<RGB>& amber();
    static const std::vector<RGB>& green();

    // Three colours for a charge level given as a fraction in 0...1.
    static std::vector<RGB> palette(double level);
};

}  // namespace tessaline
