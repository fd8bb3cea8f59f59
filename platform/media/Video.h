// Video files through FFmpeg: one still of a video (the frame shown at a given time, turned as
// the track asks and fitted within a box), asked for synchronously or in the manner of the
// platform's image generator (decoded on the serial queue "tessaline.video", answered on the
// main queue). Also writes short videos of given frames, so tests make their own fixtures.
// No state besides the generator's queue; `frameAt`, `frameInto` and `writeVideo` may run on any
// thread.
// Only QuickTime and MPEG-4 files are read (the video wallpapers' "mov", "mp4" and "m4v").
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/base/Result.h"
#include "platform/gfx/Image.h"

namespace media {

// The largest picture a still may be: never enlarged, shrunk to fit keeping the aspect ratio.
struct MaxSize {
    int width = 0;
    int height = 0;
};

// The frame shown `seconds` after the video's start, with the track's rotation applied and
// fitted within `max`. An error (naming the step) for a file that cannot be opened or decoded,
// one without a video track, or a time at or past the video's end.
base::Result<gfx::ImageRef> frameAt(const std::filesystem::path& file, double seconds, MaxSize max);

// The size of a still once fitted and turned.
struct StillSize {
    int width = 0;
    int height = 0;
};

// What one still may cost. A larger picture is refused, and so is a still that takes more to
// reach: packets read after the seek, pixels decoded (a frame of a damaged file may hold no more
// than a few bytes). The defaults let through 8K videos with a key frame every few seconds.
struct DecodeLimits {
    int maxSide = 1 << 15;
    std::int64_t maxPixels = std::int64_t{1} << 26;
    int maxPackets = 100'000;
    std::int64_t maxDecodedPixels = std::int64_t{1} << 32;
};

// Where `frameInto` puts a still of width × height pixels: room for width × height × 4 bytes,
// asked for once the size is known. Less room (an empty span, say) fails the call.
using StillRoom = std::function<std::span<std::uint8_t>(int width, int height)>;

// The still `frameAt` gives, written as upright R, G, B, A rows of width × 4 bytes each (no
// padding, alpha opaque) into the room `room` hands out; nothing is written outside it. Returns
// the still's size; errors as for `frameAt`, which decodes within the default limits.
base::Result<StillSize> frameInto(const std::filesystem::path& file, double seconds, MaxSize max,
                                  const StillRoom& room, const DecodeLimits& limits = {});

using FrameHandler = std::function<void(base::Result<gfx::ImageRef>)>;

// Asks for `frameAt(file, seconds, max)` without waiting: the decoding runs on the serial queue
// "tessaline.video" and `onMain` receives the result on the main queue. Any thread.
void generateFrame(const std::filesystem::path& file, double seconds, MaxSize max,
                   FrameHandler onMain);

// Tests: replaces what `generateFrame` does with a request (for example one that answers late);
// nullopt brings the real generator back.
using FrameRequest =
    std::function<void(const std::filesystem::path&, double, MaxSize, FrameHandler)>;
void setGeneratorForTesting(std::optional<FrameRequest> request);

// Writes an MPEG-4 video in an MP4 container, whatever the file's extension: `frames` (all of
// one size, even width and height) shown `fps` times a second, the first at time 0.
// `rotation` (0, 90, 180 or 270 degrees clockwise) is stored as the track's display rotation.
base::Status writeVideo(const std::filesystem::path& file, const std::vector<gfx::ImageRef>& frames,
                        int fps, int rotation = 0);

}  // namespace media
