// PetToyManifest: the "manifest.json" of a toy folder under "Pets/toys/<kind>/", and the same
// keys in the manifest of a toy drawn in code. It names the toy's sprite strips ("sprites":
// record name → record), the colourways, the toy's radius in points and, for the yuzu, where
// the fruit sits on the capybara's head in every frame of its clips ("on_head").
//
// Only the structure is required: a non-empty object whose "sprites" is an object of objects.
// Every other value that is missing or unusable takes its default, and an unusable one is noted
// in `problems` with its key path, so a shipped manifest can be checked to be complete while a
// damaged one still gives a toy where it can. Plain values, any thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"

namespace tessaline {

struct PetToySprite {
    // The strip's file name in the toy folder.
    std::optional<std::string> file;
    // Frames side by side in equal widths; a count below 1 is kept as read (the toy refuses it).
    int frames = 16;
    // The contact point as fractions of a frame (x from the left, y from the top).
    gfx::Point anchor{0.5, 0.84};
    // The contact point and the toy's visual centre in sprite pixels (y from the top). The
    // centre is "center_px", else the first "center_px_per_frame" entry, else the contact point.
    gfx::Point anchorPx{0, 0};
    gfx::Point centerPx{0, 0};
    // The dandelion's records: a frame's size, the stem's top, the floating head's stalk tip
    // ([0, 0] when missing).
    gfx::Point framePx{0, 0};
    gfx::Point topPx{0, 0};
    gfx::Point stubTipPx{0, 0};

    friend bool operator==(const PetToySprite&, const PetToySprite&) = default;
};

// The yuzu on the capybara's head during one clip: its centre in the capybara's sprite pixels
// (y down) and its tilt in degrees, one per frame.
struct PetToyHeadTrack {
    std::vector<gfx::Point> centers;
    std::vector<double> tiltDeg;

    friend bool operator==(const PetToyHeadTrack&, const PetToyHeadTrack&) = default;
};

struct PetToyManifest {
    std::map<std::string, PetToySprite> sprites;
    // None when missing or not a non-empty list of texts.
    std::optional<std::vector<std::string>> colorways;
    double radiusPt = 4;
    double puffRadiusPt = 5.2;
    std::map<std::string, PetToyHeadTrack> onHead;
    // Values that were present but unusable, each "<key path>: <what it had to be>".
    std::vector<std::string> problems;

    static base::Result<PetToyManifest> decode(std::string_view text);
    static base::Result<PetToyManifest> fromJson(const base::Value& json);
};

// Whether a manifest text may name a file or folder inside the toy folder: one plain path
// component (not empty, ".", "..", and without a slash, backslash or NUL).
bool plainPathComponent(std::string_view name);

}  // namespace tessaline
