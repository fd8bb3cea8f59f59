// The simulated Mac. It answers everything desk asks (it is desk's backend), holds the model
// a scenario describes, and is driven by tests, the scenario timeline and the presenter through
// the same interface: add a screen, show a banner, unplug the power, move and click the mouse,
// press keys, change options. Main thread only, except the accessibility and window-list
// answers, which the application asks from its background queues.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/desk/Backend.h"
#include "platform/desktop/MenuBarLayout.h"
#include "platform/desktop/MenuBarService.h"
#include "platform/desktop/Model.h"

namespace desktop {

struct Scenario;
class NowPlayingService;

enum class MouseButton { Left, Right };

// A click that reached another application (the front application's menus or windows,
// another application's status item, the desktop).
// The menu of another application opened by a click on its title in the menu bar; it stays
// open until the next click.
struct ForeignMenu {
    std::int32_t pid = 0;
    std::string title;
    desk::Rect titleFrame;  // global, y up
    friend bool operator==(const ForeignMenu&, const ForeignMenu&) = default;
};

// The default sound output device, as its properties read; an absent property cannot be read.
struct AudioOutputSpec {
    std::optional<bool> runningSomewhere = true;
    std::optional<bool> muted = false;
    std::optional<double> volume = 0.75;         // element 0
    std::optional<double> channelVolume;         // element 1
};

struct ForeignClick {
    std::int32_t pid = 0;
    std::string target;  // "menu bar", "status item <name>", "desktop", "banner"
    desk::Point location;
};

class Desktop final : public desk::Backend {
  public:
    // An empty desktop: one MacBook screen, Finder in front, no notch banner.
    Desktop();
    ~Desktop() override;
    // The desktop a scenario describes. `home` is the simulated user's home folder (the
    // wallpaper store and pictures are written there; empty: nothing is written).
    static std::shared_ptr<Desktop> fromScenario(const Scenario& scenario,
                                                 const std::filesystem::path& home);

    // Makes this desktop desk's backend and fills the global defaults domain.
    static void install(const std::shared_ptr<Desktop>& desktop);

    // ---- Driving the model ----
    void setScreens(std::vector<ScreenSpec> screens);
    void addScreen(ScreenSpec screen);
    void removeScreen(std::uint32_t number);
    const std::vector<ScreenSpec>& screenSpecs() const { return screens_; }

    // Launches an application (returns its pid, given one or assigned) or quits one (not the
    // front one); the workspace announces both.
    std::int32_t addApplication(AppSpec app);
    void quitApplication(const std::string& bundleIdentifier);
    void setFrontApplication(const std::string& bundleIdentifier);
    const AppSpec* application(const std::string& bundleIdentifier) const;
    const AppSpec* applicationByPID(std::int32_t pid) const;
    // An accessibility window notification of an application ("AXFocusedWindowChanged" ...).
    void postWindowEvent(const std::string& bundleIdentifier, const std::string& notification);

    std::uint64_t showBanner(std::string appName, std::string title, std::string body,
                             double duration = 5);
    void removeBanner(std::uint64_t id);
    const std::vector<Banner>& banners() const { return banners_; }

    void setPower(PowerSpec power);
    const PowerSpec& power() const { return power_; }
    void setLowPower(bool on);
    void setOptions(Options options);
    const Options& options() const { return options_; }
    void setDarkAppearance(bool dark);
    // From macOS 27 on, the menu-bar agent runs and the menu-bar client framework is offered.
    void setOSVersion(desk::OperatingSystemVersion version);
    // The macOS 27 menu-bar client framework as `spec` describes it (kept across version
    // changes); null before macOS 27.
    void setMenuBarService(MenuBarServiceSpec spec);
    const std::shared_ptr<MenuBarService>& menuBarService() const { return menuBar27_; }
    void setAppPath(std::filesystem::path path) { appPath_ = std::move(path); }
    void setAccessibilityTrusted(bool trusted);
    bool accessibilityPrompted() const { return prompted_; }
    void setHotKeyTaken(std::uint32_t keyCode, std::uint32_t modifiers);
    void setNowPlaying(std::optional<desk::NowPlayingInfo> info);
    // A remote command (2 play/pause, 4 next, 5 previous) reaching the playing player:
    // play/pause toggles the track; every command is noted.
    void nowPlayingCommand(int number);
    const std::vector<int>& nowPlayingCommands() const { return remoteCommands_; }
    // The default output device; none: the Mac has no output device.
    void setAudioOutput(std::optional<AudioOutputSpec> output);
    void setDisplayAsleep(std::uint32_t number, bool asleep);
    void setSessionLocked(bool locked);
    void setGlobalDefaults(base::Dict defaults);
    const base::Dict& globalDefaults() const { return globalDefaults_; }
    void spaceChanged();

    // Idle time: an active user keeps the idle time at 0; an idle one stops touching input at
    // `since` (media time). Input events (mouse, keys) also count.
    void setUserActive(bool active);
    void setUserIdleSince(double since);

    // The machine's processor load: from now on its busy share (0...1, clamped) of the
    // processors' time; the tick counters grow at 100 ticks a second on each of 8 processors,
    // the busy part split 7 : 3 between user and system. The load starts at 0.1.
    void setCPULoad(double busyShare);
    // The counters jump to `ticks` (a restart, a wrap) and grow from there; none makes the
    // query fail until counters are set again.
    void setCPUTicks(std::optional<desk::CPUTicks> ticks);

    // Files and links opened with the application (as from the Finder or a browser), and the
    // user opening the running application again; returns the application's answer.
    void openWithApplication(const std::vector<std::string>& urls);
    bool reopenApplication();

    // Scripted replies of the open and save panels and alerts.
    void setOpenPanelReply(std::vector<std::filesystem::path> files) {
        openReply_ = std::move(files);
    }
    void setSavePanelReply(std::optional<std::filesystem::path> file) {
        saveReply_ = std::move(file);
    }
    void setAlertReply(int button) { alertReply_ = button; }
    // The application that opens URLs of a scheme ("mailto" → "com.apple.mail"); none: no
    // application takes the scheme, so opening such a URL fails. Mail, Safari (http, https)
    // and System Settings are set up at start; other schemes open without a named handler.
    void setURLHandler(const std::string& scheme, std::optional<std::string> bundleIdentifier);

    // ---- Input, as if on the Mac (global coordinates, y up) ----
    void moveMouse(desk::Point location);
    void mouseDown(desk::Point location, MouseButton button = MouseButton::Left,
                   desk::ModifierFlags modifiers = 0);
    void mouseDragged(desk::Point location);
    void mouseUp(desk::Point location, MouseButton button = MouseButton::Left,
                 desk::ModifierFlags modifiers = 0);
    void click(desk::Point location, MouseButton button = MouseButton::Left,
               desk::ModifierFlags modifiers = 0);
    // The wheel over `location`: `deltaY` points, positive scrolls towards the top. It goes to
    // the window under the pointer, whether key or not.
    void scrollWheel(desk::Point location, double deltaY, desk::ModifierFlags modifiers = 0);
    // A key goes to a registered hot key, else to the application's key window while it is
    // visible, else to the front application (global monitors see it).
    void keyDown(std::uint16_t keyCode, desk::ModifierFlags modifiers = 0);
    // The open pop-up menu: choose an item by title, or dismiss it.
    const std::shared_ptr<desk::Menu>& openMenu() const { return openMenu_; }
    desk::Point openMenuLocation() const { return openMenuAt_; }
    bool chooseMenuItem(const std::string& title);
    void dismissMenu();

    // ---- What happened ----
    const std::vector<ForeignClick>& foreignClicks() const { return foreignClicks_; }
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    const std::vector<desk::AlertOptions>& alertsShown() const { return alerts_; }
    const std::vector<std::string>& soundsPlayed() const { return sounds_; }
    // Every sound started, with its length; system sounds without a file have length 0.
    const std::vector<PlayedSound>& soundLog() const { return soundLog_; }
    // Audible: sounds also go to the machine's audio device (the presenter window turns it on).
    void setAudible(bool audible) { audible_ = audible; }
    // The real desktop's notification service (the presenter's machine): while set, the
    // application's notifications go there instead of the simulated Notification Center; one
    // it refuses (false) still shows as a banner here.
    using SystemNotifications =
        std::function<bool(const std::string& title, const std::string& message)>;
    void setSystemNotifications(SystemNotifications post) {
        systemNotifications_ = std::move(post);
    }
    desk::Cursor cursor() const { return cursor_; }
    // The other application's menu a click on its title opened, and where it hangs.
    const std::optional<ForeignMenu>& foreignMenu() const { return foreignMenu_; }
    desk::Rect foreignMenuFrame() const;

    // ---- What is on screen ----
    MenuBarLayout menuBarLayout(std::size_t screenIndex) const;
    // Whether the menu-bar text of a screen is light (a dark bar).
    bool menuBarTextLight(std::size_t screenIndex) const;
    // The application's visible windows, back to front.
    std::vector<desk::Window*> orderedWindows() const;
    // Where the user drags to resize a window: a square at the bottom-right corner of a
    // resizable window; an empty rectangle for any other window.
    static desk::Rect resizeGrip(const desk::Window& window);
    desk::Rect bannerFrame(const Banner& banner) const;
    std::filesystem::path wallpaperPath(std::size_t screenIndex) const;
    std::string clockText() const;

    // ---- desk::Backend ----
    std::vector<desk::Screen> screens() const override;
    double statusBarThickness() const override;
    bool darkAppearance() const override { return dark_; }
    std::int64_t windowAdded(desk::Window& window) override;
    void windowChanged(desk::Window& window) override;
    void windowRemoved(desk::Window& window) override;
    void statusItemAdded(desk::StatusItem& item) override;
    void statusItemChanged(desk::StatusItem& item) override;
    void statusItemRemoved(desk::StatusItem& item) override;
    void popoverShown(desk::Popover& popover) override;
    void popoverClosed(desk::Popover& popover) override;
    void popUpMenu(std::shared_ptr<desk::Menu> menu, desk::Point location) override;
    desk::Point pointerLocation() const override { return pointer_; }
    desk::ModifierFlags modifierFlags() const override { return modifiers_; }
    int registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                       std::uint64_t reference) override;
    void cursorChanged(desk::Cursor cursor) override { cursor_ = cursor; }
    std::int32_t processIdentifier() const override { return ownPID_; }
    void activateApplication() override;
    bool applicationIsActive() const override;
    std::vector<desk::RunningApplication> runningApplications() const override;
    std::optional<desk::RunningApplication> frontmostApplication() const override;
    std::optional<desk::RunningApplication> menuBarOwningApplication() const override;
    bool reduceMotion() const override { return options_.reduceMotion; }
    bool reduceTransparency() const override { return options_.reduceTransparency; }
    bool increaseContrast() const override { return options_.increaseContrast; }
    std::optional<std::filesystem::path> desktopImageURL(const desk::Screen& screen) const override;
    std::filesystem::path homeDirectory() const override { return home_; }
    bool openURL(const std::string& url) override;
    std::optional<std::string> applicationToOpenURL(const std::string& url) const override;
    // Brings a running application to the front; the simulated Mac launches no others.
    bool openApplication(const std::string& bundleIdentifier) override;
    bool accessibilityTrusted(bool prompt) override;
    desk::ax::Reply copyAttribute(const desk::ax::Element& element, std::string_view attribute,
                                  double timeout) override;
    bool processExists(std::int32_t pid) const override;
    std::optional<std::vector<desk::WindowInfo>> windowList(bool onScreenOnly) const override;
    std::optional<desk::PowerSourcesInfo> powerSources() const override;
    bool lowPowerMode() const override { return power_.lowPower; }
    double secondsSinceLastInput(desk::InputKind kind) const override;
    double processCPUTime() const override;
    std::optional<desk::CPUTicks> hostCPUTicks() const override;
    desk::OperatingSystemVersion osVersion() const override { return osVersion_; }
    std::string hardwareModel() const override { return hardwareModel_; }
    bool displayAsleep(std::uint32_t displayNumber) const override;
    bool sessionLocked() const override { return locked_; }
    std::optional<desk::NowPlayingInfo> nowPlaying() const override;
    // Starts the Now Playing service for other processes on first use.
    std::map<std::string, std::string> nowPlayingEnvironment() const override;
    bool audioHasProperty(std::uint32_t object,
                          const desk::AudioPropertyAddress& address) const override;
    std::optional<double> audioPropertyData(std::uint32_t object,
                                            const desk::AudioPropertyAddress& address) const override;
    void setPasteboard(std::optional<std::string> text) override { pasteboard_ = std::move(text); }
    std::optional<std::string> pasteboard() const override { return pasteboard_; }
    bool playSound(const std::string& name) override;
    bool playSoundBuffer(const desk::SoundPlayback& playback) override;
    void stopSoundBuffer(std::uint64_t id) override;
    std::vector<std::filesystem::path> openPanel(const desk::OpenPanelOptions& options) override;
    std::optional<std::filesystem::path> savePanel(const desk::SavePanelOptions& options) override;
    int alert(const desk::AlertOptions& options) override;
    bool postNotification(const std::string& title, const std::string& message) override;
    std::shared_ptr<desk::mbclient::Framework> openPrivateFramework(
        const std::string& path) override;
    std::optional<std::filesystem::path> mainBundlePath() const override { return appPath_; }

    // Writes the wallpaper pictures and the wallpaper store under the home folder.
    void writeWallpaperStore() const;
    // The user picks another wallpaper for a screen: its picture is drawn and the store
    // rewritten, as the system does.
    void setWallpaper(std::size_t screenIndex, WallpaperSpec wallpaper);
    // Writes an application's bundle folder (information dictionary, one ".lproj" folder per
    // localisation with its localised name) under the home folder's Applications and notes
    // its path; nothing without localisations or a home folder.
    void writeApplicationBundle(AppSpec& app) const;
    void setHome(std::filesystem::path home) { home_ = std::move(home); }
    void setHardwareModel(std::string model) { hardwareModel_ = std::move(model); }

    // Everything on screen that can be hit or listed, front to back.
    struct StackEntry {
        enum class Kind { OurWindow, OurStatusItem, ForeignStatusItem, Banner, MenuBar, Menu };
        Kind kind = Kind::OurWindow;
        int level = 0;
        desk::Rect frame;  // global, y up
        desk::Window* window = nullptr;
        desk::StatusItem* item = nullptr;
        std::int32_t ownerPID = 0;
        std::string ownerName;
        std::string name;
        std::int64_t number = 0;
        double alpha = 1;
        bool visible = true;
    };
    std::vector<StackEntry> stack(bool includeHidden) const;
    // The open menu's frame and the frames of its items (global, y up).
    desk::Rect openMenuFrame() const;
    std::vector<desk::Rect> openMenuItemFrames() const;

  private:
    std::optional<StackEntry> hitTest(desk::Point location) const;
    MenuBarLayout layoutFor(std::size_t screenIndex, std::int32_t menuPID) const;
    desk::StatusItem* itemOfWindow(const desk::Window* window) const;
    void recordForeign(const StackEntry& target, desk::Point location);
    void openForeignMenu(desk::Point location);
    void screensChanged();
    void placeStatusItems();
    void addStatusSlots(MenuBarLayout& layout, std::size_t screenIndex, double menusEnd) const;
    void updateMenuBarAgent();
    void updateOcclusion();
    void updateButtonAppearance();
    std::int64_t foreignWindowNumber(const std::string& key) const;
    double mainHeight() const;
    desk::Rect toWindowListSpace(const desk::Rect& r) const;
    void noteInput(desk::InputKind kind);

    mutable std::recursive_mutex mutex_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::filesystem::path home_;
    std::vector<ScreenSpec> screens_;
    std::vector<AppSpec> apps_;
    std::int32_t ownPID_ = 0;
    std::int32_t frontPID_ = 0;
    std::int32_t nextPID_ = 400;
    bool ownActive_ = false;
    std::vector<Banner> banners_;
    std::uint64_t nextBanner_ = 1;
    PowerSpec power_;
    Options options_;
    bool dark_ = false;
    desk::OperatingSystemVersion osVersion_{14, 5, 0};
    MenuBarServiceSpec menuBarSpec_;
    std::shared_ptr<MenuBarService> menuBar27_;
    std::filesystem::path appPath_ = "/Applications/Tessaline.app";
    std::string hardwareModel_ = "Mac15,3";
    bool trusted_ = true;
    bool prompted_ = false;
    std::set<std::pair<std::uint32_t, std::uint32_t>> takenHotKeys_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint64_t> hotKeys_;
    std::optional<desk::NowPlayingInfo> nowPlaying_;
    void feedNowPlayingService() const;
    mutable std::unique_ptr<NowPlayingService> nowPlayingService_;
    std::vector<int> remoteCommands_;
    std::optional<AudioOutputSpec> audioOutput_ = AudioOutputSpec{};
    std::set<std::uint32_t> asleep_;
    bool locked_ = false;
    base::Dict globalDefaults_;
    bool userActive_ = true;
    double lastInputAny_ = 0;
    double lastKeyDown_ = 0;
    double lastMouseDown_ = 0;
    // The simulated processor counters, in fractional ticks, as of `cpuSince_` (media time).
    struct CPUCounters {
        double user = 0, system = 0, idle = 0, nice = 0;
    };
    void accrueCPU() const;
    mutable std::optional<CPUCounters> cpu_ = CPUCounters{};
    mutable double cpuSince_ = 0;
    double cpuLoad_ = 0.1;
    std::vector<std::filesystem::path> openReply_;
    std::optional<std::filesystem::path> saveReply_;
    int alertReply_ = 0;
    std::optional<std::string> pasteboard_;

    std::vector<desk::Window*> windows_;  // ours, in ordering order (back to front per level)
    std::vector<desk::StatusItem*> statusItems_;
    std::vector<desk::Popover*> popovers_;
    std::set<desk::Window*> shown_;
    mutable std::map<std::string, std::int64_t> foreignNumbers_;
    mutable std::int64_t nextWindowNumber_ = 100;
    std::shared_ptr<desk::Menu> openMenu_;
    desk::Point openMenuAt_;
    std::optional<ForeignMenu> foreignMenu_;

    desk::Point pointer_;
    desk::ModifierFlags modifiers_ = 0;
    desk::Window* mouseDownWindow_ = nullptr;
    // A resize by the user under way: the window, where the drag began and the frame then.
    struct Resizing {
        desk::Window* window = nullptr;
        desk::Point start;
        desk::Rect frame;
    };
    std::optional<Resizing> resizing_;
    desk::Cursor cursor_ = desk::Cursor::Arrow;
    std::vector<ForeignClick> foreignClicks_;
    std::vector<std::string> openedURLs_;
    std::vector<desk::AlertOptions> alerts_;
    std::map<std::string, std::optional<std::string>> urlHandlers_ = {
        {"mailto", "com.apple.mail"},
        {"http", "com.apple.Safari"},
        {"https", "com.apple.Safari"},
        {"x-apple.systempreferences", "com.apple.systempreferences"}};
    std::vector<std::string> sounds_;
    std::vector<PlayedSound> soundLog_;
    bool audible_ = false;
    SystemNotifications systemNotifications_;
};

}  // namespace desktop
