// What must hold for any input the theme decoders are given: they answer without crashing, and
// whatever theme they accept is a sound custom theme that survives being written and read back.
// The fuzzing targets abort on a broken promise; the regression test replays the stored corpora
// through the same checks in the normal test build.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaline::fuzzing {

// The broken promise, or none. `input` is taken as the text of a theme link.
std::optional<std::string> checkThemeLink(std::string_view input);
// The broken promise, or none. `input` is taken as the bytes of a theme file.
std::optional<std::string> checkThemeFile(std::string_view input);

}  // namespace tessaline::fuzzing
