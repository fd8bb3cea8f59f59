// MenuBarZones: where the free stretch of one screen's menu bar lies: how far the application
// menus reach from the left (the left end), where the status icons begin on the right (the
// right start), and the camera notch. Everything drawn into the menu bar is laid out from the
// BarGeometry it delivers.
//
// A measurement has two halves: a snapshot of the screen and of the menu bar's owner, taken on
// the main thread, and the window-list and accessibility work that turns it into a geometry,
// run on the serial queue "tessaline.zones". A namespace of static functions; the queue, one
// lock and three small caches live for the process.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "main/model/BarGeometry.h"
#include "platform/base/DispatchQueue.h"
#include "platform/desk/Screen.h"

namespace tessaline {

class MenuBarZones {
  public:
    // All x values are points from the screen's left edge.
    struct Snapshot {
        std::string screenName;
        desk::Rect frame;         // global, origin at the bottom left of the first screen
        double mainHeight = 0;    // the first screen's height: converts to window-list space
        double height = 0;        // the menu bar's height, as the caller measured it
        std::optional<BarGeometry::Range> notch;
        double estimate = 0;      // the estimated end of the application menus
        std::optional<std::int32_t> appPID;  // the menu bar's owner
        std::string appName;                 // its name, "?" without one
    };

    // The macOS 27 menu bar's own answer for where the status icons begin (none: not found),
    // and its one-time diagnostic; supplied by the icons subsystem. Unset: nothing is found.
    struct Icons27 {
        std::function<std::optional<double>(const desk::Rect& screen, double mainHeight,
                                            double barHeight)>
            iconsMinX;
        std::function<void(const desk::Rect& screen, double mainHeight)> logWindowsOnce;
    };

    // Main thread: the screen, its notch, the menu bar's owner and the estimate.
    static Snapshot snapshot(const desk::Screen& screen, double height);
    // Any thread (the zones queue): blocks while the window list and accessibility answer.
    static BarGeometry geometry(const Snapshot& snapshot);
    // Snapshot and geometry at once, on the main thread (a new overlay's first layout).
    static BarGeometry geometry(const desk::Screen& screen, double height);
    // The right start from the window list alone; none when no status-item window qualifies.
    static std::optional<double> statusItemsMinX(const Snapshot& snapshot);
    // "<application>, exact" or "<application>, estimate" for the last geometry; "" before.
    static std::string lastHow();
    // The serial queue "tessaline.zones" (the menu watch uses it too).
    static base::DispatchQueue& queue();

    static void setIcons27(Icons27 icons);
    // Whether the system is macOS 27 or later: worked out at the first use and kept for the
    // process. Any thread.
    static bool macOS27();

    // Tests: forget the calibration caches and the macOS 27 answer.
    static void resetForTesting();
};

}  // namespace tessaline
