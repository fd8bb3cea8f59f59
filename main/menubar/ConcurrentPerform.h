// Runs one piece of work per index spread over the processor cores and returns when every
// piece is done: the per-application accessibility reads of the icon scans. Any thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tessaline {

inline void concurrentPerform(std::size_t count, const std::function<void(std::size_t)>& fn) {
    const std::size_t workers =
        std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    std::mutex lock;
    std::size_t next = 0;
    auto work = [&] {
        for (;;) {
            std::size_t i = 0;
            {
                std::lock_guard guard(lock);
                if (next >= count) return;
                i = next++;
            }
            fn(i);
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
}

}  // namespace tessaline
