// The pet's door: its style, where it stands, its size and how far it has appeared and opened.
// The brain owns one (`PetBrain::door`), sets its targets when the pet goes through it and
// advances it every frame with step(); the stage turns it into a frame of door art
// (PetDoorArt) and scales and fades its layer with the easing functions below. A plain value,
// main thread only.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/gfx/Geometry.h"

namespace tessaline {

// Which door a pet uses: the cat's portal, the ducks' arched door, the capybara's garage,
// Santa's sack, the fox's burrow, the dragon's egg, Rumpelstiltskin's crack, Krampus's
// chimney, the robot's hatch and the alien's saucer (which is not drawn).
enum class PetDoorStyle { portal, door, garage, sack, burrow, egg, crack, chimney, hatch, saucer };

struct PetDoorState {
    PetDoorStyle style = PetDoorStyle::door;
    // The door's middle on the bar (points).
    double x = 0;
    // The door box in points; a width of 0 is no door.
    gfx::Size size;
    // The door style's leaf hangs on the right jamb.
    bool hingeRight = false;
    // How far it has appeared (0…1) and the target; how far it is open and the target.
    double shown = 0;
    double shownTo = 0;
    double open = 0;
    double openTo = 0;

    // Seconds for a full opening or closing, by style.
    static double openingTime(PetDoorStyle style) {
        constexpr double times[] = {0.6, 0.36, 0.55, 0.45, 0.3, 0.45, 0.35, 0.45, 0.4, 0.05};
        return times[static_cast<int>(style)];
    }
    // How long the door is given to open before the pet passes through it.
    static double leadTime(PetDoorStyle style) {
        constexpr double times[] = {0.65, 0.4, 0.45, 0.5, 0.35, 0.5, 0.4, 0.5, 0.45, 0.05};
        return times[static_cast<int>(style)];
    }
    // The pause after the door starts to close behind a leaving pet.
    static double closeWait(PetDoorStyle style) {
        constexpr double times[] = {0.52, 0.32, 0.36, 0.4, 0.28, 0.4, 0.32, 0.4, 0.36, 0.04};
        return times[static_cast<int>(style)];
    }
    // How far the door opens: the garage's roll-up door to 62 %, every other door fully.
    static double openWide(PetDoorStyle style) { return style == PetDoorStyle::garage ? 0.62 : 1; }
    // Whether the door comes and goes in a puff of dust (not the portal and the saucer).
    static bool puffs(PetDoorStyle style) {
        return style != PetDoorStyle::portal && style != PetDoorStyle::saucer;
    }
    // v moved towards target by at most `by`, never past it.
    static double toward(double v, double target, double by) {
        return target > v ? std::min(v + by, target) : std::max(v - by, target);
    }
    // Appearing or vanishing takes 0.24 s; opening the style's time.
    void step(double dt) {
        shown = toward(shown, shownTo, dt / 0.24);
        open = toward(open, openTo, dt / openingTime(style));
    }
};

// Smoothstep of x clamped to 0…1 (a negative or undefined x reads as 0).
inline double petSmooth(double x) {
    const double t = std::isnan(x) ? 0 : std::clamp(x, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// An ease that overshoots: 0 at 0, about 1.09 near 0.59, 1 from 1 on; 0 below 0.
inline double petBackOut(double x) {
    const double t = x >= 0 ? std::min(x, 1.0) - 1 : -1;
    return 1 + 2.6 * t * t * t + 1.6 * t * t;
}

}  // namespace tessaline
