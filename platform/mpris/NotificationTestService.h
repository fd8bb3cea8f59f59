// A small freedesktop notification service of our own for tests: it takes the name
// "org.freedesktop.Notifications" on the session bus, answers with the capabilities it was
// given, and keeps every notification it receives, exactly as it arrived. It serves the bus on
// a thread of its own; what it kept may be read from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/mpris/Notifications.h"

namespace mpris {

class NotificationTestService {
  public:
    // Serves on the user's session bus, offering `capabilities` ("body", "body-markup" ...).
    static base::Result<std::unique_ptr<NotificationTestService>> start(
        std::vector<std::string> capabilities);
    ~NotificationTestService();
    NotificationTestService(const NotificationTestService&) = delete;
    NotificationTestService& operator=(const NotificationTestService&) = delete;

    // The notifications received, oldest first (ids count from 1).
    std::vector<Notification> received() const;

  private:
    struct Impl;
    explicit NotificationTestService(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace mpris
