// Themes coming in and going out through the user: the import button (a theme link on the
// pasteboard, else an open panel for a theme file), the export to a theme file, and the one
// entry the application's open-URL path calls for a theme link or file opened with it.
// Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "main/model/BarModel.h"
#include "main/model/Preset.h"

namespace tessaline::ThemeStore {

// What the import button found: a theme (not cancelled), nothing importable in the chosen file
// (nil, not cancelled), or the user dismissed the open panel (nil, cancelled).
using ImportCompletion = std::function<void(std::optional<Preset> theme, bool cancelled)>;

// Called exactly once on the main thread: at once when the pasteboard holds a theme link,
// otherwise after the open panel answers. The caller saves the theme and tells the user.
void importInteractively(ImportCompletion completion);

// Asks where to write the theme file (proposing "<name>.tessaline") and writes it there; a
// failure is logged ("export failed: ..."). Returns at once.
void exportInteractively(const Preset& theme);

// `theme`, under a fresh identifier when another custom theme already bears its identifier:
// an import never replaces a stored theme.
Preset withFreeID(Preset theme, const std::vector<Preset>& existing);

// Saves an imported theme among the custom themes (newest first) and selects it.
Preset saveImported(BarModel& model, Preset theme);

// A theme link or file opened with the application: a "file://" URL (or an absolute path) is
// read as a theme file, any other text as a theme link. None when nothing importable was
// found; the caller logs and saves (see `saveImported`).
std::optional<Preset> readOpened(std::string_view url);
// The local file an opened URL names: "file:///path" (percent escapes decoded),
// "file://localhost/path" or a plain absolute path. None for any other URL, for a broken
// escape and for a NUL, plain or escaped.
std::optional<std::filesystem::path> openedFilePath(std::string_view url);

}  // namespace tessaline::ThemeStore
