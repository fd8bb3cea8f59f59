/*
 * Sends lines to syslog and, for notices, on to an installed writer or into a bounded waiting
 * list. The observer and the notice state each have their own mutex, and both callbacks run while
 * theirs is held, so neither may call back into the function that calls it.
 */
#include "platform/base/SystemLog.h"

#include <syslog.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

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
    // Runs once, before the first syslog call; syslog may keep the name's pointer, which a literal
    // satisfies for the whole process.
    std::call_once(opened, [] { openlog("tessaline", LOG_PID, LOG_USER); });
    // The message is data, never a format.
    syslog(LOG_NOTICE, "[Quorvel] %.*s", static_cast<int>(message.size()), message.data());
    std::lock_guard lock(gObserverMutex);
    if (observer()) observer()("[Quorvel] " + std::string(message));
}

namespace {

struct Notices {
    std::mutex mutex;
    std::function<void(std::string_view)> writer;
    std::vector<std::string> waiting;
};

Notices& notices() {
    static Notices n;
    return n;
}

}  // namespace

void notice(std::string_view message) {
    systemLog(message);
    Notices& n = notices();
    std::lock_guard lock(n.mutex);
    if (n.writer) {
        n.writer(message);
    } else if (n.waiting.size() < kWaitingNotices) {
        n.waiting.emplace_back(message);
    }
}

void setNoticeWriter(std::function<void(std::string_view)> writer) {
    Notices& n = notices();
    std::lock_guard lock(n.mutex);
    n.writer = std::move(writer);
    if (!n.writer) return;
    // Handed over under the lock, so a notice from another thread cannot get ahead of the waiting
    // lines.
    for (const std::string& line : n.waiting) n.writer(line);
    n.waiting.clear();
}

void resetNoticesForTesting() {
    Notices& n = notices();
    std::lock_guard lock(n.mutex);
    n.writer = nullptr;
    n.waiting.clear();
}

void setSystemLogObserverForTesting(std::function<void(const std::string& line)> fn) {
    std::lock_guard lock(gObserverMutex);
    observer() = std::move(fn);
}

}  // namespace base
