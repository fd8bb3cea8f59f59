// What the toy rounds of Rumpelstiltskin, Krampus, the robot and the alien have in common: the
// walk up to the toy on the pet's own side of it, the strike set-up that ends the game when
// the toy has gone, the test of whether a strike reaches the toy, and the nap or loaf after a
// finale. Everything reads the brain's current toy when it runs, not the toy it was built for.
#include <cmath>
#include <utility>

#include "main/pet/PetBrain.h"

namespace tessaline {

PetToy* PetBrain::roundToy() const {
    return toy && !toy->gone ? toy.get() : nullptr;
}

// A pet standing exactly at the toy's x comes from the left.
std::function<std::optional<double>()> PetBrain::roundApproach(double d, bool zones) {
    return [this, d, zones]() -> std::optional<double> {
        const PetToy* current = roundToy();
        if (current == nullptr) return std::nullopt;
        const double spot = body->x() <= current->x ? current->x - d : current->x + d;
        return zones ? clampToZones(spot) : toyClamp(spot);
    };
}

void PetBrain::roundStrike(const std::string& hitClip, const std::string& clip,
                           std::function<void()> hit) {
    add(PetStep::act([this, hitClip, clip, hit = std::move(hit)] {
        const PetToy* current = roundToy();
        if (current == nullptr) {
            toyPlay.reset();
            return;
        }
        strikeHit = false;
        add(PetStep::face(current->x >= body->x()));
        add(PetStep::act([this, hitClip, hit] { onHit(hitClip, hit); }));
        playOnce(clip);
        add(PetStep::act([this] { afterStrike(); }));
    }));
}

bool PetBrain::roundReaches(double reach, double slack) const {
    const PetToy* current = roundToy();
    if (current == nullptr || !current->onFloor()) return false;
    const double aim = body->anchorX() + reach * body->dir();
    return std::fabs(current->x - aim) <= slack;
}

void PetBrain::roundRest(double low, double high, double loaf) {
    if (env.prefs.sleep && body->atlas->has("sleep")) {
        add(PetStep::loop("sleep", uniform(low, high)));
    } else {
        add(PetStep::loop("loaf", loaf));
    }
}

}  // namespace tessaline
