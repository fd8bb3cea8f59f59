// The extra characters' small life: the idle gesture, the answer to a resting cursor and the
// menu of named events. Santa, the fox and the dragon are answered here; Rumpelstiltskin and
// Krampus, the robot and the alien have their own. Everything only appends steps.
#include <algorithm>
#include <cmath>

#include "main/pet/PetBrain.h"

namespace tessaline {

namespace {

// A uniform pick among n, from one draw of the brain's source.
int oneOf(PetBrain& brain, int n) {
    return std::clamp(static_cast<int>(brain.u() * n), 0, n - 1);
}

}  // namespace

PetBrain::Menu PetBrain::trioMenu(double zoneW) const {
    switch (sp.kind) {
        case PetKind::santa: {
            Menu menu{{"snow", 3}, {"laugh", 2}, {"frost", 2}, {"beard", 2},
                      {"wave", 1}, {"tea", 1},   {"jump", 1},  {"hide", 5}};
            if (santaSkins().size() >= 2) menu.emplace_back("coat", 1.5);
            return menu;
        }
        case PetKind::fox:
            return {{"mousing", 3}, {"tail_chase", 3}, {"groom", 2}, {"sniffs", 2},
                    {"bow", 1},     {"stretch", 1},    {"jump", 1},  {"hide", 6}};
        case PetKind::dragon:
            return {{"fire", 3},  {"smoke", 2}, {"flap", 2}, {"hop_fly", 2},
                    {"preen", 2}, {"roar", 1},  {"hide", 5}};
        case PetKind::rumpel:
        case PetKind::krampus:
            return duoMenu(zoneW);
        case PetKind::robot:
            return robotMenu(zoneW);
        case PetKind::alien:
            return alienMenu(zoneW);
        default:
            return {};
    }
}

void PetBrain::trioFidget() {
    switch (sp.kind) {
        case PetKind::santa:
            if (u() < 0.5) {
                add(PetStep::play("staff_tap"));
                add(PetStep::emote("sparkle"));
            } else {
                add(PetStep::loop(pick("beard_stroke", "idle"), 3));
            }
            return;
        case PetKind::fox:
            switch (oneOf(*this, 3)) {
                case 0:
                    playOnce(pick("blink", "idle"));
                    return;
                case 1:
                    add(PetStep::loop(pick("groom", "sit"), 3));
                    return;
                default:
                    add(PetStep::loop(pick("sniff", "idle"), 2));
                    return;
            }
        case PetKind::dragon:
            switch (oneOf(*this, 3)) {
                case 0:
                    playOnce(pick("blink", "idle"));
                    return;
                case 1:
                    add(PetStep::loop(pick("preen", "sit"), 3));
                    return;
                default:
                    // The smoke puffs out at the sneeze's strike; a plain shake has none.
                    add(PetStep::act([this] { onHit("sneeze", [this] { effect("smoke"); }); }));
                    playOnce(pick("sneeze", "shake"));
                    return;
            }
        case PetKind::rumpel:
        case PetKind::krampus:
            duoFidget();
            return;
        case PetKind::robot:
            robotFidget();
            return;
        case PetKind::alien:
            alienFidget();
            return;
        default:
            return;
    }
}

double PetBrain::foxPounceReach() const {
    const PetClipInfo* pounce = body->atlas->info("pounce");
    const double travel = pounce && pounce->mx && !pounce->mx->empty() ? pounce->mx->back() : 30;
    return travel * body->s;
}

namespace {

// Up to the cursor, stopping `stopShort` before it, when it is farther than `closeBy`; else a
// turn toward it. A cursor right on the pet counts as on its left.
void approach(PetBrain& brain, double x, double closeBy, double stopShort,
              const std::string& clip) {
    const double dx = x - brain.body->x();
    const double dir = dx > 0 ? 1 : -1;
    if (std::fabs(dx) > closeBy) {
        brain.add(PetStep::walk(brain.clampToZones(x - dir * stopShort), clip));
    } else {
        brain.add(PetStep::face(dir > 0));
    }
}

}  // namespace

void PetBrain::trioCursor(double x) {
    const double bx = body->x();
    const double h = halfW();
    switch (sp.kind) {
        case PetKind::santa:
            approach(*this, x, 1.8 * h, 1.4 * h, "walk");
            playOnce(pick("wave", "laugh"));
            add(PetStep::emote("sparkle"));
            add(PetStep::play("staff_tap"));
            add(PetStep::emote("snow"));
            return;
        case PetKind::fox: {
            // It stops just short of the cursor, so that the pounce lands on it.
            const double reach = foxPounceReach();
            approach(*this, x, 16 + reach, reach + 4, std::fabs(x - bx) > 120 ? "run" : "walk");
            add(PetStep::loop(pick("listen", "look_up"), uniform(0.9, 1.5)));
            add(PetStep::play("pounce"));
            add(PetStep::loop("idle", 0.5));
            add(PetStep::loop("look_up", 1.2));
            return;
        }
        case PetKind::rumpel:
        case PetKind::krampus:
            duoCursor(x);
            return;
        case PetKind::robot:
            robotCursor(x);
            return;
        case PetKind::alien:
            alienCursor(x);
            return;
        default: {
            // The dragon, and any other kind that asks.
            const double dir = x - bx > 0 ? 1 : -1;
            const double to = clampToZones(x - dir * 1.3 * h);
            approach(*this, x, 1.6 * h, 1.3 * h, gait(bx, to, 50));
            add(PetStep::loop(pick("sniff", "look_up"), 1));
            add(PetStep::act([this] { onHit("fire_puff", [this] { effect("ember"); }); }));
            add(PetStep::play("fire_puff"));
            add(PetStep::emote("bang"));
            add(PetStep::loop("idle", 0.6));
            return;
        }
    }
}

}  // namespace tessaline
