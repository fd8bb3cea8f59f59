/*
 * Converts custom themes to records and back, and keeps the list of them in the user defaults.
 * Saving turns each theme into a record with file() and stores it beside its identifier; loading
 * decodes the entries and passes each record through preset(), the same rules an import without an
 * identifier goes through. Failure has two levels: an entry that does not decode discards the
 * whole list, while a decoded record that the rules reject drops out alone.
 */
#include "main/model/ThemeStore.h"

#include <algorithm>
#include <string_view>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/model/UUID.h"
#include "main/model/UnicodeText.h"
#include "platform/base/JsonReader.h"

namespace tessaline::ThemeStore {

namespace {

// Style names of earlier versions. "chrome" is mapped too, although it names a style today:
// old records meant the silk look by it.
std::string_view styleAlias(std::string_view style) {
    if (style == "clouds") return "fogForest";
    if (style == "chrome") return "silk";
    if (style == "crystals") return "glassDrops";
    // Other names pass through unchanged, and preset() rejects those that RenderStyle does not
    // know. The view may point into the argument, which therefore has to outlive it.
    return style;
}

constexpr std::size_t kMaxColors = 6;
constexpr std::size_t kMaxNameCharacters = 40;

struct Entry {
    std::string id;
    ThemeFile file;
};

std::optional<std::vector<Entry>> decodeEntries(const base::Bytes& data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    auto json = base::readJson(text);
    // The array pointer looks into json, so json has to stay alive for the whole loop.
    const base::Array* array = json ? json->array() : nullptr;
    if (array == nullptr) return std::nullopt;
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < array->size(); ++i) {
        // Names the entry by its place: the third record is read under customThemes[2].file.
        const std::string path = std::string(kDefaultsKey) + "[" + std::to_string(i) + "]";
        base::JsonReader element((*array)[i], {}, path);
        Entry entry;
        element.require("id", entry.id);
        const base::Value* record = element.find("file");
        if (!element.ok() || record == nullptr) return std::nullopt;
        auto file = ThemeFile::fromJson(*record, path + ".file");
        if (!file) return std::nullopt;
        entry.file = std::move(*file);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

std::string newID() {
    return "custom-" + randomUUID();
}

// The identifier is not part of the record; save() writes it next to the record instead.
ThemeFile file(const Preset& theme) {
    ThemeFile f;
    f.v = 1;
    f.name = theme.name;
    f.style = std::string(theme.style.rawValue());
    for (const RGB& c : theme.colors) f.colors.push_back(c.hex());
    f.speed = theme.speed;
    for (Effect e : theme.effects) f.effects.emplace_back(e.rawValue());
    // Sorted by raw value, so the record does not depend on the order in which the set is walked.
    std::sort(f.effects.begin(), f.effects.end());
    return f;
}

std::optional<Preset> preset(const ThemeFile& record, const std::optional<std::string>& id) {
    auto style = RenderStyle::fromRaw(styleAlias(record.style));
    if (!style) return std::nullopt;

    std::vector<RGB> colors;
    for (const std::string& text : record.colors) {
        // Unreadable colours are skipped before the limit applies: eight strings with one
        // unreadable give seven colours, of which the first six stay.
        if (auto c = RGB::fromHexString(text)) colors.push_back(*c);
    }
    if (colors.empty()) return std::nullopt;
    if (colors.size() > kMaxColors) colors.resize(kMaxColors);

    // Trimmed again after the cut, so that a name read back from a written record stays the same.
    std::string name = trimmedWhitespaceAndNewlines(
        prefixCharacters(trimmedWhitespaceAndNewlines(record.name), kMaxNameCharacters));
    // Reached when the name is empty or holds nothing but whitespace; such a record is still
    // accepted.
    if (name.empty()) name = L("Моя тема");

    EffectSet effects;
    for (const std::string& text : record.effects) {
        if (auto e = Effect::fromRaw(text)) effects.insert(*e);
    }

    // A load passes the stored identifier, so a theme keeps its identity from one run to the next.
    Preset theme{id ? *id : newID(),
                 std::move(name),
                 std::move(colors),
                 *style,
                 std::clamp(record.speed, 0.2, 3.0),
                 std::move(effects),
                 true,
                 // The first shelf, as for any theme made here: the custom flag, not the
                 // category, puts a user theme on the user's shelf.
                 ThemeCategory::scenes};
    return theme;
}

Loaded loadChecked(const base::UserDefaults& defaults) {
    Loaded loaded;
    loaded.present = defaults.contains(kDefaultsKey);
    if (!loaded.present) {
        // An absent key is a complete, empty list: nothing was lost.
        loaded.complete = true;
        return loaded;
    }
    auto data = defaults.dataValue(kDefaultsKey);
    // From here an early return leaves complete false and stored 0, which tells a value that is
    // present but unusable from an absent one.
    if (!data) return loaded;
    auto entries = decodeEntries(*data);
    if (!entries) return loaded;
    loaded.stored = entries->size();
    for (const Entry& entry : *entries) {
        if (auto theme = preset(entry.file, entry.id)) loaded.themes.push_back(std::move(*theme));
    }
    // With three entries stored and one rejected this compares 2 with 3 and reports an incomplete
    // list.
    loaded.complete = loaded.themes.size() == loaded.stored;
    return loaded;
}

std::vector<Preset> load(const base::UserDefaults& defaults) {
    return loadChecked(defaults).themes;
}

// Replaces the whole stored list, so records left out by an incomplete load are gone once the
// shorter list is saved.
void save(base::UserDefaults& defaults, const std::vector<Preset>& themes) {
    base::Array array;
    for (const Preset& theme : themes) {
        array.emplace_back(base::Dict{{"id", theme.id}, {"file", file(theme).toJson()}});
    }
    auto text = base::writeJson(array);
    if (!text) {
        // A speed JSON cannot carry or a name that is not UTF-8: the stored list stays as it was.
        Log::write("custom themes: not stored: " + text.error());
        return;
    }
    defaults.set(kDefaultsKey, base::Bytes(text->begin(), text->end()));
}

}  // namespace tessaline::ThemeStore
