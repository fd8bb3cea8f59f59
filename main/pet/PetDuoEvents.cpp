// Rumpelstiltskin's and Krampus's named events: their weighted menus and the step sequence of
// each event. "jump" and "hide" are on the menus but come from the brain's common events; a
// name neither knows goes on to the robot's builder. The builder does not look at the kind:
// every name belongs to one of the two menus. Main thread, inside the brain's frame.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "main/pet/PetBrain.h"

namespace tessaline {

PetBrain::Menu PetBrain::duoMenu(double) const {
    if (sp.kind == PetKind::rumpel)
        return {{"shh", 3},    {"tiptoe", 3}, {"stomp", 2}, {"scheme", 2},
                {"giggle", 1}, {"jump", 1},   {"hide", 5}};
    if (sp.kind == PetKind::krampus)
        return {{"tongue", 3},  {"ring", 3}, {"leap", 2}, {"switch", 2},
                {"scratch", 1}, {"jump", 1}, {"hide", 5}};
    return {};
}

namespace {

// He looks up, over his shoulder and back, hushes and giggles.
void shhEvent(PetBrain& b) {
    const bool right = b.body->facingRight();
    b.add(PetStep::loop("look_up", 0.5));
    b.add(PetStep::face(!right));
    b.add(PetStep::loop("idle", 0.5));
    b.add(PetStep::face(right));
    b.duoShh();
    b.playOnce(b.pick("giggle", "idle"));
}

void schemeEvent(PetBrain& b) {
    b.add(PetStep::loop(b.pick("scheme", "idle"), 3.0));
    b.add(PetStep::emote("sparkle"));
    b.playOnce(b.pick("giggle", "idle"));
}

void giggleEvent(PetBrain& b) {
    b.playOnce(b.pick("giggle", "idle"));
    b.add(PetStep::emote("heart"));
}

void tongueEvent(PetBrain& b) {
    b.playOnce(b.pick("tongue", "idle"));
    b.add(PetStep::emote("tongue"));
    b.add(PetStep::loop("idle", 0.4));
    b.playOnce(b.pick("tongue", "idle"));
}

void switchEvent(PetBrain& b) {
    b.playOnce(b.pick("switch_swat", "startle"));
    b.add(PetStep::loop("idle", 0.4));
    b.playOnce(b.pick("switch_swat", "startle"));
    b.add(PetStep::emote("bang"));
}

void scratchEvent(PetBrain& b) {
    b.add(PetStep::loop(b.pick("scratch", "idle"), 3.0));
}

// The goat's leap lands (travel + 4) points ahead; when that is outside the room he stands in,
// he turns about first.
void leapEvent(PetBrain& b) {
    const auto zone = b.currentZone();
    const auto room = zone ? b.usable(*zone) : std::nullopt;
    if (room) {
        const PetClipInfo* leap = b.body->atlas->info("goat_leap");
        const bool listed =
            leap != nullptr && leap->mx && !leap->mx->empty() && std::isfinite(leap->mx->back());
        const double travel = (listed ? leap->mx->back() : 30) * b.body->s;
        const double landing = b.body->x() + (travel + 4) * b.body->dir();
        if (landing < room->lower || landing > room->upper)
            b.add(PetStep::face(!b.body->facingRight()));
    }
    b.playOnce(b.pick("goat_leap", "jump"));
    b.add(PetStep::emote("sparkle"));
    b.add(PetStep::play("shake"));
}

// Sneaks a good part of the larger room on his side away and giggles; false, with nothing
// queued, when he stands in no free zone or the stretch would be no longer than half his width.
bool tiptoeEvent(PetBrain& b) {
    const auto zone = b.currentZone();
    if (!zone) return false;
    const auto room = b.usable(*zone);
    if (!room) return false;
    const double x = b.body->x();
    const double roomRight = room->upper - x;
    const double roomLeft = x - room->lower;
    const double larger = std::min(9 * b.halfW(), std::max(roomRight, roomLeft));
    const double d = larger * b.uniform(0.55, 0.9);
    if (d <= b.halfW()) return false;
    b.duoShh();
    const double to = roomLeft < roomRight ? x + d : x - d;
    b.add(PetStep::walk(b.clampToZones(to), b.pick("tiptoe", "walk")));
    b.playOnce(b.pick("giggle", "idle"));
    return true;
}

}  // namespace

bool PetBrain::duoBuild(const std::string& event) {
    using Builder = std::function<void(PetBrain&)>;
    static const std::map<std::string, Builder, std::less<>> kEvents = {
        {"shh", shhEvent},
        {"stomp",
         [](PetBrain& b) {
             b.duoStomp();
             b.add(PetStep::emote("angry"));
             b.duoStomp();
             b.add(PetStep::loop("idle", 0.6));
             b.add(PetStep::play("shake"));
         }},
        {"scheme", schemeEvent},
        {"giggle", giggleEvent},
        {"tongue", tongueEvent},
        {"ring",
         [](PetBrain& b) {
             b.duoRing();
             b.add(PetStep::loop("idle", 0.4));
             b.duoRing();
         }},
        {"leap", leapEvent},
        {"switch", switchEvent},
        {"scratch", scratchEvent},
    };
    if (event == "tiptoe") return tiptoeEvent(*this);
    const auto found = kEvents.find(event);
    if (found == kEvents.end()) return robotBuild(event);
    found->second(*this);
    return true;
}

}  // namespace tessaline
