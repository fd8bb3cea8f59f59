/*
 * Turns scenario JSON into a Scenario and applies change objects to a running Desktop, with the
 * same field readers serving both jobs. Parsing starts from default structs, lets each reader
 * overwrite the keys it finds, and checks the collected errors once at the end. A change passes
 * through a fixed sequence of functions, each picking its own keys from one shared reader and
 * calling the matching Desktop setter. Timeline puts every event on the main run loop with its own
 * delay and sends it through that same path. A flag shared with the queued callbacks keeps them
 * off a destroyed Timeline.
 */
#include "platform/desktop/Scenario.h"

#include <algorithm>
#include <array>

#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SystemLog.h"
#include "platform/desktop/Desktop.h"

namespace desktop {

using base::JsonReader;

namespace {

// "#rrggbb" into `out`; any other text is an error.
void readColor(JsonReader& r, const char* key, desk::Color& out) {
    std::string hex;
    if (!r.read(key, hex)) return;
    // The search for a non-hex character starts at index 1, so it skips the leading # but rejects
    // a second one. Passing this test also means stoul below gets exactly six hex digits and can
    // neither throw nor overflow 32 bits.
    if (hex.size() != 7 || hex[0] != '#' ||
        hex.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
        r.fail(key, "expected a colour \"#rrggbb\"");
        return;
    }
    // "#ff8000" loses its # and is read in base 16 as 0xff8000, which is 16744448.
    out = desk::Color::hex(static_cast<std::uint32_t>(std::stoul(hex.substr(1), nullptr, 16)));
}

// Absent keys must leave the target as it was: a scenario fills in a default PowerSpec this way,
// while changePower passes the desktop's current one and alters just the named fields.
void readPower(JsonReader& r, PowerSpec& p) {
    r.read("hasBattery", p.hasBattery);
    r.read("onBattery", p.onBattery);
    r.read("capacity", p.capacity);
    r.read("maxCapacity", p.maxCapacity);
    r.read("charging", p.charging);
    r.read("lowPower", p.lowPower);
    r.read("available", p.available);
}

void readOptions(JsonReader& r, Options& o) {
    r.read("reduceMotion", o.reduceMotion);
    r.read("reduceTransparency", o.reduceTransparency);
    r.read("increaseContrast", o.increaseContrast);
}

void readNowPlaying(JsonReader& r, desk::NowPlayingInfo& n) {
    r.read("title", n.title);
    r.read("artist", n.artist);
    r.read("album", n.album);
    r.read("player", n.bundleIdentifier);
    r.read("playing", n.playing);
    r.read("position", n.position);
    r.read("duration", n.duration);
}

// The wallpaper's name becomes a file in the user's Pictures: one plain name, no folders.
void readWallpaper(JsonReader& r, WallpaperSpec& w) {
    // The name is checked only when the key was given; without it the caller's value stays, which
    // changeWallpaper needs to keep the current picture.
    if (r.read("name", w.name) && !base::files::isPlainName(w.name)) {
        r.fail("name", "expected a plain file name, without folders");
    }
    r.read("style", w.style);
    readColor(r, "top", w.top);
    readColor(r, "bottom", w.bottom);
}

// `index` only supplies the default number: the first screen, index 0, becomes number 1 unless the
// JSON gives another.
ScreenSpec readScreen(JsonReader& r, std::size_t index) {
    ScreenSpec s;
    s.number = static_cast<std::uint32_t>(index + 1);
    r.read("number", s.number);
    r.read("name", s.name);
    std::array<double, 4> frame{};
    std::array<double, 2> size{};
    // A frame wins over a size. With only "size": [1440, 900] the screen is placed at the origin,
    // as 0, 0, 1440, 900.
    if (r.read("frame", frame)) {
        s.frame = {frame[0], frame[1], frame[2], frame[3]};
    } else if (r.read("size", size)) {
        s.frame = {0, 0, size[0], size[1]};
    }
    r.read("menuBar", s.menuBarHeight);
    r.read("scale", s.scale);
    r.read("notch", s.notchWidth);
    r.read("dock", s.dockHeight);
    r.read("menuBarHidden", s.menuBarHidden);
    if (auto wallpaper = r.object("wallpaper")) readWallpaper(*wallpaper, s.wallpaper);
    // Checked after both forms were tried, so it also covers a screen that gives neither and still
    // has an empty default frame. The spec is returned all the same; callers look at the reader's
    // status before using it.
    if (s.frame.width() <= 0 || s.frame.height() <= 0) r.fail("has no size");
    return s;
}

// {"de": "Schreiber", ...}: the localised bundle names.
void readBundleNames(JsonReader& r, std::vector<std::pair<std::string, std::string>>& out) {
    base::Value names;
    // Read as a raw value because the keys are free-form localization names, which fixed-key reads
    // could not list.
    if (!r.read("bundleNames", names)) return;
    const base::Dict* dict = names.dict();
    if (dict == nullptr) return r.fail("bundleNames", "expected an object of texts");
    for (const auto& [localization, name] : *dict) {
        const std::string* text = name.string();
        // The failing entry is named in full, for example "bundleNames.de", and the loop stops
        // there.
        if (text == nullptr) return r.fail("bundleNames." + localization, "expected a text");
        out.emplace_back(localization, *text);
    }
}

AppSpec readApp(JsonReader& r) {
    AppSpec a;
    r.require("bundle", a.bundleIdentifier);
    r.read("name", a.name);
    r.read("pid", a.pid);
    r.read("menus", a.menus);
    r.read("answersAccessibility", a.answersAccessibility);
    r.read("localizations", a.localizations);
    r.read("developmentRegion", a.developmentRegion);
    readBundleNames(r, a.bundleNames);
    const std::string policy = r.get("policy", std::string("regular"));
    // Any text other than "accessory" gives the regular policy, as does a missing key.
    a.policy =
        policy == "accessory" ? desk::ActivationPolicy::Accessory : desk::ActivationPolicy::Regular;
    for (JsonReader& item : r.objects("statusItems")) {
        StatusIconSpec icon;
        item.read("name", icon.name);
        item.read("glyph", icon.glyph);
        item.read("width", icon.width);
        // Read into a local first so that an item without a position leaves icon.position unset
        // instead of giving it 0.
        double position = 0;
        if (item.read("position", position)) icon.position = position;
        item.read("fixed", icon.fixed);
        a.statusItems.push_back(icon);
    }
    // Has to come after the name was read: an application without one goes by its bundle
    // identifier.
    if (a.name.empty()) a.name = a.bundleIdentifier;
    return a;
}

// {"framework": true, "missing": [...], "configNil": false,
//  "answers": [{"delay": 0.5, "error": "text", "silent": false}, ...]}
void readMenuBarService(JsonReader& r, MenuBarServiceSpec& m) {
    r.read("framework", m.framework);
    r.read("missing", m.missing);
    r.read("configNil", m.configurationNil);
    for (JsonReader& a : r.objects("answers")) {
        MenuBarAnswer answer;
        a.read("delay", answer.delay);
        std::string error;
        // The answer carries an error only when the key is there, so an empty error text still
        // differs from no error.
        if (a.read("error", error)) answer.error = error;
        a.read("silent", answer.silent);
        if (answer.delay < 0) a.fail("delay", "expected seconds, 0 or more");
        m.answers.push_back(answer);
    }
}

// The desktop as a whole: appearance, system, defaults, Now Playing, hot keys.
void readSystem(JsonReader& r, Scenario& s) {
    r.read("name", s.name);
    s.dark = r.get("appearance", std::string("light")) == "dark";
    if (auto os = r.object("os")) {
        os->read("major", s.os.major);
        os->read("minor", s.os.minor);
        os->read("patch", s.os.patch);
    }
    r.read("hardwareModel", s.hardwareModel);
    if (auto service = r.object("menuBarService")) readMenuBarService(*service, s.menuBarService);
    r.read("appPath", s.appPath);
    r.read("front", s.front);
    if (auto power = r.object("power")) readPower(*power, s.power);
    if (auto options = r.object("options")) readOptions(*options, s.options);
    if (auto defaults = r.object("globalDefaults")) s.globalDefaults = defaults->dict();
    r.read("accessibilityTrusted", s.accessibilityTrusted);
    r.read("userActive", s.userActive);
    // An explicit null counts like a missing key here: nowPlaying stays empty. The test comes
    // before object() so that null is not handled as a wrongly typed value.
    if (const base::Value* playing = r.find("nowPlaying"); playing && !playing->isNull()) {
        // emplace() creates the stored value and hands it to the reader, which fills it in place.
        if (auto n = r.object("nowPlaying")) readNowPlaying(*n, s.nowPlaying.emplace());
    }
    std::vector<std::array<std::uint32_t, 2>> hotKeys;
    r.read("takenHotKeys", hotKeys);
    // Each entry is a [key code, modifiers] pair; the set folds repeated pairs into one.
    for (const auto& [keyCode, modifiers] : hotKeys) s.takenHotKeys.insert({keyCode, modifiers});
}

std::vector<TimelineEvent> readTimeline(JsonReader& r) {
    std::vector<TimelineEvent> timeline;
    for (JsonReader& entry : r.objects("timeline")) {
        TimelineEvent event;
        entry.require("at", event.at);
        base::Dict change = entry.dict();
        // The time is taken out so the event holds only change keys: {"at": 2, "locked": true}
        // becomes a change {"locked": true} due at 2 seconds.
        change.erase("at");
        event.change = std::move(change);
        timeline.push_back(std::move(event));
    }
    return timeline;
}

// ---- Changes ----
// Each applies one key of a change object when it is present and well typed.

void changeBanner(Desktop& desktop, JsonReader& change) {
    auto banner = change.object("banner");
    if (!banner) return;
    std::string app = "Messages", title, body;
    double duration = 5;
    banner->read("app", app);
    banner->read("title", title);
    banner->read("body", body);
    banner->read("duration", duration);
    // The check is made on the whole change, after all the banner's fields were read, so a badly
    // typed field stops the banner instead of showing it with a default in that place.
    if (change.ok()) desktop.showBanner(app, title, body, duration);
}

void changePower(Desktop& desktop, JsonReader& change) {
    if (auto p = change.object("power")) {
        // Starts from the current state, so {"capacity": 20} alters the charge and leaves the
        // other fields alone.
        PowerSpec power = desktop.power();
        readPower(*p, power);
        if (change.ok()) desktop.setPower(power);
    }
    bool low = false;
    // Runs after the power object, so when a change has both, this top-level key is applied last.
    if (change.read("lowPower", low)) desktop.setLowPower(low);
    double cpu = 0;
    if (change.read("cpu", cpu)) {
        // Both bounds are allowed: 0 and 1 are applied, while 1.5 sets nothing and is reported.
        if (cpu >= 0 && cpu <= 1) {
            desktop.setCPULoad(cpu);
        } else {
            change.fail("cpu", "expected a busy share from 0 to 1");
        }
    }
}

void changeIdle(Desktop& desktop, JsonReader& change) {
    bool idle = false;
    if (!change.read("idle", idle)) return;
    if (idle) {
        // Idleness is recorded as a moment on the media clock, not as a flag, so it counts from
        // when the change is applied.
        desktop.setUserIdleSince(base::mediaTime());
    } else {
        desktop.setUserActive(true);
    }
}

void changeLook(Desktop& desktop, JsonReader& change) {
    if (auto o = change.object("options")) {
        Options options = desktop.options();
        readOptions(*o, options);
        if (change.ok()) desktop.setOptions(options);
    }
    std::string appearance;
    if (change.read("appearance", appearance)) desktop.setDarkAppearance(appearance == "dark");
}

// The user picks another picture for one screen; unnamed fields keep the screen's current ones.
void changeWallpaper(Desktop& desktop, JsonReader& change) {
    auto w = change.object("wallpaper");
    if (!w) return;
    std::size_t screen = 0;
    w->read("screen", screen);
    // An index past the last screen starts from a default WallpaperSpec, which keeps the lookup
    // within the list.
    WallpaperSpec picked = screen < desktop.screenSpecs().size()
                               ? desktop.screenSpecs()[screen].wallpaper
                               : WallpaperSpec{};
    readWallpaper(*w, picked);
    if (change.ok()) desktop.setWallpaper(screen, picked);
}

void changeFront(Desktop& desktop, JsonReader& change) {
    std::string front;
    if (change.read("front", front)) desktop.setFrontApplication(front);
}

void changeNowPlaying(Desktop& desktop, JsonReader& change) {
    // Three cases: a missing key changes nothing, null clears what is playing, and an object
    // replaces it. The object is read into a blank NowPlayingInfo, so unlike power, fields left
    // out do not keep their current values.
    const base::Value* value = change.find("nowPlaying");
    if (value == nullptr) return;
    if (value->isNull()) {
        desktop.setNowPlaying(std::nullopt);
        return;
    }
    if (auto n = change.object("nowPlaying")) {
        desk::NowPlayingInfo info;
        readNowPlaying(*n, info);
        if (change.ok()) desktop.setNowPlaying(info);
    }
}

void changeSession(Desktop& desktop, JsonReader& change) {
    bool on = false;
    if (change.read("displayAsleep", on)) {
        for (const auto& screen : desktop.screenSpecs())
            desktop.setDisplayAsleep(screen.number, on);
    }
    if (change.read("locked", on)) desktop.setSessionLocked(on);
}

void changeInput(Desktop& desktop, JsonReader& change) {
    std::array<double, 2> at{};
    if (change.read("click", at)) desktop.click({at[0], at[1]});
    std::uint16_t key = 0;
    if (change.read("key", key)) desktop.keyDown(key);
    if (auto w = change.object("windowEvent")) {
        std::string app, name = "AXFocusedWindowChanged";
        w->read("app", app);
        w->read("name", name);
        if (change.ok()) desktop.postWindowEvent(app, name);
    }
    // Only the key's presence counts; its value is not read.
    if (change.has("space")) desktop.spaceChanged();
}

void changeApplication(Desktop& desktop, JsonReader& change) {
    std::vector<std::string> urls;
    // An empty list is dropped, so the application is never asked to open nothing.
    if (change.read("open", urls) && !urls.empty()) desktop.openWithApplication(urls);
    if (change.has("reopen")) desktop.reopenApplication();
}

// A screen given another resolution: {"number", "frame": [x, y, width, height], "scale"}. The
// screen keeps its number, name and wallpaper.
void resizeScreen(Desktop& desktop, JsonReader& resize) {
    std::uint32_t number = 0;
    std::array<double, 4> frame{};
    resize.require("number", number);
    resize.require("frame", frame);
    // Stops before the search when either required key failed, since number and frame would then
    // still hold their zero defaults.
    if (!resize.ok()) return;
    // Written as a negated "both positive" test so that a NaN size would fail too.
    if (!(frame[2] > 0 && frame[3] > 0)) return resize.fail("frame", "has no size");
    // Works on a copy of the list; the desktop sees the new frame only when the whole list is
    // handed back through setScreens.
    std::vector<ScreenSpec> screens = desktop.screenSpecs();
    auto screen = std::find_if(screens.begin(), screens.end(),
                               [&](const ScreenSpec& s) { return s.number == number; });
    if (screen == screens.end()) return resize.fail("number", "names no screen");
    screen->frame = {frame[0], frame[1], frame[2], frame[3]};
    resize.read("scale", screen->scale);
    desktop.setScreens(std::move(screens));
}

// A screen plugged in (described as in "screens"; its number defaults to one past the last),
// unplugged (by number) or resized.
void changeScreens(Desktop& desktop, JsonReader& change) {
    // Adding, removing and resizing run in this order, so a resize searches the screens left by
    // the other two. With two screens present, an added one without a number becomes number 3.
    if (auto screen = change.object("addScreen")) {
        ScreenSpec spec = readScreen(*screen, desktop.screenSpecs().size());
        if (change.ok()) desktop.addScreen(std::move(spec));
    }
    std::uint32_t number = 0;
    if (change.read("removeScreen", number)) desktop.removeScreen(number);
    if (auto resize = change.object("resizeScreen")) resizeScreen(desktop, *resize);
}

// In the order a change applies its keys.
constexpr void (*kChanges[])(Desktop&, JsonReader&) = {
    changeBanner,     changePower,   changeIdle,  changeLook,        changeWallpaper,
    changeFront,      changeNowPlaying, changeSession, changeInput, changeApplication,
    changeScreens,
};

}  // namespace

base::Result<Scenario> parseScenario(std::string_view text) {
    auto json = base::readJson(text);
    if (!json) return base::fail("scenario: " + json.error());
    JsonReader r(*json);
    Scenario s;
    readSystem(r, s);
    std::vector<JsonReader> screens = r.objects("screens");
    for (std::size_t i = 0; i < screens.size(); ++i) s.screens.push_back(readScreen(screens[i], i));
    for (JsonReader& app : r.objects("applications")) s.applications.push_back(readApp(app));
    s.timeline = readTimeline(r);
    // The only place where field errors are looked at: everything above runs to its end even after
    // a bad value, and the half-filled scenario is then discarded.
    if (auto status = r.status(); !status) return base::fail("scenario: " + status.error());
    return s;
}

base::Result<Scenario> loadScenario(const std::filesystem::path& file) {
    auto text = base::files::readText(file);
    if (!text) return base::fail("scenario: cannot read " + file.string() + ": " + text.error());
    auto scenario = parseScenario(*text);
    // The parser's message already starts with "scenario: ", so only the file name is appended
    // here.
    if (!scenario) return base::fail(scenario.error() + " (" + file.filename().string() + ")");
    return scenario;
}

base::Status applyChange(Desktop& desktop, const base::Value& change) {
    JsonReader reader(change);
    if (!reader.ok()) return base::fail("change: " + reader.status().error());
    // Every function runs even when an earlier one reported an error, and nothing is rolled back:
    // parts applied before the error stay in effect.
    for (auto apply : kChanges) apply(desktop, reader);
    return reader.status();
}

// Keeps a reference to the desktop, which must therefore outlive the timeline for as long as its
// events can still run.
Timeline::Timeline(Desktop& desktop, std::vector<TimelineEvent> events)
    : desktop_(desktop), events_(std::move(events)) {}

// Callbacks already queued are not withdrawn. They hold their own share of this flag, find it
// false and return. It is a plain bool, so the timeline has to be destroyed on the thread that
// runs the main loop.
Timeline::~Timeline() {
    *alive_ = false;
}

// Posts all events at once, each delayed by its own `at` from this call, not from the event before
// it. A second call would queue them all again.
void Timeline::start() {
    for (const auto& event : events_) {
        base::RunLoop::main().post(
            [this, alive = alive_, change = event.change] {
                // Must come first: desktop_ and applied_ are reached through `this`, which is
                // valid only while the flag is true.
                if (!*alive) return;
                if (auto status = applyChange(desktop_, change); !status) {
                    base::systemLog("desktop timeline: " + status.error());
                }
                // Counts an event once it has run, including one whose error was just logged, so a
                // bad change does not hold up the count or the later events.
                ++*applied_;
            },
            event.at);
    }
}

}  // namespace desktop
