// The two-legged characters' shared rig and motions (Santa, Rumpelstiltskin, Krampus, the robot
// and the alien). Each names its parts leg_n, leg_f (near and far legs, chains hanging from the
// hips), arm_n, arm_f (arms hanging from the shoulders), "body" and "head"; its measurements
// tell the motions how tall it stands and where it sits. The motions below build the clips
// every two-legged kind has, from which each character's own clips start. Single thread,
// generator only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/petgen/Atlas.h"

namespace petgen::biped {

struct Build {
    double hip = 13;       // hip height over the ground (the body tilts about it)
    double leg = 6.5;      // each of the two leg segments
    double shoulder = 27;  // shoulder height over the ground
    double arm = 6;        // each of the two arm segments
    double front = 10;     // how far the body reaches in front of the hip (for lying down)
    bool sleepsSitting = false;
    bool hasFace = true;
    // Added to every base pose, named "stand", "sit" or "lie" (a prop carried or put away).
    std::function<void(Pose&, const std::string&)> dress;
};

PartDef leg(const char* name, gfx::Point hip, const Build& b, bool near, double width,
            const std::string& paint, const std::string& foot, double footSize);
PartDef arm(const char* name, gfx::Point shoulder, const Build& b, bool near, double width,
            const std::string& paint, const std::string& hand, double handSize);

// Base poses.
Pose stand(const Build& b);
Pose sit(const Build& b);  // on the ground, legs out in front
Pose lie(const Build& b);  // on the belly, head up, feet in the air behind

// Motions added to a pose.
void stride(Pose& p, const Build& b, double phase, double swing, double lift, double arms);
void armTo(Pose& p, bool near, double angle, double elbow);

// The clips every two-legged kind has: idle, walk, run, turn, sit_down, sit, lie_down, loaf,
// sleep, exhausted, pant, look_up, watch_typing, land, shake, startle, scruff, blink, jump,
// wave, stretch_yawn, dance, dance_spin.
std::vector<Clip> everydayClips(const Build& b);
// A kick and a push that strike at their frame cues.
Clip kick(const Atlas& atlas, const Build& b);
Clip push(const Atlas& atlas, const Build& b);

}  // namespace petgen::biped
