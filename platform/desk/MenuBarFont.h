// The menu-bar font: the font the system draws menu titles in, and so the one to measure them
// with. The simulated desktop lays out its menu bar with it, so widths measured here match the
// menu titles on screen.
#pragma once

#include "platform/text/Font.h"

namespace desk {

// The default size of menu-bar titles, in points.
inline constexpr double kMenuBarFontSize = 13;

// The menu-bar font at `size` points (0: the default size); `bold` gives the weight the
// system uses for the front application's name.
text::Font menuBarFont(double size = 0, bool bold = false);

}  // namespace desk
