// The system's Now Playing service: what a media player plays right now.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/base/Value.h"

namespace desk {

// Posted on base::NotificationCenter::shared() when the playing item or its state changes.
inline constexpr const char* kNowPlayingDidChange = "desk.nowPlayingDidChange";

struct NowPlayingInfo {
    std::string title;
    std::string artist;
    std::string album;
    std::string bundleIdentifier;  // the player
    bool playing = false;
    double position = 0;  // seconds into the track at `timestamp`
    double duration = 0;
    double timestamp = 0;  // media time the position was taken
    base::Bytes artwork;   // PNG bytes, empty without artwork
    friend bool operator==(const NowPlayingInfo&, const NowPlayingInfo&) = default;
};

std::optional<NowPlayingInfo> nowPlaying();
// What a child process adds to its environment to reach the Now Playing service (a script
// runner asking what plays); empty where the service is reached otherwise. Any thread.
std::map<std::string, std::string> nowPlayingEnvironment();

}  // namespace desk
