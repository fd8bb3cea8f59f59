// Choosing the frame of a dynamic desktop picture (a HEIC holding a day's course or a light
// and a dark look) that the desktop most likely shows now: from the picture's own metadata
// ("apr": by appearance, "h24": by time of day, "solar": by the sun's position), else by
// brightness. The sun's position is computed without a location: the longitude from the time
// zone, the latitude fixed at 48° north. Pure functions of what they are given.
//
// The metadata is outside input: each tag's Base64 property list is size-, depth- and
// count-bounded, and anything malformed counts as no metadata.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Value.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageIO.h"

namespace tessaline::WallpaperStore {

// The decoded "apr", "h24" and "solar" dictionaries of a picture's first frame.
struct FrameMetadata {
    std::optional<base::Dict> apr;
    std::optional<base::Dict> h24;
    std::optional<base::Dict> solar;
    bool empty() const { return !apr && !h24 && !solar; }
};

// From (tag name, Base64 text) pairs; unknown names and bad texts are passed over, a later
// tag of a name replaces an earlier one.
FrameMetadata decodeFrameMetadata(const std::vector<std::pair<std::string, std::string>>& tags);
// The (tag, text) pairs of an XMP packet's desktop-picture properties.
std::vector<std::pair<std::string, std::string>> xmpDesktopTags(std::string_view xmp);

struct SunPosition {
    double alt = 0;  // degrees above the horizon
    double az = 0;   // degrees clockwise from north
};
// The sun for a moment given as the zone's offset from GMT and its daylight-saving part (in
// seconds) and the GMT day of the year, hour and minute.
SunPosition sunAt(double gmtOffset, double daylightOffset, int dayOfYear, int hour, int minute);
// The sun now, in the current time zone.
SunPosition sunNow(double secondsSince1970);

struct FrameChoice {
    int index = 0;
    std::string how;
};
// The frame the metadata chooses for `count` frames (at least 2), at `dayFraction` of the day
// with the sun at `sun`; none when the metadata chooses nothing.
std::optional<FrameChoice> dynamicFrame(const FrameMetadata& metadata, int count, bool dark,
                                        double dayFraction, SunPosition sun);
// The frame a dynamic HEIC's own metadata chooses now; none without applicable metadata.
std::optional<FrameChoice> metadataFrame(const gfx::HeifFile& heif, bool dark);
// The brightness of a small thumbnail, 0…1 (0.5 when it cannot be measured).
double frameBrightness(const gfx::Image& thumbnail);
// The darkest (dark appearance) or brightest frame of up to the first 24; frames without a
// thumbnail are passed over; 0 when none has one.
int brightnessChoice(std::span<const std::optional<double>> brightness, bool dark);

}  // namespace tessaline::WallpaperStore
