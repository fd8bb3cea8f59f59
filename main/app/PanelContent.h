// What the status item's popover shows: the control panel, given the model, the quit action, a
// way to ask the popover to stay open and the application's icon for its header. Main thread
// only.
#pragma once

#include <functional>
#include <string>

#include "main/kit/CC.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;

namespace PanelContent {

inline constexpr double kWidth = CC::panelWidth;

// `onQuit` ends the application; `setSticky(true)` keeps the popover open on outside clicks.
views::View make(BarModel& model, std::function<void()> onQuit,
                 std::function<void(bool sticky)> setSticky);

}  // namespace PanelContent
}  // namespace tessaline
