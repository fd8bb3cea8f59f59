// What the script runner decodes of what others hand it: the simulated desktop's Now Playing
// answer and a player's file link to its artwork. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/runner/RunnerSources.h"

namespace runner {

// The track of a Now Playing service answer (a JSON object); none when nothing plays, and none
// with `error` set when the answer is no object.
std::optional<Track> trackFromAnswer(std::string_view answer, std::string& error);

// The path of a local file link ("file:///…", percent-decoded); none for anything else or for
// a path holding a NUL.
std::optional<std::string> fileLinkPath(std::string_view url);

}  // namespace runner
