// Where everything in a screen's menu bar sits: the Apple menu, the front application's name
// and menus (measured in the menu-bar font, moved past the camera notch when they would run
// into it), the clock and the status items right to left from it. The compositor draws from
// this layout and the accessibility tree and window list report it, so what is reported is
// exactly what is drawn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/desk/Geometry.h"
#include "platform/desk/MenuBarFont.h"
#include "platform/text/Font.h"

namespace desk {
class StatusItem;
}

namespace desktop {

using desk::Rect;

// Menu-bar text: the font size, the padding of each title and the width of a text.
inline constexpr double kMenuFontSize = desk::kMenuBarFontSize;
inline constexpr double kMenuTitlePadding = 11;
inline constexpr double kAppleItemStart = 10;
inline constexpr double kAppleItemWidth = 36;
double menuTextWidth(const std::string& text, bool bold);
// The menu-bar font: the interface font at the menu size, bold for the application's name.
text::Font menuBarFont(bool bold);

struct MenuTitle {
    std::string title;
    bool bold = false;  // the application's name
    Rect frame;         // global, y up
    double textX = 0;   // where the text starts

    friend bool operator==(const MenuTitle&, const MenuTitle&) = default;
};

struct StatusSlot {
    std::int32_t ownerPID = 0;
    std::string ownerName;
    std::string name;
    std::string glyph;
    Rect frame;  // global, y up
    std::int64_t windowNumber = 0;
    desk::StatusItem* item = nullptr;  // one of ours

    friend bool operator==(const StatusSlot&, const StatusSlot&) = default;
};

struct MenuBarLayout {
    Rect bar;  // the whole strip
    Rect appleItem;
    std::vector<MenuTitle> menus;  // the name first, then the titles
    Rect clock;
    std::string clockText;
    std::vector<StatusSlot> statusItems;  // right to left
    std::optional<Rect> notch;

    friend bool operator==(const MenuBarLayout&, const MenuBarLayout&) = default;
};

}  // namespace desktop
