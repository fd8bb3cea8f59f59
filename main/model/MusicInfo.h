// MusicInfo: what the system's now-playing service reports about the current track. The music
// monitor builds one per change; the settings model keeps the latest and derives from it
// whether the bar shows the music, the beat and the frame rate.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/model/RGB.h"
#include "platform/gfx/Image.h"

namespace tessaline {

struct MusicInfo {
    // Never empty in a record the monitor delivers.
    std::string title;
    std::string artist;
    std::string album;
    // Display name of the player application.
    std::string app;
    bool playing = false;
    // Strongest colours of the artwork, once analysed.
    std::optional<std::vector<RGB>> palette;
    // Compared by identity: the same image object or both absent.
    std::shared_ptr<const gfx::Image> artwork;
    // While playing: seconds since 1970 at which the track was at position 0.
    std::optional<double> start;
    // While paused: the track position in seconds.
    std::optional<double> pos;
    // Track length in seconds, when known and above 1 s.
    std::optional<double> duration;

    // "artist — title", or the title alone without an artist.
    std::string line() const;
    // The position at `now` (seconds since 1970): derived from `start` while playing, else `pos`.
    std::optional<double> position(double now) const;

    friend bool operator==(const MusicInfo&, const MusicInfo&) = default;
};

}  // namespace tessaline
