// The desktop behind desk: every question the application asks of the machine ends here. The
// executable installs the simulated desktop as the backend at start; tests install their own
// desktop. Without one, a null desktop answers (no screens, no applications, nothing trusted).
// Main thread only, except where a function says otherwise.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desk/Accessibility.h"
#include "platform/desk/AudioOutput.h"
#include "platform/desk/Event.h"
#include "platform/desk/Menu.h"
#include "platform/desk/MenuBarClient.h"
#include "platform/desk/NowPlaying.h"
#include "platform/desk/Power.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Services.h"
#include "platform/desk/Sound.h"
#include "platform/desk/WindowList.h"
#include "platform/desk/Workspace.h"

namespace desk {

class Window;
class StatusItem;
class Popover;

class Backend {
  public:
    virtual ~Backend() = default;

    // Screens and appearance.
    virtual std::vector<Screen> screens() const = 0;
    virtual double statusBarThickness() const = 0;
    virtual bool darkAppearance() const = 0;

    // The application's windows, status items and popovers: told when they come, change and
    // go, so the desktop can place, composite and hit-test them.
    virtual std::int64_t windowAdded(Window& window) = 0;
    virtual void windowChanged(Window& window) = 0;
    virtual void windowRemoved(Window& window) = 0;
    virtual void statusItemAdded(StatusItem& item) = 0;
    virtual void statusItemChanged(StatusItem& item) = 0;
    virtual void statusItemRemoved(StatusItem& item) = 0;
    virtual void popoverShown(Popover& popover) = 0;
    virtual void popoverClosed(Popover& popover) = 0;
    virtual void popUpMenu(std::shared_ptr<Menu> menu, Point location) = 0;

    // Input.
    virtual Point pointerLocation() const = 0;
    virtual ModifierFlags modifierFlags() const = 0;
    // `reference` is what routing::pressHotKey takes when the combination is pressed.
    virtual int registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                               std::uint64_t reference) = 0;
    virtual void cursorChanged(Cursor cursor) = 0;

    // Application.
    virtual std::int32_t processIdentifier() const = 0;
    virtual void activateApplication() = 0;
    virtual bool applicationIsActive() const = 0;

    // Workspace.
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    virtual std::optional<RunningApplication> menuBarOwningApplication() const = 0;
    virtual bool reduceMotion() const = 0;
    virtual bool reduceTransparency() const = 0;
    virtual bool increaseContrast() const = 0;
    virtual std::optional<std::filesystem::path> desktopImageURL(const Screen& screen) const = 0;
    virtual std::filesystem::path homeDirectory() const = 0;
    virtual bool openURL(const std::string& url) = 0;
    virtual std::optional<std::string> applicationToOpenURL(const std::string& url) const = 0;
    virtual bool openApplication(const std::string& bundleIdentifier) = 0;

    // Accessibility. May be called from any thread.
    virtual bool accessibilityTrusted(bool prompt) = 0;
    virtual ax::Reply copyAttribute(const ax::Element& element, std::string_view attribute,
                                    double timeout) = 0;
    virtual bool processExists(std::int32_t pid) const = 0;

    // Window list. May be called from any thread.
    virtual std::optional<std::vector<WindowInfo>> windowList(bool onScreenOnly) const = 0;

    // Machine.
    virtual std::optional<PowerSourcesInfo> powerSources() const = 0;
    virtual bool lowPowerMode() const = 0;
    virtual double secondsSinceLastInput(InputKind kind) const = 0;
    virtual double processCPUTime() const = 0;
    virtual std::optional<CPUTicks> hostCPUTicks() const = 0;
    virtual OperatingSystemVersion osVersion() const = 0;
    virtual std::string hardwareModel() const = 0;
    virtual bool displayAsleep(std::uint32_t displayNumber) const = 0;
    virtual bool sessionLocked() const = 0;
    virtual std::optional<NowPlayingInfo> nowPlaying() const = 0;
    // Variables a child process needs in its environment to reach the system's Now Playing
    // service; none where the service is reached otherwise. Any thread.
    virtual std::map<std::string, std::string> nowPlayingEnvironment() const { return {}; }
    // The audio property interface (see AudioOutput.h); nothing answers by default. Any thread.
    virtual bool audioHasProperty(std::uint32_t, const AudioPropertyAddress&) const {
        return false;
    }
    virtual std::optional<double> audioPropertyData(std::uint32_t,
                                                    const AudioPropertyAddress&) const {
        return std::nullopt;
    }

    // Services.
    virtual void setPasteboard(std::optional<std::string> text) = 0;
    virtual std::optional<std::string> pasteboard() const = 0;
    virtual bool playSound(const std::string& name) = 0;
    // A decoded sound starts (true when it did) or stops before its end.
    virtual bool playSoundBuffer(const SoundPlayback& playback) = 0;
    virtual void stopSoundBuffer(std::uint64_t id) = 0;
    virtual std::vector<std::filesystem::path> openPanel(const OpenPanelOptions& options) = 0;
    virtual std::optional<std::filesystem::path> savePanel(const SavePanelOptions& options) = 0;
    virtual int alert(const AlertOptions& options) = 0;
    // A user notification; none is shown by default.
    virtual bool postNotification(const std::string& title, const std::string& message) {
        (void)title;
        (void)message;
        return false;
    }

    // The macOS 27 menu-bar client framework at `path` (none by default), and where the
    // system sees the main bundle (nowhere by default).
    virtual std::shared_ptr<mbclient::Framework> openPrivateFramework(const std::string& path) {
        (void)path;
        return nullptr;
    }
    virtual std::optional<std::filesystem::path> mainBundlePath() const { return std::nullopt; }
};

// Installs the desktop (or, with nullptr, the null desktop). Main thread, before any window
// or status item exists.
void installBackend(std::shared_ptr<Backend> backend);
Backend& backend();

// Event routing the desktop drives: it hands events to global monitors, presses hot keys and
// sets the current event while a handler runs.
namespace routing {
void deliverGlobal(const Event& event);
void pressHotKey(std::uint64_t reference);
// Runs `fn` with `event` as desk::currentEvent().
void withCurrentEvent(const Event& event, const std::function<void()>& fn);
// Every live accessibility observer of `pid` hears `notification` about `element`.
void postAccessibility(const ax::Element& element, const std::string& notification);
}  // namespace routing

}  // namespace desk
