// Developer builds: the pet's developer commands. The stage hands over every command text the
// developer control (or a scripted pet trial) left for it, and the pet performs a reaction, a
// trip or a toy situation on demand, so that each can be watched without waiting for its
// trigger. Commands are compared exactly, or by prefix for "glyph…", "clip:…" and "word:…";
// a text the pet does not know starts the event of that name. The payloads of "clip:" and
// "word:" are only looked up (a clip of the atlas, a word's topic) and logged, with their line
// breaks taken out first.
#include <cmath>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/pet/PetDandelion.h"
#include "main/pet/PetNumbers.h"
#include "platform/base/DispatchQueue.h"

namespace tessaline {

namespace {

// A payload with its carriage returns and line feeds removed.
std::string withoutBreaks(std::string_view text) {
    // Keeps a payload from spreading one log entry over several lines.
    std::string out;
    for (const char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

std::string rangeText(const BarGeometry::Range& range) {
    return petWhole(range.lower) + "-" + petWhole(range.upper);
}

// ["0-300", "420-900"]
std::string zonesText(const std::vector<BarGeometry::Range>& zones) {
    std::string out = "[";
    for (std::size_t i = 0; i < zones.size(); ++i) {
        if (i > 0) out += ", ";
        out += "\"" + rangeText(zones[i]) + "\"";
    }
    return out + "]";
}

std::string yes(bool on) { return on ? "true" : "false"; }

// The dandelion's plucking, popping and gusts on demand; nothing without a dandelion out.
void dandelionDev(PetBrain& brain, const std::string& command) {
    // A toy marked gone counts as none, and a toy of another kind has no `dand`, so both end at
    // the null check below.
    PetToy* toy = brain.toy && !brain.toy->gone ? brain.toy.get() : nullptr;
    PetDandelion* d = toy ? toy->dand.get() : nullptr;
    if (d == nullptr) return;
    const auto ducklings = brain.squad.lock();
    if (command == "dandelionfly") {
        // Only a flower still on its stem can be plucked; in a later phase the command does
        // nothing. The sideways speed follows the way the pet faces.
        if (!d->onStem()) return;
        d->pluck(brain.body->dir() * 0.3 * toy->U(), toy->U());
        d->gather = false;
        brain.interrupt([&brain] { brain.dandFollow(); });
    } else if (command == "dandelionpop") {
        // In flight the duckling nearest the head is passed along, or none without a squad.
        // Otherwise no duckling is named, and a point 12 left of the root is given instead.
        if (d->flying())
            brain.dandPop(ducklings ? ducklings->nearest(d->x) : std::nullopt, std::nullopt);
        else
            brain.dandPop(std::nullopt, d->x0 - 12);
    } else {
        // A blow from beside the root, or a flick from beside the plant where it is now: what
        // the user's click there does.
        brain.dandelionPoked(*toy, command == "dandelionblow" ? d->x0 - 12 : d->x - 10);
    }
}

}  // namespace

void PetBrain::dev(const std::string& command) {
    // Read once, before the command acts, so the "not now" messages below tell whether a toy was
    // there beforehand.
    const bool toyOut = toy && !toy->gone;
    if (command == "click") {
        click();
    } else if (command == "startle") {
        startle();
    } else if (command == "battery") {
        // A switch: the same command a second time turns the forced state off again. "cpu" works
        // the same way.
        sensors.forceBattery = !sensors.forceBattery;
    } else if (command == "cpu") {
        sensors.forceCPU = !sensors.forceCPU;
    } else if (command == "cursor") {
        // The spot is fixed now, 90 points right of the body, and not read again when the reaction
        // runs.
        interrupt([this, x = body->x() + 90] { cursorReaction(x); });
    } else if (command == "hover") {
        interrupt([this] { hoverReaction(true); });
    } else if (command == "wake") {
        interrupt([this] { wakeUp(); });
    } else if (command == "cpubusy") {
        sensors.forceBusy();
        Log::write("pet dev cpubusy: " + std::string(sp.kind.id()) +
                   ", prefs.system=" + yes(env.prefs.system));
        interrupt([this] { cpuReaction(); });
        // Clears forceCPU six seconds later whatever set it, so a "cpu" command given in between
        // is undone as well. The callback is bound weakly because the brain may be gone by then.
        base::DispatchQueue::main().asyncAfter(
            6, weak_.bind([](PetBrain& b) { b.sensors.forceCPU = false; }));
    } else if (command == "notchvisit" || command == "tunnel" || command == "notchhide") {
        devNotch(command);
    } else if (command == "toy") {
        if (!startToy(true))
            Log::write("pet dev toy: not now (mode " + modeName(mode) + ", toy " +
                       (toyOut ? "here" : "none") + ")");
    } else if (command == "toykick") {
        if (toyOut) toyPoked(toy->x - 10);
    } else if (command == "toyzen") {
        // Raised before the start so that it is in force during it, and lowered again on a refusal
        // so that it doesn't carry over to a later toy.
        forceZen = true;
        if (!startToy(true)) {
            forceZen = false;
            Log::write("pet dev toyzen: not now");
        }
    } else if (command == "toybye") {
        // As if nobody had touched the toy for 601 s.
        if (toyOut) toy->lastTouch = clock - 601;
    } else if (command == "toymagnet") {
        RobotDev::forceMagnet = true;
        if (toyOut) {
            // The command's round opens a game of one more round and the finale.
            interrupt([this] {
                // toyOut was read when the command came in; the toy may have gone by the time this
                // action runs.
                if (!toy || toy->gone) return;
                toyPlay = ToyPlay{.start = clock, .round = 1};
                robotRound(*toy);
            });
        } else if (!startToy(true)) {
            Log::write("pet dev toymagnet: not now");
        }
    } else if (command == "robotmusic") {
        if (robotFace) robotFace->showMusic(now());
        Log::write("pet dev robotmusic: face equalizer 10 s");
    } else if (command.starts_with("glyph")) {
        lettersDev(command);
    } else if (command == "outside") {
        if (!env.zones.empty()) body->place(env.zones.front().lower - 60);
    } else if (toyDev(command)) {
        // toyDev has already carried out the command when it returns true. Only texts it doesn't
        // recognise go on to the prefixes and event names below.
        return;
    } else if (command.starts_with("clip:")) {
        interrupt([this, clip = withoutBreaks(command.substr(5))] {
            // A needed posture is asked for before the clip is queued; a clip that needs none is
            // queued at once.
            if (const auto needed = requiredPosture(clip)) go(*needed);
            queue.push_back(PetStep::loop(clip, 4));
        });
    } else if (!command.starts_with("word:")) {
        startEvent(command, false);
    } else {
        // The prefix is five characters long, so "word:rain" leaves "rain". "clip:" is cut the
        // same way.
        const std::string word = withoutBreaks(command.substr(5));
        Log::write("pet dev word: " + word);
        interrupt([this, word] { wordReaction(word); });
    }
}

// The three notch trips share one preparation: the running chain is dropped, planning restarts
// from the posture the pet is really in, and the mode leaves ambient before the trip is started.
void PetBrain::devNotch(const std::string& command) {
    const auto& notch = env.notch;
    const auto& zones = env.zones;
    if (command == "notchvisit") {
        const auto& room = env.notchRoom;
        Log::write("pet dev notchvisit: notch=" + (notch ? rangeText(*notch) : "nil") +
                   " room=" +
                   (room ? petWhole(room->left) + "/" + petWhole(room->right) : "nil") +
                   " zones=" + zonesText(zones) + " x=" + petWhole(body->x()));
        // A pet that already has a notch side stays where it is; otherwise it is moved beside the
        // notch first, so that the visit can be watched from anywhere on the bar.
        if (!notchSide() && notch) {
            // Only the first zone beside the notch is tried.
            for (const Range& zone : zones) {
                // Direction 1 asks whether the zone's upper end meets the notch, -1 its lower end.
                // The pet is put 20 points inside that end: a usable part 0-300 left of the notch
                // gives 280, one of 420-900 right of it gives 440.
                const bool left = isNotchEdge(zone, 1);
                if (!left && !isNotchEdge(zone, -1)) continue;
                if (const auto part = usable(zone))
                    body->place(left ? part->upper - 20 : part->lower + 20);
                break;
            }
        }
        clearChain();
        planned = posture;
        mode = Mode::busy;
        if (!notchVisit()) Log::write("pet dev notchvisit: not next to the notch");
        return;
    }
    if (command == "tunnel")
        Log::write("pet dev tunnel: notch=" + (notch ? rangeText(*notch) : "nil") +
                   " zones=" + zonesText(zones) + " x=" + petWhole(body->x()) +
                   " mode=" + modeName(mode) + " inDoor=" + yes(inDoor));
    // Must come before currentZone() is dereferenced and before *notch is used by either trip.
    if (!notch || zones.empty()) return;
    const Range own = *currentZone();
    if (command == "tunnel") {
        const Range* target = nullptr;
        for (const Range& zone : zones) {
            // The first other zone in list order is the target, not the nearest one.
            if (zone == own) continue;
            target = &zone;
            break;
        }
        const auto room = target ? usable(*target) : std::nullopt;
        // Leaving here, before the chain is cleared, lets a pet without a usable target carry on
        // with what it was doing.
        if (!room) return;
        clearChain();
        planned = posture;
        mode = Mode::busy;
        // The exit is the middle of the target's usable part: 420-900 gives 660.
        tunnel((room->lower + room->upper) / 2, *notch);
        return;
    }
    // The way from the pet's zone towards the notch, with one point of tolerance where they touch.
    // For a notch at 300-420, zone 0-300 gives 1 and zone 420-900 gives -1.
    const double out = own.upper <= notch->lower + 1 ? 1 : -1;
    clearChain();
    planned = posture;
    mode = Mode::busy;
    notchHide(own, out, *notch);
}

// True means the command was recognised, even if it could do nothing just now. With false, `dev`
// would go on and start an event of that name.
bool PetBrain::toyDev(const std::string& command) {
    const bool toyOut = toy && !toy->gone;
    const bool yarnOut = toyOut && toy->kind == PetToy::Kind::yarn;
    // A speed in toy units, signed so that the toy moves away from the pet. It reads `toy`
    // unchecked, so call it only while a toy is out.
    const auto away = [this](double speed) {
        return toy->x >= body->x() ? speed * toy->U() : -speed * toy->U();
    };
    if (command == "toytangle") {
        if (sp.kind != PetKind::cat) return true;
        PetToy::forceTangle = PetToy::forceThread = true;
        // A yarn ball already on the bar gets its strand now, since the flags alone are raised for
        // a start still to come.
        if (yarnOut) toy->forceStrand();
        if (!startToy(true)) Log::write("pet dev toytangle: not now");
        Log::write("pet dev toytangle: next pounce → tangle");
    } else if (command == "toytanglenow") {
        if (sp.kind != PetKind::cat) return true;
        if (!toyOut) {
            PetToy::forceThread = true;
            startToy(true);
            // startToy may have refused, and toyOut and yarnOut date from before it. That is why
            // the toy itself is checked again here and its kind below.
            if (!toy || toy->gone) return true;
        }
        if (toy->kind != PetToy::Kind::yarn) return true;
        toy->forceStrand();
        toy->armTangle(body->x());
        interrupt([this] {
            toyPlay = ToyPlay{.start = clock, .round = 0};
            yarnTangle();
        });
    } else if (command == "toythread") {
        PetToy::forceThread = true;
        if (yarnOut) {
            toy->forceStrand();
            toy->kick(away(2.6), 0, now());
        }
        Log::write("pet dev toythread");
    } else if (command == "toynotch" || command == "toynotchthrough") {
        toyToNotch(command == "toynotchthrough");
    } else if (command == "toyfly") {
        // A dandelion moves by its own flight, not by kicks, and a toy on a head is left there.
        if (toyOut && !toy->dand && !toy->onHead) toy->kick(away(0.8), 3.2 * toy->U(), now());
    } else if (command == "toycalm") {
        // Toggles between forced on and no override; it never forces the setting off. So the log
        // line only has to ask whether a value is present.
        PetToy::devCalm = PetToy::devCalm == true ? std::nullopt : std::optional(true);
        Log::write(std::string("pet dev toycalm: reduce motion ") +
                   (PetToy::devCalm ? "ON (dev)" : "as in System Settings"));
    } else if (command == "dandelion") {
        if (!startToy(true))
            Log::write("pet dev dandelion: not now (mode " + modeName(mode) + ", toy " +
                       (toyOut ? "here" : "none") + ")");
    } else if (command == "dandelionmiss") {
        if (toyOut && toy->dand) {
            toy->dand->leave();
            Log::write("pet dev dandelionmiss: the wind takes it");
        }
    } else if (command == "dandelionfly" || command == "dandelionpop" ||
               command == "dandelionblow" || command == "dandelionflick") {
        dandelionDev(*this, command);
    } else {
        return false;
    }
    return true;
}

}  // namespace tessaline
