// The system log: every line goes to syslog as "[Quorvel] <message>". Lines of the layers below
// the run log that its reader must see too go through notice(): the run log, which lives above
// them, installs the writer that takes them once its file is open. Any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace base {

void systemLog(std::string_view message);

// Sends `message` to the system log, which a machine may not have, and to the run log through
// the installed writer; until one is installed the lines wait in order (at most
// kWaitingNotices of them, later ones reach the system log only).
void notice(std::string_view message);
inline constexpr std::size_t kWaitingNotices = 64;
// The run log's own append, installed once its file is open: it is handed every waiting line at
// once, then each new one. It must not call notice(). An empty function makes lines wait again.
void setNoticeWriter(std::function<void(std::string_view)> writer);
// Tests: no writer, and the waiting lines dropped.
void resetNoticesForTesting();

// Tests: also hands every line (with its prefix) to `observer`; an empty function stops it.
void setSystemLogObserverForTesting(std::function<void(const std::string& line)> observer);

}  // namespace base
