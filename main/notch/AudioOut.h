// AudioOut: whether the default sound output device is actually sounding, so the music looks
// can tell a player that plays into a muted or silent output. Any thread.
#pragma once

#include <optional>

namespace tessaline::AudioOut {

// None without a default output device; else whether it sounds. Properties that cannot be
// read count as sounding.
std::optional<bool> audible();

}  // namespace tessaline::AudioOut
