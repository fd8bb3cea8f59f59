// Where the script runner reads Now Playing: the simulated desktop's service when the
// environment names one, else nothing ("{}"). Each source answers a whole track at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Value.h"

namespace runner {

struct Track {
    std::string title, artist, album;
    std::optional<double> rate;
    std::optional<double> elapsed;    // seconds into the track at `timestamp`
    std::optional<double> timestamp;  // seconds since 1970
    std::optional<double> duration;
    std::optional<bool> playing;
    std::string app, bundle;
    base::Bytes artwork;  // picture bytes, when the player gave them
    std::string artURL;   // the player's artwork link (http or https), when it gave one
};

class Source {
  public:
    virtual ~Source() = default;
    // The current track; none when nothing plays. Sets `error` when reading failed.
    virtual std::optional<Track> read(std::string& error) = 0;
    // Sends remote command 2 (play/pause), 4 (next) or 5 (previous); whether a player took it.
    virtual bool command(int number) = 0;
};

std::unique_ptr<Source> makeSource();

}  // namespace runner
