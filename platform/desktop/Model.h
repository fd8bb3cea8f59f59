// The simulated Mac as plain values: screens, applications with their menus and status items,
// notification banners, power, idle state, options and Now Playing. A scenario file fills it;
// the desktop and its timeline change it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Value.h"
#include "platform/desk/NowPlaying.h"
#include "platform/desk/Power.h"
#include "platform/desk/Workspace.h"

namespace desktop {

using desk::Point;
using desk::Rect;

// How a screen's generated wallpaper looks.
struct WallpaperSpec {
    std::string name = "Dunes";
    std::string style = "landscape";  // "landscape" or "gradient"
    desk::Color top = desk::Color::hex(0x3a6fb0);
    desk::Color bottom = desk::Color::hex(0xf0b27a);

    friend bool operator==(const WallpaperSpec&, const WallpaperSpec&) = default;
};

struct ScreenSpec {
    std::uint32_t number = 1;
    std::string name = "Built-in Retina Display";
    Rect frame{0, 0, 1512, 982};
    double menuBarHeight = 37;
    double scale = 2;
    double notchWidth = 0;  // 0: no camera notch
    double dockHeight = 0;
    bool menuBarHidden = false;
    bool asleep = false;
    WallpaperSpec wallpaper;

    bool hasNotch() const { return notchWidth > 0; }
    // The notch's extent in global x.
    double notchMinX() const { return frame.midX() - notchWidth / 2; }
    double notchMaxX() const { return frame.midX() + notchWidth / 2; }

    friend bool operator==(const ScreenSpec&, const ScreenSpec&) = default;
};

// A status item of another application, drawn as a small glyph.
struct StatusIconSpec {
    std::string name;           // "Wi-Fi", "Battery", "Control Center" ...
    std::string glyph = "dot";  // "wifi", "battery", "search", "control", "overflow", "dot"
    double width = 30;
    // Its saved place, in points from the right end of the menu bar (larger: further left);
    // none places it after the items before it. A fixed item (Control Center) stays rightmost.
    std::optional<double> position;
    bool fixed = false;
};

struct AppSpec {
    std::int32_t pid = 0;
    std::string bundleIdentifier;
    std::string name;
    desk::ActivationPolicy policy = desk::ActivationPolicy::Regular;
    std::vector<std::string> menus;  // titles after the application's name
    std::vector<StatusIconSpec> statusItems;
    bool answersAccessibility = true;  // false: every request times out
    // The bundle's localisations ("de", "en" ...), its development localisation and the
    // localised bundle names ("InfoPlist" strings), by localisation. An application with
    // localisations gets a bundle folder under the home folder.
    std::vector<std::string> localizations;
    std::string developmentRegion = "en";
    std::vector<std::pair<std::string, std::string>> bundleNames;
    std::optional<std::filesystem::path> bundlePath;  // set once the bundle is written
};

struct Banner {
    std::uint64_t id = 0;
    std::string appName;
    std::string title;
    std::string body;
    double shownAt = 0;   // media time
    double duration = 5;  // seconds on screen
    std::int64_t windowNumber = 0;

    friend bool operator==(const Banner&, const Banner&) = default;
};

struct PowerSpec {
    bool hasBattery = true;
    bool onBattery = false;
    int capacity = 80;
    int maxCapacity = 100;
    bool charging = false;
    bool lowPower = false;
    bool available = true;  // false: the power-source information cannot be read

    friend bool operator==(const PowerSpec&, const PowerSpec&) = default;
};

// A sound the application played: its name, its length in seconds and the media time it started.
struct PlayedSound {
    std::string name;
    double duration = 0;
    double startedAt = 0;
};

struct Options {
    bool reduceMotion = false;
    bool reduceTransparency = false;
    bool increaseContrast = false;
};

inline constexpr const char* kNotificationCenterBundle = "com.apple.notificationcenterui";
inline constexpr const char* kNotificationCenterName = "Notification Center";
// The application under test, as the simulated Mac knows it.
inline constexpr const char* kOwnBundle = "dev.quorvel.tessaline";
inline constexpr const char* kControlCenterBundle = "com.apple.controlcenter";
// The system's menu-bar agent (macOS 27), owner of the overflow chevron of hidden items.
inline constexpr const char* kMenuBarAgentBundle = "com.apple.MenuBarAgent";

}  // namespace desktop
