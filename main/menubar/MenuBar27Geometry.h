// Two read-only observers of the macOS 27 menu bar.
//
// MenuBar27Geometry tells, through accessibility, where the status icons begin on a screen:
// the leftmost frame among every application's menu-bar extras and the system's overflow
// chevron that lies in that screen's menu-bar strip. The zone measurement asks it from its
// queue ("tessaline.zones") and takes the answer when it lies left of its own estimate. The
// frames are read at most every 4 s, in parallel per application, under a lock-guarded cache.
//
// StatusIcon27 notices when macOS 27 has moved the application's own status item under the
// system's overflow chevron («) and answers once per installation whether the application
// should open its window to explain it. The application delegate checks 3 s after launch and
// every 5 s. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "main/model/Tracked.h"
#include "platform/desk/Accessibility.h"
#include "platform/desk/Geometry.h"

namespace desk {
class StatusItem;
}

namespace tessaline {

namespace MenuBar27Geometry {

// Frames narrower than this or at least this wide are no status icons.
inline constexpr double kMinIconWidth = 2;
inline constexpr double kMaxIconWidth = 420;
inline constexpr double kCacheLife = 4;

// Distance from the screen's left edge (global space, y up) to its leftmost status icon; none
// when none is found or accessibility is not trusted. `barH` does not enter. Any thread.
std::optional<double> iconsMinX(const desk::Rect& screen, double mainHeight, double barH);
// The pure choice among `frames` (accessibility space, y down from the top of the main screen).
std::optional<double> leftmostIcon(const std::vector<desk::Rect>& frames, const desk::Rect& screen,
                                   double mainHeight);
// Once per process, on macOS 27: one log line listing the windows at the top of the screen.
void logWindowsOnce(const desk::Rect& screen, double mainHeight);
// The system's overflow chevrons under `element`, searched only in the menu-bar agent.
std::vector<desk::Rect> overflowButtons(const desk::ax::Element& element, int depth);

// Tests: forget the cache and what was logged.
void resetForTesting();

}  // namespace MenuBar27Geometry

class StatusIcon27 {
  public:
    static StatusIcon27& shared();

    // Whether the system hid the application's own status item; `onChange` hears changes, and
    // so do views that read it (it is observable).
    bool hidden() const { return hidden_.get(); }
    int notVisibleRuns() const { return notVisibleRuns_; }
    std::function<void()> onChange;

    // One visibility check of the status item (macOS 27 only).
    void check(const desk::StatusItem* item, bool panelOpen);
    // True once per installation ("ownIconOverflowNoticeShown"), the first time it is asked
    // while the item is hidden.
    bool shouldOpenWindowOnce();

    void resetForTesting();

    // Tests: as if a check had found the item hidden or visible.
    void setHiddenForTesting(bool hidden) { assignTracked(hidden_, hidden); }

  private:
    Tracked<bool> hidden_{false};
    int notVisibleRuns_ = 0;
};

}  // namespace tessaline
