/*
 * Finds where the front application's menus end, by two separate routes. appMenusEnd asks the
 * application for its menu-bar items and turns their global positions into screen points with the
 * frames noteScreens stored. estimatedMenusEnd takes a name and titles from appInfo, which reads
 * the bundle for the language and lets menusFor pick or translate the titles, and then adds up
 * text widths. The two routes share no state: the frames have one lock, and the cache, log memory
 * and test measure another.
 */
#include "main/sensing/AXMenus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <set>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/sensing/AXMenusTables.h"
#include "main/sensing/NumberText.h"
#include "platform/desk/Accessibility.h"
#include "platform/desk/AppBundle.h"
#include "platform/desk/MenuBarFont.h"
#include "platform/desk/Screen.h"
#include "platform/text/TextLine.h"
#include "platform/text/Unicode.h"

namespace tessaline {

namespace {

// Stands in as the identifier when the menu bar has no owner or the owner reports an empty
// identifier, so these cases share one cache entry.
constexpr const char* kFinder = "com.apple.finder";

// Written by noteScreens on the main thread and read by appMenusEnd on the zones queue, hence the
// lock.
struct Frames {
    std::mutex lock;
    std::vector<desk::Rect> frames;
};
Frames& frames() {
    static Frames f;
    return f;
}

// The lock covers all the fields below. cache is keyed by bundle identifier, but loggedLayout by
// application name, so two identifiers with one name log a single layout.
struct Info {
    std::mutex lock;
    std::map<std::string, AppMenuInfo> cache;
    std::set<std::string> loggedLayout;
    std::optional<MenuFontMeasure> measure;  // a test's, else the desktop's font
};
Info& info() {
    static Info i;
    return i;
}

// The base list for applications without an English entry in the table. The titles also serve as
// lookup keys in wordsFor, so their spelling must match the English column there.
const std::vector<std::string>& defaultMenus() {
    static const std::vector<std::string> titles = {"File", "Edit", "View", "Go", "Window", "Help"};
    return titles;
}

// Bundle identifiers whose menus follow the system language, not their own localisation.
bool followsSystemLanguage(const std::string& bundleIdentifier) {
    return bundleIdentifier == "com.anthropic.claudefordesktop";
}

std::string lowercase(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes of non-ASCII text.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The first two characters of a language tag, in lower case.
std::string languageOf(const std::string& tag) {
    return lowercase(tag.substr(0, 2));
}

// Counts what a reader sees as characters, not bytes: "Файл" is 8 bytes in UTF-8 but counts as 4.
// Both the lengthening of titles and the spacing correction in the estimate depend on this.
std::size_t characters(std::string_view text) {
    return text::graphemeClusters(text::toUTF16(text)).size();
}

// The user's preferred languages: the application's own list, else the desktop's.
std::vector<std::string> preferredLanguages() {
    if (auto own = L10n::ownLanguages(); own && !own->empty()) return *own;
    return L10n::desktopLanguages().value_or(std::vector<std::string>{});
}

// The localisation the platform picks for a bundle: the best served preference, else one of
// the bundle's own, else its development localisation, else "en".
std::string chosenLocalization(const desk::AppBundle& bundle,
                               const std::vector<std::string>& preferences) {
    if (auto best = L10n::bestLocalization(bundle.localizations, preferences)) return *best;
    if (!bundle.localizations.empty()) return bundle.localizations.front();
    return bundle.developmentLocalization.value_or("en");
}

// Starts out with appInfo's defaults; readBundle overwrites only what it can learn, so a missing
// or unreadable bundle leaves them standing.
struct NameAndLanguage {
    std::string name;
    std::string language;
};

// What the application's bundle says about its menu language and its name.
void readBundle(const desk::RunningApplication& app, const std::string& bundleIdentifier,
                NameAndLanguage& out) {
    if (!app.bundlePath) return;
    auto bundle = desk::AppBundle::open(*app.bundlePath);
    if (!bundle) return;
    const std::vector<std::string> preferences = preferredLanguages();
    const std::string chosen = chosenLocalization(*bundle, preferences);
    out.language = languageOf(chosen);
    const bool apple = bundleIdentifier.starts_with("com.apple.");
    if (apple && !preferences.empty()) {
        // Apple's applications follow the system language when they ship no localisation
        // for it.
        const std::string system = languageOf(preferences.front());
        bool served = std::any_of(bundle->localizations.begin(), bundle->localizations.end(),
                                  [&](const std::string& l) { return lowercase(l).starts_with(system); });
        // With preferences starting at "de-DE" and a bundle holding only "en" and "fr", no
        // localisation starts with "de", so the language becomes "de" whatever was chosen. If the
        // bundle does hold a "de" one, the chosen language stays.
        if (system != out.language && !served) out.language = system;
    }
    const base::Value* name = nullptr;
    auto strings = bundle->stringsTable("InfoPlist", chosen);
    // The localised name is tried before the one in the bundle's info. name points into strings or
    // the bundle, so both must stay alive until the text is copied below.
    if (strings) name = strings->find("CFBundleName");
    if (!name) name = bundle->info.find("CFBundleName");
    if (const std::string* text = name ? name->string() : nullptr; text && !text->empty()) {
        out.name = *text;
    }
    // Comes last so that, for Apple's applications, the name of the running process wins over
    // either bundle name.
    if (apple && !app.localizedName.empty()) out.name = app.localizedName;
}

// The global language list's first language, for applications that follow the system.
std::optional<std::string> systemLanguage() {
    // Asks the desktop's list directly, because preferredLanguages would put this application's
    // own language list first. That one is only the fallback when the desktop's is missing or
    // empty.
    auto global = L10n::desktopLanguages();
    std::vector<std::string> list =
        global && !global->empty() ? *global : preferredLanguages();
    if (list.empty()) return std::nullopt;
    return languageOf(list.front());
}

// The table is built on the first call and never changed afterwards, so the returned pointer stays
// valid. Null means that there are no translations for the language, and menusFor then lengthens
// every title.
const std::map<std::string, std::string>* wordsFor(const std::string& language) {
    static const auto table = [] {
        std::map<std::string, std::map<std::string, std::string>> t;
        for (const auto& w : menu_tables::ruMenu()) t["ru"][w.english] = w.translated;
        for (const auto& l : menu_tables::otherMenuWords()) {
            for (const auto& w : l.words) t[l.language][w.english] = w.translated;
        }
        return t;
    }();
    auto it = table.find(language);
    return it == table.end() ? nullptr : &it->second;
}

// A title lengthened to stand in for a translation we do not know.
std::string lengthened(const std::string& title) {
    // Adds one "m" for every two characters, at least one: "File" becomes "Filemm" and "Go"
    // becomes "Gom".
    return title + std::string(std::max<std::size_t>(1, characters(title) / 2), 'm');
}

MenuFontMeasure desktopMeasure() {
    const text::Font regular = desk::menuBarFont(0);
    const text::Font bold = desk::menuBarFont(0, true);
    // The lambda captures both fonts by value, as it outlives this function's locals.
    return {.fontName = regular.postScriptName(),
            .pointSize = regular.size(),
            .width = [regular, bold](std::string_view t, bool isBold) {
                return text::textWidth(t, isBold ? bold : regular);
            }};
}

MenuFontMeasure currentMeasure() {
    {
        // The measure is copied out under the lock, so measuring text later runs without it. With
        // a test measure set, the desktop's font is not touched; otherwise it is read once and
        // kept for the process.
        std::lock_guard guard(info().lock);
        if (info().measure) return *info().measure;
    }
    static const MenuFontMeasure desktop = desktopMeasure();
    return desktop;
}

void logInfo(const AppMenuInfo& result, const std::string& bundleIdentifier,
             const std::string& language) {
    std::string titles;
    for (const auto& t : result.menus) titles += (titles.empty() ? "" : " ") + t;
    Log::write("menu estimate " + result.name + " [" + bundleIdentifier + "]: lang " + language +
               ", " + std::to_string(result.menus.size()) + " menus: " + titles);
}

}  // namespace

void AXMenus::requestAccess() {
    (void)desk::ax::isProcessTrusted(true);
}

void AXMenus::noteScreens() {
    std::vector<desk::Rect> all;
    // The list is collected before the lock is taken, so a reader waits only for the move.
    for (const auto& screen : desk::screens()) all.push_back(screen.frame);
    std::lock_guard guard(frames().lock);
    frames().frames = std::move(all);
}

std::vector<desk::Rect> AXMenus::screenFrames() {
    std::lock_guard guard(frames().lock);
    return frames().frames;
}

// Takes the leftmost and rightmost edges of the items that report a usable frame; the left edge
// serves only to find the screen. Any step without an answer ends in none rather than a partial
// guess.
std::optional<double> AXMenus::appMenusEnd(std::int32_t pid) {
    namespace ax = desk::ax;
    if (!ax::isProcessTrusted(false)) return std::nullopt;
    const ax::Element app = ax::applicationElement(pid);
    ax::setMessagingTimeout(app, kTimeout);
    auto menuBar = ax::copyAttribute(app, ax::kMenuBar).as<ax::Element>();
    if (!menuBar) return std::nullopt;
    auto children = ax::copyAttribute(*menuBar, ax::kChildren).as<std::vector<ax::Element>>();
    if (!children || children->empty()) return std::nullopt;
    double minX = std::numeric_limits<double>::infinity();
    double maxRight = -std::numeric_limits<double>::infinity();
    int kept = 0;
    for (const ax::Element& child : *children) {
        auto position = ax::copyAttribute(child, ax::kPosition).as<desk::Point>();
        auto size = ax::copyAttribute(child, ax::kSize).as<desk::Size>();
        // Items without a position, a size or a positive width are skipped, so they cannot stretch
        // the range.
        if (!position || !size || size->width <= 0) continue;
        minX = std::min(minX, position->x);
        maxRight = std::max(maxRight, position->x + size->width);
        ++kept;
    }
    // With no item kept, both edges are still infinite and must not reach the subtraction below.
    if (kept == 0 || maxRight <= 0) return std::nullopt;
    double origin = 0;
    for (const desk::Rect& frame : screenFrames()) {
        // The left edge belongs to a screen and the right edge does not, so neighbouring screens
        // never both match. With screens at 0 to 1440 and 1440 to 3360, items from 1450 to 1900
        // pick the origin 1440 and give 460. If no frame matches, the origin stays 0.
        if (frame.minX() <= minX && frame.maxX() > minX) {
            origin = frame.minX();
            break;
        }
    }
    return maxRight - origin;
}

AppMenuInfo AXMenus::appInfo(const std::optional<desk::RunningApplication>& app) {
    const std::string bundleIdentifier =
        app && !app->bundleIdentifier.empty() ? app->bundleIdentifier : kFinder;
    {
        // The lock is released before the bundle is read, so file access does not hold up other
        // users of the lock. A cached entry is returned as it is, so a later change of language or
        // name shows only after the cache is cleared.
        std::lock_guard guard(info().lock);
        if (auto it = info().cache.find(bundleIdentifier); it != info().cache.end())
            return it->second;
    }
    NameAndLanguage found{.name = app && !app->localizedName.empty() ? app->localizedName
                                                                     : "Finder",
                          .language = "en"};
    if (app) readBundle(*app, bundleIdentifier, found);
    // The overrides must follow readBundle, which may have set another name or language.
    if (bundleIdentifier == kFinder) found.name = "Finder";
    if (followsSystemLanguage(bundleIdentifier)) {
        if (auto system = systemLanguage()) found.language = *system;
    }
    AppMenuInfo result{.name = found.name, .menus = menusFor(bundleIdentifier, found.language)};
    {
        std::lock_guard guard(info().lock);
        info().cache[bundleIdentifier] = result;
    }
    logInfo(result, bundleIdentifier, found.language);
    return result;
}

// A "*" entry wins over everything, then an entry in the exact language. Failing both, the English
// titles are translated one by one. If the table repeats a key for one identifier, the last entry
// counts.
std::vector<std::string> AXMenus::menusFor(const std::string& bundleIdentifier,
                                           const std::string& language) {
    const std::vector<std::string>* any = nullptr;
    const std::vector<std::string>* inLanguage = nullptr;
    const std::vector<std::string>* english = nullptr;
    for (const auto& entry : menu_tables::knownMenus()) {
        if (entry.bundleIdentifier != bundleIdentifier) continue;
        if (entry.key == "*") any = &entry.titles;
        if (entry.key == language) inLanguage = &entry.titles;
        if (entry.key == "en") english = &entry.titles;
    }
    if (any) return *any;
    if (inLanguage) return *inLanguage;
    const std::vector<std::string>& base = english ? *english : defaultMenus();
    // An English entry would already have been returned as inLanguage, so at this point the base
    // is the default list.
    if (language == "en") return base;
    const auto* words = wordsFor(language);
    std::vector<std::string> titles;
    for (const std::string& title : base) {
        std::optional<std::string> translated;
        if (words) {
            if (auto it = words->find(title); it != words->end()) translated = it->second;
        }
        // Decided per title, so one menu bar can mix translated and lengthened titles.
        titles.push_back(translated ? *translated : lengthened(title));
    }
    return titles;
}

bool AXMenus::isKnown(const std::string& bundleIdentifier) {
    const auto& table = menu_tables::knownMenus();
    return std::any_of(table.begin(), table.end(), [&](const menu_tables::KnownMenus& e) {
        return e.bundleIdentifier == bundleIdentifier;
    });
}

// Walks along the menu bar from left to right: x is the right end of the last text placed, and
// parts records each step for the log. If the name measures 50 points with 6 characters, it ends
// at 53 + 50 - 1.8 = 101.2. A title of 25 points and 4 characters then starts at 123.6 and ends at
// 147.4.
double AXMenus::estimatedMenusEnd(const std::optional<desk::RunningApplication>& app,
                                  double screenWidth) {
    const MenuFontMeasure measure = currentMeasure();
    const AppMenuInfo menus = appInfo(app);
    const std::string bundleIdentifier =
        app && !app->bundleIdentifier.empty() ? app->bundleIdentifier : kFinder;
    auto span = [&](const std::string& text, bool bold) {
        return measure.width(text, bold) - 0.3 * static_cast<double>(characters(text));
    };
    double x = 53 + span(menus.name, true);
    std::vector<std::string> parts{menus.name + " 53…" + wholePoints(x)};
    for (const std::string& title : menus.menus) {
        const double s = x + 22.4;
        x = s + span(title, false);
        parts.push_back(title + " " + wholePoints(s) + "…" + wholePoints(x));
    }
    // Applications missing from the table get 12 extra points, as their titles are only the
    // standard ones.
    if (!isKnown(bundleIdentifier)) {
        x += 12;
        parts.emplace_back("+12 unknown app");
    }
    bool first = false;
    {
        std::lock_guard guard(info().lock);
        // insert reports whether the name was new, so the check and the marking are one step under
        // the lock, and the log is written after it is released.
        first = info().loggedLayout.insert(menus.name).second;
    }
    if (first) {
        std::string joined;
        for (const auto& p : parts) joined += (joined.empty() ? "" : ", ") + p;
        Log::write("menu layout " + menus.name + ": font " + measure.fontName + " " +
                   decimalText(measure.pointSize) + " | " + joined);
    }
    // On a screen 1440 points wide the result never exceeds 864, however long the titles are. The
    // log above shows the uncapped positions.
    return std::min(0.6 * screenWidth, x);
}

void AXMenus::setMeasureForTesting(std::optional<MenuFontMeasure> measure) {
    std::lock_guard guard(info().lock);
    info().measure = std::move(measure);
}

// The two locks are taken one after the other, never together, so no lock order has to be kept.
void AXMenus::resetForTesting() {
    {
        std::lock_guard guard(info().lock);
        info().cache.clear();
        info().loggedLayout.clear();
        info().measure.reset();
    }
    std::lock_guard guard(frames().lock);
    frames().frames.clear();
}

}  // namespace tessaline
