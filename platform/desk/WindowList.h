// The window server's list of windows: every application's windows with owner, layer and
// bounds. Bounds use the window server's space: origin at the top left of the first screen,
// y growing downwards. Status items are windows at the status level (25); notification
// banners belong to Notification Center's process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/desk/Geometry.h"

namespace desk {

struct WindowInfo {
    std::int64_t number = 0;
    std::int32_t ownerPID = 0;
    std::string ownerName;
    std::string name;
    int layer = 0;
    Rect bounds;
    double alpha = 1;
    std::int64_t memoryUsage = 0;
    bool onScreen = true;
};

enum class WindowLevelKey { Normal, MainMenu, Status, PopUpMenu };

// Front to back. Empty when the list cannot be read.
std::optional<std::vector<WindowInfo>> copyWindowList(bool onScreenOnly = true);
int windowLevel(WindowLevelKey key);

}  // namespace desk
