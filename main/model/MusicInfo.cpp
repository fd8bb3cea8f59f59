/*
 * Formats the track line and works out the playback position.
 */
#include "main/model/MusicInfo.h"

#include <algorithm>

namespace tessaline {

std::string MusicInfo::line() const {
    if (artist.empty()) return title;
    return artist + " \u2014 " + title;
}

std::optional<double> MusicInfo::position(double now) const {
    // While playing, the position is the time since `start`, on the same clock as `now`. A start
    // of 100 with now at 95 gives 0, not -5.
    if (playing && start) return std::max(0.0, now - *start);
    return pos;
}

}  // namespace tessaline
