// AppWindow: the one ordinary window of the application, with its sidebar and pages. Whatever
// does not fit into the control panel opens here. `show` makes the window on its first call
// and brings it forward at a page (and maybe an edit-page tab) on every call; the window lives
// as long as the process, closing only hides it. The application delegate gives it the action
// that closes the control panel. Developer builds can also render the window's content into a
// PNG file (`snapshot`). Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "main/window/AppPage.h"
#include "platform/base/Result.h"
#include "platform/desk/Geometry.h"

namespace desk {
class Window;
}
namespace views {
class Host;
}

namespace tessaline {

class BarModel;

class AppWindow {
  public:
    static constexpr desk::Size kContentSize{1120, 760};
    static constexpr desk::Size kMinimumSize{980, 640};
    static constexpr double kSnapshotHeight = 820;
    static constexpr const char* kAutosaveName = "TessalineAppWindow";

    // Opens the window at `page` and, when given, switches its edit page to `tab`. Counts
    // "app_window_open" and closes the control panel first, on every call.
    static void show(BarModel& model, AppPage page, std::optional<AppEditTab> tab = std::nullopt);

    // The first time in the life of the user's settings, marks the window's nine sections open
    // ("ui2.open.<name>") and then "appWindowSectionsOpened"; later calls change nothing.
    static void openSectionsOnce();

    // Developer builds: renders the window's content at a page and tab, `height` points tall,
    // into `file` inside the developer directory, after the content had time to load. Without
    // a developer directory it does nothing; a file name that is not a plain relative path
    // inside that directory is refused with a log line.
    static void snapshot(BarModel& model, AppPage page, AppEditTab tab, const std::string& file,
                         double height = kSnapshotHeight);

    // Where a snapshot named `file` goes inside `devDir`: an error for an empty, absolute or
    // climbing ("..") name.
    static base::Result<std::filesystem::path> snapshotTarget(const std::filesystem::path& devDir,
                                                              const std::string& file);

    // The page last asked for through show, none before.
    static std::optional<AppPage>& lastPage();
    // Closes the control-panel popover; set by the application delegate at launch.
    static std::function<void()>& closePanel();

    // The window once made, for the presenter and tests; null before the first show.
    static desk::Window* window();
    // Tests: how many windows show has made, and forget the window.
    static int windowsMadeForTesting();
    // The views of the window once made, for the presenter and tests.
    static views::Host* host();
    // Whether the window's content draws in the dark scheme now.
    static bool drawsDarkForTesting();
    static void resetForTesting();
};

}  // namespace tessaline
