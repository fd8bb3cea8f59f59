/*
 * Runs one timed trial on the settings model and the developer switches, then restores both. A run
 * saves the state, applies the pet, and schedules its steps, an early undo of the simulations and
 * the final restore through the model's timer. Each scheduled action carries the generation number
 * of its trial and does nothing once a newer trial has raised it. The saved state is taken only
 * when none is held, so a series of overlapping trials ends in the state from before the first
 * one.
 */
#include "main/dev/PetDevTrial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>

#include "main/dev/DevControl.h"
#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/sensing/DevSim.h"
#include "main/stage/PetStage.h"
#include "platform/base/OutsideFiles.h"
#include "platform/desk/Workspace.h"

namespace tessaline::PetDevTrial {

namespace {

struct Restore {
    PetKind pet = PetKind::off;
    bool awake = false;
    std::string banner;
    bool bannerOn = false;
};

// Held apart from Restore because the simulations are put back earlier than the rest, and because
// a trial that simulates nothing leaves this empty.
struct RestoreSim {
    std::optional<double> notch;
    bool reduce = false;
};

// The generation of the latest trial; what the model and the switches looked like before the
// first trial of a series.
int gen = 0;
std::optional<Restore> restore;
std::optional<RestoreSim> restoreSim;

std::string yesNo(bool on) {
    return on ? "true" : "false";
}

// Truncates rather than rounds, so 24.9 gives "24". The clamp keeps the cast within the range of
// long long, and infinities and NaN become "?".
std::string whole(double value) {
    return std::isfinite(value)
               ? std::to_string(static_cast<long long>(std::trunc(std::clamp(value, -1e15, 1e15))))
               : "?";
}

// A build in progress restarts the application: "build.status" beginning with "BUILDING".
bool building() {
    const auto dir = Log::devDir();
    if (!dir) return false;
    // A status file that cannot be read counts as no build in progress.
    const auto status =
        base::files::readOutsideText(*dir / "build.status", base::files::OutsideFile::controlFile);
    return status && status->starts_with("BUILDING");
}

// Has to run before a switch is changed, and keeps the first values it sees. If no notch was
// simulated and two steps set 200 and then 180, the saved value stays empty, not 200.
void saveSim() {
    if (!restoreSim)
        restoreSim = RestoreSim{.notch = DevSim::notchWidth(), .reduce = DevSim::reduceMotion()};
}

// Emptying the saved values makes a second call do nothing, so the early undo and the final one
// can both call this without logging twice. `prefix` must end just before the notch value, which
// follows as a number or "off".
void simBack(const std::string& prefix, BarModel& model) {
    if (!restoreSim) return;
    const RestoreSim saved = *restoreSim;
    restoreSim.reset();
    DevSim::setNotchWidth(saved.notch);
    DevSim::setReduceMotion(saved.reduce);
    // The model gets the simulated value or the system's own setting, so ending a simulation does
    // not switch off a Reduce Motion the user has turned on.
    model.setReduceMotion(saved.reduce || desk::accessibilityDisplayShouldReduceMotion());
    Log::write(prefix + (saved.notch ? whole(*saved.notch) : std::string("off")) +
               ", reduce motion " + yesNo(saved.reduce));
}

// The stage takes capture names only as one plain file name inside the developer directory.
bool plainName(const std::string& key, const std::string& name) {
    if (PetStage::plainFileName(name)) return true;
    Log::write("pet trial: " + key + " refused: \"" + name + "\" is not a plain file name");
    return false;
}

void captures(const base::Dict& command) {
    if (const auto* film = command.find("film");
        film && film->string() && plainName("film", *film->string())) {
        int n = 20;
        // Clamped as a 64-bit number before the cast, so a huge count becomes 100000 instead of
        // overflowing int. Without an integer here the film has 20 frames.
        if (const auto* value = command.find("n"); value && value->asInteger())
            n = static_cast<int>(std::clamp<std::int64_t>(*value->asInteger(), 0, 100000));
        double every = 0.4;
        if (const auto* value = command.find("every");
            value && value->asNumber() && std::isfinite(*value->asNumber()))
            every = *value->asNumber();
        PetStage::devFilm = PetStage::FilmRequest{.name = *film->string(), .n = n, .every = every};
    }
    if (const auto* shot = command.find("shot");
        shot && shot->string() && Log::devDir() && plainName("shot", *shot->string()))
        PetStage::devShot = *shot->string();
}

void simulations(const base::Dict& command, BarModel& model) {
    if (const auto* notch = command.find("notch"); notch && notch->asNumber()) {
        const double width = *notch->asNumber();
        saveSim();
        // Zero, a negative width or NaN removes the simulated notch instead of setting one.
        DevSim::setNotchWidth(width > 0 ? std::optional(width) : std::nullopt);
        std::ostringstream text;
        text << width;
        Log::write("pet trial: sim notch " + text.str());
    }
    if (const auto* reduce = command.find("reduceMotion"); reduce && reduce->asBool()) {
        const bool on = *reduce->asBool();
        saveSim();
        DevSim::setReduceMotion(on);
        model.setReduceMotion(on || desk::accessibilityDisplayShouldReduceMotion());
        Log::write("pet trial: reduce motion " + yesNo(on));
    }
}

void stepAction(int g, const base::Dict& command, BarModel& model) {
    // A newer trial has started, so this step belongs to a series that no longer counts.
    if (g != gen) return;
    if (const auto* event = command.find("event"); event && event->string())
        PetStage::devCommand = *event->string();
    captures(command);
    if (const auto* banner = command.find("banner"); banner && banner->string()) {
        model.setBannerText(*banner->string());
        // An empty text switches the banner off, any other text switches it on.
        model.setBannerOn(!banner->string()->empty());
    }
    simulations(command, model);
    if (const auto* toy = command.find("toyButton"); toy && toy->asBool().value_or(false))
        PetStage::toyRequest = true;
}

void finish(int g, DevControl::CPUSample start, PetKind kind, BarModel& model) {
    // A trial overtaken by a newer one must leave the saved state alone, as the newer one restores
    // from it.
    if (g != gen || !restore) return;
    const Restore saved = *restore;
    restore.reset();
    model.setPet(saved.pet);
    DevSim::setAwake(saved.awake);
    // The banner is written back only if it differs, so a trial that never touched it causes no
    // banner change in the model.
    if (model.bannerText() != saved.banner || model.bannerOn() != saved.bannerOn) {
        model.setBannerText(saved.banner);
        model.setBannerOn(saved.bannerOn);
    }
    simBack("pet trial: sim back \u2014 notch ", model);
    const DevControl::CPUSample end = DevControl::cpuNow();
    const double wall = end.wall - start.wall;
    // Processor time as a share of elapsed time: 0.5 s of it over 10 s gives 5.0%. The lower bound
    // of 0.001 s avoids a division by zero.
    const double cpu = (end.cpu - start.cpu) / std::max(wall, 0.001) * 100;
    char line[256];
    std::snprintf(
        line, sizeof line, "pet trial: done \u2014 back to %s | %s cpu %.1f%% over %.0f s",
        std::string(saved.pet.rawValue()).c_str(), std::string(kind.rawValue()).c_str(), cpu, wall);
    Log::write(line);
}

}  // namespace

void run(const base::Dict& spec, BarModel& model) {
    const auto* petValue = spec.find("pet");
    const auto kind =
        petValue && petValue->string() ? PetKind::fromRaw(*petValue->string()) : std::nullopt;
    // An absent or unknown pet ends the call before anything has been changed, and without a log
    // line.
    if (!kind) return;
    if (building()) {
        Log::write("pet trial refused: build in progress (the app restarts after it)");
        return;
    }
    const auto* secondsValue = spec.find("seconds");
    double seconds = secondsValue ? secondsValue->asNumber().value_or(20) : 20;
    if (!std::isfinite(seconds)) seconds = 20;
    if (!restore)
        restore = Restore{.pet = model.pet(),
                          .awake = DevSim::awake(),
                          .banner = model.bannerText(),
                          .bannerOn = model.bannerOn()};
    const int g = ++gen;
    // A request of 1 second runs for 2 and one of 60 runs for 25.
    const double T = std::clamp(seconds, 2.0, 25.0);
    const auto* awake = spec.find("awake");
    DevSim::setAwake(awake && awake->asBool() ? *awake->asBool() : true);
    model.setPet(*kind);
    const DevControl::CPUSample start = DevControl::cpuNow();
    Log::write("pet trial: " + std::string(kind->rawValue()) + " for " + whole(T) + " s (back to " +
               std::string(restore->pet.rawValue()) + ")");
    if (const auto* steps = spec.find("steps"); steps && steps->array()) {
        for (const auto& step : *steps->array()) {
            const auto* pair = step.array();
            if (!pair || pair->size() != 2 || !(*pair)[0].asNumber() || !(*pair)[1].dict())
                continue;
            const double at = *(*pair)[0].asNumber();
            if (!std::isfinite(at)) continue;
            // The command is copied into the block because `spec` is only borrowed for this call.
            // Moments outside the trial are moved to its start or end.
            model.later(std::clamp(at, 0.0, T), [g, command = *(*pair)[1].dict()](BarModel& m) {
                stepAction(g, command, m);
            });
        }
    }
    // With 20 seconds this fires at 18.5, with the shortest trial of 2 at 0.5. A step that
    // simulates something after this point saves the values anew, and the final restore undoes it.
    model.later(std::max(T - 1.5, 0.5), [g](BarModel& m) {
        if (g == gen) simBack("pet trial: sim back (before the end) \u2014 notch ", m);
    });
    model.later(T, [g, start, kind = *kind](BarModel& m) { finish(g, start, kind, m); });
}

// Drops the saved state without applying it: the model and the switches keep whatever the trial
// had set.
void resetForTesting() {
    gen = 0;
    restore.reset();
    restoreSim.reset();
}

}  // namespace tessaline::PetDevTrial
