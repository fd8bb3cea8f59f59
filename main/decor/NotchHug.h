// The two places where a straight line under the menu bar would look wrong, as values in a
// decoration's layer space (points; x right, y up, y = 0 at the stage window's bottom edge;
// angles in radians counter-clockwise from +x):
// - NotchHug: the camera notch hanging into the bar, with the outline, the detour of a line and
//   item places that go around it;
// - PillCorners: the rounded ends of a pill-shaped bar, with the curved end pieces of a line
//   and item places along them.
// Plain values made by the decoration facade for the builders of one build. Main thread.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "main/model/BarDecor.h"
#include "platform/gfx/Geometry.h"

namespace tessaline {

// The distance to the next place; called once per place.
using PlaceStep = std::function<double()>;

struct NotchHug {
    double x0 = 0;      // left edge of the notch
    double x1 = 0;      // right edge
    double bottom = 0;  // y of its lower edge
    double top = 0;     // y of its upper end (the stage's top edge)
    double radius = 8;  // of the two lower corners
    bool drawNotch = false;          // the facade draws a black notch (a simulated one)
    std::optional<double> flashAt;   // seconds after the build at which the glow flashes once

    friend bool operator==(const NotchHug&, const NotchHug&) = default;

    struct Place {
        gfx::Point p;
        double angle = 0;
        double wx = 0;  // the place mapped back onto the straight stretch the outline replaces
    };

    // Whether a decoration kind follows the notch: neon, cables, pixels, garland and fairy.
    static bool hugs(BarDecor kind);

    // The outline pushed out by `gap`, open at the top (20 points): down the left side, round
    // both lower corners, up the right side; its ends reach `over` above the top.
    std::vector<gfx::Point> outline(double gap, double over) const;
    // A line at height yL that leaves its course `lead` before the notch, rings the notch
    // outline and eases back `lead` after it (38 points).
    std::vector<gfx::Point> detour(double yL, double gap, double lead) const;
    // Places along the outline from `first`, stopping `end` short of its ends (which stop `end`
    // below the top); `step` gives the distance to the next (at least 1).
    std::vector<Place> places(double gap, double first, double end, const PlaceStep& step) const;
};

struct PillCorners {
    double r = 0;   // radius of the rounded ends
    double W = 0;   // the straight part runs from x = 0 to x = W
    double yb = 0;  // y of the bar's lower edge along the straight part

    friend bool operator==(const PillCorners&, const PillCorners&) = default;

    struct Place {
        gfx::Point p;
        double angle = 0;
        double f = 0;  // the fraction of the quarter arc from the end's lowest point
    };
    struct End {
        gfx::Point p;
        double angle = 0;
    };

    // The y of the bar's lower edge at x; none beyond the rounded ends.
    std::optional<double> edgeY(double x) const;
    // The radius of a line at height yL running round an end concentric with it.
    double rad(double yL) const;
    // The curved end piece of a line at height yL round the left or right end, joined to the
    // straight part at x = from: n + 2 points left to right. No points for n < 1.
    std::vector<gfx::Point> tail(bool left, double yL, double from, int n = 14) const;
    // Places along the curved end of a line at height yL, from its lowest point outwards;
    // `step` gives the distance to the next (at least 0.5).
    std::vector<Place> places(bool left, double yL, double first, double end,
                              const PlaceStep& step) const;
    // The outermost points of both curved ends of a line at height yL.
    std::vector<End> ends(double yL) const;
};

}  // namespace tessaline
