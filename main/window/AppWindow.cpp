/*
 * Makes the application window on demand, brings it forward at a page, and can render the same
 * content off screen into a PNG. Showing goes from settings and panel to window creation, then to
 * a posted request that the root view turns into navigation, so no page change is a direct call
 * into the views. The window, its hosting, appearance and look observer sit in one static record.
 * A snapshot builds a separate host and leaves that record alone.
 */
#include "main/window/AppWindow.h"

#include <array>
#include <memory>

#include "main/infra/Log.h"
#include "main/infra/Usage.h"
#include "main/kit/CC.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Section.h"
#include "main/kit/UI2WindowAppearance.h"
#include "main/window/AppWindowGo.h"
#include "main/window/AppWindowView.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Application.h"
#include "platform/desk/Backdrop.h"
#include "platform/desk/Screen.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desk/Workspace.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Host.h"

namespace tessaline {

namespace {

constexpr const char* kSectionsOpenedKey = "appWindowSectionsOpened";
// Names, not full settings keys: UI2Section::key turns each into the key under which its open
// state is stored.
constexpr std::array<const char*, 9> kWindowSections = {
    "theme", "music", "look", "decor", "festive", "banner", "notch", "petcharacter", "petreactions"};
constexpr double kSnapshotDelay = 1.6;

// The one window and what hangs on it, made by the first show and kept for the process.
struct Shown {
    std::unique_ptr<desk::Window> window;
    std::unique_ptr<views::WindowHosting> hosting;
    std::optional<std::string> appearance;  // explicit; none follows the system
    base::ObserverToken lookObserver;
    // Counts the windows made since the start or the last test reset; repeated shows of a living
    // window leave it at 1.
    int made = 0;
};

// Never destroyed: the window outlives everything at exit, when the desktop may be gone.
Shown& shown() {
    static Shown* s = new Shown;
    return *s;
}

// Without a name the system's current appearance decides. With one, only an exact match with the
// dark name is dark; any other name counts as light.
bool darkAppearance(const std::optional<std::string>& name) {
    if (!name) return desk::effectiveAppearanceIsDark();
    return *name == desk::kAppearanceDarkAqua;
}

// The hosting's colour scheme and the window's backdrop, which shows through the translucent
// glass of the content, follow the window's appearance.
void setAppearance(std::optional<std::string> name) {
    // Serves both the first set-up and later look changes. The name is stored even when no window
    // exists, and backdrop and hosting are handled separately since either may be absent.
    Shown& s = shown();
    s.appearance = std::move(name);
    const bool dark = darkAppearance(s.appearance);
    if (s.window) s.window->setBackgroundColor(desk::appearanceBackdrop(dark));
    if (!s.hosting) return;
    // Starts from the host's present environment and replaces only the colour scheme, so its other
    // values survive.
    s.hosting->host().setEnvironment(s.hosting->host().environment().with(
        views::env::colorScheme, dark ? views::ColorScheme::Dark : views::ColorScheme::Light));
}

// The panel look, as the settings page changes it, reaches the open window at once.
void followPanelLook() {
    const Shown& s = shown();
    // An appearance chosen by apply comes back through setAppearance, which stores it, so the next
    // call passes it in as the explicit one.
    UI2WindowAppearance::apply(UI2::look(),
                               UI2WindowAppearance::Target{
                                   .explicitAppearance = s.appearance,
                                   .effectiveDark = darkAppearance(s.appearance),
                                   .setAppearance = setAppearance,
                               });
}

// Centres in the visible part of the main screen. For an area of 1440 by 900 at the origin and a
// size of 1120 by 760, the corner is 720 - 560 = 160 and 450 - 380 = 70. Without a screen the
// corner is 0, 0.
desk::Rect centred(desk::Size size) {
    const auto screen = desk::mainScreen();
    if (!screen) return {{0, 0}, size};
    const desk::Rect area = screen->visibleFrame;
    return {{area.midX() - size.width / 2, area.midY() - size.height / 2}, size};
}

// Call only while there is no window. The hosting is built on the window, so the window comes
// first.
void makeWindow(BarModel& model, AppPage page, std::optional<AppEditTab> tab) {
    Shown& s = shown();
    s.window = std::make_unique<desk::Window>(
        centred(AppWindow::kContentSize),
        desk::kStyleTitled | desk::kStyleClosable | desk::kStyleMiniaturizable |
            desk::kStyleResizable | desk::kStyleFullSizeContentView);
    s.window->setTitle("Tessaline");
    s.window->setMinSize(AppWindow::kMinimumSize);
    // A frame saved by an earlier run replaces the centred one; later changes are saved.
    if (const base::Status restored = s.window->setFrameAutosaveName(AppWindow::kAutosaveName);
        !restored)
        Log::write("app window: saved frame not used: " + restored.error());
    // The requested tab is the start tab as well, so a window that misses the first request
    // still comes up at it.
    s.hosting = std::make_unique<views::WindowHosting>(
        *s.window, makeAppWindowView(model, page, tab.value_or(AppEditTab::bar)));
    // Must follow both the window and the hosting, because setAppearance skips whichever is
    // missing. It applies the look stored now; the observer below handles later changes.
    setAppearance(UI2::appearance(UI2::look()));
    s.lookObserver = base::UserDefaults::standard().observe(UI2::lookKey,
                                                            [](const std::string&) {
                                                                followPanelLook();
                                                            });
    ++s.made;
}

}  // namespace

void AppWindow::show(BarModel& model, AppPage page, std::optional<AppEditTab> tab) {
    openSectionsOnce();
    Usage::count("app_window_open");
    // The first call returns the stored function, the second runs it; until one has been set, this
    // step is skipped.
    if (closePanel()) closePanel()();
    if (!shown().window) makeWindow(model, page, tab);
    lastPage() = page;
    // Posted after makeWindow so that on the first show there is a root view to receive it.
    // Without a tab, a window already open keeps the edit tab it had.
    postAppWindowGo(page, tab);
    desk::Application::shared().activate();
    shown().window->makeKeyAndOrderFront();
}

void AppWindow::openSectionsOnce() {
    base::UserDefaults& defaults = base::UserDefaults::standard();
    if (defaults.boolValue(kSectionsOpenedKey).value_or(false)) return;
    // The sections are written before the flag: if the run ends in between, the next one repeats
    // the harmless writes. Once the flag is set, a section the user has closed stays closed.
    for (const char* section : kWindowSections) defaults.set(UI2Section::key(section), true);
    defaults.set(kSectionsOpenedKey, true);
}

base::Result<std::filesystem::path> AppWindow::snapshotTarget(const std::filesystem::path& devDir,
                                                              const std::string& file) {
    const std::filesystem::path name(file);
    // Joining a path that has a root could drop devDir altogether. The root checks go beyond
    // is_absolute because on Windows "C:x" and "\x" are rooted without being absolute.
    if (file.empty() || name.is_absolute() || name.has_root_name() || name.has_root_directory())
        return base::Error{"not a relative file name"};
    // Compares whole components, without touching the disk: "a..b.png" passes, while "a/../b.png"
    // is refused even though it would end up inside.
    for (const auto& part : name)
        if (part == "..") return base::Error{"climbs out of the developer directory"};
    return devDir / name;
}

namespace {

// Logs exactly one line, for success or for the first failure reported. A failure to create the
// parent directories is not logged as such; it shows up in the write that follows.
void writeShot(views::Host& host, const std::filesystem::path& target, const std::string& file) {
    host.update();
    const gfx::ImageRef image = host.render(2);
    if (!image) {
        Log::write("app window shot failed: " + file + ": no picture");
        return;
    }
    const auto png = gfx::encodePNG(*image);
    if (!png) {
        Log::write("app window shot failed: " + file + ": " + png.error());
        return;
    }
    (void)base::files::makeDirectories(target.parent_path());
    const auto& bytes = png.value();
    const base::Status written = base::files::writeAtomically(
        target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!written) {
        Log::write("app window shot failed: " + file + ": " + written.error());
        return;
    }
    Log::write("app window shot -> " + file);
}

}  // namespace

void AppWindow::snapshot(BarModel& model, AppPage page, AppEditTab tab, const std::string& file,
                         double height) {
    const auto devDir = Log::devDir();
    if (!devDir) return;
    // Checked before anything is changed, so a refused name leaves the section settings and the
    // plain-drawing flag as they were.
    const auto target = snapshotTarget(*devDir, file);
    if (!target) {
        Log::write("app window shot failed: " + file + ": " + target.error());
        return;
    }
    openSectionsOnce();
    // A global flag, raised before the views are built and lowered after the delayed shot;
    // writeShot returns normally on its failure branches, so the flag is lowered then too.
    CC::snapshotPlain = true;
    const views::Environment env =
        views::Environment{}.with(views::env::colorScheme, views::ColorScheme::Dark);
    // Shared so that the delayed block can keep the host alive after this function returns. The
    // model is not kept alive by it and must last until the shot.
    auto host = std::make_shared<views::Host>(
        makeAppWindowView(model, page, tab).colorScheme(views::ColorScheme::Dark),
        views::HostOptions{.environment = env});
    host->setSize({kContentSize.width, height});
    host->setVisible(true);
    base::DispatchQueue::main().asyncAfter(kSnapshotDelay, [host, path = target.value(), file] {
        writeShot(*host, path, file);
        CC::snapshotPlain = false;
    });
}

std::optional<AppPage>& AppWindow::lastPage() {
    static std::optional<AppPage> page;
    return page;
}

std::function<void()>& AppWindow::closePanel() {
    static std::function<void()> close;
    return close;
}

desk::Window* AppWindow::window() {
    return shown().window.get();
}

int AppWindow::windowsMadeForTesting() {
    return shown().made;
}

views::Host* AppWindow::host() {
    return shown().hosting ? &shown().hosting->host() : nullptr;
}

// Asks the host's environment, not the stored name, so it reports what was really applied; false
// before the first show.
bool AppWindow::drawsDarkForTesting() {
    const Shown& s = shown();
    return s.hosting &&
           s.hosting->host().environment().get(views::env::colorScheme) == views::ColorScheme::Dark;
}

void AppWindow::resetForTesting() {
    Shown& s = shown();
    // The observer goes first so that no look change arrives halfway, then the hosting before the
    // window it was built on. The panel action and the stored section settings are kept.
    s.lookObserver.reset();
    s.hosting.reset();
    s.window.reset();
    s.appearance.reset();
    s.made = 0;
    lastPage().reset();
}

}  // namespace tessaline
