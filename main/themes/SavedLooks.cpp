/*
 * Captures the model's appearance as named looks, writes them back on request and keeps the list
 * in the user defaults as JSON. A look holds raw strings for modes, pets and similar choices, so a
 * value this build does not know survives loading and is skipped only when applied. Changes to the
 * list go through the tracked items_ first and then through store(), which writes the whole list
 * anew. The list is read once, when the shared instance is built, and a stored value that cannot
 * be decoded is put aside under a second key.
 */
#include "main/themes/SavedLooks.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/infra/Usage.h"
#include "main/model/BannerStyle.h"
#include "main/model/BarShape.h"
#include "main/model/Presets.h"
#include "main/model/TodVariant.h"
#include "main/model/UUID.h"
#include "main/model/UnicodeText.h"
#include "main/themes/LookTitles.h"
#include "platform/base/Clock.h"
#include "platform/base/JsonReader.h"

namespace tessaline {

namespace {

// 1 January 2001 00:00:00 UTC in seconds since 1970: saved looks date themselves from there.
constexpr double kReferenceDate = 978307200;
constexpr std::size_t kMaxNameCharacters = 40;

// Held by pointer so that resetForTesting can destroy it and the next shared() reads the defaults
// again.
std::unique_ptr<SavedLooks>& sharedInstance() {
    static std::unique_ptr<SavedLooks> instance;
    return instance;
}

std::vector<std::string> sortedEffects(const EffectSet& effects) {
    std::vector<std::string> names;
    for (Effect e : effects) names.emplace_back(e.rawValue());
    // Looks are compared as lists, so the names need one fixed order; the same effects in another
    // order would otherwise count as a different look.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::vector<SavedLook>> decodeList(const base::Bytes& data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    auto json = base::readJson(text);
    const base::Array* array = json ? json->array() : nullptr;
    // Text that is not JSON and JSON that is not an array are both refused here.
    if (array == nullptr) return std::nullopt;
    std::vector<SavedLook> looks;
    for (std::size_t i = 0; i < array->size(); ++i) {
        auto look = SavedLook::fromJson(
            (*array)[i], std::string(SavedLooks::key) + "[" + std::to_string(i) + "]");
        // One bad entry refuses the whole list, so the caller sets the stored value aside instead
        // of quietly losing that entry at the next store.
        if (!look) return std::nullopt;
        looks.push_back(std::move(*look));
    }
    return looks;
}

// The name of the theme `id` in the interface language, or none when the catalogue lacks it.
std::optional<std::string> themeName(const std::string& id) {
    if (auto theme = Presets::anyByID(id)) return tr(theme->name);
    return std::nullopt;
}

}  // namespace

// ---- SavedLook ----

SavedLook SavedLook::capture(const BarModel& model, std::string name, double now) {
    // Every call makes a new identifier; update and matches overwrite it with the one they need.
    // The date counts from the reference date, so a now of 978307260 is stored as 60.
    return {.id = randomUUID(),
            .name = std::move(name),
            .created = now - kReferenceDate,
            .mode = std::string(model.mode().rawValue()),
            .presetID = model.presetID(),
            .musicPresetID = model.musicPresetID(),
            .todVariant = std::string(model.todVariant().rawValue()),
            .shape = std::string(model.shape().rawValue()),
            .speed = model.speed(),
            .intensity = model.intensity(),
            .effects = sortedEffects(model.effects()),
            .pet = std::string(model.pet().rawValue()),
            .decor = std::string(model.decor().rawValue()),
            .decorHugNotch = model.decorHugNotch(),
            .bannerOn = model.bannerOn(),
            .bannerText = model.bannerText(),
            .bannerStyle = std::string(model.bannerStyle().rawValue()),
            .festive = model.festive()};
}

bool SavedLook::matches(const BarModel& model) const {
    // Captures the model as a look and compares all fields at once, so a field added to both the
    // type and capture is compared too. The name, identifier and date say nothing about appearance
    // and are copied from this look to cancel out.
    SavedLook now = capture(model, name, 0);
    now.id = id;
    now.created = created;
    SavedLook self = *this;
    // A look stored without the festive key holds none, while capture sets a value. Without this
    // step such a look could not match a model whose festive mode is off.
    self.festive = festive.value_or(false);
    return now == self;
}

std::string SavedLook::summary() const {
    // An unknown mode string gives none, which equals neither music, timeOfDay nor battery and so
    // falls through to the theme branch.
    const auto mode = Mode::fromRaw(this->mode);
    std::string shows;
    if (mode == Mode::music) {
        shows = themeName(musicPresetID).value_or(Mode(Mode::music).title());
    } else if (mode == Mode::timeOfDay || mode == Mode::battery) {
        shows = mode->title();
    } else {
        // A theme gone from the catalogue is shown by its identifier, so the line still says
        // something about it. In music mode the title of the mode stands in instead.
        shows = themeName(presetID).value_or(presetID);
    }
    // Raw values that are not recognised are left out of the line, just like an absent pet or
    // decoration.
    const auto petKind = PetKind::fromRaw(pet);
    const auto decoration = BarDecor::fromRaw(decor);
    return LookTitles::joined({
        shows,
        petKind && *petKind != PetKind::off ? LookTitles::pet(*petKind) : std::string(),
        decoration && *decoration != BarDecor::none ? LookTitles::decor(*decoration)
                                                    : std::string(),
        festive.value_or(false) ? tr("Новый год") : std::string(),
    });
}

base::Dict SavedLook::toJson() const {
    base::Dict json{
        {"id", id},
        {"name", name},
        {"created", created},
        {"mode", mode},
        {"presetID", presetID},
        {"musicPresetID", musicPresetID},
        {"todVariant", todVariant},
        {"shape", shape},
        {"speed", speed},
        {"intensity", intensity},
        {"effects", base::Array(effects.begin(), effects.end())},
        {"pet", pet},
        {"decor", decor},
        {"decorHugNotch", decorHugNotch},
        {"bannerOn", bannerOn},
        {"bannerText", bannerText},
        {"bannerStyle", bannerStyle},
    };
    // Written only when present, so a look that was read without the key is stored without it
    // again.
    if (festive) json.set("festive", *festive);
    return json;
}

base::Result<SavedLook> SavedLook::fromJson(const base::Value& json, std::string path) {
    // The path names the entry in error messages, for example the list key followed by [2] for the
    // third look.
    base::JsonReader r(json, {}, std::move(path));
    SavedLook look;
    std::string id;
    r.require("id", id);
    r.require("name", look.name);
    r.require("created", look.created);
    r.require("mode", look.mode);
    r.require("presetID", look.presetID);
    r.require("musicPresetID", look.musicPresetID);
    r.require("todVariant", look.todVariant);
    r.require("shape", look.shape);
    r.require("speed", look.speed);
    r.require("intensity", look.intensity);
    r.require("effects", look.effects);
    r.require("pet", look.pet);
    r.require("decor", look.decor);
    r.require("decorHugNotch", look.decorHugNotch);
    r.require("bannerOn", look.bannerOn);
    r.require("bannerText", look.bannerText);
    r.require("bannerStyle", look.bannerStyle);
    // The one optional key: a look without it is still accepted and leaves festive empty.
    bool festive = false;
    if (r.read("festive", festive)) look.festive = festive;
    // Checked once after all the reads, and before the identifier is examined, so a missing id is
    // reported by the reader and not as a malformed UUID.
    if (auto status = r.status(); !status) return base::fail(status.error());
    // Brings the identifier to one spelling, since update, rename and remove find looks by plain
    // string comparison.
    auto canonical = canonicalUUID(id);
    if (!canonical) return base::fail(r.path() + ".id: expected an identifier (UUID)");
    look.id = std::move(*canonical);
    return look;
}

// ---- SavedLooks ----

SavedLooks& SavedLooks::shared() {
    auto& instance = sharedInstance();
    if (!instance) instance = std::make_unique<SavedLooks>(base::UserDefaults::standard());
    return *instance;
}

void SavedLooks::resetForTesting() {
    // Destroys the instance, so references obtained from shared() before this call must not be
    // used afterwards.
    sharedInstance().reset();
}

SavedLooks::SavedLooks(base::UserDefaults& defaults) : defaults_(defaults) {
    const auto stored = defaults_.object(key);
    // Nothing stored is the ordinary first start: the list is empty and nothing is set aside.
    if (!stored) return;
    const base::Bytes* data = stored->data();
    // A stored value that is not a block of bytes takes the same path as bytes that fail to
    // decode.
    if (auto looks = data ? decodeList(*data) : std::nullopt) {
        items_.storage() = std::move(*looks);
        return;
    }
    // The list starts empty and the next store replaces the stored value: keep it aside first.
    defaults_.set(unreadableKey, *stored);
    Log::write(std::string("looks: the stored list cannot be read; set aside under ") +
               unreadableKey);
}

std::string SavedLooks::nextName() const {
    const std::vector<SavedLook>& looks = items_.peek();
    // Starts one past the current count and climbs until the name is free. With two looks, one of
    // them already named with the number 3, it tries 3, finds it taken and returns 4. A finite
    // list means a free number is reached.
    for (auto n = static_cast<long long>(looks.size()) + 1;; ++n) {
        std::string name = L("Набор %lld", n);
        const bool taken = std::any_of(looks.begin(), looks.end(),
                                       [&](const SavedLook& look) { return look.name == name; });
        if (!taken) return name;
    }
}

void SavedLooks::save(std::string_view name, const BarModel& model) {
    // A full list refuses the look without a message, before anything is counted or logged.
    if (items_.peek().size() >= limit) return;
    const std::string trimmed = trimmedWhitespaceAndNewlines(name);
    // A blank name gets a numbered one, and a longer name is cut to its first 40 characters.
    std::string chosen =
        trimmed.empty() ? nextName() : prefixCharacters(trimmed, kMaxNameCharacters);
    std::vector<SavedLook> looks = items_.peek();
    looks.push_back(SavedLook::capture(model, std::move(chosen), base::wallTime()));
    replace(std::move(looks));
    store();
    Usage::count("look_save");
    Log::write("looks: saved " + std::to_string(items_.peek().size()));
}

void SavedLooks::update(std::string_view id, const BarModel& model) {
    std::vector<SavedLook> looks = items_.peek();
    auto it = std::find_if(looks.begin(), looks.end(),
                           [&](const SavedLook& look) { return look.id == id; });
    if (it == looks.end()) return;
    // Takes the whole appearance afresh but keeps the name, identifier and date, so the look stays
    // the same entry at the same place in the list.
    SavedLook fresh = SavedLook::capture(model, it->name, base::wallTime());
    fresh.id = it->id;
    fresh.created = it->created;
    *it = std::move(fresh);
    replace(std::move(looks));
    store();
}

void SavedLooks::rename(std::string_view id, std::string_view name) {
    const std::string trimmed = trimmedWhitespaceAndNewlines(name);
    // Unlike save, a blank name is refused here and the look keeps its old one.
    if (trimmed.empty()) return;
    std::vector<SavedLook> looks = items_.peek();
    auto it = std::find_if(looks.begin(), looks.end(),
                           [&](const SavedLook& look) { return look.id == id; });
    if (it == looks.end()) return;
    it->name = prefixCharacters(trimmed, kMaxNameCharacters);
    replace(std::move(looks));
    store();
}

void SavedLooks::remove(std::string_view id) {
    mutateTracked(
        items_,
        [&](std::vector<SavedLook>& looks) {
            std::erase_if(looks, [&](const SavedLook& look) { return look.id == id; });
        },
        [](const std::vector<SavedLook>&) {});
    // Runs even when no look had that identifier; the same list is then written again.
    store();
}

void SavedLooks::apply(const SavedLook& look, BarModel& model) const {
    // A theme missing from the catalogue, or a raw value that is not recognised, skips its setter
    // and leaves that part of the model as it was. The rest of the look is still applied.
    if (Presets::anyByID(look.presetID)) model.setPresetID(look.presetID);
    if (Presets::anyByID(look.musicPresetID)) model.setMusicPresetID(look.musicPresetID);
    if (auto v = TodVariant::fromRaw(look.todVariant)) model.setTodVariant(*v);
    if (auto v = Mode::fromRaw(look.mode)) model.setMode(*v);
    if (auto v = BarShape::fromRaw(look.shape)) model.setShape(*v);
    model.setSpeed(look.speed);
    model.setIntensity(look.intensity);
    // The effects are replaced as a whole: unknown names are dropped, and an empty list clears the
    // model's effects. This differs from a catalogue look, which may leave them alone.
    EffectSet effects;
    for (const std::string& name : look.effects) {
        if (auto e = Effect::fromRaw(name)) effects.insert(*e);
    }
    model.setEffects(std::move(effects));
    if (auto v = PetKind::fromRaw(look.pet)) model.setPet(*v);
    if (auto v = BarDecor::fromRaw(look.decor)) model.setDecor(*v);
    model.setDecorHugNotch(look.decorHugNotch);
    model.setBannerText(look.bannerText);
    if (auto v = BannerStyle::fromRaw(look.bannerStyle)) model.setBannerStyle(*v);
    // Comes after the text and style, so a banner being switched on already has its new content.
    model.setBannerOn(look.bannerOn);
    // A look without the festive key switches the mode off, in line with how matches reads it.
    model.setFestive(look.festive.value_or(false));
    Usage::count("look_apply");
    Log::write("looks: applied " + look.summary());
}

void SavedLooks::store() {
    base::Array array;
    // Serialises items_ as it stands, so callers have to change the list before they call this.
    for (const SavedLook& look : items_.peek()) array.emplace_back(look.toJson());
    auto text = base::writeJson(array);
    if (!text) return;  // a speed JSON cannot carry: the stored list stays as it was
    defaults_.set(key, base::Bytes(text->begin(), text->end()));
}

void SavedLooks::replace(std::vector<SavedLook> items) {
    // save, update and rename edit a copy and hand it over here, so the tracked list changes in
    // one assignment.
    assignTracked(items_, std::move(items));
}

}  // namespace tessaline
