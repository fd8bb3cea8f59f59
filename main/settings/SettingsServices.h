// What the shell uses of the settings subsystem before that part is built: the updater, the
// settings page and the feedback mail. They are interfaces only: they do nothing visible and
// write no log line. Main thread only.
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
