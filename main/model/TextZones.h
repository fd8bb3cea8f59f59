// TextZones: where, across the menu bar's width, the application menus end and the status
// icons begin, as fractions of the width. The settings model holds the latest measurement.
#pragma once

namespace tessaline {

struct TextZones {
    double leftEnd = 0;
    double rightStart = 0;

    // Used before anything has been measured.
    static constexpr TextZones standard() { return {0.34, 0.72}; }

    friend bool operator==(const TextZones&, const TextZones&) = default;
};

}  // namespace tessaline
