// NotificationWatcher: notices the notification banners the system shows, so the bar can send
// a wave, the notch decoration flash and the pet be startled. While active it polls every
// 0.4 s on its serial queue "tessaline.notifications", on a timer of that queue's own (with
// 100 ms of leeway), so polling goes on while the main thread is busy or a menu is open. The
// window list tells when Notification Center shows a window of banner size, and then its
// accessibility tree tells how many banners are new. Each new banner is reported through `onBanner`
// on the main queue, at most four calls 0.35 s apart per poll. Banners already on screen when it
// starts are never reported.
//
// Owned by the application delegate for the life of the process; setActive and onBanner on
// the main thread, everything else on the queue.
//
// NCBanners reads the banner identifiers out of Notification Center's accessibility tree. An
// identifier is a hash of the banner's description and title, never the text itself: banners
// may carry one-time codes, and the watcher keeps its identifiers for a while.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/base/DispatchQueue.h"

namespace tessaline {

class NotificationWatcher {
  public:
    static constexpr double kInterval = 0.4;
    static constexpr double kLeeway = 0.1;
    static constexpr double kCallGap = 0.35;
    static constexpr int kMaxCalls = 4;

    NotificationWatcher();
    ~NotificationWatcher();
    NotificationWatcher(const NotificationWatcher&) = delete;
    NotificationWatcher& operator=(const NotificationWatcher&) = delete;

    // Called on the main queue for each reported banner.
    std::function<void()> onBanner;

    // Starts (first poll at once) or stops polling; the same value twice does nothing.
    void setActive(bool on);
    bool active() const { return timer_ != nullptr; }
    // Waits until the work queued on the watcher's queue so far (a poll in flight included)
    // is done.
    void flush();

  private:
    struct State;
    static void poll(const std::shared_ptr<State>& state);
    static void report(State& state, int count, bool byAccessibility);

    std::shared_ptr<State> state_;
    base::DispatchTimerHandle timer_;
    std::shared_ptr<NotificationWatcher*> self_;  // cleared at destruction: callbacks check it
};

namespace NCBanners {

// The identifiers of the banners Notification Center shows now; none when they cannot be read
// (no process, no trust, no answer).
std::optional<std::set<std::string>> visibleIDs(std::int32_t pid);
// A banner's identifier: a hash of its description (first 160 characters), "|" and its title
// (first 80 characters).
std::string bannerID(std::string_view description, std::string_view title);

}  // namespace NCBanners

}  // namespace tessaline
