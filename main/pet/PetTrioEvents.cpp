// The named events of Santa, the fox and the dragon, and Santa's coats. trioBuild() appends the
// scene of a name it knows, whatever the kind asking (only "coat" is Santa's alone), and hands
// any other name to Rumpelstiltskin and Krampus, the robot and the alien in turn.
#include <algorithm>
#include <string_view>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/sensing/DevSim.h"

namespace tessaline {

namespace {

// Queues an act that makes `effect` show at the strike frame of the play of `clip` queued right
// after it; nothing shows when the atlas lacks the clip.
void strikeEffect(PetBrain& brain, const std::string& clip, const std::string& effect) {
    brain.add(PetStep::act([&brain, clip, effect] {
        brain.onHit(clip, [&brain, effect] {
            if (brain.onEffect) brain.onEffect(effect);
        });
    }));
}

void mousing(PetBrain& b) {
    // A pounce that would land beyond the end of the stretch goes the other way.
    if (const auto zone = b.currentZone()) {
        if (const auto stretch = b.usable(*zone)) {
            const bool right = b.body->facingRight();
            const double landing = b.body->x() + (right ? 1 : -1) * b.foxPounceReach();
            if (landing < stretch->lower || landing > stretch->upper) b.add(PetStep::face(!right));
        }
    }
    b.add(PetStep::loop("look_up", 0.6));
    b.add(PetStep::loop(b.pick("listen", "look_up"), b.uniform(1.2, 2.0)));
    b.add(PetStep::play("pounce"));
    b.add(PetStep::emote(b.u() < 0.5 ? "heart" : "question"));
    b.add(PetStep::play("shake"));
}

void coatDance(PetBrain& b) {
    const bool calm = Motion::reduced();
    const std::string spin = b.pick("dance_spin", "idle");
    b.add(PetStep::loop(spin, calm ? 0.3 : 0.8));
    b.add(PetStep::act([&b] {
        if (b.onEffect) b.onEffect("snow");
        b.trioPuff();
        b.santaSwapCoat();
    }));
    b.add(PetStep::loop(spin, calm ? 0.2 : 0.5));
    b.add(PetStep::play("laugh"));
    b.add(PetStep::emote("sparkle"));
}

using Scene = void (*)(PetBrain&);
struct Event {
    std::string_view name;
    Scene scene;
};

const Event kEvents[] = {
    {"snow",
     [](PetBrain& b) {
         b.add(PetStep::loop("idle", 0.4));
         strikeEffect(b, "staff_tap", "snow");
         b.add(PetStep::play("staff_tap"));
         b.add(PetStep::emote("snow"));
         b.add(PetStep::loop("look_up", 2.2));
         b.add(PetStep::play("laugh"));
     }},
    {"laugh",
     [](PetBrain& b) {
         b.add(PetStep::play("laugh"));
         b.add(PetStep::emote("heart"));
     }},
    {"frost",
     [](PetBrain& b) {
         strikeEffect(b, "frost_breath", "snow");
         b.playOnce(b.pick("frost_breath", "laugh"));
         b.add(PetStep::emote("snow"));
     }},
    {"beard",
     [](PetBrain& b) {
         b.add(PetStep::loop(b.pick("beard_stroke", "idle"), 4));
         b.add(PetStep::emote("sparkle"));
     }},
    {"tea",
     [](PetBrain& b) {
         b.add(PetStep::emote("food"));
         b.add(PetStep::loop(b.pick("tea", "sit"), 5));
         b.add(PetStep::emote("heart"));
     }},
    {"mousing", mousing},
    {"tail_chase",
     [](PetBrain& b) {
         b.makeRoom("tail_chase");
         b.playOnce(b.pick("tail_chase", "shake"));
         b.add(PetStep::loop("idle", 1.2));
     }},
    {"sniffs",
     [](PetBrain& b) {
         b.add(PetStep::loop(b.pick("sniff", "look_up"), 3));
         b.add(PetStep::emote("question"));
     }},
    {"bow",
     [](PetBrain& b) {
         b.playOnce(b.pick("play_bow", "stretch_yawn"));
         b.add(PetStep::emote("heart"));
     }},
    {"fire",
     [](PetBrain& b) {
         b.add(PetStep::loop(b.pick("sniff", "idle"), 0.6));
         strikeEffect(b, "fire_puff", "ember");
         b.add(PetStep::play("fire_puff"));
         b.add(PetStep::emote("fire"));
         b.add(PetStep::loop("look_up", 0.8));
     }},
    {"smoke",
     [](PetBrain& b) {
         strikeEffect(b, "sneeze", "smoke");
         b.playOnce(b.pick("sneeze", "shake"));
         b.add(PetStep::play("shake"));
     }},
    {"hop_fly",
     [](PetBrain& b) {
         b.add(PetStep::play("flap"));
         b.playOnce(b.pick("hop_fly", "flap"));
         b.add(PetStep::emote("sparkle"));
     }},
    {"roar",
     [](PetBrain& b) {
         b.add(PetStep::play("roar"));
         b.add(PetStep::emote("bang"));
     }},
};

}  // namespace

bool PetBrain::trioBuild(const std::string& name) {
    if (name == "coat") {
        if (sp.kind != PetKind::santa || santaSkins().size() < 2) return false;
        coatDance(*this);
        return true;
    }
    for (const Event& event : kEvents) {
        if (event.name != name) continue;
        event.scene(*this);
        return true;
    }
    return duoBuild(name) || robotBuild(name) || alienBuild(name);
}

std::vector<std::optional<std::string>> PetBrain::santaSkins() const {
    std::vector<std::optional<std::string>> coats{std::nullopt};
    if (const auto& skins = body->atlas->manifest().skins)
        for (const std::string& skin : *skins) coats.emplace_back(skin);
    return coats;
}

// The new coat shows on the body's next frame; the log calls the default coat "red".
void PetBrain::santaSwapCoat() {
    const auto coats = santaSkins();
    if (coats.size() < 2) return;
    std::vector<std::optional<std::string>> others;
    for (const auto& coat : coats)
        if (coat != body->skin) others.push_back(coat);
    std::optional<std::string> next;
    if (!others.empty()) {
        const auto at = static_cast<std::size_t>(u() * static_cast<double>(others.size()));
        next = others[std::min(at, others.size() - 1)];
    }
    body->skin = next;
    Log::write("pet: santa coat → " + next.value_or("red"));
}

}  // namespace tessaline
