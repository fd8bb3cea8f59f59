// The system log: every line goes to syslog as "[Quorvel] <message>".
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace base {

void systemLog(std::string_view message);

// Tests: also hands every line (with its prefix) to `observer`; an empty function stops it.
void setSystemLogObserverForTesting(std::function<void(const std::string& line)> observer);

}  // namespace base
