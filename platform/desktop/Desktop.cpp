/*
 * Keeps a desktop in memory (screens, applications, banners, power, input times) and answers the
 * desk layer's backend calls from it. fromScenario fills a Desktop from a description, then
 * install makes it the backend and hands over its global defaults. A typical setter changes its
 * field, brings what depends on it up to date (status item places, button appearance, occlusion),
 * and then posts a notification, so that observers read the new state. Questions to the user, such
 * as alerts and file panels, get replies set beforehand, while sounds, alerts and opened URLs are
 * recorded.
 */
#include "platform/desktop/Desktop.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/base/Clock.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SystemLog.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Application.h"
#include "platform/desk/AudioDevice.h"
#include "platform/desk/HotKeys.h"
#include "platform/desk/NullBackend.h"
#include "platform/desk/Popover.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desktop/NowPlayingService.h"
#include "platform/desktop/Scenario.h"

namespace desktop {

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {

constexpr const char* kOwnName = "Tessaline";

// The weights add up to 1, so components from 0 to 1 give a result from 0 (black) to 1 (white).
// They are applied to the components as stored, with no gamma step, and the threshold in
// menuBarTextLight is to be read on that scale.
double luminance(const desk::Color& c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

AppSpec finder() {
    AppSpec app;
    app.bundleIdentifier = "com.apple.finder";
    app.name = "Finder";
    app.menus = {"File", "Edit", "View", "Go", "Window", "Help"};
    return app;
}

AppSpec systemApp(const char* bundle, const char* name, std::vector<StatusIconSpec> items) {
    AppSpec app;
    app.bundleIdentifier = bundle;
    app.name = name;
    app.policy = desk::ActivationPolicy::Accessory;
    app.statusItems = std::move(items);
    return app;
}

}  // namespace

// The default screen goes in before the applications because adding one that has status items
// places them at once. Finder must be added first: apps_.front() below makes it the front
// application. The input times start at now, so idle time counts from construction rather than
// from the clock's zero.
Desktop::Desktop() : ownPID_(static_cast<std::int32_t>(getpid())) {
    screens_.push_back(ScreenSpec{});
    addApplication(finder());
    addApplication(systemApp(
        kControlCenterBundle, "Control Center",
        {{.name = "Control Center", .glyph = "control", .width = 30, .fixed = true},
         {.name = "Battery", .glyph = "battery", .width = 36},
         {.name = "Wi-Fi", .glyph = "wifi", .width = 30}}));
    addApplication(systemApp(kNotificationCenterBundle, kNotificationCenterName, {}));
    frontPID_ = apps_.front().pid;
    lastInputAny_ = lastKeyDown_ = lastMouseDown_ = base::mediaTime();
}

// Callbacks posted to the run loop hold their own copy of the alive_ pointer, so the flag outlives
// the desktop. A banner timer that fires later reads false and leaves the destroyed object alone.
Desktop::~Desktop() {
    *alive_ = false;
}

// Starts from the constructor's defaults and lays the scenario over them. Most fields are written
// directly, without the setters, so they post no change notifications; applications that are new
// do go through addApplication.
std::shared_ptr<Desktop> Desktop::fromScenario(const Scenario& scenario,
                                               const std::filesystem::path& home) {
    auto d = std::make_shared<Desktop>();
    if (!scenario.screens.empty()) d->screens_ = scenario.screens;
    for (const auto& app : scenario.applications) {
        if (auto* existing = d->application(app.bundleIdentifier)) {
            // A scenario may redefine the standard applications (their menus or items).
            AppSpec updated = app;
            // The redefined application keeps the pid it already had, so a frontPID_ that refers
            // to it still finds it after the whole entry is replaced.
            updated.pid = existing->pid;
            for (auto& a : d->apps_) {
                if (a.pid == existing->pid) a = updated;
            }
        } else {
            d->addApplication(app);
        }
    }
    // Looked up after the applications are merged, so the scenario can name one of its own. An
    // unknown name leaves the constructor's choice, Finder, in front.
    if (const AppSpec* front = d->application(scenario.front)) d->frontPID_ = front->pid;
    d->power_ = scenario.power;
    d->options_ = scenario.options;
    d->dark_ = scenario.dark;
    d->menuBarSpec_ = scenario.menuBarService;
    d->appPath_ = scenario.appPath;
    d->setOSVersion(scenario.os);
    d->hardwareModel_ = scenario.hardwareModel;
    d->globalDefaults_ = scenario.globalDefaults;
    // The system's "automatically hide the menu bar" setting hides it on every screen.
    if (auto* hide = d->globalDefaults_.find("_HIHideMenuBar"); hide && hide->asBool() == true) {
        for (auto& screen : d->screens_) screen.menuBarHidden = true;
    }
    d->trusted_ = scenario.accessibilityTrusted;
    d->userActive_ = scenario.userActive;
    d->nowPlaying_ = scenario.nowPlaying;
    d->takenHotKeys_ = scenario.takenHotKeys;
    d->home_ = home;
    // home_ is set after the applications were added, so the bundles of all of them, the standard
    // ones included, are written here. With an empty home this step is left out.
    if (!home.empty()) {
        d->writeWallpaperStore();
        for (auto& app : d->apps_) d->writeApplicationBundle(app);
    }
    return d;
}

// A null desktop is passed on to installBackend too, but then the global defaults stay as they
// were.
void Desktop::install(const std::shared_ptr<Desktop>& desktop) {
    desk::installBackend(desktop);
    if (desktop) base::UserDefaults::standard().setGlobalDomain(desktop->globalDefaults_);
}

// ---- Screens ----

std::vector<desk::Screen> Desktop::screens() const {
    Lock lock(mutex_);
    std::vector<desk::Screen> out;
    for (const auto& s : screens_) {
        desk::Screen screen;
        screen.number = s.number;
        screen.name = s.name;
        screen.frame = s.frame;
        // The origin is at the bottom left, so the dock raises the lower edge and the menu bar
        // only shortens the height. A 1440 by 900 screen at the origin with a 24 point bar and a
        // 70 point dock gets a visible frame from y = 70 with height 806. A hidden menu bar takes
        // no room here, but the notch areas below still use its full height.
        double bar = s.menuBarHidden ? 0 : s.menuBarHeight;
        screen.visibleFrame = {s.frame.minX(), s.frame.minY() + s.dockHeight, s.frame.width(),
                               s.frame.height() - bar - s.dockHeight};
        screen.backingScaleFactor = s.scale;
        if (s.hasNotch()) {
            screen.safeAreaTop = s.menuBarHeight;
            double top = s.frame.maxY() - s.menuBarHeight;
            // In global coordinates, like the frame: readers subtract the frame's left edge.
            screen.auxiliaryTopLeftArea =
                desk::Rect{s.frame.minX(), top, s.notchMinX() - s.frame.minX(), s.menuBarHeight};
            screen.auxiliaryTopRightArea =
                desk::Rect{s.notchMaxX(), top, s.frame.maxX() - s.notchMaxX(), s.menuBarHeight};
        }
        out.push_back(screen);
    }
    return out;
}

double Desktop::statusBarThickness() const {
    Lock lock(mutex_);
    return screens_.empty() ? 24 : screens_.front().menuBarHeight;
}

void Desktop::setScreens(std::vector<ScreenSpec> screens) {
    {
        Lock lock(mutex_);
        screens_ = std::move(screens);
    }
    screensChanged();
}

void Desktop::addScreen(ScreenSpec screen) {
    {
        Lock lock(mutex_);
        screens_.push_back(std::move(screen));
    }
    screensChanged();
}

void Desktop::removeScreen(std::uint32_t number) {
    {
        Lock lock(mutex_);
        std::erase_if(screens_, [&](const ScreenSpec& s) { return s.number == number; });
    }
    screensChanged();
}

// Called by the screen setters once they have let go of the lock. The notification comes last so
// that observers find the items, their appearance and the windows' occlusion already matching the
// new screens.
void Desktop::screensChanged() {
    placeStatusItems();
    updateButtonAppearance();
    updateOcclusion();
    base::NotificationCenter::shared().post(desk::kScreenParametersDidChange);
}

double Desktop::mainHeight() const {
    return screens_.empty() ? 0 : screens_.front().frame.height();
}

// Flips between an origin at the bottom left and one at the top left, measured from the first
// screen's top edge. With a main height of 900, a rectangle at y = 800 that is 50 high ends at 850
// and comes out at y = 50. A rectangle above the main screen gets a negative y.
desk::Rect Desktop::toWindowListSpace(const desk::Rect& r) const {
    return {r.minX(), mainHeight() - r.maxY(), r.width(), r.height()};
}

// ---- Applications ----

std::int32_t Desktop::addApplication(AppSpec app) {
    std::int32_t pid = 0;
    bool hasItems = false;
    {
        Lock lock(mutex_);
        // A pid of 0 asks for the next free number. A pid given by the caller is kept, and the
        // counter is moved past it: with nextPID_ at 500, an application that brings 700 makes the
        // next one 701, while one that brings 300 changes nothing.
        if (app.pid == 0) app.pid = nextPID_++;
        nextPID_ = std::max(nextPID_, app.pid + 1);
        writeApplicationBundle(app);
        apps_.push_back(std::move(app));
        pid = apps_.back().pid;
        hasItems = !apps_.back().statusItems.empty();
    }
    if (hasItems) placeStatusItems();
    desk::workspaceCenter().post(desk::kDidLaunchApplication,
                                 base::Dict{{"pid", static_cast<std::int64_t>(pid)}});
    return pid;
}

void Desktop::quitApplication(const std::string& bundleIdentifier) {
    std::int32_t pid = 0;
    {
        Lock lock(mutex_);
        const AppSpec* app = application(bundleIdentifier);
        // The front application cannot be quit, since frontPID_ would then refer to no entry. The
        // pid is copied out before the erase because app points into apps_ and must not be used
        // afterwards.
        if (!app || app->pid == frontPID_) return;
        pid = app->pid;
        std::erase_if(apps_, [&](const AppSpec& a) { return a.pid == pid; });
    }
    placeStatusItems();
    desk::workspaceCenter().post(desk::kDidTerminateApplication,
                                 base::Dict{{"pid", static_cast<std::int64_t>(pid)}});
}

// Returns a pointer into apps_ and takes no lock itself. Use it before apps_ changes, and copy out
// what is needed later, as quitApplication and setFrontApplication do with the pid.
const AppSpec* Desktop::application(const std::string& bundleIdentifier) const {
    for (const auto& a : apps_) {
        if (a.bundleIdentifier == bundleIdentifier) return &a;
    }
    return nullptr;
}

const AppSpec* Desktop::applicationByPID(std::int32_t pid) const {
    for (const auto& a : apps_) {
        if (a.pid == pid) return &a;
    }
    return nullptr;
}

void Desktop::setFrontApplication(const std::string& bundleIdentifier) {
    std::int32_t pid = 0;
    {
        Lock lock(mutex_);
        const AppSpec* app = application(bundleIdentifier);
        if (!app || app->pid == frontPID_) return;
        pid = frontPID_ = app->pid;
        // The process's own application is active through this flag, not through frontPID_, so
        // bringing another application to the front has to clear it. Otherwise
        // frontmostApplication would go on answering with our own.
        ownActive_ = false;
    }
    // Longer menus may leave less room for the status items.
    placeStatusItems();
    desk::workspaceCenter().post(desk::kDidActivateApplication,
                                 base::Dict{{"pid", static_cast<std::int64_t>(pid)}});
    desk::workspaceCenter().post(desk::kMenuBarOwnerDidChange,
                                 base::Dict{{"pid", static_cast<std::int64_t>(pid)}});
}

void Desktop::postWindowEvent(const std::string& bundleIdentifier,
                              const std::string& notification) {
    const AppSpec* app = application(bundleIdentifier);
    if (!app) return;
    desk::routing::postAccessibility(desk::ax::Element{app->pid, 3000}, notification);
}

static desk::RunningApplication runningOf(const AppSpec& a) {
    return {a.pid, a.bundleIdentifier, a.name, a.policy, a.bundlePath};
}

std::vector<desk::RunningApplication> Desktop::runningApplications() const {
    Lock lock(mutex_);
    std::vector<desk::RunningApplication> out;
    for (const auto& a : apps_) out.push_back(runningOf(a));
    // The process's own application has no entry made for it in apps_; it is added last, with its
    // current activation policy and no bundle path. processExists checks ownPID_ separately for
    // the same reason.
    out.push_back({ownPID_, kOwnBundle, kOwnName, desk::Application::shared().activationPolicy(),
                   std::nullopt});
    return out;
}

std::optional<desk::RunningApplication> Desktop::frontmostApplication() const {
    Lock lock(mutex_);
    // While our own application is active, frontPID_ still holds the application that was in front
    // before. menuBarOwningApplication relies on that to name the menu bar's owner when ours is an
    // accessory.
    if (ownActive_) {
        return desk::RunningApplication{ownPID_, kOwnBundle, kOwnName,
                                        desk::Application::shared().activationPolicy(),
                                        std::nullopt};
    }
    if (const AppSpec* a = applicationByPID(frontPID_)) return runningOf(*a);
    return std::nullopt;
}

std::optional<desk::RunningApplication> Desktop::menuBarOwningApplication() const {
    // An accessory application that activates does not take the menu bar.
    Lock lock(mutex_);
    if (ownActive_ &&
        desk::Application::shared().activationPolicy() == desk::ActivationPolicy::Regular) {
        // This takes mutex_ a second time on the same thread, which works because the mutex is
        // recursive. A plain mutex would deadlock here.
        return frontmostApplication();
    }
    if (const AppSpec* a = applicationByPID(frontPID_)) return runningOf(*a);
    return std::nullopt;
}

void Desktop::activateApplication() {
    {
        Lock lock(mutex_);
        // A second activation changes nothing and posts nothing. frontPID_ is left alone on
        // purpose of the lookup above: it remembers who keeps the menu bar.
        if (ownActive_) return;
        ownActive_ = true;
    }
    desk::workspaceCenter().post(desk::kDidActivateApplication,
                                 base::Dict{{"pid", static_cast<std::int64_t>(ownPID_)}});
    // A regular application takes the menu bar when it activates; an accessory one does not.
    if (desk::Application::shared().activationPolicy() == desk::ActivationPolicy::Regular) {
        desk::workspaceCenter().post(desk::kMenuBarOwnerDidChange,
                                     base::Dict{{"pid", static_cast<std::int64_t>(ownPID_)}});
    }
}

bool Desktop::applicationIsActive() const {
    return ownActive_;
}

bool Desktop::processExists(std::int32_t pid) const {
    Lock lock(mutex_);
    return pid == ownPID_ || applicationByPID(pid) != nullptr;
}

// ---- Banners ----

std::uint64_t Desktop::showBanner(std::string appName, std::string title, std::string body,
                                  double duration) {
    std::uint64_t id = 0;
    {
        Lock lock(mutex_);
        Banner b;
        b.id = id = nextBanner_++;
        b.appName = std::move(appName);
        b.title = std::move(title);
        b.body = std::move(body);
        b.shownAt = base::mediaTime();
        b.duration = duration;
        b.windowNumber = nextWindowNumber_++;
        banners_.push_back(std::move(b));
    }
    // A duration of zero or less sets no timer, and the banner stays until removeBanner is called.
    // If it was removed by hand before the timer fires, the later removal finds no such id and
    // does nothing.
    if (duration > 0) {
        base::RunLoop::main().post(
            [this, alive = alive_, id] {
                if (*alive) removeBanner(id);
            },
            duration);
    }
    return id;
}

void Desktop::removeBanner(std::uint64_t id) {
    Lock lock(mutex_);
    std::erase_if(banners_, [&](const Banner& b) { return b.id == id; });
}

// Banners stack downward from the top right in the order they were shown, so removing one moves
// the later ones up. On a 1440 by 900 screen at the origin with a 24 point bar, top is 864: the
// first banner sits at x = 1084, y = 798, and the second 74 points lower at y = 724. A banner no
// longer in the list gets the place after the last one.
desk::Rect Desktop::bannerFrame(const Banner& banner) const {
    Lock lock(mutex_);
    if (screens_.empty()) return {};
    const ScreenSpec& s = screens_.front();
    constexpr double kWidth = 344, kHeight = 66, kGap = 8, kMargin = 12;
    double top = s.frame.maxY() - s.menuBarHeight - kMargin;
    int index = 0;
    for (const auto& b : banners_) {
        if (b.id == banner.id) break;
        ++index;
    }
    double y = top - kHeight - index * (kHeight + kGap);
    return {s.frame.maxX() - kMargin - kWidth, y, kWidth, kHeight};
}

// ---- Machine state ----

void Desktop::setPower(PowerSpec power) {
    bool lowChanged = false;
    {
        Lock lock(mutex_);
        // Compared before power_ is overwritten, since the notification is about low power mode
        // alone. A change of charge or of source is stored without being announced.
        lowChanged = power.lowPower != power_.lowPower;
        power_ = power;
    }
    if (lowChanged) base::NotificationCenter::shared().post(desk::kPowerStateDidChange);
}

void Desktop::setLowPower(bool on) {
    PowerSpec p = power_;
    p.lowPower = on;
    setPower(p);
}

void Desktop::setOptions(Options options) {
    {
        Lock lock(mutex_);
        options_ = options;
    }
    desk::workspaceCenter().post(desk::kAccessibilityDisplayOptionsDidChange);
}

void Desktop::setDarkAppearance(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    updateButtonAppearance();
    base::NotificationCenter::shared().post(desk::kEffectiveAppearanceDidChange);
}

void Desktop::setAccessibilityTrusted(bool trusted) {
    Lock lock(mutex_);
    trusted_ = trusted;
}

bool Desktop::accessibilityTrusted(bool prompt) {
    Lock lock(mutex_);
    // Remembers that a prompt was asked for, but only while trust is missing. The prompt does not
    // change the answer returned.
    if (prompt && !trusted_) prompted_ = true;
    return trusted_;
}

void Desktop::setHotKeyTaken(std::uint32_t keyCode, std::uint32_t modifiers) {
    takenHotKeys_.insert({keyCode, modifiers});
}

int Desktop::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                            std::uint64_t reference) {
    // A combination marked as taken is refused and nothing is stored. Otherwise the reference is
    // stored under the key and modifiers, replacing one that was registered there before.
    if (takenHotKeys_.count({keyCode, modifiers})) return desk::kHotKeyExistsError;
    hotKeys_[{keyCode, modifiers}] = reference;
    return 0;
}

void Desktop::setNowPlaying(std::optional<desk::NowPlayingInfo> info) {
    // Position and timestamp belong together: the position is true at this moment, and nowPlaying
    // counts on from it. Whatever timestamp the caller supplied is overwritten.
    if (info) info->timestamp = base::mediaTime();
    nowPlaying_ = std::move(info);
    feedNowPlayingService();
    base::NotificationCenter::shared().post(desk::kNowPlayingDidChange);
}

std::optional<desk::NowPlayingInfo> Desktop::nowPlaying() const {
    if (!nowPlaying_) return std::nullopt;
    desk::NowPlayingInfo info = *nowPlaying_;
    // A playing track moves on with the clock.
    if (info.playing) {
        // Works on a copy, so the stored pair stays the fixed starting point. A position of 30
        // stamped at 100 reads as 42 at time 112, or as 40 if the track lasts 40. A duration of
        // zero or less sets no limit. The copy gets a new timestamp so that a reader who counts on
        // from it does not add the same seconds twice.
        info.position += base::mediaTime() - info.timestamp;
        if (info.duration > 0) info.position = std::min(info.position, info.duration);
        info.timestamp = base::mediaTime();
    }
    return info;
}

void Desktop::setDisplayAsleep(std::uint32_t number, bool asleep) {
    if (asleep) {
        asleep_.insert(number);
    } else {
        asleep_.erase(number);
    }
    updateOcclusion();
    desk::workspaceCenter().post(asleep ? desk::kScreensDidSleep : desk::kScreensDidWake);
}

bool Desktop::displayAsleep(std::uint32_t displayNumber) const {
    Lock lock(mutex_);
    return asleep_.count(displayNumber) > 0;
}

void Desktop::setSessionLocked(bool locked) {
    locked_ = locked;
    updateOcclusion();
    desk::workspaceCenter().post(locked ? desk::kSessionDidResignActive
                                        : desk::kSessionDidBecomeActive);
}

void Desktop::setGlobalDefaults(base::Dict defaults) {
    globalDefaults_ = std::move(defaults);
    // The process-wide defaults follow this desktop only while it is the installed backend. For
    // one that is not installed, the values wait in globalDefaults_ until install passes them on.
    if (&desk::backend() == this) base::UserDefaults::standard().setGlobalDomain(globalDefaults_);
}

void Desktop::openWithApplication(const std::vector<std::string>& urls) {
    desk::Application::shared().openURLs(urls);
}

bool Desktop::reopenApplication() {
    bool visible = false;
    for (auto* w : orderedWindows()) visible = visible || w->occlusionVisible();
    return desk::Application::shared().reopen(visible);
}

void Desktop::spaceChanged() {
    desk::workspaceCenter().post(desk::kActiveSpaceDidChange);
}

void Desktop::setUserActive(bool active) {
    userActive_ = active;
    // Going idle starts the count at zero from now. setUserIdleSince instead takes a moment on the
    // media clock, so passing a time 300 seconds back reads as 300 seconds idle at once.
    if (!active) lastInputAny_ = lastKeyDown_ = lastMouseDown_ = base::mediaTime();
}

void Desktop::setUserIdleSince(double since) {
    userActive_ = false;
    lastInputAny_ = lastKeyDown_ = lastMouseDown_ = since;
}

void Desktop::noteInput(desk::InputKind kind) {
    double now = base::mediaTime();
    lastInputAny_ = now;
    if (kind == desk::InputKind::KeyDown) lastKeyDown_ = now;
    if (kind == desk::InputKind::MouseDown) lastMouseDown_ = now;
}

double Desktop::secondsSinceLastInput(desk::InputKind kind) const {
    // An active user counts as giving input all the time, whatever the recorded times say.
    // Otherwise the time since the matching input is returned, with kinds other than key and mouse
    // down using the time of any input. The lower limit of zero covers a recorded time that lies
    // ahead of the clock.
    if (userActive_) return 0;
    double last = kind == desk::InputKind::KeyDown     ? lastKeyDown_
                  : kind == desk::InputKind::MouseDown ? lastMouseDown_
                                                       : lastInputAny_;
    return std::max(0.0, base::mediaTime() - last);
}

double Desktop::processCPUTime() const {
    return desk::realProcessCPUTime();
}

std::optional<desk::PowerSourcesInfo> Desktop::powerSources() const {
    Lock lock(mutex_);
    // Unavailable power information gives no value at all, whereas a machine without a battery
    // gives AC power and an empty source list. onBattery counts only when there is a battery.
    if (!power_.available) return std::nullopt;
    desk::PowerSourcesInfo info;
    info.providingSourceType =
        power_.hasBattery && power_.onBattery ? desk::kBatteryPower : desk::kACPower;
    if (power_.hasBattery) {
        info.sources.push_back(base::Dict{
            {"Type", "InternalBattery"},
            {"Name", "InternalBattery-0"},
            {"Current Capacity", static_cast<std::int64_t>(power_.capacity)},
            {"Max Capacity", static_cast<std::int64_t>(power_.maxCapacity)},
            {"Is Charging", power_.charging},
            {"Power Source State", power_.onBattery ? desk::kBatteryPower : desk::kACPower},
        });
    }
    return info;
}

// ---- Services ----

bool Desktop::openApplication(const std::string& bundleIdentifier) {
    {
        Lock lock(mutex_);
        // The check has its own locked scope so that the lock is released before
        // setFrontApplication posts its notifications. An application that is already in front
        // still counts as opened.
        if (!application(bundleIdentifier)) return false;
    }
    setFrontApplication(bundleIdentifier);
    return true;
}

void Desktop::setURLHandler(const std::string& scheme,
                            std::optional<std::string> bundleIdentifier) {
    urlHandlers_[scheme] = std::move(bundleIdentifier);
}

std::optional<std::string> Desktop::applicationToOpenURL(const std::string& url) const {
    const auto colon = url.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const auto it = urlHandlers_.find(url.substr(0, colon));
    // A scheme with no entry and a scheme set to have no handler both come out as no value here.
    // openURL tells the two apart.
    return it == urlHandlers_.end() ? std::nullopt : it->second;
}

bool Desktop::openURL(const std::string& url) {
    if (url.empty()) return false;
    if (const auto colon = url.find(':'); colon != std::string::npos) {
        const auto it = urlHandlers_.find(url.substr(0, colon));
        // Only a scheme explicitly set to have no application is refused. A scheme nobody
        // configured, or a text without a colon, is accepted and recorded.
        if (it != urlHandlers_.end() && !it->second) return false;  // no application takes it
    }
    openedURLs_.push_back(url);
    return true;
}

bool Desktop::playSound(const std::string& name) {
    static const std::set<std::string> known = {"Basso", "Blow",   "Bottle",    "Frog", "Funk",
                                                "Glass", "Hero",   "Morse",     "Ping", "Pop",
                                                "Purr",  "Sosumi", "Submarine", "Tink"};
    // A system sound the bundle has a file for plays that file; the other known names are
    // recorded without a length.
    if (auto sound = desk::Sound::named(name)) {
        desk::SoundPlayback playback{.id = 0, .name = name,
                                     .pcm = std::make_shared<const desk::PcmSound>(sound->pcm()),
                                     .volume = 1};
        return playSoundBuffer(playback);
    }
    if (!known.count(name)) return false;
    sounds_.push_back(name);
    soundLog_.push_back({.name = name, .duration = 0, .startedAt = base::mediaTime()});
    return true;
}

bool Desktop::playSoundBuffer(const desk::SoundPlayback& playback) {
    // A missing or empty buffer is refused before anything is recorded. Past this point the sound
    // is in both logs even if the device then fails to play it, so the logs show what was
    // requested, not what was heard.
    if (!playback.pcm || playback.pcm->frameCount() == 0) return false;
    sounds_.push_back(playback.name);
    soundLog_.push_back({.name = playback.name,
                         .duration = playback.pcm->duration(),
                         .startedAt = base::mediaTime()});
    if (!audible_ || desk::audio::play(playback.pcm, playback.volume)) return true;
    // Heard through the audio device, or not at all: the caller learns it did not play.
    static bool told = false;
    if (!told) base::systemLog("desktop: no sound device; sounds are recorded but not heard");
    told = true;
    return false;
}

void Desktop::stopSoundBuffer(std::uint64_t) {
    if (audible_) desk::audio::stop();
}

std::vector<std::filesystem::path> Desktop::openPanel(const desk::OpenPanelOptions& options) {
    auto reply = openReply_;
    // Shortens a copy, so the prepared reply keeps its full list for a later panel that allows
    // several files.
    if (!options.allowsMultipleSelection && reply.size() > 1) reply.resize(1);
    return reply;
}

std::optional<std::filesystem::path> Desktop::savePanel(const desk::SavePanelOptions&) {
    return saveReply_;
}

bool Desktop::postNotification(const std::string& title, const std::string& message) {
    // The system handler goes first. When none is set, or it returns false, the message is shown
    // as a banner on this desktop instead, so the call succeeds either way.
    if (systemNotifications_ && systemNotifications_(title, message)) return true;
    showBanner(kOwnName, title, message);
    return true;
}

int Desktop::alert(const desk::AlertOptions& options) {
    alerts_.push_back(options);
    // Without buttons the upper limit below would be -1, under the lower limit, which std::clamp
    // does not allow. With three buttons a prepared reply of 5 becomes 2, the last button.
    if (options.buttons.empty()) return 0;
    return std::clamp(alertReply_, 0, static_cast<int>(options.buttons.size()) - 1);
}

std::string Desktop::clockText() const {
    std::time_t t = static_cast<std::time_t>(base::wallTime());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%a %e %b  %H:%M", &tm);
    std::string text = buffer;
    // strftime pads single-digit days with a space.
    if (auto pos = text.find("  "); pos != std::string::npos && pos < 5) text.erase(pos, 1);
    return text;
}

bool Desktop::menuBarTextLight(std::size_t screenIndex) const {
    if (dark_) return true;
    if (screenIndex >= screens_.size()) return false;
    // Light text goes over a dark wallpaper top. A blue of 0.2, 0.4, 0.8 has a luminance of about
    // 0.39, below 0.45, and gets light text. Dark appearance has already answered true, and a
    // screen index out of range false.
    return luminance(screens_[screenIndex].wallpaper.top) < 0.45;
}

void Desktop::updateButtonAppearance() {
    // The first screen decides for all the status items. Light text corresponds to the dark
    // vibrant appearance, which is why the two names look reversed.
    bool light = menuBarTextLight(0);
    for (auto* item : statusItems_) {
        item->button()->setEffectiveAppearance(light ? desk::kAppearanceVibrantDark
                                                     : desk::kAppearanceVibrantLight);
    }
}

}  // namespace desktop
