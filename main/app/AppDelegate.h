// AppDelegate: the application. The program entry hands it to the platform's application object;
// it lives for the whole process and owns every long-lived object: the one BarModel, one
// OverlayController per screen with a menu bar, the watchers of power, music, wallpaper, menu
// changes and notification banners, the icon hider, the repeating timers and the developer
// control. It runs the launch sequence, follows screens, spaces and activations, rebuilds the
// overlays when they must change (screens, an engine failure, a second stall), keeps the
// system state current from its timers and imports theme files and links opened with the
// application. Main thread only; every callback it hands out holds it weakly.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/app/OverlayController.h"
#include "main/model/Preset.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/WeakFactory.h"
#include "platform/desk/Application.h"
#include "platform/desk/Event.h"

namespace desk {
class Popover;
class StatusItem;
}  // namespace desk

namespace views {
class PopoverHosting;
}

namespace tessaline {

class AppearanceProbe;
class BarEngine;
class BarModel;
class DevControl;
class IconHider;
class MenuTextDecision;
class MenuWatch;
class MusicMonitor;
class NotificationWatcher;
class PowerMonitor;
class WallpaperMonitor;

// A theme file (a path or a "file://" link) or a theme link, as opened with the application.
struct OpenedURL {
    std::string text;
    bool isFile() const;
    // The URL's absolute text: a path becomes a "file://" link.
    std::string absoluteText() const;
};

class AppDelegate : public desk::ApplicationDelegate {
  public:
    // Reads a theme file or link into a checked theme; none when it cannot be read or
    // validated. By default the themes subsystem reads it.
    using ThemeReader = std::function<std::optional<Preset>(const OpenedURL& url)>;
    // The GPU engine the overlays draw with; none leaves every overlay on the fallback bar.
    using EngineSource = std::function<BarEngine*()>;

    AppDelegate();
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    void setThemeReader(ThemeReader reader) { themeReader_ = std::move(reader); }
    void setEngineSource(EngineSource source) { engineSource_ = std::move(source); }
    // Makes the pet of each stage window; none shows no pet (the decoration and banner stay).
    void setPetFactory(StagePet::Factory factory) { petFactory_ = std::move(factory); }

    // ---- desk::ApplicationDelegate
    void applicationDidFinishLaunching() override;
    void applicationWillTerminate() override;
    void applicationOpenURLs(const std::vector<std::string>& urls) override;
    bool applicationShouldHandleReopen(bool hasVisibleWindows) override;

    // ---- Screens, spaces and overlays.
    void rebuildOverlays();
    void screensChanged();
    void spaceChanged();
    void appActivated(const base::Notification& note);
    void accessibilityChanged();
    void updateAccessibility();
    // The screen-set key: number, frame, scale and menu-bar height of every screen.
    static std::string screensKey(const std::vector<desk::Screen>& screens);

    // ---- Status item and control panel.
    // The status button's action (`sender` is the button), and with no sender the hot key,
    // the status menu, the notch card and the developer hooks: a right click or Control-click
    // on the button opens the status menu, otherwise the panel opens or closes.
    void togglePanel(const void* sender = nullptr);
    // Builds the popover once (nothing when one exists) and shows it invisibly 2.5 s later.
    void prewarmPanel();
    // Shows the prewarmed popover once with its window transparent and deaf to the mouse.
    void warmOffscreen();
    // Discards the popover and prewarms a new one.
    void resetPanel();
    void popoverDidClose();
    void startStallProbe();
    // Developer builds: writes the panel's picture to "panel.png" in the developer folder.
    void snapshotPanel();
    bool popoverShown() const;
    desk::StatusItem* statusItem() const { return statusItem_.get(); }
    desk::Popover* popover() const { return popover_.get(); }
    views::PopoverHosting* panelHosting() const { return panelHosting_.get(); }
    bool warmed() const { return warmed_; }
    bool warming() const { return warming_; }
    const std::vector<std::string>& stallMarks() const { return stallMarks_; }

    // ---- Timers and periodic checks.
    void updateZones();
    void updateNotificationWatcher();
    void checkNewYear();
    void checkAudibleOutput();
    void logCPU();
    void menuChanged(const std::string& reason);
    void bannerAppeared();

    // ---- State, for probes and tests.
    BarModel* model() const { return model_.get(); }
    const std::vector<std::unique_ptr<OverlayController>>& overlays() const { return overlays_; }
    bool launched() const { return launched_; }
    const std::vector<OpenedURL>& pendingURLs() const { return pendingURLs_; }
    int timerCount() const { return static_cast<int>(timers_.size()); }
    MusicMonitor* music() const { return music_.get(); }
    NotificationWatcher* notifications() const { return notifications_.get(); }
    IconHider* hider() const { return hider_.get(); }
    DevControl* devControl() const { return devControl_.get(); }

  private:
    void createServices();
    void startUsage();
    void logStartLine();
    void wireServices();
    void wireModelCallbacks();
    void startTimers();
    void wireDevControl();
    void importThemes(const std::vector<OpenedURL>& urls);
    void updateAppearance();
    void checkHealth();
    void refreshAllGeometry();
    void refreshAllGeometryLater(double delay);
    // The status item, its control panel's popover and the hot keys.
    void setupStatusItem();
    void makePopover();
    void showPanel();
    bool menuClick(const void* sender) const;
    bool pointerNearStatusItem() const;
    void registerHotKeys();
    void stallTick(double now);
    BarEngine* engine() const;
    // Runs `fn(delegate)` on the main queue after `delay` unless the delegate is gone.
    void later(double delay, std::function<void(AppDelegate&)> fn);
    base::TimerHandle repeat(double interval, std::function<void(AppDelegate&)> fn);

    std::unique_ptr<BarModel> model_;
    bool launched_ = false;
    std::vector<OpenedURL> pendingURLs_;
    std::vector<std::unique_ptr<OverlayController>> overlays_;
    std::unique_ptr<PowerMonitor> power_;
    std::unique_ptr<MusicMonitor> music_;
    std::unique_ptr<WallpaperMonitor> wallpaper_;
    std::unique_ptr<IconHider> hider_;
    std::unique_ptr<MenuWatch> menuWatch_;
    std::vector<base::TimerHandle> timers_;
    std::unique_ptr<DevControl> devControl_;
    struct CPUSample {
        double wall = 0;
        double cpu = 0;
    };
    std::optional<CPUSample> lastCPU_;
    std::unique_ptr<NotificationWatcher> notifications_;
    desk::MonitorToken clickMonitor_;
    std::unique_ptr<MenuTextDecision> appearance_;
    double appearanceStart_;
    std::optional<bool> axTrusted_;
    int fireworksYear_ = 0;
    std::string screensKey_;
    std::shared_ptr<bool> screensWork_;
    std::vector<base::ObserverToken> observers_;
    std::shared_ptr<desk::StatusItem> statusItem_;
    std::unique_ptr<AppearanceProbe> appearanceProbe_;
    std::unique_ptr<views::PopoverHosting> panelHosting_;
    std::unique_ptr<desk::Popover> popover_;
    bool warmed_ = false;
    bool warming_ = false;
    base::TimerHandle stallTimer_;
    struct Stall {
        double opened = 0;
        double last = 0;
        int count = 0;
        double worst = 0;
    };
    Stall stall_;
    std::vector<std::string> stallMarks_;
    ThemeReader themeReader_;
    bool usageStarted_ = false;
    EngineSource engineSource_;
    StagePet::Factory petFactory_;
    base::WeakFactory<AppDelegate> weak_{this};
};

}  // namespace tessaline
