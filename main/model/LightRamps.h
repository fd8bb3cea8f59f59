// LightRamps: the light ramps of the built-in themes that have one, keyed by theme identifier
// (lower case; not render-style names, though some coincide). The settings model asks for the
// ramp of the theme being shown; previews ask for the ramp of the theme they draw.
#pragma once

#include <optional>
#include <string>

#include "main/model/LightRamp.h"

namespace tessaline {

class LightRamps {
  public:
    LightRamps() = delete;

    // Exact, case-sensitive lookup; none for no identifier or a theme without a ramp.
    static std::optional<LightRamp> value(const std::optional<std::string>& themeID);
};

}  // namespace tessaline
