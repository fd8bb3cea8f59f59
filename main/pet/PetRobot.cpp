// The robot: it beeps, scans the room, flies short hops on its jets, charges its battery at
// lunch, dashes across its zone in the air and tucks in under the notch. Its answers to the
// banner's words, and every pet's answer to words that name robots, are at the end.
#include "main/pet/PetBrain.h"
#include "main/pet/PetFlyer.h"

namespace tessaline {

namespace {

const PetFlyer kRobot{.cheer = "beep",
                      .up = "hover_up",
                      .hover = "hover",
                      .down = "hover_down",
                      .fly = "fly",
                      .settle = 0.7};

using K = PetBeat::Kind;

// The robot's own events; false, with nothing queued, for another kind or another name.
bool robotEvent(PetBrain& brain, const std::string& event) {
    if (brain.sp.kind != PetKind::robot) return false;
    if (event == "beep") {
        flyer::cheerTwice(brain, kRobot);
    } else if (event == "scan") {
        brain.add(PetStep::loop(brain.pick("scan", "look_up"), 3.0));
        brain.add(PetStep::emote("question"));
        if (brain.body->atlas->has("look_up")) brain.add(PetStep::loop("look_up", 1.0));
    } else if (event == "jets") {
        flyer::hoverEvent(brain, kRobot);
    } else if (event == "antenna") {
        brain.playOnce(brain.pick("blink", "idle"));
        brain.add(PetStep::loop("idle", 0.3));
        brain.playOnce(brain.pick("blink", "idle"));
        brain.add(PetStep::emote("sparkle"));
    } else {
        return false;
    }
    return true;
}

const std::vector<PetWordRow>& robotWords() {
    static const std::vector<PetWordRow> rows{
        {{"hello"},
         {{.kind = K::play, .name = "wave"},
          {.kind = K::cheer},
          {.kind = K::emote, .name = "heart"}}},
        {{"cat", "capy", "duck", "fox", "mouse"},
         {{.kind = K::loop, .name = "scan", .seconds = 1.6},
          {.kind = K::emote, .name = "question"}}},
        {{"santa"},
         {{.kind = K::snow},
          {.kind = K::loop, .name = "look_up", .seconds = 1.4},
          {.kind = K::cheer},
          {.kind = K::emote, .name = "snow"}}},
        {{"dragon"}, {{.kind = K::play, .name = "startle"}, {.kind = K::emote, .name = "bang"}}},
        {{"gift"}, {{.kind = K::cheer}, {.kind = K::emote, .name = "sparkle"}}},
        {{"sleep"}, {{.kind = K::play, .name = "stretch_yawn"}}},
        {{"food"}, {{.kind = K::loop, .name = "charge", .seconds = 3.0}}},
        {{"love"}, {{.kind = K::cheer}}},
        {{"work"}, {{.kind = K::loop, .name = "pant", .seconds = 3.0}}},
        {{}, {{.kind = K::play, .name = "blink"}, {.kind = K::emote, .name = "heart"}}},
    };
    return rows;
}

}  // namespace

void PetBrain::robotBeep() {
    flyer::cheer(*this, kRobot);
}

void PetBrain::robotFidget() {
    switch (static_cast<int>(u() * 3)) {
        case 0:
            playOnce(pick("blink", "idle"));
            return;
        case 1:
            add(PetStep::loop(pick("scan", "look_up"), 2.4));
            return;
        default:
            flyer::cheer(*this, kRobot);
            return;
    }
}

// Stops 1.35 half widths short of a cursor further than 1.7 half widths away, scans it, is
// startled, beeps.
void PetBrain::robotCursor(double x) {
    flyer::approach(*this, x, 1.7, 1.35, 60);
    add(PetStep::loop(pick("scan", "look_up"), uniform(1.6, 2.4)));
    add(PetStep::emote("bang"));
    flyer::cheer(*this, kRobot);
    add(PetStep::loop("idle", 0.5));
}

void PetBrain::robotHover(bool right) {
    flyer::greet(*this, kRobot, right);
}

void PetBrain::robotWake() {
    flyer::wake(*this, kRobot);
}

void PetBrain::robotLunch() {
    flyer::lunch(*this, kRobot, "battery", "charge", 6.0);
}

void PetBrain::robotHoverHop(double seconds) {
    flyer::hoverHop(*this, kRobot, seconds);
}

bool PetBrain::robotZoomies() {
    return flyer::zoomies(*this, kRobot);
}

void PetBrain::robotNotchEntry(double inX) {
    flyer::notchEntry(*this, "scan", "look_up", 0.9, inX);
}

void PetBrain::robotNotchExit() {
    flyer::notchExit(*this, kRobot);
}

PetBrain::Menu PetBrain::robotMenu(double) const {
    return {{"beep", 2}, {"scan", 3},    {"jets", 3}, {"antenna", 1},
            {"wave", 1}, {"stretch", 1}, {"hide", 5}};
}

bool PetBrain::robotBuild(const std::string& name) {
    return robotEvent(*this, name) || alienBuild(name);
}

void PetBrain::robotWord(const std::string& category) {
    flyer::word(*this, kRobot, robotWords(), category);
}

// The robot dances at its own name, the ducks take fright, everyone else wonders.
void PetBrain::robotWordAll() {
    switch (sp.kind) {
        case PetKind::robot:
            flyer::perform(*this, kRobot,
                           {{.kind = K::cheer},
                            {.kind = K::emote, .name = "heart"},
                            {.kind = K::loop, .name = "dance_robot", .seconds = 2.5}});
            return;
        case PetKind::ducks:
            flyer::startleDucks(*this, kRobot);
            return;
        default:
            flyer::wonder(*this, kRobot, 1.0);
            return;
    }
}

}  // namespace tessaline
