/*
 * Cuts single pet frames out of horizontal clip strips and supplies the picture and title of the
 * toy buttons. A frame request looks in the frame cache first, then takes the frame width and the
 * strip, wraps the index, crops and stores the cut. Strips go through a loader with its own cache,
 * which can let a hook stamp the robot's face on before storing. Widths, faces and toys not known
 * here come from PetHooks, and an unset hook gives no result instead of an error.
 */
#include "main/stage/PetSprite.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <unordered_map>

#include "main/infra/Localization.h"
#include "main/stage/PetHooks.h"
#include "platform/base/Bundle.h"
#include "platform/gfx/ImageIO.h"

namespace tessaline {

namespace {

// Strips are keyed by their path below "Pets", frames by atlas, clip, index and trim flag.
struct Caches {
    std::unordered_map<std::string, gfx::ImageRef> strips;
    std::unordered_map<std::string, gfx::ImageRef> frames;
};

Caches& caches() {
    static Caches c;
    return c;
}

constexpr std::string_view kRobotStrips = "robot/plain/";

// A picture below "Pets", decoded once and kept; failures are tried again next time.
gfx::ImageRef load(const std::string& path) {
    // Only a successful load reaches the cache at the end; each early return leaves no entry,
    // which is what makes the next call try again.
    auto& strips = caches().strips;
    if (auto cached = strips.find(path); cached != strips.end()) return cached->second;
    const auto& bundle = base::Bundle::main();
    if (bundle.resourcePath.empty()) return nullptr;
    const auto file = bundle.resource(std::filesystem::path("Pets") / path);
    if (!file) return nullptr;
    auto image = gfx::readPNG(*file);
    if (!image) return nullptr;
    gfx::ImageRef strip = *image;
    const auto& robotFace = PetHooks::shared().robotFace;
    // The 4 is the length of ".png". For "robot/plain/sit.png", 19 characters less the 12 of the
    // prefix and these 4 leave the 3 of "sit"; the size test rules out an empty clip name.
    if (path.starts_with(kRobotStrips) && path.size() > kRobotStrips.size() + 4 && robotFace) {
        const std::string clip = path.substr(kRobotStrips.size(),
                                             path.size() - kRobotStrips.size() - 4);
        if (gfx::ImageRef stamped = robotFace(strip, clip)) strip = stamped;
    }
    // The stamped picture is what gets cached, so a face hook installed or changed later does not
    // affect strips already loaded.
    strips[path] = strip;
    return strip;
}

std::string stripPath(const std::string& atlas, const std::string& clip) {
    return atlas + "/plain/" + clip + ".png";
}

}  // namespace

std::optional<int> PetSprite::frameWidth(const std::string& atlas) {
    static const std::map<std::string, int, std::less<>> kWidths{
        {"cat", 134}, {"capy", 134}, {"duck", 134}, {"duckling", 60}};
    if (auto known = kWidths.find(atlas); known != kWidths.end()) return known->second;
    const auto& read = PetHooks::shared().manifestFrameWidth;
    if (!read) return std::nullopt;
    const auto width = read(atlas);
    // Rejecting NaN, infinities and values outside 1 to 1e6 keeps the cast to int in range and the
    // divisions by the width away from zero.
    if (!width || !std::isfinite(*width) || *width < 1 || *width > 1e6) return std::nullopt;
    return static_cast<int>(*width);
}

gfx::ImageRef PetSprite::strip(const std::string& atlas, const std::string& clip) {
    return load(stripPath(atlas, clip));
}

int PetSprite::count(const std::string& atlas, const std::string& clip) {
    const auto fw = frameWidth(atlas);
    const gfx::ImageRef image = strip(atlas, clip);
    if (!fw || !image) return 1;
    // Integer division drops a partial frame at the end: 1340 pixels at 134 give 10 frames, and so
    // do 1400. A strip narrower than one frame counts as 1.
    return std::max(1, image->width() / *fw);
}

gfx::ImageRef PetSprite::frame(const std::string& atlas, const std::string& clip, int index,
                               bool trim) {
    // The key holds the index as passed, before wrapping, so −1 and 9 of a 10-frame clip are
    // cached as two entries.
    const std::string key = atlas + "/" + clip + "/" + std::to_string(index) + "/" +
                            (trim ? "true" : "false");
    auto& frames = caches().frames;
    if (auto cached = frames.find(key); cached != frames.end()) return cached->second;
    const auto fw = frameWidth(atlas);
    const gfx::ImageRef image = strip(atlas, clip);
    if (!fw || !image) return nullptr;
    const int n = std::max(1, image->width() / *fw);
    // The remainder of a negative index is negative in C++, hence the second step: with n = 10, −1
    // gives −1, then 9, then 9.
    const int i = ((index % n) + n) % n;
    double left = static_cast<double>(*fw) * i;
    double right = left + *fw;
    if (trim) {
        left += 0.12 * *fw;
        right -= 0.12 * *fw;
    }
    // Rounding outwards keeps pixels that are partly inside. Frame 0 of width 134, trimmed, runs
    // from 16.08 to 117.92 and is cut from 16 to 118, 102 pixels wide.
    const int x0 = static_cast<int>(std::floor(left));
    const int x1 = static_cast<int>(std::ceil(right));
    gfx::ImageRef cut = gfx::crop(*image, {.x = x0, .y = 0, .width = x1 - x0,
                                           .height = image->height()});
    if (!cut) return nullptr;
    // The bound is checked before adding: a cache of more than 200 frames starts again.
    if (frames.size() > kFrameCacheLimit) frames.clear();
    frames[key] = cut;
    return cut;
}

gfx::ImageRef PetSprite::toyIcon(PetKind kind) {
    switch (kind) {
        case PetKind::off:
            return nullptr;
        case PetKind::cat: {
            const gfx::ImageRef yarn = load("toys/yarn/yarn_berry_roll.png");
            if (!yarn) return nullptr;
            // Takes at most the left 45 pixels of the rolling strip; the minimum keeps the crop
            // inside a narrower picture.
            return gfx::crop(*yarn, {.x = 0, .y = 0, .width = std::min(45, yarn->width()),
                                     .height = yarn->height()});
        }
        case PetKind::capybara:
            return load("toys/yuzu/yuzu_rest.png");
        case PetKind::ducks:
            // The full puff is preferred, and the floating one stands in when it cannot be loaded.
            if (gfx::ImageRef puff = load("toys/dandelion/puff_full.png")) return puff;
            return load("toys/dandelion/float_full.png");
        default: {
            const auto& trio = PetHooks::shared().trioToyIcon;
            return trio ? trio(kind) : nullptr;
        }
    }
}

std::string PetSprite::toyTitle(PetKind kind) {
    switch (kind) {
        case PetKind::off:
            return {};
        case PetKind::cat:
            return L("Дать клубок");
        case PetKind::capybara:
            return L("Дать юдзу");
        case PetKind::ducks:
            return L("Дать одуванчик");
        default: {
            const auto& trio = PetHooks::shared().trioToyTitle;
            return trio ? trio(kind) : std::string();
        }
    }
}

std::size_t PetSprite::cachedFrames() {
    return caches().frames.size();
}

// Empties both caches together, since cut frames would otherwise outlive the strips they came
// from.
void PetSprite::resetForTesting() {
    caches().strips.clear();
    caches().frames.clear();
}

}  // namespace tessaline
