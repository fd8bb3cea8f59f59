// Where things live. The user Library that macOS gives an application maps to
// $XDG_DATA_HOME/tessaline/Library (~/.local/share/tessaline/Library); TESSALINE_HOME, when
// set, replaces $XDG_DATA_HOME/tessaline so tests and scenarios keep their files apart.
#pragma once

#include <filesystem>

namespace base {

// The user's home folder ($HOME, else the password database).
std::filesystem::path homeDirectory();
// The user Library: settings, logs, themes. Not created here.
std::filesystem::path libraryDirectory();
// The temporary folder ($TMPDIR, else /tmp).
std::filesystem::path temporaryDirectory();
// XDG config home (~/.config), for the autostart entry.
std::filesystem::path configDirectory();

}  // namespace base
