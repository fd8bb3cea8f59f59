// AXMenus: how far the front application's menus reach along the menu bar. With accessibility
// access it reads the real frames of the owning application's menu-bar items (the exact end);
// without any permission it estimates the end from the application's name and its probable
// menu titles, measured in the menu-bar font with fixed margins, in the language the
// application shows its menus in. It also keeps the screens' frames for converting
// accessibility positions, and asks the user for access.
//
// A namespace of static functions with lock-guarded caches that live for the process.
// appInfo and estimatedMenusEnd run on the main thread, appMenusEnd on the zones queue;
// noteScreens on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desk/Geometry.h"
#include "platform/desk/Workspace.h"

namespace tessaline {

// The title shown in bold at the left of the menu bar and the probable menu titles after it.
struct AppMenuInfo {
    std::string name;
    std::vector<std::string> menus;
    friend bool operator==(const AppMenuInfo&, const AppMenuInfo&) = default;
};

// What the estimate measures with: the menu-bar font's name and size and the width of a text
// in it (the bold face for the application's name). The desktop's menu-bar font by default;
// tests put in the Mac's widths.
struct MenuFontMeasure {
    std::string fontName;
    double pointSize = 0;
    std::function<double(std::string_view text, bool bold)> width;
};

class AXMenus {
  public:
    // Seconds an accessibility request to the menu bar may wait.
    static constexpr double kTimeout = 0.15;

    // Asks whether the process is trusted, with the system's request dialog when it is not.
    static void requestAccess();
    // Stores the frames of all screens (main thread, whenever the screens change).
    static void noteScreens();
    static std::vector<desk::Rect> screenFrames();

    // The exact end of that application's menus, in points from the left edge of the screen
    // that holds them; none without trust or an answer. Blocking (zones queue).
    static std::optional<double> appMenusEnd(std::int32_t pid);

    // The name and probable menus of an application (none: the menu bar has no owner),
    // cached per bundle identifier. Logs the result once per identifier.
    static AppMenuInfo appInfo(const std::optional<desk::RunningApplication>& app);

    // The estimated end of the menus, in points from the screen's left edge, at most 0.6 of
    // the width. Logs the layout once per application name.
    static double estimatedMenusEnd(const std::optional<desk::RunningApplication>& app,
                                    double screenWidth);

    // The probable menu titles of a bundle identifier shown in `language`: the known list for
    // it (or the standard titles), translated, or lengthened where no translation exists.
    static std::vector<std::string> menusFor(const std::string& bundleIdentifier,
                                             const std::string& language);
    // Whether the estimate knows the application's menus.
    static bool isKnown(const std::string& bundleIdentifier);

    // Tests: another measure (none: the desktop's font again), and empty caches.
    static void setMeasureForTesting(std::optional<MenuFontMeasure> measure);
    static void resetForTesting();
};

}  // namespace tessaline
