/*
 * Chooses the system font for menu-bar text; a size of zero or less means 13 points.
 */
#include "platform/desk/MenuBarFont.h"

namespace desk {

text::Font menuBarFont(double size, bool bold) {
    return text::Font::system(size > 0 ? size : kMenuBarFontSize,
                              bold ? text::Weight::Bold : text::Weight::Regular);
}

}  // namespace desk
