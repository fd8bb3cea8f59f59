// WallpaperStore: reading the picture the desktop shows without ever opening a file that could
// make the system ask the user for permission. This part holds the store's location, the
// protected-folder check and the decoding of one picture file into a small still.
// Any thread; nothing is cached.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Image.h"

namespace tessaline::WallpaperStore {

// A decoded wallpaper: a still at most 360 pixels on its longer side, its name (the file name
// without extension), how it was found and whether it is certainly the picture on screen.
struct Found {
    gfx::ImageRef image;
    std::string name;
    std::string why;
    bool exact = false;
};

// "<home>/Library/Application Support/com.apple.wallpaper/Store/Index.plist".
std::filesystem::path indexURL();

// False when the file lies in one of the home folder's protected folders (Desktop, Documents,
// Downloads, iCloud and application containers, cloud storage) or on an external volume.
// Symbolic links are resolved first, so a link elsewhere that points inside is refused too.
bool promptFree(const std::filesystem::path& file);

// Decodes one picture file (PNG or HEIC) into a still; `why` gains ": " and the file's name.
// Nothing when the file cannot be decoded.
std::optional<Found> image(const std::filesystem::path& file, bool dark, const std::string& why,
                           bool exact);

}  // namespace tessaline::WallpaperStore
