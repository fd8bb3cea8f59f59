// The end of the extra characters' toy games: the finale (Santa opens his gift with confetti
// and snow, the fox lies down beside its stopped mouse, the dragon watches over its glowing
// gem, and they often fall asleep there; the wheel, the bell, the nut and the orb have their
// own finales), and the farewell, in which the pet sends a toy left alone for ten minutes off
// the nearer end of its stretch with a last strike — the gift is opened instead.
#include <algorithm>
#include <cmath>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"

namespace tessaline {

void PetBrain::trioToyFinale() {
    toyPlay.reset();
    lastToyEnd = clock;
    if (!toy || toy->gone) return;
    switch (toy->kind) {
        case PetToy::Kind::wheel:
        case PetToy::Kind::bell: duoToyFinale(*toy); return;
        case PetToy::Kind::nut: robotToyFinale(*toy); return;
        case PetToy::Kind::orb: alienToyFinale(*toy); return;
        default: break;
    }
    const double offset =
        toy->kind == PetToy::Kind::gift ? reach("staff_tap", 14) : 15 * tk();
    add(PetStep::chase([this, offset]() -> std::optional<double> {
        if (!toy || toy->gone) return std::nullopt;
        return clampToZones(body->x() <= toy->x ? toy->x - offset : toy->x + offset);
    }, 3 * tk(), 6));
    add(PetStep::act([this] { trioSettle(); }));
}

void PetBrain::trioSettle() {
    if (!toy || toy->gone) return;
    add(PetStep::face(toy->x >= body->x()));
    switch (toy->kind) {
        case PetToy::Kind::mouse:
            toy->stopMotor();
            add(PetStep::loop("loaf", 3));
            trioRest();
            return;
        case PetToy::Kind::gift:
            add(PetStep::loop(pick("beard_stroke", "idle"), 1.2));
            add(PetStep::act([this] { onHit("staff_tap", [this] { giftOpen(); }); }));
            add(PetStep::play("staff_tap"));
            add(PetStep::play("laugh"));
            add(PetStep::emote("heart"));
            add(PetStep::loop("sit", 1.5));
            if (env.prefs.sleep && body->atlas->has("sleep"))
                add(PetStep::loop("sleep", uniform(12, 18)));
            return;
        default:
            add(PetStep::loop(pick("sniff", "idle"), 0.8));
            add(PetStep::act([this] {
                if (toy && !toy->gone) toy->flare();
            }));
            add(PetStep::emote("sparkle"));
            add(PetStep::loop("loaf", 3));
            trioRest();
            return;
    }
}

void PetBrain::trioRest() {
    if (env.prefs.sleep && body->atlas->has("sleep")) {
        add(PetStep::loop("sleep", uniform(14, 22)));
    } else {
        add(PetStep::loop("loaf", 4));
    }
}

void PetBrain::giftOpen() {
    if (!toy || toy->gone || toy->opened()) return;
    toy->pop();
    effect("confetti");
    effect("snow");
    if (!hidden && onEmote) onEmote("heart", {toy->x, 2 * toy->r() + 3});
}

void PetBrain::trioFarewell() {
    if (!toy) return;
    const auto zone = zoneOf(toy->x);
    if (!zone) {
        toy->fadeOut();
        return;
    }
    toy->lastTouch = clock;
    if (toy->kind == PetToy::Kind::gift) {
        interrupt([this] { trioToyFinale(); });
        return;
    }
    const double right = zone->upper - toy->x;
    const double left = toy->x - zone->lower;
    const double dir = left > right ? 1 : -1;
    const double U = toy->U();
    const double speed =
        std::min(std::sqrt(2.8 * U * (3 * toy->r() + std::min(left, right))) * 1.15 + 0.2 * U,
                 toy->vmax());
    // The strike clip, and the clip whose strike point sets where the pet stands.
    std::string clip = pick("push", "idle");
    std::string aim = "push";
    double fallback = 9;
    switch (toy->kind) {
        case PetToy::Kind::mouse:
            clip = pick("swat", "sit");
            aim = "swat";
            fallback = 9.6;
            break;
        case PetToy::Kind::gem:
            clip = aim = "nudge";
            fallback = 20;
            break;
        case PetToy::Kind::bell: clip = aim = pick("kick", "switch_swat"); break;
        case PetToy::Kind::nut:
            clip = pick("kick", "idle");
            aim = "kick";
            break;
        default: break;
    }
    const double far = reach(aim, fallback);
    interrupt([this, dir, speed, clip, far] {
        add(PetStep::chase([this, dir, far]() -> std::optional<double> {
            if (!toy || toy->gone) return std::nullopt;
            return toyClamp(toy->x - dir * far);
        }, 3 * tk(), 8));
        add(PetStep::face(dir > 0));
        add(PetStep::act([this, dir, speed, clip] {
            onHit(clip, [this, dir, speed] {
                if (!toy || toy->gone) return;
                toy->exiting = true;
                if (toy->kind == PetToy::Kind::mouse) {
                    toy->wind(dir, clock, 6);
                } else {
                    toy->kick(dir * speed, 0.2 * toy->U(), clock);
                }
                Log::write(std::string("pet: toy farewell → ") + (dir > 0 ? "right" : "left") +
                           " edge");
            });
        }));
        playOnce(clip);
        add(PetStep::loop("idle", 1.4));
        add(PetStep::act([this] {
            if (toy && !toy->gone && !(toy->exiting && toy->moving())) toy->fadeOut();
        }));
    });
}

}  // namespace tessaline
