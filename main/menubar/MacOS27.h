// The macOS 27 menu bar as the windows over the menu bar see it: whether the system is macOS 27
// or later, and the collection behaviour every window over the menu bar takes (on every space,
// outside the window cycle, no full-screen role; stationary before macOS 27, transient from it).
// Any thread.
#pragma once

#include "platform/desk/Window.h"

namespace tessaline::MacOS27 {

// Worked out at the first use and kept for the process (tests forget it with
// MenuBarZones::resetForTesting). Any thread.
bool on();
// 593 before macOS 27, 585 from it.
desk::CollectionBehavior overlayBehavior();

}  // namespace tessaline::MacOS27
