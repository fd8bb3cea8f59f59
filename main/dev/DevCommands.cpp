/*
 * Reads a control object's values under strict type rules and carries out the commands registered
 * for its keys. run() walks the fixed order and then the plugged-in keys; runKey() calls the
 * handlers of a key found in the object, while names that begin with "@" need no key there. The
 * handlers of one run share a DevContext, so a stop() by one ends the walk for those behind it.
 * Registration goes through add() into one registry, which fills itself with the built-in groups
 * on first use, so under a shared key the built-in handlers come before the plugged-in ones.
 */
#include "main/dev/DevCommands.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "main/dev/DevControl.h"

namespace tessaline {

// ---- DevContext ----

DevContext::DevContext(const base::Dict& control, BarModel& model, DevControl* owner,
                       std::optional<std::filesystem::path> devDir)
    : control_(control), model_(model), owner_(owner), devDir_(std::move(devDir)) {}

std::optional<std::string> DevContext::text(std::string_view key) const {
    const base::Value* v = value(key);
    return v ? v->asString() : std::nullopt;
}

std::optional<double> DevContext::number(std::string_view key) const {
    const base::Value* v = value(key);
    if (v == nullptr) return std::nullopt;
    if (auto b = v->asBool()) return *b ? 1.0 : 0.0;
    auto n = v->asNumber();
    return n && std::isfinite(*n) ? n : std::nullopt;
}

std::optional<std::int64_t> DevContext::integer(std::string_view key) const {
    const base::Value* v = value(key);
    if (v == nullptr) return std::nullopt;
    if (auto i = v->asInteger()) return i;
    auto n = number(key);
    // Whole numbers only, and only those a 64-bit integer holds exactly.
    if (!n || std::trunc(*n) != *n || std::fabs(*n) > 9.0e15) return std::nullopt;
    // Past the test above the cast is exact: 3.0 gives 3, 2.5 was refused for its fraction, and
    // 9.0e15 lies just below 2^53 (about 9.007e15), up to which a double holds every whole number.
    return static_cast<std::int64_t>(*n);
}

std::optional<bool> DevContext::flag(std::string_view key) const {
    const base::Value* v = value(key);
    if (v == nullptr) return std::nullopt;
    if (auto b = v->asBool()) return b;
    // Only 0 and 1 pass as numbers, so 2 or 0.5 gives none rather than true.
    if (auto n = v->asNumber(); n && (*n == 0 || *n == 1)) return *n == 1;
    return std::nullopt;
}

std::optional<std::vector<std::string>> DevContext::texts(std::string_view key) const {
    const base::Value* v = value(key);
    const base::Array* array = v ? v->array() : nullptr;
    if (array == nullptr) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(array->size());
    for (const base::Value& item : *array) {
        const std::string* text = item.string();
        // One item that is not a string discards the whole list, so a caller never gets a
        // shortened one; an empty array still gives an empty list.
        if (text == nullptr) return std::nullopt;
        out.push_back(*text);
    }
    return out;
}

const base::Dict* DevContext::object(std::string_view key) const {
    const base::Value* v = value(key);
    return v ? v->dict() : nullptr;
}

// `which` picks a member of DevControl, for example &DevControl::onWave, and is read from the
// owner at the call, so an action installed after the context was made still runs.
void DevContext::action(std::function<void()> DevControl::*which) const {
    if (owner_ == nullptr) return;
    if (const auto& fn = owner_->*which) fn();
}

// ---- The registry ----

namespace DevCommands {

namespace {

// The fixed order; "@…" entries are the hooks that run on every application.
const std::vector<std::string> kOrder = {
    "preset", "mode", "effects", "glass", "shape", "intensity", "speed", "autoContrast",
    "menuText", "enabled", "pause", "fps", "gpu",
    "wave", "fontsCyr", "pet", "simMusic", "musicSensitivity", "beatProbe", "petTrial",
    "@usage",
    "notchPeek", "simNotch", "petEvent", "toyButton",
    "petShot", "petShotBg",
    "petAwake", "icons27Preview", "simReduceTransparency", "simReduceMotion", "simLowPower",
    "petPrefs", "testNotify", "petFilm",
    "festive", "decor", "logoClaim", "logoUnclaimAll", "menuLogo",
    "menuLogoX", "menuLogoDY", "logoNow",
    "decorSheet", "decorHugNotch", "decorFilm",
    "bannerText", "bannerOn", "bannerStyle", "fireworks", "openPanel", "closePanel",
    "restartMusic",
    "snapshotPanel", "snapshotSettings",
    "appLanguage", "icons3D", "icons3DMood",
    "panelShot", "appWindow", "appWindowShot", "settingsShot",
    "@notchPeek",
    "looksSave", "looksApply", "looksClear",
    "@lookPresets",
    "panelAnimates", "panelPlain",
    "listWallpapers", "renderScenes", "panelExercise",
    "@ui2LiveDev",
    "gpuCost", "wallpaperProbe", "copyWallpaperStore", "testNotification",
    "dumpWindows", "bannerSheet",
    "devActivate", "islandTrace", "simMenuEnd", "simMenuButton",
    "benchmark",
};

struct Registry {
    std::map<std::string, std::vector<Handler>, std::less<>> handlers;
    std::vector<std::string> extra;  // keys outside the fixed order, in registration order
    bool builtIn = false;
};

Registry& registry() {
    static Registry r;
    if (!r.builtIn) {
        // Set before the groups register, because an add() made meanwhile comes back into
        // registry(); with the flag still false it would start the registration again without end.
        r.builtIn = true;
        DevSettingsCommands::registerAll();
        DevSimCommands::registerAll();
        DevHooks::registerAll();
        DevCaptures::registerAll();
    }
    return r;
}

void runKey(const std::string& key, DevContext& context) {
    Registry& r = registry();
    const auto found = r.handlers.find(key);
    if (found == r.handlers.end()) return;
    // Presence alone decides here: a key whose value has the wrong type still reaches its handler,
    // where the typed getters report it as absent.
    if (!key.starts_with("@") && !context.has(key)) return;
    // A handler may register more; walk a copy.
    const std::vector<Handler> handlers = found->second;
    for (const Handler& handler : handlers) {
        // Tested before each handler too, since one key can have several and the first may stop
        // the run.
        if (context.stopped()) return;
        handler(context);
    }
}

}  // namespace

void add(std::string key, Handler handler) {
    Registry& r = registry();
    // A key outside the fixed order enters `extra` once, however many handlers it gets; a second
    // entry would make run() call all of them twice.
    if (std::find(kOrder.begin(), kOrder.end(), key) == kOrder.end() &&
        std::find(r.extra.begin(), r.extra.end(), key) == r.extra.end())
        r.extra.push_back(key);
    r.handlers[std::move(key)].push_back(std::move(handler));
}

void add(std::string key, Plain plain) {
    // The wrapped form sees only the object and the model, so it can neither stop the run nor call
    // the owner's actions.
    add(std::move(key), Handler([plain = std::move(plain)](DevContext& c) {
            plain(c.control(), c.model());
        }));
}

const std::vector<std::string>& order() {
    return kOrder;
}

std::vector<std::string> registered() {
    Registry& r = registry();
    std::vector<std::string> out;
    for (const std::string& key : kOrder)
        if (r.handlers.contains(key)) out.push_back(key);
    out.insert(out.end(), r.extra.begin(), r.extra.end());
    return out;
}

void run(DevContext& context) {
    for (const std::string& key : kOrder) {
        if (context.stopped()) return;
        runKey(key, context);
    }
    // Copied because a handler may add keys while the loop runs. A key added during the fixed
    // order is in the copy and still gets its turn; one added during this loop waits for the next
    // run.
    const std::vector<std::string> extra = registry().extra;
    for (const std::string& key : extra) {
        if (context.stopped()) return;
        runKey(key, context);
    }
}

void resetForTesting() {
    Registry& r = registry();
    r.handlers.clear();
    r.extra.clear();
    // With the flag down, the call below registers the built-in groups afresh.
    r.builtIn = false;
    (void)registry();
}

}  // namespace DevCommands

}  // namespace tessaline
