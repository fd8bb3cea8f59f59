// AppWindow: the application window with its sidebar and pages. The shell opens it on the looks
// page when the user opens the running application again, and gives it the action that closes
// the control panel.
//
// This is the window's interface: show() records the page asked for and opens nothing yet (no
// window, no log line). Main thread only.
#pragma once

#include <functional>
#include <optional>

namespace tessaline {

class BarModel;

enum class AppPage { looks, editor, newYear, logo, icons, settings };
enum class AppEditTab { bar, extras, pet };

class AppWindow {
  public:
    static void show(BarModel& model, AppPage page, std::optional<AppEditTab> tab = std::nullopt) {
        (void)model;
        (void)tab;
        lastPage() = page;
    }
    // The page last asked for, none before.
    static std::optional<AppPage>& lastPage() {
        static std::optional<AppPage> page;
        return page;
    }
    // Closes the control-panel popover; set by the application delegate at launch.
    static std::function<void()>& closePanel() {
        static std::function<void()> close;
        return close;
    }
};

}  // namespace tessaline
