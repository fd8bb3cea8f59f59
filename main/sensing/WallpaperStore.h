// WallpaperStore: reading the picture the desktop shows from the system's own wallpaper store
// (a property list in the home folder), without ever opening a file that could make the
// system ask the user for permission. It finds the wallpaper setting made last, resolves its
// choice to a file, a folder or an aerial asset, and decodes one small still of it.
// No state; every operation blocks while it reads, so callers run it on their own queues.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"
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

// Decodes one picture file (PNG, JPEG or HEIC) into a still; `why` gains ": " and the file's
// name. A video ("mov", "mp4", "m4v") gives its frame at 3 s instead, fitted within 480 × 480,
// `why` gaining ": video frame", never exact. Nothing when the file cannot be decoded.
std::optional<Found> image(const std::filesystem::path& file, bool dark, const std::string& why,
                           bool exact);

// Whether the file's extension, in any case, is one of a video's.
bool isVideoFile(const std::filesystem::path& file);

// How long a reader waits for a video's frame, by the run loop's clock: a frame that answers
// later is dropped. The frame is decoded on the queue "tessaline.video" and answers on the main
// queue, so a reader elsewhere gets it only while the main run loop runs; a reader on the main
// thread runs the loop while it waits.
inline constexpr double kVideoFrameWait = 5.0;

// The picture shown now, resolved from the store; with `quiet` no log lines are written.
std::optional<Found> current(bool dark, bool quiet);

// The latest choice's provider ("?" without one) and style identifier.
struct Choice {
    std::string provider;
    std::optional<std::string> style;
};
std::optional<Choice> choiceStyle();

// The latest desktop choice of a parsed store: its provider ("?" without one), the references
// it names (its files' "relative" texts, then every text of its encoded configuration) and the
// style identifier of its encoded options. None when the store holds no choice.
struct StoreChoice {
    std::string provider;
    std::vector<std::string> references;
    std::optional<std::string> style;
};
std::optional<StoreChoice> storeChoice(const base::Value& store);
// A reference as a file path: a "file://" URL (percent escapes decoded) or an absolute path;
// none for anything else.
std::optional<std::filesystem::path> filePath(const std::string& reference);

// The content of the setting made last anywhere in a parsed store (screen-saver settings under
// "Idle" never count; of equal dates the first met wins).
std::optional<base::Dict> latestContent(const base::Value& store);
// Appends every string found in a property list, at most 7 levels deep.
void collectStrings(const base::Value& value, std::vector<std::string>& into, int depth = 0);
// A one-line outline of a property list for log lines: 3 levels, 12 keys per dictionary.
std::string shape(const base::Value& value, int depth = 0);

// Where the system keeps the default aerial still and the aerial assets (tests move them).
struct Locations {
    std::filesystem::path defaultAerial = "/System/Library/Wallpapers/.default/DefaultAerial.heic";
    std::vector<std::filesystem::path> aerialFolders = {
        "/Library/Application Support/com.apple.idleassetsd/Customer",
        "/Library/Application Support/com.apple.idleassetsd"};
    std::vector<std::filesystem::path> probeLocations = {
        "/System/Library/Desktop Pictures", "/System/Library/CoreServices/DefaultDesktop.heic"};
};
Locations locations();
void setLocationsForTesting(std::optional<Locations> locations);

// Developer report on the system's desktop pictures: the store's choice, the sun now, and for
// each multi-frame picture the frame chosen now and the brightness under the status icons in
// every frame, for a screen of sw × sh points.
std::vector<std::string> probe(bool dark, double sw, double sh);

}  // namespace tessaline::WallpaperStore
