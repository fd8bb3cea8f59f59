/*
 * Launches the application, connects its services and takes them down again. The model and the
 * watchers are built first; status item, overlays, callbacks, timers and developer control follow
 * in a fixed order, because later steps use what earlier ones made. From then on control arrives
 * through callbacks: the watchers push their state into the model, and the model's changes go back
 * out to the music monitor, the icon hider and the menu text decision. Theme files and links
 * opened before the launch ends wait in pendingURLs_ and are imported afterwards.
 */
#include "main/app/AppDelegate.h"

#include "main/app/HotKeys.h"
#include "main/app/OverlayPanel.h"
#include "main/app/TextForm.h"
#include "main/dev/DevControl.h"
#include "main/infra/AppLanguage.h"
#include "main/infra/Diag.h"
#include "main/infra/Log.h"
#include "main/infra/Usage.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Icons3D.h"
#include "main/menubar/IconHider.h"
#include "main/menubar/MacOS27.h"
#include "main/menubar/MenuBar27Geometry.h"
#include "main/menubar/MenuLogos.h"
#include "main/model/BarModel.h"
#include "main/model/Welcome.h"
#include "main/notch/MusicMonitor.h"
#include "main/notch/NotchPeek.h"
#include "main/notch/PeekArt.h"
#include "main/notch/PeekChips.h"
#include "main/render/BarEngine.h"
#include "main/render/MetalBarView.h"
#include "main/sensing/MenuBarZones.h"
#include "main/sensing/MenuTextDecision.h"
#include "main/sensing/MenuWatch.h"
#include "main/sensing/NotificationWatcher.h"
#include "main/sensing/PowerMonitor.h"
#include "main/sensing/WallpaperMonitor.h"
#include "main/settings/SettingsServices.h"
#include "main/window/SettingsWindow.h"
#include "main/panel/ThumbCache.h"
#include "main/settings/UsageStatistics.h"
#include "main/themes/ThemeImport.h"
#include "main/window/AppWindow.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/desk/Popover.h"
#include "platform/desk/Power.h"
#include "platform/desk/StatusItem.h"
#include "platform/views/DeskHosting.h"

namespace tessaline {

namespace {

constexpr std::size_t kURLTextLimit = 80;

// The card's theme chips show the panel's thumbnail stills.
class ThumbStills final : public PeekChips::ThemeStills {
  public:
    gfx::ImageRef image(const Preset& theme, bool day) override {
        return ThumbCache::shared().image(theme, day);
    }
};

// The notch card draws with the kit's accent colours and 3D pictures.
void installCardArt() {
    PeekChips::setThemeStills(std::make_shared<ThumbStills>());
    PeekArt::setAccentPair([](const std::vector<RGB>& palette) {
        const UI2Accent accent = UI2Accent::from(palette);
        return std::pair{accent.c1, accent.c2};
    });
    PeekArt::setIcons3D([](const std::string& name, double scale) -> gfx::ImageRef {
        // Asked at each request and not once at installation, so a change of the answer takes
        // effect with the next picture.
        if (!UI2Icons3D::shown()) return nullptr;
        const auto picture = UI2Icons3D::image(name, true);
        return picture ? picture->best(scale) : nullptr;
    });
}

}  // namespace

bool OpenedURL::isFile() const {
    return text.rfind("file://", 0) == 0 || text.rfind('/', 0) == 0;
}

std::string OpenedURL::absoluteText() const {
    return text.rfind('/', 0) == 0 ? "file://" + text : text;
}

// The start time is taken here, not at launch, and handed to the menu text decision later. The
// default engine source asks for the shared engine only when engine() is called, so a source set
// before the launch replaces it in time.
AppDelegate::AppDelegate()
    : appearanceStart_(base::mediaTime()),
      themeReader_([](const OpenedURL& url) { return ThemeStore::readOpened(url.text); }),
      engineSource_([]() -> BarEngine* { return &BarEngine::shared(); }) {}

AppDelegate::~AppDelegate() {
    // A delegate that never reached startUsage leaves the process-wide counter and statistics
    // alone.
    if (usageStarted_) {
        // The counter writes into the statistics this delegate made, and they into the model's
        // defaults: both go with it, so a later count is dropped instead of written into freed
        // defaults.
        Usage::setCounter({});
        Usage::setShared(nullptr);
    }
    // Comes before the rest of the teardown, so a callback set off by closing an overlay or the
    // popover no longer reaches a half-destroyed delegate.
    weak_.invalidate();
    for (auto& timer : timers_) timer->invalidate();
    for (auto& overlay : overlays_) overlay->close();
    overlays_.clear();
    if (stallTimer_) stallTimer_->invalidate();
    // Cleared before the popover is released, so its closing cannot call back into this
    // destructor's object.
    if (popover_) popover_->setDidCloseHandler({});
    panelHosting_.reset();
    popover_.reset();
    if (statusItem_) desk::StatusBar::system().removeStatusItem(statusItem_);
}

// May be null, either because no source is set or because the source has no engine; callers must
// check.
BarEngine* AppDelegate::engine() const {
    return engineSource_ ? engineSource_() : nullptr;
}

void AppDelegate::later(double delay, std::function<void(AppDelegate&)> fn) {
    // The delegate is passed to `fn` as an argument so that callers need not capture `this`, which
    // would sidestep the weak binding.
    base::RunLoop::main().post(weak_.bind([fn = std::move(fn)](AppDelegate& d) { fn(d); }),
                               delay);
}

base::TimerHandle AppDelegate::repeat(double interval, std::function<void(AppDelegate&)> fn) {
    auto timer = base::RunLoop::main().scheduleTimer(
        interval, true,
        weak_.bind([fn = std::move(fn)](AppDelegate& d, base::Timer&) { fn(d); }));
    // The stored handle is what lets the destructor stop the timer; the caller gets the same one.
    timers_.push_back(timer);
    return timer;
}

// ---- launch ----

// The run log and the crash handlers come first, before anything that may log (the settings
// model's restore among them); the services are made right after.
void AppDelegate::createServices() {
    MenuLogos::installInModel();
    model_ = std::make_unique<BarModel>();
    power_ = std::make_unique<PowerMonitor>();
    music_ = std::make_unique<MusicMonitor>();
    wallpaper_ = std::make_unique<WallpaperMonitor>();
    hider_ = std::make_unique<IconHider>();
    // Set here because the launch reads the first zones later, in updateZones.
    MenuBarZones::setIcons27({.iconsMinX = &MenuBar27Geometry::iconsMinX,
                              .logWindowsOnce = &MenuBar27Geometry::logWindowsOnce});
    menuWatch_ = std::make_unique<MenuWatch>();
    notifications_ = std::make_unique<NotificationWatcher>();
    // Takes the model by reference, so the model must exist by now. As model_ is also the first
    // member declared, it is destroyed after all the others.
    appearance_ = std::make_unique<MenuTextDecision>(*model_, appearanceStart_);
}

void AppDelegate::logStartLine() {
    const auto version = base::Bundle::main().infoValue("CFBundleShortVersionString");
    // A missing version entry and one that is not text both end as "?" in the line.
    const auto versionText = version ? version->asString() : std::nullopt;
    // Without an engine the line carries the Russian text for "no Metal video card" in place of a
    // status.
    BarEngine* e = engine();
    Log::write("Tessaline start | " + desk::operatingSystemVersionString() +
               " | liquidGlass=" + (GlassFactory::hasLiquidGlass() ? "true" : "false") +
               " | engine=" + (e ? e->status() : std::string("нет видеокарты Metal")) +
               " | arch=" + desk::architecture() + " | " + desk::hardwareModel() + " | app " +
               versionText.value_or("?"));
}

// The usage statistics count into the model's defaults and read the model through this
// delegate; the installation date is fixed at the first launch.
void AppDelegate::startUsage() {
    // Both entries reach straight into this delegate, a plain pointer to the defaults and a lambda
    // over `this`, so the statistics must not outlive it; usageStarted_ tells the destructor to
    // withdraw them.
    Usage::setShared(std::make_unique<Usage::Statistics>(Usage::Environment{
        .defaults = &model_->defaults(),
        .appModel = [this] { return model_.get(); },
    }));
    usageStarted_ = true;
    Usage::installCounter();
    (void)Usage::shared().installedAt();
}

void AppDelegate::applicationDidFinishLaunching() {
    Log::reset();
    Diag::install();
    AppLanguage::relaunchSetup().terminate = [] { desk::Application::shared().terminate(); };
    SettingsView::takenHotKeys() = [] { return HotKeys::shared().taken; };
    createServices();
    logStartLine();
    updateAccessibility();
    Updates::shared().start();
    startUsage();
    Diag::step("launch: status item");
    setupStatusItem();
    updateAppearance();
    Diag::step("launch: overlays");
    rebuildOverlays();
    if (BarEngine* e = engine()) e->startHotReload();
    wireServices();
    registerHotKeys();
    startTimers();
    Diag::step("launch: first zones");
    updateZones();
    // Set before start(), so that no change is reported while nobody listens.
    menuWatch_->onChange = weak_.bind([](AppDelegate& d, const std::string& reason) {
        d.menuChanged(reason);
    });
    menuWatch_->start();
    installCardArt();
    NotchPeek::shared().start(*model_);
    NotchPeek::shared().openPanel = weak_.bind([](AppDelegate& d) {
        // togglePanel closes an open panel, so a request to open must first check that none is
        // shown.
        if (!d.popoverShown()) d.togglePanel();
    });
    AppLanguage::afterLaunch(weak_.bind([](AppDelegate& d) { SettingsWindow::show(*d.model_); }));
    Diag::step("launch: dev control");
    wireDevControl();
    later(4, [](AppDelegate& d) { d.prewarmPanel(); });
    if (Welcome::pending(model_->defaults())) {
        Log::write("first launch: welcome");
        // The user may have opened the panel within these two seconds, and toggling would close
        // it. The icon is checked afresh, and while it is hidden the panel stays closed.
        later(2, [](AppDelegate& d) {
            if (d.popoverShown()) return;
            StatusIcon27::shared().check(d.statusItem(), false);
            if (!StatusIcon27::shared().hidden()) d.togglePanel();
        });
    }
    if (MacOS27::on()) {
        later(3, [](AppDelegate& d) {
            // The check runs first, so the question whether to open the window is put right after
            // a fresh look at the icon.
            StatusIcon27::shared().check(d.statusItem(), false);
            if (StatusIcon27::shared().shouldOpenWindowOnce()) AppWindow::show(*d.model_, AppPage::looks);
        });
        repeat(5, [](AppDelegate& d) { StatusIcon27::shared().check(d.statusItem(), d.popoverShown()); });
    }
    // From here on applicationOpenURLs imports at once instead of queueing.
    launched_ = true;
    if (!pendingURLs_.empty()) {
        // A moved-from vector has no guaranteed content, hence the explicit clear. The import is
        // posted, so it runs after this method has returned, and opens the panel then.
        auto urls = std::move(pendingURLs_);
        pendingURLs_.clear();
        later(0, [urls = std::move(urls)](AppDelegate& d) { d.importThemes(urls); });
    }
}

// Observers, the click monitor and the services' callbacks (launch steps 7 to 14).
void AppDelegate::wireServices() {
    // Screen changes and engine failures arrive through the application's own centre; spaces,
    // activations and accessibility options through the workspace's.
    auto& center = base::NotificationCenter::shared();
    auto& workspace = desk::workspaceCenter();
    observers_.push_back(center.addObserver(
        desk::kScreenParametersDidChange,
        weak_.bind([](AppDelegate& d, const base::Notification&) { d.screensChanged(); })));
    observers_.push_back(workspace.addObserver(
        desk::kActiveSpaceDidChange,
        weak_.bind([](AppDelegate& d, const base::Notification&) { d.spaceChanged(); })));
    observers_.push_back(workspace.addObserver(
        desk::kDidActivateApplication,
        weak_.bind([](AppDelegate& d, const base::Notification& n) { d.appActivated(n); })));
    observers_.push_back(workspace.addObserver(
        desk::kAccessibilityDisplayOptionsDidChange,
        weak_.bind([](AppDelegate& d, const base::Notification&) { d.accessibilityChanged(); })));
    clickMonitor_ = desk::addGlobalMonitor(
        desk::maskFor(desk::EventType::LeftMouseDown),
        [weak = weak_.weak()](const desk::Event&) {
            // The pointer is read at the click itself, since it may have moved by the time the
            // main thread runs the block. The weak pointer is resolved only there, where the
            // delegate lives.
            const desk::Point p = desk::pointerLocation();
            base::onMain([weak, p] {
                AppDelegate* d = weak.get();
                if (d == nullptr) return;
                for (auto& overlay : d->overlays_) overlay->handleClick(p);
            });
        });
    notifications_->onBanner = weak_.bind([](AppDelegate& d) { d.bannerAppeared(); });
    updateNotificationWatcher();
    observers_.push_back(center.addObserver(
        barEngineFailed, weak_.bind([](AppDelegate& d, const base::Notification&) {
            Log::write("engine: failed — the bar switches to the declarative renderer");
            d.rebuildOverlays();
        })));
    power_->onUpdate = weak_.bind([](AppDelegate& d, const PowerState& state) {
        // Set before the model, so that whatever apply() sets off already sees the new value.
        MetalBarView::onBattery = state.onBattery;
        d.model_->apply(state);
    });
    power_->start();
    wireModelCallbacks();
}

void AppDelegate::wireModelCallbacks() {
    model_->musicCommand = weak_.bind([](AppDelegate& d, MusicCommand c) { d.music_->send(c); });
    music_->onUpdate = weak_.bind([](AppDelegate& d, std::optional<MusicInfo> info) {
        Diag::step("music: update model");
        d.model_->setMusic(std::move(info));
        Diag::step("music: model updated");
    });
    // The new mode itself is ignored: wantsMusic() is the one place that decides, here and for the
    // starting state below.
    model_->onModeChange = weak_.bind([](AppDelegate& d, Mode) {
        d.music_->setActive(d.model_->wantsMusic());
    });
    // The callback above covers later changes only, so the present state is applied once by hand;
    // the icon hider gets the same at the end.
    music_->setActive(model_->wantsMusic());
    // Absent colours, picture or name are handed on as they are, so the model learns of those too.
    wallpaper_->onUpdate = weak_.bind([](AppDelegate& d, std::optional<std::vector<RGB>> colors,
                                         gfx::ImageRef image, std::optional<std::string> name,
                                         bool exact) {
        d.model_->setWallpaperPalette(std::move(colors));
        d.model_->setWallpaperImage(std::move(image));
        d.model_->setWallpaperName(std::move(name));
        d.model_->setWallpaperExact(exact);
    });
    model_->onHideIconsChange = weak_.bind([](AppDelegate& d, bool on) { d.hider_->setEnabled(on); });
    model_->onMenuTextChange = weak_.bind([](AppDelegate& d) { d.updateAppearance(); });
    hider_->setEnabled(model_->hideIcons());
}

void AppDelegate::wireDevControl() {
    devControl_ = std::make_unique<DevControl>(*model_);
    devControl_->closePanel = weak_.bind([](AppDelegate& d) {
        // There is no popover until the panel is first prewarmed or opened.
        if (d.popover_) d.popover_->performClose();
    });
    // Copies the callback, so it must follow the assignment above. The copy outlives this delegate
    // but is bound weakly, and then does nothing.
    AppWindow::closePanel() = devControl_->closePanel;
    devControl_->onWave = weak_.bind([](AppDelegate& d) {
        for (auto& overlay : d.overlays_) overlay->notificationWave();
    });
    devControl_->openPanel = weak_.bind([](AppDelegate& d) {
        if (!d.popoverShown()) d.togglePanel();
    });
    devControl_->restartMusic = weak_.bind([](AppDelegate& d) { d.music_->restart(); });
    devControl_->resetPanel = weak_.bind([](AppDelegate& d) { d.resetPanel(); });
    devControl_->snapshotPanel = weak_.bind([](AppDelegate& d) {
        if (!d.popoverShown()) d.togglePanel();
        // The picture is taken one second later, to give a panel just opened time to appear.
        d.later(1, [](AppDelegate& a) { a.snapshotPanel(); });
    });
    // Comes last, when every hook it may call is in place.
    devControl_->start();
}

void AppDelegate::updateAppearance() {
    // The decision does not exist before createServices has run.
    if (appearance_) appearance_->update();
}

// ---- URLs, reopen, quit ----

void AppDelegate::applicationOpenURLs(const std::vector<std::string>& urls) {
    std::vector<OpenedURL> opened;
    for (const auto& text : urls) opened.push_back({text});
    // Before the launch there is no model to save into, so the URLs are kept in order of arrival.
    if (launched_) {
        importThemes(opened);
        return;
    }
    pendingURLs_.insert(pendingURLs_.end(), opened.begin(), opened.end());
}

// Needs the model. Each URL stands alone: one that cannot be read is logged and the next is still
// tried.
void AppDelegate::importThemes(const std::vector<OpenedURL>& urls) {
    for (const OpenedURL& url : urls) {
        const std::optional<Preset> theme = themeReader_ ? themeReader_(url) : std::nullopt;
        if (theme) {
            // An imported theme never replaces a different stored one of the same identifier.
            const Preset saved = ThemeStore::saveImported(*model_, *theme);
            Log::write(std::string("theme imported from ") + (url.isFile() ? "file" : "link") +
                       ": " + saved.name);
        } else {
            // The text came from outside: no line breaks or other controls reach the log.
            Log::write("could not import theme from " +
                       cleanPrefix(url.absoluteText(), kURLTextLimit));
        }
    }
    // Shows the panel whatever came of the imports, even if none succeeded; one already open is
    // left open.
    if (!popoverShown()) togglePanel();
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows) {
    (void)hasVisibleWindows;
    Log::write("reopen: open the Tessaline window");
    // A reopen may come before the launch has made the model; it is then only logged.
    if (model_) AppWindow::show(*model_, AppPage::looks);
    // The reopen counts as handled here, whether or not windows were visible.
    return false;
}

void AppDelegate::applicationWillTerminate() {
    // Leaves a mark of a regular end in the run log, the file that Log::reset judges at the next
    // launch.
    Log::write("quit: normal");
}

}  // namespace tessaline
