#include "platform/base/SystemLog.h"

#include <syslog.h>

#include <mutex>

namespace base {

void systemLog(std::string_view message) {
    static std::once_flag opened;
    std::call_once(opened, [] { openlog("tessaline", LOG_PID, LOG_USER); });
    // The message is data, never a format.
    syslog(LOG_NOTICE, "[Quorvel] %.*s", static_cast<int>(message.size()), message.data());
}

}  // namespace base
