/*
 * Carries out the developer commands of one dictionary; the longest plays a timed script on the
 * panel while a 60 Hz timer measures how late the main thread runs. The start code saves the
 * user's settings in the single Run, and the script becomes a list of steps played one after
 * another. Each step writes its phase into Run before acting, and the timer charges gaps to that
 * phase. The last step logs the findings, closes the panel and restores the tab and the live
 * setting, after earlier steps have put back the rest.
 */
#include "main/kit/UI2LiveDev.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Live.h"
#include "main/kit/UI2Sound.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"

namespace tessaline::UI2LiveDev {

namespace {

constexpr const char* kTabKey = "panelTab";

struct Params {
    bool live = true;
    double dwell = 0.9;
    int tiles = 7;
    int pets = 5;
    bool tab = true;
    std::optional<std::string> theme;
    std::optional<std::string> pet;
};

struct Step {
    // Seconds to wait after this step's action before the next step starts, not before the action
    // itself.
    double pause;
    std::string phase;
    std::function<void()> action;
};

// The run in progress: what it puts back, the stall probe's findings and the log's start.
struct Run {
    bool running = false;
    std::string phase;
    // Phases in the order the probe first met them; the maps below sort by name and would lose
    // that order.
    std::vector<std::string> order;
    std::map<std::string, double> worst;
    std::map<std::string, int> count;
    double tick = 0;
    base::TimerHandle probe;
    double t0 = 0;
    bool liveBefore = true;
    std::string tabBefore;
    std::string presetBefore;
    Mode modeBefore = Mode::allCases().front();
    PetKind petBefore = PetKind::off;
    std::optional<std::string> hovered;
};

Run& run() {
    static Run r;
    return r;
}

void say(const std::string& text) {
    Log::write(formatLocalized("hoverSim +%.1fs %@", std::vector<LocalizedArgument>{
                                                         base::mediaTime() - run().t0, text},
                               "en"));
}

Params paramsOf(const base::Dict* d) {
    Params p;
    if (!d) return p;
    if (auto* v = d->find("live"); v && v->asBool()) p.live = *v->asBool();
    if (auto* v = d->find("dwell"); v && v->asNumber()) p.dwell = *v->asNumber();
    if (auto* v = d->find("tiles"); v && v->asInteger()) p.tiles = static_cast<int>(*v->asInteger());
    if (auto* v = d->find("pets"); v && v->asInteger()) p.pets = static_cast<int>(*v->asInteger());
    if (auto* v = d->find("tab"); v && v->asBool()) p.tab = *v->asBool();
    if (auto* v = d->find("theme"); v && v->string()) p.theme = *v->string();
    if (auto* v = d->find("pet"); v && v->string()) p.pet = *v->string();
    return p;
}

void probeTick() {
    Run& r = run();
    const double now = base::mediaTime();
    const double gap = now - r.tick;
    r.tick = now;
    if (std::find(r.order.begin(), r.order.end(), r.phase) == r.order.end()) r.order.push_back(r.phase);
    // The gap goes to the phase current when the late tick arrives: if a tab switch blocks for 120
    // ms, the next tick raises that phase's worst to about 0.12 and adds one to its count. An
    // undisturbed gap is about 16.7 ms.
    r.worst[r.phase] = std::max(r.worst[r.phase], gap);
    if (gap > 0.05) ++r.count[r.phase];
}

// Queues the next step only after the action has returned, so a slow action delays the rest
// instead of letting them pile up: with a pause of 0.9 s and an action of 0.3 s, the next step
// begins about 1.2 s after this one.
void runSteps(std::shared_ptr<std::vector<Step>> steps, std::size_t at, double pause) {
    if (at >= steps->size()) return;
    base::DispatchQueue::main().asyncAfter(pause, [steps, at] {
        Step& step = (*steps)[at];
        // Set before the action, so the stall the action causes is charged to its own phase.
        run().phase = step.phase;
        step.action();
        runSteps(steps, at + 1, step.pause);
    });
}

// The hover steps of one kind of preview: count the visible keys, hover each for `dwell`, end.
void addHovers(std::vector<Step>& steps, const std::string& phase, const std::string& prefix,
               const char* counted, int most, double dwell, std::pair<double, double> probes) {
    // Filled by the first step and read by the hover steps, since the visible previews are known
    // only when the run reaches them.
    auto keys = std::make_shared<std::vector<std::string>>();
    // The tile count keeps the name open, so stalls up to the first hover count as opening the
    // panel.
    steps.push_back({0, phase == "hover tiles" ? "open" : phase, [keys, prefix, counted, most] {
                         *keys = UI2Live::visible(prefix);
                         if (static_cast<int>(keys->size()) > most) keys->resize(std::max(0, most));
                         say(std::string(counted) + " " + std::to_string(keys->size()));
                     }});
    // The number of steps is fixed before the keys are known. With a limit of 7 and 4 visible
    // tiles, the last 3 steps do nothing but still take their dwell.
    for (int i = 0; i < most; ++i) {
        steps.push_back({dwell, phase, [keys, i, probes] {
                             if (i >= static_cast<int>(keys->size())) return;
                             const std::string key = (*keys)[static_cast<std::size_t>(i)];
                             UI2Live::hover(key, true);
                             run().hovered = key;
                             say("hover " + key);
                             // Both readings fall within the default dwell of 0.9 s. With a dwell
                             // of 0.5, the one at 0.75 s comes while the next key is hovered, and
                             // still reads its own key.
                             for (double delay : {probes.first, probes.second}) {
                                 base::DispatchQueue::main().asyncAfter(delay, [key, delay] {
                                     say(formatLocalized("   %@ @%.2fs: ",
                                                         std::vector<LocalizedArgument>{key, delay},
                                                         "en") +
                                         UI2Live::probe(key));
                                 });
                             }
                         }});
    }
    steps.push_back({0.4, phase, [] {
                         if (auto current = UI2Live::current()) UI2Live::hover(*current, false);
                         say("hover end");
                     }});
}

// A named theme is looked up with no fallback; otherwise the first other theme of the current
// category is taken.
std::optional<Preset> chooseTheme(const Params& p, const BarModel& model) {
    if (p.theme) return Presets::byID(*p.theme);
    for (const Preset& theme : Presets::list(Presets::category(model.preset()))) {
        if (theme.id != model.presetID()) return theme;
    }
    return std::nullopt;
}

// Unlike a theme, a pet name that is not recognised falls through to the automatic choice, which
// skips the current kind and off.
std::optional<PetKind> choosePet(const Params& p, const BarModel& model) {
    if (p.pet) {
        if (auto named = PetKind::fromRaw(*p.pet)) return named;
    }
    for (PetKind kind : PetKind::allCases()) {
        if (kind != model.pet() && kind != PetKind::off) return kind;
    }
    return std::nullopt;
}

void summary(const std::function<void()>& close) {
    Run& r = run();
    // The probe stops before the panel closes, so the closing itself is not measured and the close
    // phase gets no entry.
    if (r.probe) r.probe->invalidate();
    r.probe.reset();
    std::string joined;
    double afterOpen = 0;
    for (const std::string& phase : r.order) {
        if (!joined.empty()) joined += ", ";
        joined += formatLocalized("%@ %.0f ms (%d)",
                                  std::vector<LocalizedArgument>{phase, r.worst[phase] * 1000,
                                                                 std::int64_t{r.count[phase]}},
                                  "en");
        if (phase != "open") afterOpen = std::max(afterOpen, r.worst[phase] * 1000);
    }
    Log::write(formatLocalized(
        "hoverSim stalls by phase, worst main-thread gap (count >50 ms): %@ | worst after open "
        "%.0f ms",
        std::vector<LocalizedArgument>{joined, afterOpen}, "en"));
    if (close) close();
    base::UserDefaults::standard().set(kTabKey, base::Value(r.tabBefore));
    UI2Live::setEnabled(r.liveBefore);
    r.running = false;
    say("done");
}

// The steps keep a reference to the model, so it must outlive the run, while close is copied. With
// the default values the pauses add up to about 18.4 s before the close, the first 1.2 s included.
std::vector<Step> script(const Params& p, BarModel& model, const std::function<void()>& close) {
    std::vector<Step> steps;
    addHovers(steps, "hover tiles", "tile:", "tiles", p.tiles, p.dwell, {0.35, 0.75});
    const std::optional<Preset> theme = chooseTheme(p, model);
    steps.push_back({1.2, "select theme", [&model, theme] {
                         if (!theme) return;
                         model.select(*theme);
                         say("select theme " + theme->id);
                     }});
    if (p.tab) {
        steps.push_back({1.4, "tab switch", [] {
                             base::UserDefaults::standard().set(kTabKey, base::Value("pet"));
                             say("tab pet");
                         }});
        addHovers(steps, "hover pets", "pet:", "pets", p.pets, p.dwell, {0.25, 0.6});
        const std::optional<PetKind> pet = choosePet(p, model);
        steps.push_back({1.6, "select pet", [&model, pet] {
                             if (!pet) return;
                             model.setPet(*pet);
                             say("select pet " + std::string(pet->rawValue()));
                         }});
        steps.push_back({0.8, "pet back", [&model] {
                             if (model.pet() == run().petBefore) return;
                             model.setPet(run().petBefore);
                             say("pet back");
                         }});
    }
    steps.push_back({0.6, "theme back", [&model] {
                         // The mode is compared after the preset is set, so a mode that changed
                         // along with the preset is put back too.
                         if (model.presetID() != run().presetBefore) model.setPresetID(run().presetBefore);
                         if (model.mode() != run().modeBefore) model.setMode(run().modeBefore);
                         say("theme back");
                     }});
    steps.push_back({0, "close", [close] { summary(close); }});
    return steps;
}

void start(const Params& p, BarModel& model, const std::function<void()>& open,
           const std::function<void()>& close) {
    Run& r = run();
    if (r.running) {
        Log::write("hoverSim: уже идёт");
        return;
    }
    // Drops the figures of an earlier run. The settings must be saved before the tab and the live
    // switch are overwritten below.
    r = Run{.running = true};
    r.liveBefore = UI2Live::enabled();
    r.tabBefore = base::UserDefaults::standard().stringValue(kTabKey).value_or("bar");
    r.presetBefore = model.presetID();
    r.modeBefore = model.mode();
    r.petBefore = model.pet();
    UI2Live::setEnabled(p.live);
    base::UserDefaults::standard().set(kTabKey, base::Value("bar"));
    Log::write(formatLocalized("hoverSim start: live=%@ weakGPU=%@ dwell=%@",
                               std::vector<LocalizedArgument>{
                                   std::string(p.live ? "true" : "false"),
                                   std::string(UI2::weakGPU() ? "true" : "false"), p.dwell},
                               "en"));
    r.phase = "open";
    // Without this the first gap would be measured from 0 and swamp the opening figure.
    r.tick = base::mediaTime();
    // Started ahead of open, so the first tick after it shows how long opening held the thread.
    r.probe = base::RunLoop::main().scheduleTimer(
        1.0 / 60, true, [](base::Timer&) { probeTick(); }, base::RunLoopMode::Common);
    if (open) open();
    r.t0 = base::mediaTime();
    runSteps(std::make_shared<std::vector<Step>>(script(p, model, close)), 0, 1.2);
}

}  // namespace

bool running() { return run().running; }

void resetForTesting() {
    if (run().probe) run().probe->invalidate();
    run() = Run{};
}

void apply(const base::Dict& commands, BarModel& model, std::function<void()> open,
           std::function<void()> close) {
    // Comes first, so a simulation in the same dictionary saves this new value and restores it at
    // the end.
    if (auto* v = commands.find("ui2IntelLive"); v && v->asBool()) {
        UI2Live::setEnabled(*v->asBool());
        Log::write(std::string("ui2 intel live = ") + (*v->asBool() ? "true" : "false"));
    }
    if (auto* v = commands.find("ui2Hover"); v && v->string()) {
        if (!v->string()->empty()) {
            UI2Live::hover(*v->string(), true);
        } else if (auto current = UI2Live::current()) {
            UI2Live::hover(*current, false);
        }
    }
    if (auto* v = commands.find("panelHoverSim"); v && (v->dict() || v->asBool())) {
        // A dictionary starts a run with its parameters, true starts one with the defaults, and
        // false does nothing.
        if (v->dict() || *v->asBool()) start(paramsOf(v->dict()), model, open, close);
    }
    if (auto* v = commands.find("ui2SoundTest"); v && v->string()) UI2Sound::devTest(*v->string());
}

}  // namespace tessaline::UI2LiveDev
