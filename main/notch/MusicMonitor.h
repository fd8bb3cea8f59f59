// MusicMonitor: follows what the system is playing and sends transport commands to the player.
// The application delegate owns one, switches it on while the bar follows the music and stores
// every change it reports in the settings model.
//
// This is the monitor's interface: it keeps whether it is active and reports nothing yet (no
// watcher runs, no command is sent, no log line). Main thread only.
#pragma once

#include <functional>
#include <optional>

#include "main/model/MusicCommand.h"
#include "main/model/MusicInfo.h"

namespace tessaline {

class MusicMonitor {
  public:
    // Called on the main queue with each now-playing change.
    std::function<void(std::optional<MusicInfo>)> onUpdate;

    // Starts or stops the watcher; the same value twice changes nothing.
    void setActive(bool on) { active_ = on; }
    bool active() const { return active_; }
    void send(MusicCommand command) { (void)command; }
    void restart() {}

  private:
    bool active_ = false;
};

// Whether the system's sound output can be heard: none when there is no default device or it
// cannot be read. Nothing is known yet, which the callers count as audible.
namespace AudioOut {
inline std::optional<bool> audible() {
    return std::nullopt;
}
}  // namespace AudioOut

}  // namespace tessaline
