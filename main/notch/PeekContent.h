// PeekContent: what the notch card shows. Only the music part lives here so far: the track the
// card's one-shot read reports. Value types; any thread.
#pragma once

#include <optional>
#include <string>

#include "platform/gfx/Image.h"

namespace tessaline {

struct PeekContent {
    struct Music {
        std::string title;
        std::string artist;
        gfx::ImageRef art;
        bool playing = false;
        // Seconds since 1970 at which the track would have begun, while playing.
        std::optional<double> start;
        std::optional<double> pos;
        std::optional<double> duration;
        // The player's identifier; may be empty.
        std::string bundle;

        // A duration above 1 s and either a position or a playing start.
        bool hasProgress() const {
            return duration && *duration > 1 && (pos || (playing && start));
        }
    };
};

}  // namespace tessaline
