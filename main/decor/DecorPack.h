// DecorPack: the art of one decoration, a folder "Decor/<identifier>" among the bundle's
// resources holding "manifest.json" and one PNG strip per sprite. A pack is loaded once, each
// sprite measured from its pixels (DecorSprite), the whole manifest kept for the builders, and
// complete packs cached by identifier for the life of the process (or until released).
//
// Owned by the process-wide cache and by whoever holds one while building. Main thread only:
// the cache and `live` are plain shared state of the main thread.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace tessaline {

// One measured sprite strip: equally wide frames laid left to right.
struct DecorSprite {
    gfx::ImageRef image;
    int frames = 1;
    double fps = 12;
    gfx::Point anchor{0.5, 0};  // fractions of a frame: x from the left, y from the top
    gfx::Size sizePt;           // one frame in points
    double solidBelowAnchorPt = 0;  // anchor down to the lowest solid (alpha ≥ 128) row
    double solidWidthPt = 0;        // width of the solid pixels, all frames laid over one another
    double anyBelowAnchorPt = 0;    // anchor down to the lowest visible (alpha ≥ 9) row
    base::Dict info;                // the sprite's manifest entry as read
    int restFrame = 0;              // the frame shown while not animating
};

class DecorPack {
  public:
    std::string id;
    base::Dict manifest;
    std::map<std::string, DecorSprite> sprites;
    double pxPerPt = 3;
    bool complete = true;

    // The identifier of the decoration a stage shows; its pack survives `release`. The stage
    // sets it before every build (with several screens the last one wins).
    static inline std::optional<std::string> live;

    // The pack of an identifier: cached, else loaded from the bundle. An incomplete pack is
    // returned but not cached, so the next call reads the folder again. None when the folder,
    // the manifest or its JSON cannot be read.
    static std::shared_ptr<DecorPack> named(const std::string& identifier);
    // The same from a given pack folder (named() passes the bundle's).
    static std::shared_ptr<DecorPack> load(const std::string& identifier,
                                           const std::filesystem::path& folder);
    // Drops the pack from the cache unless it is the live one (packs loaded for one picture).
    static void release(const std::string& identifier);
    static const std::map<std::string, std::shared_ptr<DecorPack>>& cache();
    // Tests: an empty cache and no live pack.
    static void resetForTesting();

    // The sprite of that name, if the pack has it.
    const DecorSprite* sprite(std::string_view name) const;
    // Sprites whose name starts with `prefix` and does not contain `excluding`, by name.
    std::vector<std::pair<std::string, const DecorSprite*>> spritesWithPrefix(
        std::string_view prefix, std::optional<std::string_view> excluding = std::nullopt) const;
};

// Whether a manifest's "file" names a file inside the pack folder: a relative path without
// ".." (absolute paths and climbing paths are refused).
bool isPackRelativePath(std::string_view file);

// The extents measured from a strip's pixels (fractions of the image; 1 without solid pixels).
struct StripExtents {
    double solid = 1;  // (lowest solid row + 1) ÷ height
    double any = 1;    // (lowest visible or solid row + 1) ÷ height
    double width = 1;  // solid columns within a frame ÷ frame width
};
StripExtents measureStrip(const gfx::Image& image, int frames);

}  // namespace tessaline
