// The screens of the desktop as the application sees them: frames in global coordinates
// (origin at the bottom left of the first screen), the visible frame without the menu bar and
// the Dock, the camera notch's neighbouring top areas and the backing scale. Screens are
// snapshots: ask again after kScreenParametersDidChange.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/desk/Geometry.h"

namespace desk {

// Posted on base::NotificationCenter::shared() when screens are added, removed, moved or
// resized, or change scale or menu-bar visibility.
inline constexpr const char* kScreenParametersDidChange =
    "NSApplicationDidChangeScreenParametersNotification";

struct Screen {
    std::uint32_t number = 0;  // the display number ("NSScreenNumber")
    std::string name;          // the localised name
    Rect frame;
    Rect visibleFrame;
    double backingScaleFactor = 2;
    double safeAreaTop = 0;  // the top inset of the safe area (the notch's height), 0 without
    // The parts of the top edge left and right of a camera notch, in global coordinates;
    // absent without a notch.
    std::optional<Rect> auxiliaryTopLeftArea;
    std::optional<Rect> auxiliaryTopRightArea;

    // Frame top minus visible-frame top: the menu bar's height (0 when hidden).
    double menuBarHeight() const { return frame.maxY() - visibleFrame.maxY(); }

    friend bool operator==(const Screen&, const Screen&) = default;
};

// Every screen, the first being the one that holds the menu bar's origin.
std::vector<Screen> screens();
// The screen of the key window, else the first.
std::optional<Screen> mainScreen();
// The system status bar's thickness (the standard menu-bar height).
double statusBarThickness();

}  // namespace desk
