// The model's construction, restore and the persisted settings' change handlers.
#include "main/model/BarModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "main/infra/Log.h"
#include "main/model/LoginItem.h"
#include "main/model/Presets.h"
#include "main/model/ThemeStore.h"
#include "main/model/Welcome.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"

namespace tessaline {

namespace {

constexpr const char* kUnreadableThemesKey = "customThemes.unreadable";

// `fallback` serves only a missing or non-text key; a text that names no case is left to
// fromRawOrFirst, whatever `fallback` is.
template <class E>
E storedEnum(const base::UserDefaults& defaults, const char* key, E fallback) {
    auto text = defaults.stringValue(key);
    if (!text) return fallback;
    return fromRawOrFirst<E>(*text);
}

bool hasID(const std::vector<Preset>& themes, std::string_view id) {
    return std::any_of(themes.begin(), themes.end(), [&](const Preset& p) { return p.id == id; });
}

// An identifier that is neither built in nor retired may name one of the custom themes whose
// record could not be read this time.
bool mayBeUnreadCustom(const std::string& id) {
    return !hasID(Presets::all(), id) && !Presets::replaced().contains(id);
}

void logKeptChoice(const std::string& id, std::string_view fallback) {
    Log::write("theme " + id + " is not readable now; using " + std::string(fallback) +
               " and keeping the stored choice");
}

}  // namespace

BarModel::BarModel() : defaults_(base::UserDefaults::standard()) {
    restore();
}

// Weak references go first, so tasks queued through later() find no model; either timer may be
// absent, hence the checks.
BarModel::~BarModel() {
    weak_.invalidate();
    if (shuffleTimer_) shuffleTimer_->invalidate();
    if (tick_) tick_->invalidate();
}

void BarModel::later(double delay, std::function<void(BarModel&)> fn) {
    base::DispatchQueue::main().asyncAfter(delay, weak_.bind(std::move(fn)));
}

void BarModel::write(const char* key, base::Value value) {
    defaults_.set(key, std::move(value));
}

// Sorting makes equal sets produce the same stored array, whatever order the set iterates in.
void BarModel::writeEffects(const EffectSet& effects) {
    std::vector<std::string> names;
    for (Effect e : effects) names.emplace_back(e.rawValue());
    std::sort(names.begin(), names.end());
    base::Array array(names.begin(), names.end());
    write("effects", std::move(array));
}

void BarModel::writePetPrefs(const PetPrefs& prefs) {
    // A record that cannot be encoded leaves the previous stored one in place.
    if (auto data = prefs.encode()) write("petPrefs", std::move(*data));
}

// ---- Restore ----

void BarModel::restore() {
    // One reading of the clock serves all three, so the season, the shuffle interval and the music
    // silence all count from launch.
    const double now = base::wallTime();
    festiveSince_ = now;
    lastShuffle_ = now;
    musicSilentSince_ = now;
    // Values put in through storage() bypass the setters, so their change handlers do not run and
    // nothing is written back to the defaults.
    presetID_.storage() = std::string(Presets::defaultID);
    musicPresetID_.storage() = std::string(Presets::defaultMusic);
    // Gives the frame code a usable layout, with the hero at 760, until setGeometry brings a
    // measured one.
    geometry_.storage() = BarGeometry::make(1440, 24, 480, 1040, std::nullopt);
    launchAtLogin_.storage() = LoginItem::status() == LoginItem::Status::enabled;

    Welcome::bootstrap(defaults_);

    // The custom themes enter the catalog before any theme identifier is looked up: both
    // restoreEffects and checkThemeID depend on it.
    ThemeStore::Loaded loaded = ThemeStore::loadChecked(defaults_);
    Presets::setCustom(loaded.themes);
    // Known before the theme checks: a choice of an unread custom theme must not be overwritten.
    customThemesKept_ = loaded.present && !loaded.complete;

    // Must come before restoreEffects, which takes the effects of this theme when no list is
    // stored. The identifier is not checked yet; checkThemeID does that below.
    presetID_.storage() = defaults_.stringValue("preset").value_or(std::string(Presets::defaultID));
    const bool effectsWhole = restoreEffects();
    // The glass mode starts as off at every launch, so a value left under its key is dropped.
    defaults_.remove("glass");
    restoreSettings();

    // restoreEffects and restoreSettings only fill in values; the checks from here on may also
    // write corrections to the defaults.
    checkThemeID();
    retireSparkles(effectsWhole);
    adoptCustomThemes(std::move(loaded.themes), loaded.stored);
    checkMusicThemeID();

    // restoreSettings filled in the flag without running setShuffle's handler, so a stored "on"
    // has to start the shuffling here.
    if (shuffle_.peek()) shuffleChanged();

    // musicSilentSince_ is not tracked, so the passing of time alone tells observers nothing.
    // Raising the tick in place is announced and makes whoever read musicSilenceTick evaluate
    // again, 20.5 seconds after launch.
    later(20.5, [](BarModel& model) {
        mutateTracked(
            model.musicSilenceTick_, [](int& n) { ++n; }, [](const int&) {});
    });
}

// The stored settings that need no check against the catalogs; a key that is missing (or holds
// a value of another type) gives the setting its default.
void BarModel::restoreSettings() {
    // Each row ties a key to its member and default, so one loop restores them all. The key must
    // match the one the setting's setter writes.
    struct Flag {
        const char* key;
        Tracked<bool>* setting;
        bool fallback;
    };
    const Flag flags[] = {
        {"enabled", &enabled_, true},
        {"autoContrast", &autoContrast_, true},
        {"pauseOnBattery", &pauseOnBattery_, true},
        {"hideIcons", &hideIcons_, false},
        {"festive", &festive_, false},
        {"decorHugNotch", &decorHugNotch_, true},
        {"bannerOn", &bannerOn_, false},
        {"shuffle", &shuffle_, false},
    };
    for (const Flag& f : flags)
        f.setting->storage() = defaults_.boolValue(f.key).value_or(f.fallback);
    speed_.storage() = defaults_.doubleValue("speed").value_or(1.0);
    intensity_.storage() = defaults_.doubleValue("intensity").value_or(0.9);
    bannerText_.storage() = defaults_.stringValue("bannerText").value_or("");
    menuLogo_.storage() = defaults_.stringValue("menuLogo").value_or("");

    mode_.storage() = storedEnum<Mode>(defaults_, "mode", Mode::theme);
    modeBeforeMusic_.storage() = storedEnum<Mode>(defaults_, "modeBeforeMusic", Mode::theme);
    shape_.storage() = storedEnum<BarShape>(defaults_, "shape", BarShape::full);
    menuText_.storage() = storedEnum<MenuTextMode>(defaults_, "menuText", MenuTextMode::automatic);
    pet_.storage() = storedEnum<PetKind>(defaults_, "pet", PetKind::off);
    bannerStyle_.storage() = storedEnum<BannerStyle>(defaults_, "bannerStyle", BannerStyle::neon);
    todVariant_.storage() = storedEnum<TodVariant>(defaults_, "todVariant", TodVariant::valley);
    // A retired name is translated in memory only: "pearls" shows as fairy, and the stored text
    // changes when setDecor next writes.
    decor_.storage() = BarDecor::restore(defaults_.stringValue("decor"));
    // Data that does not decode leaves the default-made preferences in effect and stays stored
    // until the next change to the pet settings is written.
    if (auto data = defaults_.dataValue("petPrefs")) {
        if (auto prefs = PetPrefs::decode(*data)) {
            petPrefs_.storage() = *prefs;
        } else {
            Log::write("pet settings: " + prefs.error() + "; using the defaults");
        }
    }
    restoreClaimedLogos();
    musicPresetID_.storage() =
        defaults_.stringValue("musicPreset").value_or(std::string(Presets::defaultMusic));
    // NaN has to be caught first: it compares false with both bounds, so std::clamp would hand it
    // back unchanged. A stored 1.7 becomes 1.0, and NaN becomes 0.
    const double sensitivity = defaults_.doubleValue("musicSensitivity").value_or(0.5);
    musicSensitivity_.storage() = std::isnan(sensitivity) ? 0.0 : std::clamp(sensitivity, 0.0, 1.0);
}

// The identifiers gather in a local list and reach the setting only after every entry proved to be
// a text, so a bad entry never leaves half a list behind.
void BarModel::restoreClaimedLogos() {
    auto array = defaults_.arrayValue("claimedLogos");
    if (!array) return;
    std::vector<std::string> ids;
    for (const base::Value& v : *array) {
        const std::string* s = v.string();
        // An array holding anything but texts is not a list of identifiers: it counts as absent.
        if (!s) return;
        ids.push_back(*s);
    }
    claimedLogos_.storage() = std::move(ids);
}

// "sparkles" is retired on purpose at every launch. A stored list that holds entries this
// version cannot read is left as it is rather than replaced by the part it understood.
void BarModel::retireSparkles(bool effectsWhole) {
    // The effect leaves the set in memory in either case. A missing "effects" key counts as whole,
    // so the first launch also stores the chosen theme's effects here, and from then on they no
    // longer follow the theme at restore.
    mutateTracked(
        effects_, [](EffectSet& set) { set.erase(Effect::sparkles); },
        [&](const EffectSet&) {
            if (effectsWhole) {
                writeEffects(effects_.peek());
            } else {
                Log::write(
                    "effects: the stored list holds entries this version cannot read; "
                    "kept as it is");
            }
        });
}

// The loaded list goes back only when it is all there was: records that did not convert (or
// data that did not decode) stay stored untouched.
void BarModel::adoptCustomThemes(std::vector<Preset> themes, std::size_t stored) {
    // True as well when no list was stored at all, since customThemesKept_ needs a list that is
    // present but incomplete.
    const bool writeBack = !customThemesKept_;
    if (!writeBack) {
        if (stored == 0) {
            Log::write("custom themes: the stored list cannot be read; kept as it is");
        } else {
            // The count is taken before `themes` is moved away below. With 5 records stored and 3
            // converted, the message says 2 of 5.
            Log::write("custom themes: " + std::to_string(stored - themes.size()) + " of " +
                       std::to_string(stored) +
                       " stored themes cannot be read; the stored list is kept as it is");
        }
    }
    // The catalog is set again from the model's own copy, so the two hold the same list before
    // observers hear of the change.
    assignTracked(customThemes_, std::move(themes), [&](const std::vector<Preset>&) {
        Presets::setCustom(customThemes_.peek());
        if (writeBack) ThemeStore::save(defaults_, customThemes_.peek());
    });
}

// A missing key gives the theme's effects and true; a value of another type gives the same effects
// but false. An array gives the entries that could be read, and true only if that was all of them.
// An empty array is a valid choice of no effects and does not bring back the theme's own.
bool BarModel::restoreEffects() {
    auto value = defaults_.object("effects");
    const base::Array* array = value ? value->array() : nullptr;
    if (!array) {
        effects_.storage() = Presets::byID(presetID_.peek()).effects;
        return !value;  // a value of another type is not ours to overwrite
    }
    bool whole = true;
    EffectSet set;
    for (const base::Value& v : *array) {
        const std::string* name = v.string();
        // An entry that is not a text counts as unreadable, just like an unknown name.
        auto effect = name ? Effect::fromRaw(*name) : std::nullopt;
        if (effect)
            set.insert(*effect);
        else
            whole = false;
    }
    effects_.storage() = std::move(set);
    return whole;
}

// Leaves a known theme alone, replaces an unread custom one for this run only, and rewrites any
// other choice for good.
void BarModel::checkThemeID() {
    // A copy, because the last log line still names the old choice after setPresetID has replaced
    // it.
    const std::string old = presetID_.peek();
    if (hasID(Presets::custom(), old) || hasID(Presets::all(), old)) return;
    if (customThemesKept_ && mayBeUnreadCustom(old)) {
        // The stored list was kept unread, so the stored key stays for a later version or repair.
        presetID_.storage() = std::string(Presets::defaultID);
        logKeptChoice(old, Presets::defaultID);
        return;
    }
    // A retired theme gives way to its successor only if that is built in. The lookup takes a
    // single step: if the successor is itself retired, the default is used rather than the
    // successor's successor.
    std::string next(Presets::defaultID);
    const auto& replaced = Presets::replaced();
    if (auto it = replaced.find(old); it != replaced.end() && hasID(Presets::all(), it->second))
        next = it->second;
    // Going through the setter stores the corrected identifier, so the next launch finds a known
    // theme.
    setPresetID(next);
    Log::write("theme " + old + " is not in the catalog any more -> " + presetID_.peek());
}

// Stricter than checkThemeID: the theme must exist and also have a music style, so an ordinary
// theme stored here is replaced by the default music theme.
void BarModel::checkMusicThemeID() {
    const std::string id = musicPresetID_.peek();
    for (const Preset& p : Presets::everything()) {
        if (p.id == id && p.style.isMusic()) return;
    }
    // A custom theme that was read but has no music style is a wrong choice rather than an unread
    // one. The search of the custom list lets it fall through to the reset below.
    if (customThemesKept_ && !hasID(Presets::custom(), id) && mayBeUnreadCustom(id)) {
        musicPresetID_.storage() = std::string(Presets::defaultMusic);
        logKeptChoice(id, Presets::defaultMusic);
        return;
    }
    setMusicPresetID(std::string(Presets::defaultMusic));
}

// ---- Persisted settings ----

void BarModel::setEnabled(bool value) {
    assignTracked(enabled_, value, [&](const bool&) { write("enabled", enabled_.peek()); });
}

void BarModel::setMode(Mode value) {
    // The handler receives the previous value and runs for an equal assignment too, so what should
    // happen only on a change has to compare the two.
    assignTracked(mode_, value, [&](const Mode& old) {
        const Mode now = mode_.peek();
        write("mode", std::string(now.rawValue()));
        // Remembers the mode being left, before onModeChange runs, so the callback can already
        // read it. Choosing music while in music keeps the remembered mode instead of replacing it
        // with music itself.
        if (now == Mode::music && old != Mode::music) setModeBeforeMusic(old);
        if (now != old && onModeChange) onModeChange(now);
    });
}

void BarModel::setModeBeforeMusic(Mode value) {
    assignTracked(modeBeforeMusic_, value, [&](const Mode&) {
        write("modeBeforeMusic", std::string(modeBeforeMusic_.peek().rawValue()));
    });
}

void BarModel::setPresetID(std::string value) {
    // `value` has been moved from by the time the handler runs, so the text to store is read back
    // from the tracked property. The other setters that move their argument do the same.
    assignTracked(presetID_, std::move(value),
                  [&](const std::string&) { write("preset", presetID_.peek()); });
}

void BarModel::setEffects(EffectSet value) {
    assignTracked(effects_, std::move(value),
                  [&](const EffectSet&) { writeEffects(effects_.peek()); });
}

void BarModel::mutateEffects(const std::function<void(EffectSet&)>& change) {
    mutateTracked(effects_, change, [&](const EffectSet&) { writeEffects(effects_.peek()); });
}

void BarModel::setGlass(GlassMode value) {
    // No handler and so no write: this setting lasts only as long as the model.
    assignTracked(glass_, value);
}

void BarModel::setShape(BarShape value) {
    // The raw name is stored, which is the form storedEnum reads back at launch.
    assignTracked(shape_, value,
                  [&](const BarShape&) { write("shape", std::string(shape_.peek().rawValue())); });
}

void BarModel::setSpeed(double value) {
    assignTracked(speed_, value, [&](const double&) { write("speed", speed_.peek()); });
}

void BarModel::setIntensity(double value) {
    assignTracked(intensity_, value, [&](const double&) { write("intensity", intensity_.peek()); });
}

void BarModel::setAutoContrast(bool value) {
    assignTracked(autoContrast_, value,
                  [&](const bool&) { write("autoContrast", autoContrast_.peek()); });
}

void BarModel::setMenuText(MenuTextMode value) {
    assignTracked(menuText_, value, [&](const MenuTextMode& old) {
        write("menuText", std::string(menuText_.peek().rawValue()));
        // Writing an equal value is harmless, but the callback must run only when the mode differs
        // from the old one.
        if (menuText_.peek() != old && onMenuTextChange) onMenuTextChange();
    });
}

void BarModel::setPauseOnBattery(bool value) {
    assignTracked(pauseOnBattery_, value,
                  [&](const bool&) { write("pauseOnBattery", pauseOnBattery_.peek()); });
}

void BarModel::setPet(PetKind value) {
    assignTracked(pet_, value,
                  [&](const PetKind&) { write("pet", std::string(pet_.peek().rawValue())); });
}

void BarModel::setPetPrefs(PetPrefs value) {
    // If the record cannot be encoded, the new preferences still apply in memory, while the next
    // launch brings back the last record that was stored.
    assignTracked(petPrefs_, std::move(value),
                  [&](const PetPrefs&) { writePetPrefs(petPrefs_.peek()); });
}

void BarModel::mutatePetPrefs(const std::function<void(PetPrefs&)>& change) {
    mutateTracked(petPrefs_, change, [&](const PetPrefs&) { writePetPrefs(petPrefs_.peek()); });
}

void BarModel::setFestive(bool value) {
    assignTracked(festive_, value, [&](const bool& old) {
        write("festive", festive_.peek());
        // Only the step from off to on restarts the season; switching it on again keeps the start
        // time. festiveSince_ is not tracked, so it is set here in the handler, before observers
        // of `festive` are told and read it.
        if (festive_.peek() && !old) {
            festiveSince_ = base::wallTime();
            write("festiveOnAt", base::Date{festiveSince_});
        }
    });
}

void BarModel::setDecor(BarDecor value) {
    assignTracked(decor_, value,
                  [&](const BarDecor&) { write("decor", std::string(decor_.peek().rawValue())); });
}

void BarModel::setDecorHugNotch(bool value) {
    assignTracked(decorHugNotch_, value,
                  [&](const bool&) { write("decorHugNotch", decorHugNotch_.peek()); });
}

void BarModel::setBannerOn(bool value) {
    assignTracked(bannerOn_, value, [&](const bool&) { write("bannerOn", bannerOn_.peek()); });
}

void BarModel::setBannerText(std::string value) {
    assignTracked(bannerText_, std::move(value),
                  [&](const std::string&) { write("bannerText", bannerText_.peek()); });
}

void BarModel::setBannerStyle(BannerStyle value) {
    assignTracked(bannerStyle_, value, [&](const BannerStyle&) {
        write("bannerStyle", std::string(bannerStyle_.peek().rawValue()));
    });
}

void BarModel::setMenuLogo(std::string value) {
    assignTracked(menuLogo_, std::move(value),
                  [&](const std::string&) { write("menuLogo", menuLogo_.peek()); });
}

void BarModel::setClaimedLogos(std::vector<std::string> value) {
    assignTracked(claimedLogos_, std::move(value), [&](const std::vector<std::string>&) {
        const auto& ids = claimedLogos_.peek();
        // Replaces the whole stored list with an array of texts, the only kind restoreClaimedLogos
        // accepts.
        write("claimedLogos", base::Array(ids.begin(), ids.end()));
    });
}

void BarModel::setHideIcons(bool value) {
    assignTracked(hideIcons_, value, [&](const bool& old) {
        write("hideIcons", hideIcons_.peek());
        if (hideIcons_.peek() != old && onHideIconsChange) onHideIconsChange(hideIcons_.peek());
    });
}

void BarModel::setMusicPresetID(std::string value) {
    // The identifier is stored as given; checkMusicThemeID tests it at the next launch.
    assignTracked(musicPresetID_, std::move(value),
                  [&](const std::string&) { write("musicPreset", musicPresetID_.peek()); });
}

void BarModel::setMusicSensitivity(double value) {
    assignTracked(musicSensitivity_, value,
                  [&](const double&) { write("musicSensitivity", musicSensitivity_.peek()); });
}

void BarModel::setTodVariant(TodVariant value) {
    assignTracked(todVariant_, value, [&](const TodVariant&) {
        write("todVariant", std::string(todVariant_.peek().rawValue()));
    });
}

void BarModel::setShuffle(bool value) {
    assignTracked(shuffle_, value, [&](const bool& old) {
        write("shuffle", shuffle_.peek());
        // Assigning the same value again leaves the running shuffle interval alone.
        if (shuffle_.peek() != old) shuffleChanged();
    });
}

void BarModel::setLaunchAtLoginValue(bool value) {
    // Nothing is written, because restore takes this value from the login item's status and not
    // from the defaults.
    assignTracked(launchAtLogin_, value);
}

// The order matters: the catalog takes the new list first, then an incompletely read stored list
// is copied aside, and only then does the save replace it.
void BarModel::setCustomThemes(std::vector<Preset> value) {
    assignTracked(customThemes_, std::move(value), [&](const std::vector<Preset>&) {
        Presets::setCustom(customThemes_.peek());
        if (customThemesKept_) {
            // The list the restore could not read completely is about to be replaced: keep a
            // copy of it so the user's themes are not lost with it.
            if (auto stored = defaults_.object(ThemeStore::kDefaultsKey)) {
                write(kUnreadableThemesKey, *stored);
                Log::write("custom themes: the unreadable stored list is set aside under " +
                           std::string(kUnreadableThemesKey));
            }
            // Cleared after the first replacement, so a later save does not overwrite the copy set
            // aside with the list that has since taken its place.
            customThemesKept_ = false;
        }
        ThemeStore::save(defaults_, customThemes_.peek());
    });
}

}  // namespace tessaline
