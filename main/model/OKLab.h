// OKLab: a colour in the OKLab space, which the engine uses for the stops of light ramps.
// Components are linearised by a plain power of 2.2, matching the engine's own shading.
#pragma once

#include "main/model/RGB.h"

namespace tessaline {

struct OKLab {
    double L = 0;
    double a = 0;
    double b = 0;

    // Components at or below 0 count as 0; components above 1 are not clamped.
    static OKLab from(const RGB& c);
};

}  // namespace tessaline
