// What the shell uses of the settings subsystem: the updater and the feedback mail, and the
// settings page before it is built (an interface only: it does nothing visible and writes no
// log line). Main thread only.
#pragma once

#include <optional>
#include <string>

#include "main/settings/Feedback.h"
#include "main/settings/Updates.h"
#include "platform/base/UserDefaults.h"

namespace tessaline {

class BarModel;

namespace SettingsWindow {
// Opens the application window on its settings page.
inline void show(BarModel& model, std::optional<std::string> tab = std::nullopt) {
    (void)model;
    (void)tab;
}
}  // namespace SettingsWindow

}  // namespace tessaline
