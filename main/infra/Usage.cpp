#include "main/infra/Usage.h"

#include <memory>
#include <mutex>

namespace tessaline::Usage {

namespace {

using Counter = std::function<void(std::string_view)>;

struct Hook {
    std::mutex lock;
    std::shared_ptr<const Counter> counter;
};

Hook& hook() {
    static Hook h;
    return h;
}

}  // namespace

void count(std::string_view event) {
    std::shared_ptr<const Counter> counter;
    {
        std::lock_guard guard(hook().lock);
        counter = hook().counter;
    }
    // Called outside the lock, so a counter may itself count or replace the counter.
    if (counter && *counter) (*counter)(event);
}

void setCounter(Counter counter) {
    auto fresh = std::make_shared<const Counter>(std::move(counter));
    std::lock_guard guard(hook().lock);
    hook().counter = std::move(fresh);
}

}  // namespace tessaline::Usage
