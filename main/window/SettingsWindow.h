// SettingsWindow: opens the application's settings. For now a stand-in that opens the
// application window at its settings page; the settings window's own tabs replace it.
// Main thread only.
#pragma once

#include "main/window/AppWindow.h"

namespace tessaline {

class BarModel;

struct SettingsWindow {
    // Opens the settings at their first tab.
    static void show(BarModel& model) { AppWindow::show(model, AppPage::settings); }
};

}  // namespace tessaline
