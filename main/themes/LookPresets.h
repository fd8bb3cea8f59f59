// Look presets: eleven ready-made looks, each a mode and theme (or music theme), a pet, a
// decoration and the New Year mode, applied to the settings model in one step. Applying hands
// back a snapshot of what it overwrote, so the caller can offer an undo. The looks section and
// the application window show the catalogue; the developer control applies and restores looks
// through LookPresets::dev. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/model/BarDecor.h"
#include "main/model/BarModel.h"
#include "main/model/Effect.h"
#include "main/model/Mode.h"
#include "main/model/PetKind.h"
#include "main/model/Preset.h"
#include "platform/base/Value.h"

namespace tessaline {

struct LookPreset {
    struct Variant {
        Mode mode;
        // A theme of the catalogue.
        std::string theme;
        // A music theme, used in music mode only.
        std::optional<std::string> music;
        PetKind pet;
        BarDecor decor;
        // Absent: the look leaves the user's effects as they are.
        std::optional<EffectSet> effects;
        bool festive = false;

        friend bool operator==(const Variant&, const Variant&) = default;
    };

    std::string id;
    // The Russian source name, shown through tr.
    std::string name;
    Variant variant;

    // The catalogue, in display order.
    static const std::vector<LookPreset>& all();
    static std::optional<LookPreset> byID(std::string_view id);

    // Whether the model already wears the look.
    bool matches(const BarModel& model) const;
    // The catalogue theme that pictures the look; none when the catalogue lacks it.
    std::optional<Preset> thumb() const;
    // "Pet · Decoration · New Year", each part only when present; the theme is not named.
    std::string summary() const;
};

// What a look overwrites, taken just before it is applied.
struct LookPresetSnapshot {
    Mode mode;
    Mode modeBeforeMusic;
    std::string presetID;
    std::string musicPresetID;
    PetKind pet;
    BarDecor decor;
    EffectSet effects;
    bool festive = false;

    static LookPresetSnapshot of(const BarModel& model);
    // Writes all eight fields back, whether or not the look changed them.
    void restore(BarModel& model) const;

    friend bool operator==(const LookPresetSnapshot&, const LookPresetSnapshot&) = default;
};

namespace LookPresets {

// Applies the look (themes the catalogue does not know are left as they are), counts
// "preset_apply", logs "presets: applied <id>" and returns the state from before.
LookPresetSnapshot apply(const LookPreset& look, BarModel& model);

// The developer commands "presetApply" (a look's identifier) and "presetRestore" (true): the
// state from before the first of several applies is kept until a restore brings it back.
void dev(const base::Dict& commands, BarModel& model);

// Tests: forget the kept state.
void resetForTesting();

}  // namespace LookPresets

}  // namespace tessaline
