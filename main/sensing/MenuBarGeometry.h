// MenuBarGeometry: a screen's menu-bar height, and so whether the screen shows a menu bar at
// all. Stateless; any thread (screens are snapshots).
#pragma once

#include <optional>

#include "platform/desk/Screen.h"

namespace tessaline::MenuBarGeometry {

// Frame top minus visible-frame top when 0.5 < h < 80; none when the screen shows no menu bar.
std::optional<double> height(const desk::Screen& screen);

}  // namespace tessaline::MenuBarGeometry
