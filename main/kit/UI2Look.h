// The panel look: the appearance the control panel and the application's windows take, stored
// by the settings page under "panelLook" ("dark", "light" or "system"; anything else reads as
// dark). The shell gives the look's appearance to the panel's popover. Main thread.
#pragma once

#include <optional>
#include <string>

namespace tessaline::UI2 {

enum class Look { dark, light, system };

inline constexpr const char* lookKey = "panelLook";

// The stored look.
Look look();
// The platform appearance of a look: dark aqua, aqua, or none to follow the system.
std::optional<std::string> appearance(Look look);

}  // namespace tessaline::UI2
