// The control file's settings, panel and window commands: what a user could do through the
// interface, written into the model through its ordinary setters, plus the language, the
// interface preferences, the saved looks and the panel and window actions.
#include <algorithm>
#include <cmath>

#include "main/dev/DevCommands.h"
#include "main/dev/DevControl.h"
#include "main/infra/AppLanguage.h"
#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/kit/UI2Icons3D.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/themes/SavedLooks.h"
#include "main/window/AppWindow.h"
#include "platform/base/JsonReader.h"

namespace tessaline::DevSettingsCommands {

namespace {

using Setter = void (BarModel::*)(bool);

// The longest fireworks show the file may ask for, in seconds.
constexpr double kLongestFireworks = 3600;

const char* yesNo(bool value) {
    return value ? "true" : "false";
}

// "<key>": a raw value of E sets it through `set`; other texts are ignored.
template <class E>
void enumCommand(const char* key, void (BarModel::*set)(E)) {
    // The handler keeps the `key` pointer, not a copy of the text, so callers must pass a string
    // that lives as long as the registration; the calls below pass literals.
    DevCommands::add(key, DevCommands::Handler([key, set](DevContext& c) {
                         const auto text = c.text(key);
                         if (const auto value = text ? E::fromRaw(*text) : std::nullopt)
                             (c.model().*set)(*value);
                     }));
}

// A value that does not read as a flag leaves the model as it is, so false is a real command here
// and differs from a missing value.
void flagCommand(const char* key, Setter set) {
    DevCommands::add(key, DevCommands::Handler([key, set](DevContext& c) {
                         if (const auto on = c.flag(key)) (c.model().*set)(*on);
                     }));
}

// The number goes to the setter unchanged. Commands that need a limit, such as "musicSensitivity",
// are registered with their own function.
void numberCommand(const char* key, void (BarModel::*set)(double)) {
    DevCommands::add(key, DevCommands::Handler([key, set](DevContext& c) {
                         if (const auto n = c.number(key)) (c.model().*set)(*n);
                     }));
}

// "<key>": true calls one of the control's actions.
void actionCommand(const char* key, std::function<void()> DevControl::*which) {
    // What is captured is which member of DevControl to use, not the function stored in it. The
    // callback is therefore looked up when the command runs, and one assigned or replaced after
    // registration is still the one called.
    DevCommands::add(key, DevCommands::Handler([key, which](DevContext& c) {
                         if (c.isTrue(key)) c.action(which);
                     }));
}

// The list replaces the whole set and is not added to it. Names that are no effect are dropped one
// by one, so a list of unknown names, like an empty list, switches every effect off. A value that
// is not a list of texts changes nothing.
void effects(DevContext& c) {
    const auto texts = c.texts("effects");
    if (!texts) return;
    EffectSet set;
    for (const std::string& text : *texts)
        if (const auto effect = Effect::fromRaw(text)) set.insert(*effect);
    c.model().setEffects(std::move(set));
}

void petPrefs(DevContext& c) {
    if (c.object("petPrefs") == nullptr) return;
    // The inner object gets a context of its own, so its fields are read by the same typed readers
    // as top-level keys, while the model, owner and directory stay the same.
    DevContext prefs(*c.object("petPrefs"), c.model(), c.owner(), c.devDir());
    // Starting from the current preferences keeps each field that the object leaves out; {"sleep":
    // true} changes that one field. The setter is called once at the end, with the complete set.
    PetPrefs p = c.model().petPrefs();
    if (const auto v = prefs.number("size")) p.size = *v;
    if (const auto v = prefs.flag("sleep")) p.sleep = *v;
    // The clamp runs on the 64-bit value, before the narrowing to int, so an oversized number
    // becomes 1000000 and does not wrap round.
    if (const auto v = prefs.integer("ducklings"))
        p.ducklings = static_cast<int>(std::clamp<std::int64_t>(*v, -1000000, 1000000));
    if (const auto v = prefs.number("events")) p.events = *v;
    if (const auto v = prefs.flag("emotes")) p.emotes = *v;
    c.model().setPetPrefs(p);
}

void bannerText(DevContext& c) {
    const auto text = c.text("bannerText");
    if (!text) return;
    c.model().setBannerText(*text);
    // The text decides whether the banner shows: a non-empty one turns it on, an empty one is
    // stored and turns it off.
    c.model().setBannerOn(!text->empty());
}

void appLanguage(DevContext& c) {
    const auto wanted = c.text("appLanguage");
    if (!wanted) return;
    const auto& codes = AppLanguage::codes();
    // Besides the offered codes, "system" is accepted as a choice. Anything else is logged and
    // leaves the stored choice alone; the text is put on one line first because it comes straight
    // from the file.
    if (*wanted != "system" && std::find(codes.begin(), codes.end(), *wanted) == codes.end()) {
        Log::write("appLanguage " + Log::oneLine(*wanted) + ": not an offered language");
        return;
    }
    const std::string already = "appLanguage " + *wanted + ": already (" + L10n::language() + ")";
    // Compared with the stored choice, so a control file applied again with the same language does
    // not relaunch the application a second time.
    if (*wanted == AppLanguage::choice()) {
        Log::write(already);
        return;
    }
    // The old choice is copied before choose() replaces it, because the log line names both.
    const std::string old = AppLanguage::choice();
    AppLanguage::choose(*wanted);
    Log::write("appLanguage " + old + " -> " + *wanted);
    if (c.isTrue("appLanguageNoRelaunch") || !AppLanguage::needsRestart(*wanted)) {
        Log::write(already);
        return;
    }
    // Reached only after a real change that needs a restart and was not held back by
    // "appLanguageNoRelaunch". The choice is already stored by then, and stop() follows the
    // relaunch request.
    AppLanguage::relaunch(c.isTrue("appLanguageReopen"));
    c.stop();
}

// A flag is stored as the preference; any other value removes the stored one, which puts the
// built-in default back in charge. The log line shows the value as given and then the state that
// results, read back through isOn.
void icons3D(DevContext& c) {
    auto& defaults = c.model().defaults();
    const base::Value* value = c.value("icons3D");
    const auto on = c.flag("icons3D");
    if (on) defaults.set(UI2Icons3D::key, *on);
    else defaults.remove(UI2Icons3D::key);
    const auto given = base::writeJson(*value);
    Log::write("icons3D " + (given ? *given : std::string("?")) + " -> " +
               yesNo(UI2Icons3D::isOn(defaults)));
}

void icons3DMood(DevContext& c) {
    const auto text = c.text("icons3DMood");
    if (!text) return;
    auto& defaults = c.model().defaults();
    // "default" deletes the preference. Other texts are stored without a check, so the log line
    // ends with the mood name that UI2Icons3D makes of the defaults, which may differ from the
    // text given.
    if (*text == "default") defaults.remove(UI2Icons3D::moodKey);
    else defaults.set(UI2Icons3D::moodKey, *text);
    Log::write("icons3DMood " + Log::oneLine(*text) + " -> " + UI2Icons3D::moodName(defaults));
}

void looksApply(DevContext& c) {
    auto& saved = SavedLooks::shared();
    const auto at = c.integer("looksApply");
    // The index counts from 0, and both bounds are checked on the signed value: after the cast a
    // negative index would become a huge one. With 3 saved looks, 0 to 2 apply a look and 3 does
    // nothing.
    if (at && *at >= 0 && *at < static_cast<std::int64_t>(saved.items().size()))
        saved.apply(saved.items()[static_cast<std::size_t>(*at)], c.model());
}

void looksClear(DevContext& c) {
    if (!c.isTrue("looksClear")) return;
    auto& saved = SavedLooks::shared();
    // The loop runs over a copy, since remove() changes the list that is being emptied.
    const std::vector<SavedLook> all = saved.items();
    for (const SavedLook& look : all) saved.remove(look.id);
}

// A preference of the panel in the user defaults; the panel is rebuilt to take it.
void panelPreference(DevContext& c, const char* key, const char* defaultsKey) {
    const auto on = c.flag(key);
    if (!on) return;
    // The preference must be stored before the reset, because the rebuilt panel is what reads it.
    // The panel is reset even when the value is the same as before.
    c.model().defaults().set(defaultsKey, *on);
    c.action(&DevControl::resetPanel);
}

// Takes a plain function pointer, so the lambdas passed to it cannot capture anything; what they
// need comes through the context.
void add(const char* key, void (*fn)(DevContext&)) {
    DevCommands::add(key, DevCommands::Handler(fn));
}

void registerModel() {
    add("preset", [](DevContext& c) {
        if (const auto id = c.text("preset")) c.model().select(Presets::byID(*id));
    });
    enumCommand<Mode>("mode", &BarModel::setMode);
    add("effects", effects);
    enumCommand<GlassMode>("glass", &BarModel::setGlass);
    enumCommand<BarShape>("shape", &BarModel::setShape);
    numberCommand("intensity", &BarModel::setIntensity);
    numberCommand("speed", &BarModel::setSpeed);
    flagCommand("autoContrast", &BarModel::setAutoContrast);
    enumCommand<MenuTextMode>("menuText", &BarModel::setMenuText);
    flagCommand("enabled", &BarModel::setEnabled);
    flagCommand("pause", &BarModel::setManualPause);
    // A rate above 0 overrides the frame rate; 0 or a negative number removes the override.
    add("fps", [](DevContext& c) {
        if (const auto n = c.number("fps"))
            c.model().setFpsOverride(*n > 0 ? std::optional<double>(*n) : std::nullopt);
    });
    flagCommand("gpu", &BarModel::setGpuComposite);
    enumCommand<PetKind>("pet", &BarModel::setPet);
    // Out-of-range numbers are pulled to the nearest end and not refused: 1.7 sets 1.
    add("musicSensitivity", [](DevContext& c) {
        if (const auto n = c.number("musicSensitivity"))
            c.model().setMusicSensitivity(std::clamp(*n, 0.0, 1.0));
    });
    add("petPrefs", petPrefs);
}

void registerLooks() {
    flagCommand("festive", &BarModel::setFestive);
    enumCommand<BarDecor>("decor", &BarModel::setDecor);
    add("logoClaim", [](DevContext& c) {
        if (const auto id = c.text("logoClaim")) c.model().claimLogo(*id);
    });
    // Clearing the claims does not stand for clearing the menu logo, so both are reset here.
    add("logoUnclaimAll", [](DevContext& c) {
        if (!c.isTrue("logoUnclaimAll")) return;
        c.model().setClaimedLogos({});
        c.model().setMenuLogo("");
    });
    add("menuLogo", [](DevContext& c) {
        if (const auto id = c.text("menuLogo")) c.model().setMenuLogo(*id);
    });
    flagCommand("decorHugNotch", &BarModel::setDecorHugNotch);
    add("bannerText", bannerText);
    flagCommand("bannerOn", &BarModel::setBannerOn);
    enumCommand<BannerStyle>("bannerStyle", &BarModel::setBannerStyle);
    // Zero and negative lengths start nothing, while too long ones are shortened: 5000 runs for
    // 3600 seconds.
    add("fireworks", [](DevContext& c) {
        if (const auto s = c.number("fireworks"); s && *s > 0)
            c.model().launchFireworks(std::min(*s, kLongestFireworks));
    });
}

void registerInterface() {
    actionCommand("openPanel", &DevControl::openPanel);
    actionCommand("closePanel", &DevControl::closePanel);
    actionCommand("restartMusic", &DevControl::restartMusic);
    add("appLanguage", appLanguage);
    add("icons3D", icons3D);
    add("icons3DMood", icons3DMood);
    // An unknown page name still opens the window, on the looks page; a value that is not a text
    // opens nothing.
    add("appWindow", [](DevContext& c) {
        if (const auto raw = c.text("appWindow"))
            AppWindow::show(c.model(), appPageFromRaw(*raw).value_or(AppPage::looks));
    });
    add("looksSave", [](DevContext& c) {
        if (const auto name = c.text("looksSave")) SavedLooks::shared().save(*name, c.model());
    });
    add("looksApply", looksApply);
    add("looksClear", looksClear);
    add("panelAnimates",
        [](DevContext& c) { panelPreference(c, "panelAnimates", "panelAnimates"); });
    // The control key and the name in the user defaults differ here, unlike for "panelAnimates".
    add("panelPlain", [](DevContext& c) { panelPreference(c, "panelPlain", "panelPlainGlass"); });
}

}  // namespace

void registerAll() {
    registerModel();
    registerLooks();
    registerInterface();
}

}  // namespace tessaline::DevSettingsCommands
