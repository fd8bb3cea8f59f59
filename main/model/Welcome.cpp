/*
 * Tells a new installation from an existing one by looking for stored settings, and records the
 * answer under doneKey.
 */
#include "main/model/Welcome.h"

#include <array>

#include "main/model/PetKind.h"
#include "main/model/PetPrefs.h"

namespace tessaline::Welcome {

namespace {

bool gFresh = false;

// Settings whose presence marks an existing installation, in lookup order.
constexpr std::array<const char*, 20> kExistingKeys{
    "enabled", "preset",      "mode",     "shape",        "effects",        "pet",       "petPrefs",
    "festive", "bannerText",  "bannerOn", "hideIcons",    "speed",          "intensity", "shuffle",
    "decor",   "musicPreset", "menuText", "autoContrast", "pauseOnBattery", "todVariant"};

}  // namespace

bool fresh() {
    return gFresh;
}

void resetForTesting() {
    gFresh = false;
}

void bootstrap(base::UserDefaults& defaults) {
    // Must come before the key search: a new installation stores "pet" and "petPrefs" below, so
    // the next launch would otherwise take it for an existing one and end a welcome still pending.
    if (defaults.contains(doneKey)) return;
    for (const char* key : kExistingKeys) {
        if (defaults.contains(key)) {
            defaults.set(doneKey, true);
            return;
        }
    }
    gFresh = true;
    // False, unlike an absent value, is what pending() reports as waiting.
    defaults.set(doneKey, false);
    defaults.set("pet", std::string(PetKind(PetKind::cat).rawValue()));
    PetPrefs prefs;
    prefs.mainScreenOnly = true;
    if (auto data = prefs.encode()) defaults.set("petPrefs", *data);
}

bool pending(const base::UserDefaults& defaults) {
    const auto done = defaults.boolValue(doneKey);
    return done.has_value() && !*done;
}

}  // namespace tessaline::Welcome
