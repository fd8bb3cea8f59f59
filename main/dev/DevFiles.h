// DevFiles: the one check for file names that the developer control file joins to the
// developer directory ("petShot", "panelShot", "bannerSheet", …). A name is taken only as a
// relative path that stays inside the directory: not empty, no NUL, not absolute, no ".."
// (nor "."), no part that is an existing symbolic link, and the canonical folder it lands in
// lies inside the canonical developer directory. Files are then written by replacing the
// final name in one step, which never follows a link that appears there later.
//
// DevControl screens every object before any command sees it: a refused name is taken out of
// the object and logged ("control: <key> refused: <why>"), so no command, hook or plugged-in
// handler ever receives it. Main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/base/Value.h"

namespace gfx {
class Image;
}

namespace tessaline::DevFiles {

// The longest name taken, in bytes.
inline constexpr std::size_t kMaxName = 255;

// `dir`/`name` when `name` passes the rules above; the reason otherwise.
base::Result<std::filesystem::path> resolve(const std::filesystem::path& dir,
                                            std::string_view name);

// Writes `image` as PNG to `path`, making its missing folders first; why not, when it failed.
base::Status writePNG(const std::filesystem::path& path, const gfx::Image& image);

// The control keys whose texts are file names in the developer directory.
const std::vector<std::string>& fileKeys();
// Adds a key of a plugged-in command to them.
void declare(std::string key);

// Takes every refused file name out of `control`, with one log line each. Without a
// developer directory every file name is refused (nothing may be written).
void screen(base::Dict& control, const std::optional<std::filesystem::path>& dir);

// Tests: back to the built-in keys.
void resetForTesting();

}  // namespace tessaline::DevFiles
