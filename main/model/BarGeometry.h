// BarGeometry: where, along the menu bar of one screen, the application menus end, the status
// items begin, the camera notch lies, where a scene puts its central feature and where the two
// islands of the islands shape lie. A plain value built from the sensing subsystem's
// measurements (and once by the settings model for its initial value); x is in points from the
// bar's left edge.
#pragma once

#include <optional>

#include "main/model/TextZones.h"

namespace tessaline {

struct BarGeometry {
    // A closed range of x, lower ≤ upper.
    struct Range {
        double lower = 0;
        double upper = 0;

        // The range between two ends given in either order.
        static Range ordered(double a, double b) { return a <= b ? Range{a, b} : Range{b, a}; }
        double width() const { return upper - lower; }
        friend bool operator==(const Range&, const Range&) = default;
    };

    double width = 0;
    double height = 0;
    double leftEnd = 0;
    double rightStart = 0;
    std::optional<Range> notch;
    double heroX = 0;
    Range leftIsland;
    Range rightIsland;

    // Clamps the measured menu end and status start (the free middle is never narrower than
    // 40 pt and keeps 6 pt away from a notch), places the hero in the widest free stretch away
    // from the notch and derives the islands.
    static BarGeometry make(double width, double height, double leftEnd, double rightStart,
                            std::optional<Range> notch);

    // The same layout stretched to another bar width; the height is taken as given.
    BarGeometry scaled(double toWidth, double toHeight) const;

    // Menu end and status start as fractions of the width (of 1 for a narrower bar).
    TextZones zones() const;

    friend bool operator==(const BarGeometry&, const BarGeometry&) = default;
};

}  // namespace tessaline
