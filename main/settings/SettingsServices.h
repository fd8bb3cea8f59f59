// What the shell uses of the settings subsystem before that subsystem is built: the updater,
// the usage statistics' installation date and tick, whether the first-launch welcome is
// pending, the settings page and the feedback mail.
//
// The updater, the usage tick, the settings page and the feedback mail are interfaces only: they do
// nothing visible and write no log line. The installation date and the welcome question are
// answered from the user defaults as they will be. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/base/UserDefaults.h"

namespace tessaline {

class BarModel;

class Updates {
  public:
    static Updates& shared() {
        static Updates updates;
        return updates;
    }
    // Creates the updater once; later calls do nothing.
    void start() { started_ = true; }
    bool started() const { return started_; }
    void checkNow() {}

  private:
    bool started_ = false;
};

namespace UsageStats {
inline constexpr const char* kInstalledAtKey = "installedAt";
// The installation date (wall seconds since 1970); the first read stores the current time.
double installedAt(base::UserDefaults& defaults);
// Adds the time since the previous tick to today's usage.
inline void tick(BarModel& model) {
    (void)model;
}
}  // namespace UsageStats

namespace Welcome {
// True when "welcomeDone" is stored and false: a fresh installation that has not finished the
// welcome flow. False when the key is absent.
bool pending(const base::UserDefaults& defaults);
}  // namespace Welcome

namespace SettingsWindow {
// Opens the application window on its settings page.
inline void show(BarModel& model, std::optional<std::string> tab = std::nullopt) {
    (void)model;
    (void)tab;
}
}  // namespace SettingsWindow

namespace Feedback {
// Opens a mail to the developer with the diagnostics attached.
inline void compose(BarModel& model) {
    (void)model;
}
}  // namespace Feedback

}  // namespace tessaline
