// Starting the application again just before this instance quits (after a language change,
// after an update). The new instance is the executable itself, started with an argument vector
// that carries the delay flag, so it waits until this one has gone; no shell ever reads a
// path or a command text. Any thread.
#pragma once

#include <string>

#include "platform/base/Process.h"

namespace tessaline::Relaunch {

// The flag the executable's entry waits on before it starts: "--relaunch-delay <seconds>".
inline constexpr const char* kDelayFlag = "--relaunch-delay";
// Seconds the new instance waits, as the flag's value.
inline constexpr const char* kDelay = "1.5";

// `program` (an absolute path) with the delay flag and kDelay.
base::ProcessOptions command(const std::string& program);

}  // namespace tessaline::Relaunch
