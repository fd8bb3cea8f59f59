// What the status item's popover shows until the control panel is built: the chosen theme's
// name and a quit button. It is made with the arguments the control panel takes (the model, a
// quit action and a way to ask the popover to stay open), so the panel replaces it here alone.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/views/View.h"

namespace tessaline {

class BarModel;

namespace PanelContent {

inline constexpr double kWidth = 320;

// The chosen theme's name in the interface language, as the panel shows it.
std::string themeTitle(const BarModel& model);

// `onQuit` ends the application; `setSticky(true)` keeps the popover open on outside clicks.
views::View make(BarModel& model, std::function<void()> onQuit,
                 std::function<void(bool sticky)> setSticky);

}  // namespace PanelContent
}  // namespace tessaline
