// The pet's named events: a name picked from the pet's menu, asked for by the trick button or
// a developer command becomes the short scene the pet plays (the cat chasing its tail, the
// capybara's bath, the ducks pecking, every pet's lunch, a dash along its stretch, a trip out
// through its door and back). build() appends the scene to the queue and leaves clearing it to
// its caller; names it does not play itself go to the car, the toy, the letters games and the
// extra characters' builders.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "main/pet/PetBrain.h"
#include "platform/base/DispatchQueue.h"

namespace tessaline {

namespace {

bool lettersGame(const std::string& name) {
    static const std::set<std::string> games{"textSwat", "textPeek",   "textLean",   "textBonk",
                                             "textTap",  "textSneeze", "textTiptoe", "textWhip"};
    return games.contains(name);
}

}  // namespace

bool PetBrain::build(const std::string& name) {
    if (name == "hide") return hideEvent();
    if (name == "car") return carEvent();
    if (name == "toy") return startToy(false);
    if (lettersGame(name)) return lettersBuild(name);
    if (name == "zoomies") return zoomiesEvent();
    return buildOwn(name);
}

bool PetBrain::buildOwn(const std::string& name) {
    if (name == "lunch") {
        lunchEvent();
        return true;
    }
    if (name == "friday") {
        add(PetStep::act([this] { effect("confetti"); }));
        if (sp.kind == PetKind::santa) add(PetStep::act([this] { effect("snow"); }));
        danceSteps(8);
        return true;
    }
    if (name == "dance") {
        danceSteps(6);
        return true;
    }
    if (buildKindEvent(name)) return true;
    return trioBuild(name);
}

// The events of the cat, the capybara and the ducks, whatever the kind asking: a clip the atlas
// lacks ends its step at once.
bool PetBrain::buildKindEvent(const std::string& name) {
    using Scene = void (*)(PetBrain&);
    struct Event {
        std::string_view name;
        Scene scene;
    };
    static const Event events[] = {
        {"chase_tail",
         [](PetBrain& b) {
             b.makeRoom("chase_tail");
             b.add(PetStep::play("chase_tail"));
             b.add(PetStep::loop("idle", 1.2));
         }},
        {"groom", [](PetBrain& b) { b.add(PetStep::loop("groom", b.uniform(3, 6))); }},
        {"knead",
         [](PetBrain& b) {
             b.add(PetStep::loop("knead", 4));
             b.add(PetStep::emote("heart"));
         }},
        {"stretch", [](PetBrain& b) { b.add(PetStep::play("stretch_yawn")); }},
        {"sneeze",
         [](PetBrain& b) {
             b.add(PetStep::play("sneeze"));
             b.add(PetStep::play("shake"));
         }},
        {"jump",
         [](PetBrain& b) {
             b.add(PetStep::play("jump"));
             b.add(PetStep::loop("idle", 1.0));
         }},
        {"fly",
         [](PetBrain& b) {
             b.add(PetStep::loop("look_up", 2.2));
             b.add(PetStep::emote("question"));
             b.add(PetStep::loop("hunt", 1.2));
             b.add(PetStep::play("pounce"));
             b.add(PetStep::loop("idle", 1.0));
         }},
        {"wave",
         [](PetBrain& b) {
             b.add(PetStep::play("wave"));
             b.add(PetStep::emote("heart"));
         }},
        {"belly", [](PetBrain& b) { b.add(PetStep::loop("sleep_belly", 10)); }},
        {"meow", [](PetBrain& b) { b.add(PetStep::play("meow")); }},
        {"bath",
         [](PetBrain& b) {
             b.add(PetStep::emote("sparkle"));
             b.add(PetStep::loop("bath", b.uniform(12, 18)));
             b.add(PetStep::emote("sparkle"));
             b.add(PetStep::play("shake"));
         }},
        {"bird",
         [](PetBrain& b) {
             b.add(PetStep::act([brain = &b] { brain->birdNotes(); }));
             b.add(PetStep::play("bird"));
         }},
        {"chew", [](PetBrain& b) { b.add(PetStep::loop("chew", 6)); }},
        {"yawn", [](PetBrain& b) { b.add(PetStep::play("yawn")); }},
        {"squeak",
         [](PetBrain& b) {
             b.add(PetStep::play("squeak"));
             b.add(PetStep::emote("note"));
         }},
        {"shake", [](PetBrain& b) { b.add(PetStep::play("shake")); }},
        {"quack",
         [](PetBrain& b) {
             b.add(PetStep::play("quack"));
             b.add(PetStep::emote("quack"));
             b.add(PetStep::play("quack"));
         }},
        {"flap",
         [](PetBrain& b) {
             b.add(PetStep::play("flap"));
             if (b.squadHop) b.squadHop();
         }},
        {"preen", [](PetBrain& b) { b.add(PetStep::loop("preen", 5)); }},
        {"peck",
         [](PetBrain& b) {
             for (int i = 0; i < 3; ++i) b.add(PetStep::play("peck"));
         }},
        {"nest", [](PetBrain& b) { b.add(PetStep::loop("sit", 10)); }},
        {"hop",
         [](PetBrain& b) {
             b.add(PetStep::act([brain = &b] {
                 if (brain->squadHop) brain->squadHop();
             }));
             b.add(PetStep::play("quack"));
         }},
    };
    const auto found = std::find_if(std::begin(events), std::end(events),
                                    [&](const Event& e) { return e.name == name; });
    if (found == std::end(events)) return false;
    found->scene(*this);
    return true;
}

// Two notes rise from the singing capybara, 1.7 s and 2.6 s into the song, while it still sings.
void PetBrain::birdNotes() {
    for (const double delay : {1.7, 2.6}) {
        base::DispatchQueue::main().asyncAfter(delay, weak_.bind([](PetBrain& b) {
            if (b.body->clip() != "bird" || !b.onEmote) return;
            gfx::Point at = b.body->headPoint();
            at.y += b.body->atlas->frameSize().height * b.body->s * 0.12;
            b.onEmote("note", at);
        }));
    }
}

void PetBrain::lunchEvent() {
    switch (sp.kind) {
        case PetKind::capybara:
            add(PetStep::emote("food"));
            add(PetStep::loop("chew", 6));
            return;
        case PetKind::ducks:
            add(PetStep::play("peck"));
            add(PetStep::play("peck"));
            add(PetStep::emote("food"));
            return;
        case PetKind::santa:
            add(PetStep::emote("food"));
            add(PetStep::loop("tea", 6));
            add(PetStep::play("laugh"));
            return;
        case PetKind::fox:
            add(PetStep::loop("sniff", 1.2));
            add(PetStep::emote("food"));
            add(PetStep::loop("chew", 5));
            return;
        case PetKind::dragon:
            add(PetStep::emote("food"));
            add(PetStep::loop("chomp", 5));
            add(PetStep::emote("heart"));
            return;
        case PetKind::rumpel:
        case PetKind::krampus:
            duoLunch();
            return;
        case PetKind::robot:
            robotLunch();
            return;
        case PetKind::alien:
            alienLunch();
            return;
        default:
            add(PetStep::emote("food"));
            add(PetStep::loop("beg", 5));
            add(PetStep::play("meow"));
            return;
    }
}

// A dash to the far end of the pet's usable stretch and back 40 % of the way; a duckling
// tumbles at the turn.
bool PetBrain::zoomiesEvent() {
    if (sp.kind == PetKind::alien) return alienZoomies();
    if (sp.kind == PetKind::robot) return robotZoomies();
    const auto zone = currentZone();
    const auto stretch = zone ? usable(*zone) : std::nullopt;
    if (!stretch) return false;
    const double x = body->x();
    const bool nearerHigh = stretch->upper - x < x - stretch->lower;
    const double far = nearerHigh ? stretch->lower : stretch->upper;
    const double near = nearerHigh ? stretch->upper : stretch->lower;
    add(PetStep::walk(far, "run"));
    add(PetStep::act([this] {
        if (squadTumble) squadTumble();
    }));
    add(PetStep::walk(near + (far - near) * 0.4, "run"));
    switch (sp.kind) {
        case PetKind::cat:
            add(PetStep::loop("pant", 2.5));
            break;
        case PetKind::santa:
            add(PetStep::play("laugh"));
            break;
        case PetKind::fox:
            add(body->atlas->has("pant") ? PetStep::loop("pant", 2.5) : PetStep::play("shake"));
            break;
        case PetKind::rumpel:
        case PetKind::krampus:
            add(PetStep::play(sp.click));
            break;
        default:
            add(PetStep::play("shake"));
            break;
    }
    return true;
}

// Out through the door at the nearer end of the pet's zone and back after a pause, through the
// same door, the one at the other end or the first zone beyond; under the notch instead when
// that end touches it.
bool PetBrain::hideEvent() {
    const auto zone = currentZone();
    if (!zone) return false;
    const PetDoorStyle style = doorStyle();
    const double x = body->x();
    const double out = zone->upper - x > x - zone->lower ? -1 : 1;
    if (env.notch && isNotchEdge(*zone, out)) {
        notchHide(*zone, out, *env.notch);
        return true;
    }
    const auto x1 = doorSpot(style, *zone, out);
    if (!x1) return false;
    struct Way {
        double spot;
        double dir;
    };
    std::vector<Way> ways{{.spot = *x1, .dir = out}};
    if (!isNotchEdge(*zone, -out)) {
        const auto x2 = doorSpot(style, *zone, -out);
        if (x2 && std::fabs(*x2 - *x1) > 6 * halfW()) ways.push_back({.spot = *x2, .dir = -out});
    }
    const auto beyond = std::find_if(env.zones.begin(), env.zones.end(), [&](const Range& z) {
        return out > 0 ? z.lower > zone->upper : z.upper < zone->lower;
    });
    if (beyond != env.zones.end()) {
        if (const auto spot = doorSpot(style, *beyond, -out))
            ways.push_back({.spot = *spot, .dir = -out});
    }
    const auto index = std::min(ways.size() - 1, static_cast<std::size_t>(u() * ways.size()));
    const Way back = ways[index];
    const bool same = sp.kind != PetKind::cat && back.spot == *x1;
    exitByDoor(*x1, out);
    if (!same) add(PetStep::act([this] { doorVanish(); }));
    add(PetStep::wait(uniform(1.5, 3)));
    enterByDoor(back.spot, back.dir, same);
    add(PetStep::loop("idle", 1.5));
    return true;
}

}  // namespace tessaline
