/*
 * Builds motion by changing a Pose in place, with bump and ramp turning clip progress into amounts
 * from 0 to 1. The gait, breathing and landing helpers add to or multiply the body and joint
 * values already there, so they can be layered on a base pose. The turn and the spin instead
 * overwrite the body's width, the face's front and the head's width, so a squash applied before
 * them loses its sideways part.
 */
#include "tools/petgen/Motion.h"

#include <algorithm>

namespace petgen {

double bump(double t, double a, double b) {
    if (t <= a || t >= b) return 0;
    return std::sin(std::numbers::pi * (t - a) / (b - a));
}

double ramp(double t, double a, double b) {
    // An empty or reversed span acts as a step at b, which also keeps the division below away from
    // zero.
    if (b <= a) return t >= b ? 1 : 0;
    return ease((t - a) / (b - a));
}

void addBend(Joint& joint, const std::vector<double>& bend) {
    // Grows the chain's bends but never shortens them: new entries start at 0 and any beyond the
    // added list keep their values.
    if (joint.bend.size() < bend.size()) joint.bend.resize(bend.size(), 0);
    for (std::size_t i = 0; i < bend.size(); ++i) joint.bend[i] += bend[i];
}

void breathe(Pose& p, double phase, double amount) {
    p.sy *= 1 + amount * wave(phase);
    p.sx *= 1 - amount * 0.4 * wave(phase);
}

void turnAbout(Pose& p, int frame) {
    const double s[] = {1, 0.45, -0.45, -1};
    p.sx = s[std::clamp(frame, 0, 3)];
    p.face.front = 1 - std::fabs(p.sx);
    // The head keeps its width while the body narrows through the turn.
    p["head"].sx = 1 / std::max(0.45, std::fabs(p.sx));
}

void spin(Pose& p, double turns) {
    const double turn = std::cos(kTau * turns);
    // Edge on, the cosine nears 0. Holding the width at 0.3 or more keeps the body visible and the
    // head's counter-scale at 3.33 or less, while the sign keeps the side it faces.
    p.sx = std::fabs(turn) < 0.3 ? (turn < 0 ? -0.3 : 0.3) : turn;
    p.face.front = 1 - std::fabs(p.sx);
    p["head"].sx = 1 / std::fabs(p.sx);
}

void landSquash(Pose& p, int frame, double feetApart) {
    const double squash[] = {0.78, 0.9, 1.06, 1};
    const double k = squash[std::clamp(frame, 0, 3)];
    p.sy *= k;
    // What the height loses the width partly gains: k = 0.78 widens the body to 1.132, and the
    // rebound's 1.06 narrows it to 0.964.
    p.sx *= 1 + (1 - k) * 0.6;
    if (frame >= 2) return;
    const double alpha = frame == 0 ? 1 : 0.5;
    p.fx.push_back({.kind = FxKind::Puff, .at = {-feetApart, 2}, .size = 6, .alpha = alpha});
    p.fx.push_back({.kind = FxKind::Puff, .at = {feetApart, 2}, .size = 6, .alpha = alpha});
    p.face.eyes = Eyes::Squint;
}

void gait(Pose& pose, double phase, const Gait& g, const std::vector<double>& hindBend) {
    struct Leg {
        const char* name;
        double offset;
        bool hind;
    };
    // A walk steps near back, near front, far back, far front; a gallop moves pairs together.
    const Leg legs[] = {
        {"leg_bn", 0.0, true},
        {"leg_fn", g.gallop ? 0.45 : 0.25, false},
        {"leg_bf", g.gallop ? 0.08 : 0.5, true},
        {"leg_ff", g.gallop ? 0.55 : 0.75, false},
    };
    for (const Leg& leg : legs) {
        const double p = phase + leg.offset;
        const double swing = g.swing * std::sin(kTau * p);
        // The leg folds while it travels forward (the sine rising), so the paw clears the ground.
        const double fold = g.lift * std::max(0.0, std::cos(kTau * p));
        Joint& j = pose[leg.name];
        j.angle += swing;
        if (leg.hind) {
            addBend(j, hindBend);
            addBend(j, {fold * 0.3, -fold});
        } else {
            addBend(j, {0, -fold});
        }
        j.dy += 0.6 * std::max(0.0, std::cos(kTau * p)) * (g.gallop ? 1.5 : 1);
    }
    const double beats = g.gallop ? 1 : 2;
    pose.y += g.gallop ? g.bob * wave01(phase) : g.bob * std::fabs(std::sin(kTau * phase));
    if (g.gallop) pose.angle += 5 * std::sin(kTau * phase);
    Joint& head = pose["head"];
    head.angle += (g.gallop ? -4 : -2) * std::sin(kTau * phase * beats);
    // Each segment trails the one before it by 0.8 radians, which sends a wave down the tail.
    addBend(pose["tail"], {g.tailSway * std::sin(kTau * phase), g.tailSway * 0.6 *
                                                                     std::sin(kTau * phase - 0.8),
                           g.tailSway * 0.5 * std::sin(kTau * phase - 1.6)});
}

std::vector<Fx> zees(double phase, gfx::Point from, double scale) {
    std::vector<Fx> out;
    for (int k = 0; k < 3; ++k) {
        // The z's run a third of a loop apart. Each jumps back to its start as t wraps to 0, where
        // its alpha is 0, so the jump is unseen.
        const double t = std::fmod(phase + k / 3.0, 1.0);
        out.push_back({
            .kind = FxKind::Z,
            .at = {from.x + (3 + t * 9) * scale, from.y + (2 + t * 14) * scale},
            .size = (2.6 + t * 2.8) * scale,
            .angle = -8 + 16 * t,
            .alpha = std::min(1.0, 2.2 * std::sin(std::numbers::pi * t)),
        });
    }
    return out;
}

}  // namespace petgen
