// Motion helpers the clip functions share: waves, the four-legged gait and the floating sleep
// z's. Four-legged characters name their legs leg_bn, leg_fn (near back and front), leg_bf,
// leg_ff (far back and front) and have a "head" and a "tail" chain.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "tools/petgen/Rig.h"

namespace petgen {

inline constexpr double kTau = 2 * std::numbers::pi;

// One full sine wave per unit of phase.
inline double wave(double phase) { return std::sin(kTau * phase); }
inline double wave01(double phase) { return 0.5 - 0.5 * std::cos(kTau * phase); }
// A bump from 0 up to 1 and back between a and b of progress t.
double bump(double t, double a, double b);
// 0 before a, 1 after b, eased in between.
double ramp(double t, double a, double b);

struct Gait {
    double swing = 26;  // leg swing either way, degrees
    double lift = 30;   // how much a leg folds while it swings forward
    double bob = 0.8;   // body rise, pixels
    double tailSway = 8;
    bool gallop = false;  // front legs together, back legs together
    double restBack = 0;  // added to the hind legs' own rest bend
};

// Leg, body, head and tail motion of one gait phase, added to the pose.
void gait(Pose& pose, double phase, const Gait& gait, const std::vector<double>& hindBend);

// Three z's drifting up and away from `from` over one loop of the phase.
std::vector<Fx> zees(double phase, gfx::Point from, double scale = 1);

// Shared shapes of common clips, applied to a character's own base pose.
void breathe(Pose& pose, double phase, double amount = 0.018);
// A turn on the spot over four frames: squeezed through facing the viewer to mirrored.
void turnAbout(Pose& pose, int frame);
// A spin (for twirls and chasing): the body mirrors as it goes round, the head stays round.
void spin(Pose& pose, double turns);
// Landing: squashed at frame 0, springing back by frame 3, dust at the feet.
void landSquash(Pose& pose, int frame, double feetApart);

// Adds to a chain's bends, element by element.
void addBend(Joint& joint, const std::vector<double>& bend);

}  // namespace petgen
