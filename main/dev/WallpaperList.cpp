/*
 * Builds a text listing of wallpaper files on this Mac and logs it as one entry. It starts with
 * the main screen's current picture, walks two system folders recursively, then adds the matching
 * names directly inside CoreServices. Each listed file gets a frame count, found by opening it or
 * judged from its ending.
 */
#include "main/dev/WallpaperList.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "main/infra/Log.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Workspace.h"
#include "platform/gfx/ImageIO.h"

namespace tessaline::WallpaperList {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, so each byte is passed as an
    // unsigned char; names in UTF-8 contain such bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only the name is lowered, so the endings have to be given in lower case.
bool endsWithAny(const std::string& name, std::initializer_list<std::string_view> endings) {
    const std::string low = lower(name);
    return std::any_of(endings.begin(), endings.end(),
                       [&low](std::string_view end) { return low.ends_with(end); });
}

}  // namespace

// A HEIC container reports its own count, or 0 if it cannot be opened. Movies and data files give
// 0 without being opened; everything else gives 1 if it reads as an image and 0 if not.
int frames(const fs::path& file) {
    const std::string name = lower(file.filename().string());
    if (name.ends_with(".heic")) {
        const auto heif = gfx::HeifFile::open(file);
        return heif ? heif->frameCount() : 0;
    }
    if (name.ends_with(".mov") || name.ends_with(".plist") || name.ends_with(".json")) return 0;
    return gfx::readImage(file, 1) ? 1 : 0;
}

std::vector<std::string> folderLines(const fs::path& folder) {
    std::vector<std::string> lines;
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied,
                                          error);
    if (error) return {folder.string() + ": not readable"};
    const std::string label = folder.filename().string();
    // The cap counts lines kept, not entries visited, so a folder with few matches is walked to
    // its end. An error on the way ends the walk and keeps the lines so far.
    for (; walk != fs::recursive_directory_iterator() && lines.size() < kMostPerFolder;
         walk.increment(error)) {
        if (error) break;
        const fs::path relative = walk->path().lexically_relative(folder);
        if (!endsWithAny(relative.string(), {".heic", ".jpg", ".png", ".mov", ".plist", ".json"}))
            continue;
        std::error_code sizeError;
        const auto bytes = fs::file_size(walk->path(), sizeError);
        // Whole kilobytes, rounded down: 1536 bytes show as 1KB, and a size that cannot be read
        // shows as 0KB.
        const auto kb = sizeError ? 0 : bytes / 1024;
        lines.push_back(label + "/" + relative.string() + " frames=" +
                        std::to_string(frames(walk->path())) + " " + std::to_string(kb) + "KB");
    }
    return lines;
}

void log() {
    std::vector<std::string> lines;
    if (const auto screen = desk::mainScreen())
        if (const auto picture = desk::desktopImageURL(*screen)) {
            std::error_code error;
            // Resolves symbolic links to show where the picture really lies; if that fails, the
            // path is repeated as given.
            const fs::path real = fs::canonical(*picture, error);
            lines.push_back("api: " + picture->string() + " -> " + (error ? *picture : real).string());
        }
    for (const char* folder :
         {"/System/Library/Wallpapers", "/Library/Application Support/com.apple.idleassetsd"}) {
        const auto found = folderLines(folder);
        lines.insert(lines.end(), found.begin(), found.end());
    }
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened yields no names instead of throwing.
    for (const auto& item : fs::directory_iterator("/System/Library/CoreServices", error))
        names.push_back(item.path().filename().string());
    // Directory order is unspecified, so sorting keeps two listings comparable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (endsWithAny(name, {".heic", ".madesktop", ".jpg", ".png"}))
            lines.push_back("CoreServices/" + name + " frames=" +
                            std::to_string(frames(fs::path("/System/Library/CoreServices") / name)));
    std::string text = "wallpapers on disk:";
    for (const std::string& line : lines) text += "\n  " + line;
    Log::write(text);
}

}  // namespace tessaline::WallpaperList
