// PetToy (stand-in): the least of the pet's toy that the brain needs until the toy itself
// arrives: its kind, where it is, how it moves and when it is gone. The toy rolls along the
// bar with a steady friction, falls under gravity when it starts above the bar and is gone once
// it has faded out. It draws nothing. Owned by the pet's brain (`PetBrain::toy`, shared with
// the stage, which will show it); main thread only. The real toy replaces this file whole.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "main/model/BarGeometry.h"
#include "main/model/PetKind.h"

namespace tessaline {

class PetToy {
  public:
    // One per pet kind, in the kinds' order (the cat's yarn first).
    enum class Kind { yarn, yuzu, dandelion, gift, mouse, gem, wheel, bell, nut, orb };

    static std::string_view id(Kind kind) {
        static constexpr std::array<std::string_view, 10> ids{
            "yarn", "yuzu", "dandelion", "gift", "mouse", "gem", "wheel", "bell", "nut", "orb"};
        return ids[static_cast<std::size_t>(kind)];
    }
    // The toy of a pet kind; none for `off`.
    static std::optional<Kind> of(PetKind pet) {
        const auto index = static_cast<int>(static_cast<PetKind::Case>(pet));
        if (index == 0) return std::nullopt;
        return static_cast<Kind>(index - 1);
    }
    // The toys of the extra characters.
    static bool trio(Kind kind) { return kind >= Kind::gift; }

    // A toy at x on the bar, sized by `k` (the pet's size factor) and `scale` (the art's scale);
    // null when its art cannot be made.
    static std::shared_ptr<PetToy> make(Kind kind, double k, double x, double scale) {
        if (!(k > 0) || !(scale > 0)) return nullptr;
        auto toy = std::make_shared<PetToy>();
        toy->kind = kind;
        toy->x = x;
        toy->r = 6 * k;
        toy->U = 14 * k;
        toy->vmax = 12 * toy->U;
        return toy;
    }

    Kind kind = Kind::yarn;
    // Centre x on the stage and height of the centre above the bar's base line (points).
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    double r = 6;
    double U = 14;
    double vmax = 168;
    double lastTouch = 0;
    bool onHead = false;
    bool entering = false;
    bool exiting = false;
    bool gone = false;
    bool eaten = false;
    bool tossing = false;

    // The dandelion cannot be held.
    bool canHold() const { return kind != Kind::dandelion; }
    bool moving() const { return std::fabs(vx) > 0.5 || std::fabs(vy) > 0.01 || y > r + 0.01; }
    bool onFloor() const { return y <= r + 0.01; }

    // Rolls, slows by friction (1.25 U per second squared, so a toy started at
    // sqrt(2.5 U d) stops after d) and falls (the bar is the floor); stays within the zones'
    // outer ends unless it enters or leaves.
    void update(double dt, const std::vector<BarGeometry::Range>& zones) {
        if (fading_ > 0) {
            fading_ -= dt;
            if (fading_ <= 0) gone = true;
        }
        if (y > r || vy != 0) {
            vy -= 9 * U * dt;
            y += vy * dt;
            if (y <= r) {
                y = r;
                vy = 0;
            }
        }
        const double slow = 1.25 * U * dt;
        vx = std::fabs(vx) <= slow ? 0 : vx - std::copysign(slow, vx);
        x += vx * dt;
        if (vx == 0) entering = false;
        if (!entering && !exiting && !zones.empty()) {
            x = std::clamp(x, zones.front().lower + r, std::max(zones.front().lower + r,
                                                                  zones.back().upper - r));
        }
    }
    void fadeOut() {
        if (fading_ <= 0 && !gone) fading_ = 0.4;
    }
    void kick(double toVx, double toVy, double now) {
        vx = std::clamp(toVx, -vmax, vmax);
        vy = toVy;
        lastTouch = now;
    }

  private:
    double fading_ = 0;
};

}  // namespace tessaline
