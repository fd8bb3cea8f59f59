// WindowDump: the developer dump of the on-screen windows that lie above the normal window
// layer, and of every window whose owner's name holds "notif" in any letter case, with owner,
// bundle identifier and frame, so that notification banners and other overlays can be found.
// The control command "dumpWindows" logs it with the tag "manual". Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/desk/WindowList.h"
#include "platform/desk/Workspace.h"

namespace tessaline::WindowDump {

// "windows (<tag>):" and one line per kept window, "  L<layer> <owner> [<bundle>] x,y wxh".
std::string entry(const std::string& tag, const std::vector<desk::WindowInfo>& windows,
                  const std::vector<desk::RunningApplication>& applications);

// Logs the entry of the system's window list; nothing when the list cannot be read.
void log(const std::string& tag);

}  // namespace tessaline::WindowDump
