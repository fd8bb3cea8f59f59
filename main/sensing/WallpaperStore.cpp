#include "main/sensing/WallpaperStore.h"

#include <array>
#include <condition_variable>
#include <mutex>

#include "platform/base/LocalCalendar.h"
#include "main/sensing/FrameChoice.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "platform/desk/Workspace.h"
#include "platform/gfx/ImageIO.h"
#include "platform/media/Video.h"

namespace tessaline::WallpaperStore {

namespace {

constexpr int kThumbnailSize = 360;
constexpr int kBrightnessThumbnail = 48;
constexpr double kVideoFrameTime = 3.0;
constexpr media::MaxSize kVideoFrameBox{.width = 480, .height = 480};
constexpr double kWaitSlice = 0.05;  // seconds of real time between looks at the clock

constexpr std::array<const char*, 7> kProtected = {
    "/Desktop/",         "/Documents/",         "/Downloads/",          "/Library/Mobile Documents/",
    "/Library/Containers/", "/Library/Group Containers/", "/Library/CloudStorage/"};

bool inProtectedPlace(const std::string& path, const std::string& home) {
    for (const char* suffix : kProtected) {
        if (path.starts_with(home + suffix)) return true;
    }
    return path.starts_with("/Volumes/");
}

}  // namespace

std::optional<FrameChoice> metadataFrame(const gfx::HeifFile& heif, bool dark) {
    std::vector<std::pair<std::string, std::string>> tags;
    for (const auto& block : heif.metadata(0)) {
        if (block.type != "mime" && block.contentType != "application/rdf+xml") continue;
        const std::string xmp(block.bytes.begin(), block.bytes.end());
        for (auto& tag : xmpDesktopTags(xmp)) tags.push_back(std::move(tag));
    }
    const double now = base::wallTime();
    const auto local = base::LocalCalendar::date(now);
    const double dayFraction = local ? (local->hour * 60 + local->minute) / 1440.0 : 0;
    return dynamicFrame(decodeFrameMetadata(tags), heif.frameCount(), dark, dayFraction,
                        sunNow(now));
}

namespace {

// The frame of a multi-frame picture the desktop most likely shows now.
int chooseFrame(const gfx::HeifFile& heif, bool dark, std::string& frameText, bool& exact) {
    const int n = heif.frameCount();
    if (auto choice = metadataFrame(heif, dark)) {
        frameText = " (" + choice->how + ")";
        return choice->index;
    }
    std::vector<std::optional<double>> brightness;
    for (int i = 0; i < std::min(n, 24); ++i) {
        auto thumb = heif.readFrame(i, kBrightnessThumbnail);
        brightness.push_back(thumb ? std::optional<double>(frameBrightness(**thumb)) : std::nullopt);
    }
    frameText = " (by brightness)";
    exact = false;
    return brightnessChoice(brightness, dark);
}

// Where a video's frame meets the reader waiting for it. The frame's answer and the time-out
// both settle it; whichever comes first wins and the other is dropped, even after the reader
// has gone (the box lives on with the late answer).
class FrameBox {
  public:
    void settle(gfx::ImageRef frame) {
        {
            std::lock_guard guard(mutex_);
            if (settled_) return;
            settled_ = true;
            frame_ = std::move(frame);
        }
        changed_.notify_all();
    }
    bool settled() {
        std::lock_guard guard(mutex_);
        return settled_;
    }
    // Off the main thread: waits until settled or the run loop's clock reaches `deadline`
    // (the time-out on the main run loop settles it then, unless the main loop is held up).
    void waitUntil(double deadline) {
        std::unique_lock lock(mutex_);
        while (!settled_ && base::mediaTime() < deadline) {
            changed_.wait_for(lock, std::chrono::duration<double>(kWaitSlice));
        }
    }
    // The frame that arrived in time, if any; anything later is dropped.
    gfx::ImageRef take() {
        std::lock_guard guard(mutex_);
        settled_ = true;
        return frame_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool settled_ = false;
    gfx::ImageRef frame_;
};

// The frame at 3 s of a video, fitted within 480 × 480, when it arrives within the wait.
std::optional<Found> videoFrame(const std::filesystem::path& file, const std::string& why) {
    auto box = std::make_shared<FrameBox>();
    base::RunLoop& loop = base::RunLoop::main();
    const double deadline = base::mediaTime() + kVideoFrameWait;
    loop.post([box] { box->settle(nullptr); }, kVideoFrameWait);
    media::generateFrame(file, kVideoFrameTime, kVideoFrameBox,
                         [box](const base::Result<gfx::ImageRef>& frame) {
                             box->settle(frame ? *frame : nullptr);
                         });
    if (loop.isMainThread()) {
        loop.runUntil([&box] { return box->settled(); }, kVideoFrameWait);
    } else {
        box->waitUntil(deadline);
    }
    gfx::ImageRef frame = box->take();
    if (!frame) return std::nullopt;
    return Found{.image = std::move(frame), .name = file.stem().string(),
                 .why = why + ": video frame", .exact = false};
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
    if (!promptFree(file)) return std::nullopt;  // never opened, whoever asks
    if (isVideoFile(file)) return videoFrame(file, why);
    Found found{.name = file.stem().string(), .why = why + ": " + file.filename().string(),
                .exact = exact};
    if (auto heif = gfx::HeifFile::open(file); heif && heif->frameCount() >= 2) {
        const int n = heif->frameCount();
        std::string frameText;
        const int index = chooseFrame(*heif, dark, frameText, found.exact);
        auto frame = heif->readFrame(index, kThumbnailSize);
        if (!frame) return std::nullopt;
        found.image = *frame;
        found.why += " frame " + std::to_string(index + 1) + "/" + std::to_string(n) + frameText;
        return found;
    }
    auto decoded = gfx::readImage(file, kThumbnailSize);
    if (!decoded) return std::nullopt;
    found.image = *decoded;
    return found;
}

}  // namespace tessaline::WallpaperStore
