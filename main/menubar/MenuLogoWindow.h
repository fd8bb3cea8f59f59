// The custom logo over the system logo of one screen. Its own subsystem is not built yet: this
// keeps what it is told and shows nothing (no window, no log line). Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/desk/Screen.h"

namespace tessaline {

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

}  // namespace tessaline
