// Scenario files: a desktop described in JSON (screens, applications and their menus and status
// items, power, options, appearance, the macOS version, global defaults, Now Playing) and a
// timeline of changes at scripted seconds after the start. Unknown keys are ignored; a value of
// the wrong type, a number out of its field's range or a wallpaper name that is not one plain
// file name is an error naming the key path ("scenario: screens[0].number: expected ...").
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/base/Value.h"
#include "platform/desktop/MenuBarService.h"
#include "platform/desktop/Model.h"

namespace desktop {

class Desktop;

struct TimelineEvent {
    double at = 0;       // seconds after the timeline starts
    base::Value change;  // an object with the keys a change takes (see applyChange)
};

struct Scenario {
    std::string name;
    std::vector<ScreenSpec> screens;
    std::vector<AppSpec> applications;
    std::string front = "com.apple.finder";
    PowerSpec power;
    Options options;
    bool dark = false;
    desk::OperatingSystemVersion os{14, 5, 0};
    std::string hardwareModel = "Mac15,3";
    base::Dict globalDefaults;
    bool accessibilityTrusted = true;
    bool userActive = true;
    std::optional<desk::NowPlayingInfo> nowPlaying;
    std::set<std::pair<std::uint32_t, std::uint32_t>> takenHotKeys;
    // macOS 27 and later: the menu-bar client framework ("menuBarService").
    MenuBarServiceSpec menuBarService;
    // Where the system sees the application's bundle ("appPath").
    std::string appPath = "/Applications/Tessaline.app";
    std::vector<TimelineEvent> timeline;
};

base::Result<Scenario> parseScenario(std::string_view json);
base::Result<Scenario> loadScenario(const std::filesystem::path& file);

// Applies one change object to a running desktop; a wrongly typed value is not applied and
// the error names its key. Keys: "banner" {app,title,body,duration},
// "power" {onBattery,capacity,maxCapacity,charging,hasBattery}, "lowPower" bool,
// "cpu" number 0...1 (the processors' busy share from now on),
// "idle" bool (true: the user stops touching input now), "options" {reduceMotion,
// reduceTransparency, increaseContrast}, "appearance" "dark"/"light", "front" bundle id,
// "nowPlaying" {title,artist,album,playing,position,duration} or null, "displayAsleep" bool,
// "locked" bool, "click" [x, y], "key" key code, "windowEvent" {app,name}, "space" true,
// "open" [urls] (handed to the application), "reopen" true, "wallpaper" {screen (index),
// name, style, top, bottom} (the user picks another picture), "addScreen" {a screen as in
// "screens"} (plugged in), "removeScreen" number (unplugged), "resizeScreen" {number,
// frame [x, y, width, height], scale} (another resolution).
base::Status applyChange(Desktop& desktop, const base::Value& change);

// Runs a scenario's timeline on the main run loop (under the manual clock in tests): each
// change is applied at its time after start().
class Timeline {
  public:
    Timeline(Desktop& desktop, std::vector<TimelineEvent> events);
    ~Timeline();
    void start();
    // Changes applied so far, for logs and tests.
    int applied() const { return *applied_; }

  private:
    Desktop& desktop_;
    std::vector<TimelineEvent> events_;
    std::shared_ptr<int> applied_ = std::make_shared<int>(0);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace desktop
