/*
 * Builds the fixed catalogue of looks, compares a look with the settings model and writes a look
 * into it. Applying first takes a snapshot of the model, then calls its setters one by one, and
 * the snapshot's restore writes the recorded values back. Both the catalogue and the state kept by
 * the developer control sit in function-local statics, created on first use. The comparison, the
 * picture and the applying step each treat music looks apart from plain theme looks, and absent
 * effects mean the model's own effects stay out of it.
 */
#include "main/themes/LookPresets.h"

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/infra/Usage.h"
#include "main/model/Presets.h"
#include "main/themes/LookTitles.h"

namespace tessaline {

namespace {

LookPreset look(std::string id, std::string name, LookPreset::Variant variant) {
    return {.id = std::move(id), .name = std::move(name), .variant = std::move(variant)};
}

// Covers the looks that run in theme mode. Music and effects stay absent, so applying such a look
// leaves the model's music theme and effects alone.
LookPreset::Variant themed(std::string theme, PetKind pet, BarDecor decor, bool festive) {
    return {.mode = Mode::theme,
            .theme = std::move(theme),
            .music = std::nullopt,
            .pet = pet,
            .decor = decor,
            .effects = std::nullopt,
            .festive = festive};
}

std::vector<LookPreset> makeCatalogue() {
    return {
        look("newyear", "Новогодний", themed("pxneon", PetKind::santa, BarDecor::icicles, true)),
        look("krampus", "Крампус", themed("pxwinter", PetKind::krampus, BarDecor::garland, true)),
        look("fairytale", "Сказочный",
             themed("fogforest", PetKind::rumpel, BarDecor::fairy, false)),
        look("signature", "Фирменный", themed("aiglow", PetKind::cat, BarDecor::neon, false)),
        look("night", "Ночной", themed("moon", PetKind::cat, BarDecor::stars, false)),
        look("spring", "Весенний", themed("paper", PetKind::ducks, BarDecor::sakura, false)),
        look("autumn", "Осенний", themed("pond", PetKind::fox, BarDecor::leaves, false)),
        look("cyber", "Кибер", themed("topo", PetKind::dragon, BarDecor::pixels, false)),
        look("space", "Космос", themed("comets", PetKind::alien, BarDecor::stars, false)),
        look("calm", "Спокойный", themed("calmsea", PetKind::capybara, BarDecor::edison, false)),
        look("party", "Вечеринка",
             {.mode = Mode::music,
              .theme = "gr-neon",
              .music = "eqpeaks",
              .pet = PetKind::robot,
              .decor = BarDecor::neon,
              .effects = std::nullopt,
              .festive = false}),
    };
}

// The state from before the first look the developer control applied.
std::optional<LookPresetSnapshot>& devBefore() {
    static std::optional<LookPresetSnapshot> before;
    return before;
}

}  // namespace

const std::vector<LookPreset>& LookPreset::all() {
    // Built on the first call and kept for the life of the process, so callers may hold the
    // returned reference.
    static const std::vector<LookPreset> catalogue = makeCatalogue();
    return catalogue;
}

std::optional<LookPreset> LookPreset::byID(std::string_view id) {
    // A linear search that returns a copy; an unknown identifier gives none.
    for (const LookPreset& look : all()) {
        if (look.id == id) return look;
    }
    return std::nullopt;
}

bool LookPreset::matches(const BarModel& model) const {
    if (model.mode() != variant.mode || model.pet() != variant.pet ||
        model.decor() != variant.decor || model.festive() != variant.festive)
        return false;
    // Effects count only when the look names some; otherwise whatever the user has switched on
    // does not stop a match.
    if (variant.effects && model.effects() != *variant.effects) return false;
    // In music mode only the music theme is compared. "party" matches with "eqpeaks" even if the
    // model's plain theme is not "gr-neon".
    if (variant.mode == Mode::music)
        return variant.music && model.musicPresetID() == *variant.music;
    return model.presetID() == variant.theme;
}

std::optional<Preset> LookPreset::thumb() const {
    // A music look is pictured by its music theme, so "party" shows "eqpeaks" and not "gr-neon".
    if (variant.mode == Mode::music && variant.music) return Presets::anyByID(*variant.music);
    return Presets::anyByID(variant.theme);
}

std::string LookPreset::summary() const {
    // Absent parts are passed as empty strings, which joined drops together with their separator.
    // "calm" is not festive and so yields two parts, "newyear" three.
    return LookTitles::joined({
        variant.pet != PetKind::off ? LookTitles::pet(variant.pet) : std::string(),
        variant.decor != BarDecor::none ? LookTitles::decor(variant.decor) : std::string(),
        variant.festive ? tr("Новый год") : std::string(),
    });
}

LookPresetSnapshot LookPresetSnapshot::of(const BarModel& model) {
    return {.mode = model.mode(),
            .modeBeforeMusic = model.modeBeforeMusic(),
            .presetID = model.presetID(),
            .musicPresetID = model.musicPresetID(),
            .pet = model.pet(),
            .decor = model.decor(),
            .effects = model.effects(),
            .festive = model.festive()};
}

void LookPresetSnapshot::restore(BarModel& model) const {
    model.setPresetID(presetID);
    model.setMusicPresetID(musicPresetID);
    // The mode goes in before modeBeforeMusic, so the recorded value of the latter is what
    // remains, whatever setMode does to it.
    model.setMode(mode);
    model.setModeBeforeMusic(modeBeforeMusic);
    model.setPet(pet);
    model.setDecor(decor);
    model.setEffects(effects);
    model.setFestive(festive);
}

namespace LookPresets {

LookPresetSnapshot apply(const LookPreset& look, BarModel& model) {
    // Has to come before the first setter, or the snapshot would already hold parts of the new
    // look.
    LookPresetSnapshot before = LookPresetSnapshot::of(model);
    const LookPreset::Variant& v = look.variant;
    if (Presets::anyByID(v.theme)) model.setPresetID(v.theme);
    if (v.music && Presets::anyByID(*v.music)) model.setMusicPresetID(*v.music);
    model.setMode(v.mode);
    model.setPet(v.pet);
    model.setDecor(v.decor);
    if (v.effects) model.setEffects(*v.effects);
    model.setFestive(v.festive);
    Usage::count("preset_apply");
    Log::write("presets: applied " + look.id);
    return before;
}

void dev(const base::Dict& commands, BarModel& model) {
    if (const base::Value* value = commands.find("presetApply")) {
        const std::string* id = value->string();
        // A value that is not a string and an identifier outside the catalogue both end as none,
        // and nothing is applied.
        if (auto look = id ? LookPreset::byID(*id) : std::nullopt) {
            LookPresetSnapshot before = apply(*look, model);
            // Filled only when empty: after applying A and then B, it still holds the state from
            // before A.
            if (!devBefore()) devBefore() = std::move(before);
        }
    }
    // Handled after presetApply, so a dictionary carrying both commands applies the look and then
    // goes back.
    if (const base::Value* value = commands.find("presetRestore")) {
        if (value->asBool() == true && devBefore()) {
            devBefore()->restore(model);
            // Emptied so that a second restore does nothing and the next apply records a new
            // starting state.
            devBefore().reset();
            Log::write("presets: restored");
        }
    }
}

void resetForTesting() {
    devBefore().reset();
}

}  // namespace LookPresets

}  // namespace tessaline
