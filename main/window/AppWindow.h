// AppWindow: the application window with its sidebar and pages. The shell opens it on the looks
// page when the user opens the running application again, and gives it the action that closes
// the control panel.
//
// This is the window's interface: show() records the page asked for and opens nothing yet (no
// window, no log line). Main thread only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace tessaline {

class BarModel;

// The window's pages and the editor's tabs, in sidebar order; the first is the default.
enum class AppPage { looks, edit, newYear, logo, barLook, music, text, notch, icons, settings };
enum class AppEditTab { bar, pet, decor };

inline constexpr std::array<std::string_view, 10> kAppPageRaws = {
    "looks", "edit", "newYear", "logo", "barLook", "music", "text", "notch", "icons", "settings"};

// The page of a raw value ("looks", "edit", …); none for any other text.
inline std::optional<AppPage> appPageFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < kAppPageRaws.size(); ++i)
        if (kAppPageRaws[i] == raw) return static_cast<AppPage>(i);
    return std::nullopt;
}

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
