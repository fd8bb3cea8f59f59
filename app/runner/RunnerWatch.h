// What the script runner prints of Now Playing: the watcher's line, polled once a second and
// printed only when it changed, and the one-shot read's. Each reading is given its time, so the
// roundings, the artwork tries and the change test can be stepped without a clock. Owned by the
// runner's main loop; one thread.
#pragma once

#include <optional>
#include <string>

#include "app/runner/RunnerSources.h"

namespace runner {

// The track fields both scripts print for a track read at `now` (seconds since 1970). With
// `round`, the watcher's: the duration and a paused position to 0.1 s, the start moment to
// 0.2 s, so that a line stays the same while a track plays on.
void putTrack(base::Dict& o, const Track& t, double now, bool round);

// The watcher's state from one poll to the next: the last line printed and the artwork of the
// current track (its key, the file written, the link, the tries made).
class Watcher {
  public:
    // At most this many artwork reads per track.
    static constexpr int kArtworkTries = 8;

    explicit Watcher(std::string folder) : folder_(std::move(folder)) {}

    // One poll at `now`: the line to print, or none when it is the one printed last.
    std::optional<std::string> poll(Source& source, double now);

  private:
    void putArtwork(base::Dict& o, const Track& t, double now);

    std::string folder_;
    std::string last_;
    std::string artKey_, artPath_, artLink_;
    int tries_ = 0;
};

// The one-shot read's line at `now`; its artwork goes into `folder` as a new file.
std::string askLine(Source& source, const std::string& folder, double now);

}  // namespace runner
