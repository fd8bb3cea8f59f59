#include "main/sensing/WallpaperStore.h"

#include <array>

#include "platform/base/Files.h"
#include "platform/desk/Workspace.h"
#include "platform/gfx/ImageIO.h"

namespace tessaline::WallpaperStore {

namespace {

constexpr int kThumbnailSize = 360;

constexpr std::array<const char*, 7> kProtected = {
    "/Desktop/",         "/Documents/",         "/Downloads/",          "/Library/Mobile Documents/",
    "/Library/Containers/", "/Library/Group Containers/", "/Library/CloudStorage/"};

bool inProtectedPlace(const std::string& path, const std::string& home) {
    for (const char* suffix : kProtected) {
        if (path.starts_with(home + suffix)) return true;
    }
    return path.starts_with("/Volumes/");
}

std::string standardized(const std::filesystem::path& p) {
    return p.lexically_normal().string();
}

}  // namespace

std::filesystem::path indexURL() {
    return desk::homeDirectory() / "Library" / "Application Support" / "com.apple.wallpaper" /
           "Store" / "Index.plist";
}

bool promptFree(const std::filesystem::path& file) {
    const std::filesystem::path home = desk::homeDirectory();
    std::vector<std::string> homes{standardized(home)};
    if (auto real = base::files::realPath(home)) homes.push_back(standardized(*real));
    std::vector<std::string> paths{standardized(file)};
    if (auto real = base::files::realPath(file)) paths.push_back(standardized(*real));
    for (const auto& path : paths) {
        for (const auto& h : homes) {
            if (inProtectedPlace(path, h)) return false;
        }
    }
    return true;
}

std::optional<Found> image(const std::filesystem::path& file, bool dark, const std::string& why,
                           bool exact) {
    (void)dark;  // the appearance picks among the frames of a multi-frame picture
    if (!promptFree(file)) return std::nullopt;  // never opened, whoever asks
    auto decoded = gfx::readImage(file, kThumbnailSize);
    if (!decoded) return std::nullopt;
    return Found{.image = *decoded,
                 .name = file.stem().string(),
                 .why = why + ": " + file.filename().string(),
                 .exact = exact};
}

}  // namespace tessaline::WallpaperStore
