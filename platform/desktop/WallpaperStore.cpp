// The simulated user's wallpaper files: each screen's picture as a PNG under Pictures, and the
// system's wallpaper store (a binary property list) naming the first screen's picture as the
// latest desktop setting, as the system writes it when the user chooses a picture.
#include <algorithm>

#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/base/SystemLog.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/WallpaperArt.h"
#include "platform/gfx/ImageIO.h"

namespace desktop {

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

constexpr const char* kStorePath =
    "Library/Application Support/com.apple.wallpaper/Store/Index.plist";

base::Dict desktopSetting(const std::filesystem::path& picture, double lastSet) {
    base::Dict file{{"relative", "file://" + picture.string()}};
    base::Dict config{{"type", "imageFile"},
                      {"url", base::Dict{{"relative", "file://" + picture.string()}}}};
    base::Dict choice{
        {"Provider", "com.apple.wallpaper.choice.image"},
        {"Files", base::Array{base::Value(file)}},
        {"Configuration", base::plist::toBinary(base::Value(config))},
    };
    base::Dict options{
        {"values",
         base::Dict{
             {"style", base::Dict{{"picker", base::Dict{{"_0", base::Dict{{"id", "fill"}}}}}}}}}};
    base::Dict content{{"Choices", base::Array{base::Value(choice)}},
                       {"EncodedOptionValues", base::plist::toBinary(base::Value(options))},
                       {"Shuffle", "$null"}};
    return base::Dict{
        {"Content", content}, {"LastSet", base::Date{lastSet}}, {"LastUse", base::Date{lastSet}}};
}

}  // namespace

std::filesystem::path Desktop::wallpaperPath(std::size_t screenIndex) const {
    if (home_.empty() || screenIndex >= screens_.size()) return {};
    // A name with folders in it would reach outside the home folder.
    const std::string& name = screens_[screenIndex].wallpaper.name;
    if (!base::files::isPlainName(name)) return {};
    return home_ / "Pictures" / "Wallpapers" / (name + ".png");
}

std::optional<std::filesystem::path> Desktop::desktopImageURL(const desk::Screen& screen) const {
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        if (screens_[i].number == screen.number) {
            auto path = wallpaperPath(i);
            if (!path.empty() && base::files::exists(path)) return path;
        }
    }
    return std::nullopt;
}

void Desktop::setWallpaper(std::size_t screenIndex, WallpaperSpec wallpaper) {
    {
        Lock lock(mutex_);
        if (screenIndex >= screens_.size()) return;
        screens_[screenIndex].wallpaper = std::move(wallpaper);
    }
    writeWallpaperStore();
    // The menu bar's text follows the new picture, and the status items are restyled with it.
    updateButtonAppearance();
}

void Desktop::writeWallpaperStore() const {
    if (home_.empty() || screens_.empty()) return;
    base::Dict displays;
    double now = base::wallTime();
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        auto path = wallpaperPath(i);
        const auto& s = screens_[i];
        if (path.empty()) {
            base::systemLog("desktop: wallpaper name is not a plain file name: " +
                            s.wallpaper.name);
            continue;
        }
        // Pictures at a quarter of the screen's points: plenty for what readers sample.
        int w = std::max(64, static_cast<int>(s.frame.width() / 2));
        int h = std::max(36, static_cast<int>(s.frame.height() / 2));
        if (auto made = base::files::makeDirectories(path.parent_path()); !made) {
            base::systemLog("desktop: cannot make the wallpaper folder: " + made.error());
        } else if (!base::files::exists(path)) {
            if (auto image = makeWallpaper(s.wallpaper, w, h)) {
                auto status = gfx::writePNG(*image, path);
                if (!status) base::systemLog("desktop: cannot write wallpaper: " + status.error());
            }
        }
        // Later screens were set earlier: the first screen's choice is the latest.
        displays.set(
            "display-" + std::to_string(s.number),
            base::Dict{{"Desktop", desktopSetting(path, now - 60.0 * static_cast<double>(i + 1))}});
    }
    base::Dict store{
        {"AllSpacesAndDisplays",
         base::Dict{{"Desktop", desktopSetting(wallpaperPath(0), now)}, {"Type", "individual"}}},
        {"Displays", displays},
        {"Spaces", base::Dict{}},
    };
    auto file = home_ / kStorePath;
    if (auto made = base::files::makeDirectories(file.parent_path()); !made) {
        base::systemLog("desktop: cannot make the wallpaper store's folder: " + made.error());
        return;
    }
    auto bytes = base::plist::toBinary(base::Value(store));
    auto status = base::files::writeAtomically(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!status) base::systemLog("desktop: cannot write the wallpaper store: " + status.error());
}

}  // namespace desktop
