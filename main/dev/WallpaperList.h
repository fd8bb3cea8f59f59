// WallpaperList: the developer listing of the wallpaper files on disk ("listWallpapers"): the
// desktop picture the workspace names for the main screen, the pictures, films and property
// lists under the system's two wallpaper folders (at most 120 per folder, with their frame
// counts and sizes) and the pictures in the system's core services folder, as one log line.
// Main thread; it only reads.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tessaline::WallpaperList {

inline constexpr std::size_t kMostPerFolder = 120;

// The lines of one walked folder: "<last component>/<relative path> frames=<n> <kB>KB", or
// "<folder>: not readable".
std::vector<std::string> folderLines(const std::filesystem::path& folder);
// The number of images the image reader finds in a file; 0 when it cannot open it.
int frames(const std::filesystem::path& file);

// Writes "wallpapers on disk:" and every line, each on its own line two spaces in.
void log();

}  // namespace tessaline::WallpaperList
