// Named notifications inside the process. Posting from any thread is allowed; observers are
// always called on the main thread (a post from the main thread delivers synchronously, in the
// order observers were added; a post from elsewhere is delivered on the main queue).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Value.h"

namespace base {

struct Notification {
    std::string name;
    Dict userInfo;
};

// Removes its observer when destroyed or when reset.
class ObserverToken {
public:
    ObserverToken() = default;
    ~ObserverToken();
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;

    void reset();
    bool active() const { return id_ != 0; }

private:
    friend class NotificationCenter;
    ObserverToken(class NotificationCenter* center, std::uint64_t id) : center_(center), id_(id) {}
    class NotificationCenter* center_ = nullptr;
    std::uint64_t id_ = 0;
};

class NotificationCenter {
public:
    static NotificationCenter& shared();

    NotificationCenter();
    ~NotificationCenter();

    // An empty name observes every notification.
    [[nodiscard]] ObserverToken addObserver(std::string name,
                                            std::function<void(const Notification&)> fn);
    void post(std::string name, Dict userInfo = {});

private:
    friend class ObserverToken;
    void remove(std::uint64_t id);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace base
