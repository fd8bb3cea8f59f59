// The alien: it boops, gazes at the stars, hovers in its saucer, beams a menu-bar icon up and
// back down (the beam itself is drawn by AlienBeam from the "ufo_beam" clip), dashes across its
// zone in the saucer and tucks in under the notch. Its answers to the banner's words, and every
// pet's answer to words that name aliens or flying saucers, are at the end.
#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/pet/PetFlyer.h"

namespace tessaline {

namespace {

const PetFlyer kAlien{.cheer = "boop",
                      .up = "ufo_up",
                      .hover = "ufo_hover",
                      .down = "ufo_down",
                      .fly = "ufo_fly",
                      .settle = 0.6};

using K = PetBeat::Kind;

// The alien's own events; false, with nothing queued, for another kind or another name.
bool alienEvent(PetBrain& brain, const std::string& event) {
    if (brain.sp.kind != PetKind::alien) return false;
    if (event == "boop") {
        flyer::cheerTwice(brain, kAlien);
    } else if (event == "stargaze") {
        brain.add(PetStep::loop(brain.pick("look_up", "idle"), 3.0));
        brain.add(PetStep::emote("sparkle"));
        if (brain.body->atlas->has("blink")) brain.playOnce("blink");
    } else if (event == "saucer") {
        flyer::hoverEvent(brain, kAlien);
    } else if (event == "abduct") {
        brain.alienAbduct();
    } else {
        return false;
    }
    return true;
}

const std::vector<PetWordRow>& alienWords() {
    static const std::vector<PetWordRow> rows{
        {{"hello"},
         {{.kind = K::play, .name = "wave"},
          {.kind = K::cheer},
          {.kind = K::emote, .name = "heart"}}},
        {{"cat", "capy", "duck", "fox", "mouse", "dragon"},
         {{.kind = K::loop, .name = "look_up", .seconds = 1.2},
          {.kind = K::emote, .name = "question"}}},
        {{"santa"},
         {{.kind = K::snow},
          {.kind = K::loop, .name = "look_up", .seconds = 1.4},
          {.kind = K::cheer},
          {.kind = K::emote, .name = "snow"}}},
        {{"gift"}, {{.kind = K::cheer}, {.kind = K::emote, .name = "sparkle"}}},
        {{"sleep"}, {{.kind = K::play, .name = "stretch_yawn"}}},
        {{"food"}, {{.kind = K::emote, .name = "question"}, {.kind = K::cheer}}},
        {{"love"}, {{.kind = K::cheer}, {.kind = K::emote, .name = "heart"}}},
        {{"work"}, {{.kind = K::loop, .name = "pant", .seconds = 3.0}}},
        {{}, {{.kind = K::play, .name = "blink"}, {.kind = K::emote, .name = "sparkle"}}},
    };
    return rows;
}

}  // namespace

void PetBrain::alienBoop() {
    flyer::cheer(*this, kAlien);
}

void PetBrain::alienFidget() {
    switch (static_cast<int>(u() * 3)) {
        case 0:
            playOnce(pick("blink", "idle"));
            return;
        case 1:
            add(PetStep::loop(pick("look_up", "idle"), 2.2));
            add(PetStep::emote("sparkle"));
            return;
        default:
            flyer::cheer(*this, kAlien);
            return;
    }
}

// Stops 1.4 half widths short of a cursor further than 1.8 half widths away, looks up at it,
// boops and wonders or sparkles.
void PetBrain::alienCursor(double x) {
    flyer::approach(*this, x, 1.8, 1.4, 70);
    add(PetStep::loop(pick("look_up", "idle"), uniform(1.0, 1.6)));
    flyer::cheer(*this, kAlien);
    add(PetStep::emote(u() < 0.5 ? "sparkle" : "question"));
    add(PetStep::loop("idle", 0.5));
}

void PetBrain::alienHover(bool right) {
    flyer::greet(*this, kAlien, right);
}

void PetBrain::alienWake() {
    flyer::wake(*this, kAlien);
}

void PetBrain::alienLunch() {
    flyer::lunch(*this, kAlien, "food", "sit", 4.0);
}

void PetBrain::alienSaucer(double seconds) {
    flyer::hoverHop(*this, kAlien, seconds);
}

// Up, a moment's hover, then the beam lifts an icon and lets it down again: the log line is
// written when the beam starts, not when the event is chosen.
void PetBrain::alienAbduct() {
    if (!body->atlas->has("ufo_beam") || !body->atlas->has("ufo_up")) {
        alienSaucer(2.0);
        return;
    }
    add(PetStep::play("ufo_up"));
    add(PetStep::loop("ufo_hover", 0.6));
    add(PetStep::act([] { Log::write("pet: alien beams up an icon"); }));
    add(PetStep::play("ufo_beam"));
    add(PetStep::loop("ufo_hover", 0.5));
    add(PetStep::emote("sparkle"));
    add(PetStep::play("ufo_down"));
    flyer::cheer(*this, kAlien);
}

bool PetBrain::alienZoomies() {
    return flyer::zoomies(*this, kAlien);
}

void PetBrain::alienNotchEntry(double inX) {
    flyer::notchEntry(*this, "look_up", "idle", 0.7, inX);
}

void PetBrain::alienNotchExit() {
    flyer::notchExit(*this, kAlien);
}

PetBrain::Menu PetBrain::alienMenu(double) const {
    return {{"boop", 2}, {"stargaze", 2}, {"saucer", 3}, {"abduct", 3},
            {"wave", 1}, {"stretch", 1},  {"hide", 5}};
}

// The last builder of the extra characters: its answer is final.
bool PetBrain::alienBuild(const std::string& name) {
    return alienEvent(*this, name);
}

void PetBrain::alienWord(const std::string& category) {
    flyer::word(*this, kAlien, alienWords(), category);
}

// The alien takes to its saucer at its own name, the robot scans the sky, the ducks take
// fright, everyone else wonders.
void PetBrain::alienWordAll() {
    switch (sp.kind) {
        case PetKind::alien:
            alienSaucer(1.6);
            flyer::cheer(*this, kAlien);
            add(PetStep::emote("heart"));
            return;
        case PetKind::robot:
            add(PetStep::loop(pick("scan", "look_up"), 1.6));
            add(PetStep::emote("bang"));
            return;
        case PetKind::ducks:
            flyer::startleDucks(*this, kAlien);
            return;
        default:
            flyer::wonder(*this, kAlien, 1.2);
            return;
    }
}

}  // namespace tessaline
