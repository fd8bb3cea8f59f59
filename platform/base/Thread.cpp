#include "platform/base/Thread.h"

#include <pthread.h>

#include <chrono>

namespace base {

namespace {

// Thread names hold 15 bytes; cut on a character boundary so the name stays valid UTF-8.
std::string threadName(const std::string& name) {
    if (name.size() <= 15) return name;
    std::size_t cut = 15;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

}  // namespace

void setCurrentThreadName(const std::string& name) {
    pthread_setname_np(pthread_self(), threadName(name).c_str());
}

std::thread startNamedThread(std::string name, std::function<void()> fn) {
    return std::thread([name = std::move(name), fn = std::move(fn)] {
        setCurrentThreadName(name);
        fn();
    });
}

void Semaphore::signal() {
    // Notified under the lock: a waiter that wakes may destroy the semaphore at once.
    std::lock_guard lock(mutex_);
    ++value_;
    cv_.notify_one();
}

void Semaphore::wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return value_ > 0; });
    --value_;
}

bool Semaphore::waitFor(double seconds) {
    std::unique_lock lock(mutex_);
    auto limit = std::chrono::duration<double>(seconds > 0 ? seconds : 0);
    if (!cv_.wait_for(lock, limit, [this] { return value_ > 0; })) return false;
    --value_;
    return true;
}

}  // namespace base
