// One dance: a note, then a dance clip picked at random from the kind's repertoire, never the
// same one twice in a row while the atlas offers another.
#include <algorithm>
#include <cmath>
#include <vector>

#include "main/pet/PetBrain.h"
#include "main/sensing/DevSim.h"

namespace tessaline {

namespace {

// The dances a kind may pick from. With reduced motion the robot and the alien lose dance_spin;
// the other kinds keep their full list. "lowrider" is not a clip name: danceSteps turns it into
// the car ride.
std::vector<std::string> repertoire(PetKind kind, bool reduced) {
    switch (kind) {
        case PetKind::cat:
            return {"dance", "dance_disco", "dance_headbang", "dance_twirl", "dance_moonwalk"};
        case PetKind::capybara:
            return {"dance", "dance_bounce", "dance_spin", "lowrider"};
        case PetKind::santa:
            return {"dance", "dance_prisyadka", "dance_staff", "dance_clap", "dance_spin"};
        case PetKind::fox:
            return {"dance", "dance_hop", "dance_tail", "dance_spin", "dance_sway"};
        case PetKind::dragon:
            return {"dance", "dance_wings", "dance_stomp", "dance_spin", "dance_bob"};
        case PetKind::rumpel:
            return {"dance", "dance_feet", "dance_tiptoe", "dance_onefoot", "dance_spin"};
        case PetKind::krampus:
            return {"dance", "dance_stomp", "dance_bells", "dance_leap", "dance_headbang"};
        case PetKind::robot:
            if (reduced) return {"dance", "dance_robot", "dance_hover", "dance_bounce"};
            return {"dance", "dance_robot", "dance_hover", "dance_spin", "dance_bounce"};
        case PetKind::alien:
            if (reduced) return {"dance", "dance_antenna", "dance_moonwalk", "dance_ufo"};
            return {"dance", "dance_antenna", "dance_moonwalk", "dance_spin", "dance_ufo"};
        default:
            return {"dance", "dance_chicken", "dance_bob", "dance_twist"};
    }
}

}  // namespace

void PetBrain::danceSteps(double seconds) {
    const PetAtlas& atlas = *body->atlas;
    std::vector<std::string> candidates;
    for (const auto& clip : repertoire(sp.kind, Motion::reduced())) {
        // The ride moves on car_ride and its dance at the stop needs dance_lowrider, so this entry
        // counts only when the atlas has both.
        const bool offered = clip == "lowrider" ? atlas.has("dance_lowrider") && atlas.has("car_ride")
                                                : atlas.has(clip);
        if (offered && clip != lastDance) candidates.push_back(clip);
    }
    std::string pick;
    if (!candidates.empty()) {
        // With five candidates a draw of 0.5 gives index 2. The min below keeps the index in range
        // should u() return 1.
        const auto index = static_cast<std::size_t>(std::floor(u() * candidates.size()));
        pick = candidates[std::min(index, candidates.size() - 1)];
    } else if (atlas.has("dance")) {
        // Reached when the last dance was the only one on offer: a repeat is preferred to no
        // dance.
        pick = "dance";
    } else {
        return;
    }
    lastDance = pick;
    if (pick == "lowrider") {
        // carEvent() queues the whole ride itself, or returns false before queuing anything, and
        // then the plain dance stands in. lastDance stays "lowrider" either way, so the next pick
        // skips it.
        if (carEvent()) {
            mode = Mode::busy;
            return;
        }
        add(PetStep::emote("note"));
        add(PetStep::loop("dance", seconds));
        return;
    }
    add(PetStep::emote("note"));
    if (pick == "dance_moonwalk") {
        // Moonwalking goes backwards.
        const double back = body->facingRight() ? -70 : 70;
        go(PetPosture::stand);
        // The slide goes 70 against the facing direction, or less where the zones end sooner.
        add(PetStep::slide(clampToZones(body->x() + back), "dance_moonwalk"));
        const std::string next = atlas.has("dance_disco") ? "dance_disco" : "dance";
        // A request for 8 seconds leaves 4 for the second dance, which gets at least 2.
        add(PetStep::loop(next, std::max(seconds - 4, 2.0)));
        return;
    }
    makeRoom(pick);
    add(PetStep::loop(pick, seconds));
}

}  // namespace tessaline
