// Named threads and a counting semaphore with a time-out (real time: these guard real threads).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace base {

// Starts a thread whose name (as `top` and debuggers show it) is `name`, cut to 15 bytes.
std::thread startNamedThread(std::string name, std::function<void()> fn);

// Names the calling thread.
void setCurrentThreadName(const std::string& name);

class Semaphore {
public:
    explicit Semaphore(int value = 0) : value_(value) {}
    void signal();
    void wait();
    // Returns false when `seconds` passed without a signal.
    bool waitFor(double seconds);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int value_;
};

}  // namespace base
