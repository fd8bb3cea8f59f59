#include "platform/base/SystemLog.h"

#include <syslog.h>

#include <mutex>
#include <string>
#include <utility>

namespace base {

namespace {

std::mutex gObserverMutex;
std::function<void(const std::string&)>& observer() {
    static std::function<void(const std::string&)> fn;
    return fn;
}

}  // namespace

void systemLog(std::string_view message) {
    static std::once_flag opened;
    std::call_once(opened, [] { openlog("tessaline", LOG_PID, LOG_USER); });
    // The message is data, never a format.
    syslog(LOG_NOTICE, "[Quorvel] %.*s", static_cast<int>(message.size()), message.data());
    std::lock_guard lock(gObserverMutex);
    if (observer()) observer()("[Quorvel] " + std::string(message));
}

void setSystemLogObserverForTesting(std::function<void(const std::string& line)> fn) {
    std::lock_guard lock(gObserverMutex);
    observer() = std::move(fn);
}

}  // namespace base
