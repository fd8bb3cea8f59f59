// PetManifest and PetClipInfo: the JSON manifest of a pet atlas ("Pets/<atlas>/manifest.json"):
// the frame size, the standing point, the scale to the menu bar and one record per clip (frame
// count, rate, looping, travel speed, per-frame offsets, strike and grab points, the extra
// characters' per-frame data). Positions are in sprite pixels, y from the top of a frame. Read
// strictly: a required key that is missing or any value of the wrong type makes the whole
// manifest unreadable, with an error naming the key path. Plain values, any thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/base/Value.h"

namespace tessaline {

struct PetClipInfo {
    int n = 0;
    double fps = 0;
    bool loop = false;
    // Travel speed in sprite pixels per second while the clip plays.
    std::optional<double> speed;
    // Per frame, the body's sideways offset from the clip's anchor, towards the facing side.
    std::optional<std::vector<double>> mx;
    // On "scruff": the point [x, y] by which the pet is held.
    std::optional<std::vector<double>> grab;
    std::optional<double> prop;
    // [frame, x, y]: where and when the clip's strike lands.
    std::optional<std::vector<double>> hit;
    // Per frame data of the extra characters (the robot's face screen, the alien's beam and
    // icon; an entry of beam and icon may be null).
    std::optional<std::vector<std::vector<double>>> screen;
    std::optional<std::vector<std::optional<std::vector<double>>>> beam;
    std::optional<std::vector<std::optional<std::vector<double>>>> icon;

    // Whether the clip can be played: at least one frame at a finite, positive rate.
    bool playable() const;
    // The offset of a frame; 0 without "mx" or past its end.
    double offset(int frame) const;

    friend bool operator==(const PetClipInfo&, const PetClipInfo&) = default;
};

struct PetManifest {
    std::vector<double> frame;
    std::vector<double> anchor;
    double pxPerBar = 0;
    std::map<std::string, PetClipInfo> clips;
    std::optional<double> bodyScale;
    std::optional<std::vector<std::string>> skins;
    std::optional<double> widthScale;

    // From the manifest's JSON text; "frame" and "anchor" must hold at least two numbers.
    static base::Result<PetManifest> decode(std::string_view text);
    static base::Result<PetManifest> fromJson(const base::Value& json);
};

}  // namespace tessaline
