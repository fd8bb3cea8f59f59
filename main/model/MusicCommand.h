// MusicCommand: the transport commands the panel's buttons send to the player through the
// settings model's music-command callback. Each carries the number of the system's remote
// command that performs it.
#pragma once

#include <optional>
#include <string_view>

namespace tessaline {

enum class MusicCommand { togglePlayPause, next, previous };

// 2, 4 and 5.
int commandNumber(MusicCommand command);
// Exactly 2, 4 and 5 convert.
std::optional<MusicCommand> musicCommandFromNumber(int number);
// The case name, as log lines write it.
std::string_view commandName(MusicCommand command);

}  // namespace tessaline
