#include "platform/desktop/Scenario.h"

#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SystemLog.h"
#include "platform/desktop/Desktop.h"

namespace desktop {

using base::Json;

namespace {

// Reads typed fields of one JSON object, remembering the first type error.
class Fields {
  public:
    Fields(const Json& object, std::string path, std::string& error)
        : object_(object), path_(std::move(path)), error_(error) {}

    const Json* find(const char* key) const {
        if (!object_.is_object()) return nullptr;
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    void fail(const char* key, const char* what) {
        if (error_.empty()) error_ = "scenario: \"" + path_ + key + "\" must be " + what;
    }
    // Calls `store` with the value of `key` when it has the type `isType` checks.
    template <class Store>
    void typed(const char* key, bool (Json::*isType)() const noexcept, const char* what,
               Store store) {
        if (const Json* v = find(key)) {
            if (((*v).*isType)()) {
                store(*v);
            } else {
                fail(key, what);
            }
        }
    }
    template <class T>
    void number(const char* key, T& out) {
        typed(key, &Json::is_number, "a number",
              [&](const Json& v) { out = static_cast<T>(v.get<double>()); });
    }
    void boolean(const char* key, bool& out) {
        typed(key, &Json::is_boolean, "true or false", [&](const Json& v) { out = v.get<bool>(); });
    }
    void text(const char* key, std::string& out) {
        typed(key, &Json::is_string, "a text", [&](const Json& v) { out = v.get<std::string>(); });
    }
    void color(const char* key, desk::Color& out) {
        std::string hex;
        text(key, hex);
        if (hex.empty()) return;
        if (hex.size() != 7 || hex[0] != '#' ||
            hex.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
            fail(key, "a colour \"#rrggbb\"");
            return;
        }
        out = desk::Color::hex(static_cast<std::uint32_t>(std::stoul(hex.substr(1), nullptr, 16)));
    }
    void texts(const char* key, std::vector<std::string>& out) {
        if (const Json* v = find(key)) {
            if (!v->is_array()) return fail(key, "a list of texts");
            out.clear();
            for (const auto& e : *v) {
                if (!e.is_string()) return fail(key, "a list of texts");
                out.push_back(e.get<std::string>());
            }
        }
    }
    // [x, y, w, h] or [w, h].
    bool numbers(const char* key, std::vector<double>& out, std::size_t count) {
        const Json* v = find(key);
        if (!v) return false;
        if (!v->is_array() || v->size() != count) {
            fail(key, count == 4 ? "[x, y, width, height]" : "[width, height]");
            return false;
        }
        out.clear();
        for (const auto& e : *v) {
            if (!e.is_number()) {
                fail(key, "a list of numbers");
                return false;
            }
            out.push_back(e.get<double>());
        }
        return true;
    }

  private:
    const Json& object_;
    std::string path_;
    std::string& error_;
};

void readPower(Fields f, PowerSpec& p) {
    f.boolean("hasBattery", p.hasBattery);
    f.boolean("onBattery", p.onBattery);
    f.number("capacity", p.capacity);
    f.number("maxCapacity", p.maxCapacity);
    f.boolean("charging", p.charging);
    f.boolean("lowPower", p.lowPower);
    f.boolean("available", p.available);
}

void readOptions(Fields f, Options& o) {
    f.boolean("reduceMotion", o.reduceMotion);
    f.boolean("reduceTransparency", o.reduceTransparency);
    f.boolean("increaseContrast", o.increaseContrast);
}

void readNowPlaying(Fields f, desk::NowPlayingInfo& n) {
    f.text("title", n.title);
    f.text("artist", n.artist);
    f.text("album", n.album);
    f.text("player", n.bundleIdentifier);
    f.boolean("playing", n.playing);
    f.number("position", n.position);
    f.number("duration", n.duration);
}

ScreenSpec readScreen(const Json& j, std::size_t index, std::string& error) {
    ScreenSpec s;
    s.number = static_cast<std::uint32_t>(index + 1);
    Fields f(j, "screens[" + std::to_string(index) + "].", error);
    f.number("number", s.number);
    f.text("name", s.name);
    std::vector<double> v;
    if (f.numbers("frame", v, 4)) {
        s.frame = {v[0], v[1], v[2], v[3]};
    } else if (f.numbers("size", v, 2)) {
        s.frame = {0, 0, v[0], v[1]};
    }
    f.number("menuBar", s.menuBarHeight);
    f.number("scale", s.scale);
    f.number("notch", s.notchWidth);
    f.number("dock", s.dockHeight);
    f.boolean("menuBarHidden", s.menuBarHidden);
    if (const Json* w = f.find("wallpaper")) {
        Fields wf(*w, "screens[" + std::to_string(index) + "].wallpaper.", error);
        wf.text("name", s.wallpaper.name);
        wf.text("style", s.wallpaper.style);
        wf.color("top", s.wallpaper.top);
        wf.color("bottom", s.wallpaper.bottom);
    }
    if (s.frame.width() <= 0 || s.frame.height() <= 0) {
        if (error.empty()) error = "scenario: screen " + std::to_string(index) + " has no size";
    }
    return s;
}

AppSpec readApp(const Json& j, std::size_t index, std::string& error) {
    AppSpec a;
    std::string path = "applications[" + std::to_string(index) + "].";
    Fields f(j, path, error);
    f.text("bundle", a.bundleIdentifier);
    f.text("name", a.name);
    f.number("pid", a.pid);
    f.texts("menus", a.menus);
    f.boolean("answersAccessibility", a.answersAccessibility);
    std::string policy = "regular";
    f.text("policy", policy);
    a.policy =
        policy == "accessory" ? desk::ActivationPolicy::Accessory : desk::ActivationPolicy::Regular;
    if (const Json* items = f.find("statusItems")) {
        if (!items->is_array()) {
            f.fail("statusItems", "a list");
        } else {
            for (std::size_t i = 0; i < items->size(); ++i) {
                StatusIconSpec icon;
                Fields inf((*items)[i], path + "statusItems[" + std::to_string(i) + "].", error);
                inf.text("name", icon.name);
                inf.text("glyph", icon.glyph);
                inf.number("width", icon.width);
                a.statusItems.push_back(icon);
            }
        }
    }
    if (a.bundleIdentifier.empty() && error.empty()) {
        error = "scenario: application " + std::to_string(index) + " has no \"bundle\"";
    }
    if (a.name.empty()) a.name = a.bundleIdentifier;
    return a;
}

}  // namespace

base::Result<Scenario> parseScenario(std::string_view text) {
    auto json = base::parseJson(text);
    if (!json || !json->is_object()) return base::fail("scenario: not a JSON object");
    Scenario s;
    std::string error;
    Fields f(*json, "", error);
    f.text("name", s.name);
    std::string appearance = "light";
    f.text("appearance", appearance);
    s.dark = appearance == "dark";
    if (const Json* os = f.find("os")) {
        Fields of(*os, "os.", error);
        of.number("major", s.os.major);
        of.number("minor", s.os.minor);
        of.number("patch", s.os.patch);
    }
    f.text("hardwareModel", s.hardwareModel);
    if (const Json* screens = f.find("screens")) {
        if (!screens->is_array()) f.fail("screens", "a list");
        for (std::size_t i = 0; screens->is_array() && i < screens->size(); ++i) {
            s.screens.push_back(readScreen((*screens)[i], i, error));
        }
    }
    if (const Json* apps = f.find("applications")) {
        if (!apps->is_array()) f.fail("applications", "a list");
        for (std::size_t i = 0; apps->is_array() && i < apps->size(); ++i) {
            s.applications.push_back(readApp((*apps)[i], i, error));
        }
    }
    f.text("front", s.front);
    if (const Json* p = f.find("power")) readPower(Fields(*p, "power.", error), s.power);
    if (const Json* o = f.find("options")) readOptions(Fields(*o, "options.", error), s.options);
    if (const Json* g = f.find("globalDefaults")) {
        const auto defaults = base::fromJson(*g);
        if (const base::Dict* d = defaults ? defaults->dict() : nullptr) {
            s.globalDefaults = *d;
        } else {
            f.fail("globalDefaults", defaults ? "an object" : "an object nested at most 512 deep");
        }
    }
    f.boolean("accessibilityTrusted", s.accessibilityTrusted);
    f.boolean("userActive", s.userActive);
    if (const Json* n = f.find("nowPlaying"); n && !n->is_null()) {
        desk::NowPlayingInfo info;
        readNowPlaying(Fields(*n, "nowPlaying.", error), info);
        s.nowPlaying = info;
    }
    if (const Json* keys = f.find("takenHotKeys"); keys && keys->is_array()) {
        for (const auto& k : *keys) {
            if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number()) {
                s.takenHotKeys.insert({k[0].get<std::uint32_t>(), k[1].get<std::uint32_t>()});
            } else {
                f.fail("takenHotKeys", "a list of [keyCode, modifiers]");
            }
        }
    }
    if (const Json* timeline = f.find("timeline")) {
        if (!timeline->is_array()) f.fail("timeline", "a list");
        for (std::size_t i = 0; timeline->is_array() && i < timeline->size(); ++i) {
            const Json& e = (*timeline)[i];
            TimelineEvent event;
            Fields ef(e, "timeline[" + std::to_string(i) + "].", error);
            if (!ef.find("at")) ef.fail("at", "a number of seconds");
            ef.number("at", event.at);
            event.change = e;
            event.change.erase("at");
            s.timeline.push_back(std::move(event));
        }
    }
    if (!error.empty()) return base::fail(error);
    return s;
}

base::Result<Scenario> loadScenario(const std::filesystem::path& file) {
    auto text = base::files::readText(file);
    if (!text) return base::fail("scenario: cannot read " + file.string() + ": " + text.error());
    auto scenario = parseScenario(*text);
    if (!scenario) return base::fail(scenario.error() + " (" + file.filename().string() + ")");
    return scenario;
}

base::Status applyChange(Desktop& desktop, const Json& change) {
    std::string error;
    Fields f(change, "", error);
    if (const Json* b = f.find("banner")) {
        std::string app = "Messages", title, body;
        double duration = 5;
        Fields bf(*b, "banner.", error);
        bf.text("app", app);
        bf.text("title", title);
        bf.text("body", body);
        bf.number("duration", duration);
        if (error.empty()) desktop.showBanner(app, title, body, duration);
    }
    if (const Json* p = f.find("power")) {
        PowerSpec power = desktop.power();
        readPower(Fields(*p, "power.", error), power);
        if (error.empty()) desktop.setPower(power);
    }
    if (const Json* low = f.find("lowPower")) {
        if (low->is_boolean())
            desktop.setLowPower(low->get<bool>());
        else
            f.fail("lowPower", "true or false");
    }
    if (const Json* idle = f.find("idle")) {
        if (!idle->is_boolean()) {
            f.fail("idle", "true or false");
        } else if (idle->get<bool>()) {
            desktop.setUserIdleSince(base::mediaTime());
        } else {
            desktop.setUserActive(true);
        }
    }
    if (const Json* o = f.find("options")) {
        Options options = desktop.options();
        readOptions(Fields(*o, "options.", error), options);
        if (error.empty()) desktop.setOptions(options);
    }
    if (const Json* a = f.find("appearance")) {
        if (a->is_string())
            desktop.setDarkAppearance(a->get<std::string>() == "dark");
        else
            f.fail("appearance", "\"dark\" or \"light\"");
    }
    if (const Json* front = f.find("front")) {
        if (front->is_string())
            desktop.setFrontApplication(front->get<std::string>());
        else
            f.fail("front", "a bundle identifier");
    }
    if (const Json* n = f.find("nowPlaying")) {
        if (n->is_null()) {
            desktop.setNowPlaying(std::nullopt);
        } else {
            desk::NowPlayingInfo info;
            readNowPlaying(Fields(*n, "nowPlaying.", error), info);
            if (error.empty()) desktop.setNowPlaying(info);
        }
    }
    if (const Json* s = f.find("displayAsleep")) {
        if (s->is_boolean()) {
            for (const auto& screen : desktop.screenSpecs())
                desktop.setDisplayAsleep(screen.number, s->get<bool>());
        } else {
            f.fail("displayAsleep", "true or false");
        }
    }
    if (const Json* l = f.find("locked")) {
        if (l->is_boolean())
            desktop.setSessionLocked(l->get<bool>());
        else
            f.fail("locked", "true or false");
    }
    std::vector<double> at;
    if (f.numbers("click", at, 2)) desktop.click({at[0], at[1]});
    if (const Json* k = f.find("key")) {
        if (k->is_number())
            desktop.keyDown(k->get<std::uint16_t>());
        else
            f.fail("key", "a key code");
    }
    if (const Json* w = f.find("windowEvent")) {
        std::string app, name = "AXFocusedWindowChanged";
        Fields wf(*w, "windowEvent.", error);
        wf.text("app", app);
        wf.text("name", name);
        if (error.empty()) desktop.postWindowEvent(app, name);
    }
    if (f.find("space")) desktop.spaceChanged();
    std::vector<std::string> urls;
    f.texts("open", urls);
    if (!urls.empty()) desktop.openWithApplication(urls);
    if (f.find("reopen")) desktop.reopenApplication();
    if (!error.empty()) return base::fail(error);
    return base::Status::success();
}

Timeline::Timeline(Desktop& desktop, std::vector<TimelineEvent> events)
    : desktop_(desktop), events_(std::move(events)) {}

Timeline::~Timeline() {
    *alive_ = false;
}

void Timeline::start() {
    for (const auto& event : events_) {
        base::RunLoop::main().post(
            [this, alive = alive_, change = event.change] {
                if (!*alive) return;
                if (auto status = applyChange(desktop_, change); !status) {
                    base::systemLog("desktop timeline: " + status.error());
                }
                ++*applied_;
            },
            event.at);
    }
}

}  // namespace desktop
