// Desktop notifications on a Linux session: the freedesktop notification service
// ("org.freedesktop.Notifications" on the user's session bus), which the desktop's own shell
// shows. It shares the session-bus library with the players. Every text goes over as a D-Bus
// string argument, never through a shell; where the service reads markup in the body, the body
// is escaped so that it shows as written.
//
// A NotificationClient is one connection, used from one thread at a time. A Notifier owns one
// on a serial queue of its own, so that the thread that posts (the main thread) never waits
// for the bus.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/DispatchQueue.h"
#include "platform/base/Result.h"

namespace mpris {

inline constexpr const char* kNotificationsBus = "org.freedesktop.Notifications";
inline constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";

struct Notification {
    std::string appName;
    std::string summary;  // the title
    std::string body;
    std::string icon;             // an icon name or an absolute path; empty: none
    std::int32_t timeoutMs = -1;  // -1: the service's own
};

class NotificationClient {
  public:
    // The user's session bus; fails when there is none.
    static base::Result<std::unique_ptr<NotificationClient>> openUser();
    ~NotificationClient();
    NotificationClient(const NotificationClient&) = delete;
    NotificationClient& operator=(const NotificationClient&) = delete;

    // What the service offers ("body", "body-markup", ...); fails when no service answers.
    base::Result<std::vector<std::string>> capabilities();
    // Shows the notification; the service's id for it.
    base::Result<std::uint32_t> notify(const Notification& notification);

  private:
    struct Impl;
    explicit NotificationClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The body as a service that reads markup shows it as written: "&", "<" and ">" escaped.
std::string escapeMarkup(const std::string& text);

class Notifier {
  public:
    // Connects and asks the service what it offers; fails when there is no session bus or no
    // notification service on it. `appName` and `icon` go with every notification.
    static base::Result<std::unique_ptr<Notifier>> open(std::string appName, std::string icon);
    ~Notifier();  // posts what is queued, then closes
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    // Queues one notification; any thread. A posting that fails is written to the system log.
    void post(std::string summary, std::string body);
    // Waits until everything queued so far has been posted.
    void flush();

  private:
    Notifier(std::unique_ptr<NotificationClient> client, std::string appName, std::string icon,
             bool markup);

    std::unique_ptr<NotificationClient> client_;  // used on queue_ only
    std::string appName_;
    std::string icon_;
    bool markup_ = false;  // the service reads markup in the body
    base::DispatchQueue queue_{"tessaline.notify"};
};

}  // namespace mpris
