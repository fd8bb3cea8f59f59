// The now-playing scripts and where they run. Each script is a small program for the system's
// script runner; the application writes it into its private folder under a name of its own and
// starts the runner on it. The runner that ships with Tessaline ("tessaline-runner", beside the
// executable) reads the system's Now Playing itself and recognises each script by its first
// line. Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/gfx/Image.h"

namespace tessaline::NowPlayingScripts {

// The long-lived watcher: arguments the parent's process id and the artwork folder.
extern const std::string_view watcher;
// The one-shot read: argument the artwork folder.
extern const std::string_view ask;
// The command script for remote command `number` (2, 4 or 5).
std::string command(int number);

// The script runner: "tessaline-runner" beside the running executable, unless replaced.
std::filesystem::path runnerPath();
void setRunnerPathForTesting(std::optional<std::filesystem::path> path);

// The private folder (mode 0700) for scripts and artwork files.
base::Result<std::filesystem::path> folder();

// Writes `source` into the private folder as `stem` + "-" + a number + ".js", never over an
// existing file, and returns the path.
base::Result<std::filesystem::path> writeScript(std::string_view stem, std::string_view source);

// Loads an artwork file a script wrote and deletes it — only a regular file directly in the
// private folder whose name is `prefix` + digits + ".img" (anything else is left alone). At
// most a few megabytes; none when it is not a PNG or JPEG picture.
std::shared_ptr<const gfx::Image> takeArtwork(const std::string& path, std::string_view prefix);

// Whether `name` is `prefix` + at least one digit + ".img".
bool isArtworkName(std::string_view name, std::string_view prefix);

// A player identifier that may be handed to the system: [A-Za-z0-9._-]+.
bool isPlayerIdentifier(std::string_view identifier);

}  // namespace tessaline::NowPlayingScripts
