// The backdrop a window of the dark or the light appearance draws behind its content (the
// popover's and the application window's), which shows through translucent content. Plain
// values; any thread.
#pragma once

#include "platform/desk/Geometry.h"

namespace desk {

constexpr Color appearanceBackdrop(bool dark) {
    return dark ? Color::rgba(0.17, 0.17, 0.19) : Color::white();
}

}  // namespace desk
