/*
 * Tells whether macOS 27 or later is running, asking MenuBarZones, and picks the overlay windows'
 * collection behaviour from that answer.
 */
#include "main/menubar/MacOS27.h"

#include "main/sensing/MenuBarZones.h"

namespace tessaline {

bool MacOS27::on() {
    return MenuBarZones::macOS27();
}

desk::CollectionBehavior MacOS27::overlayBehavior() {
    const desk::CollectionBehavior common =
        desk::kCanJoinAllSpaces | desk::kIgnoresCycle | desk::kFullScreenNone;
    return common | (on() ? desk::kTransient : desk::kStationary);
}

}  // namespace tessaline
