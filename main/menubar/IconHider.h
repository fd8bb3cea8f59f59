// The menu-bar pieces the shell drives before their own subsystem is built: the icon hider
// (status items that hide surplus icons), the custom menu logo's window and the observer of the
// application's own status icon on macOS 27.
//
// These are their interfaces only: they keep what they are told and show nothing (no window,
// no status item, no log line). Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/desk/Screen.h"

namespace desk {
class StatusItem;
}

namespace tessaline {

class IconHider {
  public:
    // True creates the hiding status items, false removes them.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    // Reveals or collapses the hidden icons.
    void toggle() { ++toggles_; }
    int toggleCount() const { return toggles_; }

  private:
    bool enabled_ = false;
    int toggles_ = 0;
};

// The custom logo over the system logo of one screen.
class MenuLogoWindow {
  public:
    void update(const std::string& id, const desk::Screen& screen, double barHeight, bool animate) {
        (void)screen;
        (void)barHeight;
        (void)animate;
        shown_ = id;
    }
    void close() { shown_.reset(); }
    const std::optional<std::string>& shown() const { return shown_; }

  private:
    std::optional<std::string> shown_;
};

class StatusIcon27 {
  public:
    static StatusIcon27& shared() {
        static StatusIcon27 icon;
        return icon;
    }
    // Decides whether the system hid the application's status icon (macOS 27 only).
    void check(const desk::StatusItem* item, bool panelOpen) {
        (void)item;
        (void)panelOpen;
    }
    bool hidden() const { return false; }
    bool shouldOpenWindowOnce() { return false; }
};

}  // namespace tessaline
