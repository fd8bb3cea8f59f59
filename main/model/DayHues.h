// DayHues: the day tints of the themes that have one, and their packing into the single float
// the engine's uniform block carries.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace tessaline {

struct DayHue {
    // Hue angle in degrees.
    double hue = 0;
    double chroma = 0;

    friend bool operator==(const DayHue&, const DayHue&) = default;
};

class DayHues {
  public:
    DayHues() = delete;

    // Theme identifier -> tint.
    static const std::map<std::string, DayHue>& table();
    // Exact, case-sensitive lookup; none for a missing identifier or one without a tint.
    static std::optional<DayHue> value(const std::optional<std::string>& themeID);
    // Chroma in thousandths above the hue in the last three decimal digits; -1 for no tint.
    static float packed(const std::optional<DayHue>& tint);
};

}  // namespace tessaline
