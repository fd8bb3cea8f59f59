// UI2WindowAppearance: forces the window that hosts a panel into the dark or light appearance
// of the panel look, or lets it follow the system. The window is touched only when its
// effective appearance differs from the wanted one, so repeated applications cost nothing.
// The host hands over its window as a target (the popover today); main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "main/kit/UI2.h"

namespace desk {
class Popover;
}

namespace tessaline::UI2WindowAppearance {

// What the look needs of a window: its explicit appearance (none: it follows the system),
// whether it shows dark now, and a way to set or clear its appearance.
struct Target {
    std::optional<std::string> explicitAppearance;
    bool effectiveDark = false;
    std::function<void(std::optional<std::string>)> setAppearance;
};

void apply(UI2::Look look, const Target& window);
void apply(UI2::Look look, desk::Popover& popover);

}  // namespace tessaline::UI2WindowAppearance
