// The system log: every line goes to syslog as "[Quorvel] <message>".
#pragma once

#include <string_view>

namespace base {

void systemLog(std::string_view message);

}  // namespace base
