// PeekNowPlaying: the one-shot now-playing scripts of the notch card and the music monitor — a
// read of the current track, a media command, and a developer's own script. Each run writes its
// script under a name of its own in the private folder, runs the script runner on it and waits
// at most five seconds: a runner that hangs is killed and counts as no answer. Stateless; `ask`
// and `run` block their thread (never call them on the main thread), `send` returns at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/model/MusicCommand.h"
#include "main/notch/PeekContent.h"
#include "platform/base/DispatchQueue.h"

namespace tessaline::PeekNowPlaying {

// The longest wait for the script runner, in seconds.
inline constexpr double kTimeout = 5;
// Tests: a shorter wait (none: kTimeout again).
void setTimeoutForTesting(std::optional<double> seconds);

// Runs `script` written as `name` (a file stem) with `args`; its trimmed output, or none when
// it could not be written, started, or answered in time, or the output is not UTF-8.
std::optional<std::string> run(const std::string& script, const std::string& name,
                               const std::vector<std::string>& args);

// The current track: none when the read gives no object, an error or an empty title.
std::optional<PeekContent::Music> ask();
// The current track as `ask` reads it, and whether the runner answered at all: a run that could
// not start, failed or timed out is no answer, which is not the same as nothing playing.
struct Reading {
    bool answered = false;
    std::optional<PeekContent::Music> music;
};
Reading read();
// The runner's output as an answer: trimmed of white space; none when it is not UTF-8.
std::optional<std::string> answerText(std::string_view output);
// The reading of an answer (see `answerText`), apart from the run; its artwork file is taken
// as ask does.
std::optional<PeekContent::Music> readAnswer(const std::optional<std::string>& answer);

// Sends the command on a queue of its own and calls `done` there with the runner's answer, or
// "no output".
void send(MusicCommand command, std::function<void(std::string)> done = {});
std::string sendJS(int number);
// The queue commands run on (off the main thread).
base::DispatchQueue& commandQueue();

// Runs a developer's script with no arguments.
std::optional<std::string> runPublic(const std::string& source);

}  // namespace tessaline::PeekNowPlaying
