// The free functions of desk: each asks the installed desktop. Also the registries that live on
// the application's side (monitors, hot keys, cursors, accessibility observers).
#include <sys/resource.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/base/Paths.h"
#include "platform/desk/Backend.h"
#include "platform/desk/HostCPU.h"
#include "platform/desk/HotKeys.h"
#include "platform/desk/NullBackend.h"
#include "platform/desk/PowerSupply.h"

namespace desk {

namespace {

// State of the application's side, built on first use and kept without a lock of its own. Both id
// counters start at 1, which leaves 0 free to mean "no registration" in tokens and hot key
// results. Ids grow, so the ordered monitor map also keeps the order of registration.
struct Registry {
    std::shared_ptr<Backend> backend = std::make_shared<NullBackend>();
    std::map<std::uint64_t, std::pair<EventMask, std::function<void(const Event&)>>> monitors;
    std::uint64_t nextMonitor = 1;
    std::map<std::uint64_t, std::function<void()>> hotKeys;
    std::uint64_t nextHotKey = 1;
    std::vector<Cursor> cursors;
    // A stack, because a handler can cause another event to be handled before it returns.
    std::vector<Event> currentEvents;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Observers and time-outs are touched from the zone queue as well as the main thread.
std::mutex& axMutex() {
    static std::mutex m;
    return m;
}
std::set<const ax::Observer*>& observers() {
    static std::set<const ax::Observer*> s;
    return s;
}
// Seconds by process and element id; the entry with id 0 belongs to the application element.
std::map<std::pair<std::int32_t, std::uint64_t>, double>& timeouts() {
    static std::map<std::pair<std::int32_t, std::uint64_t>, double> m;
    return m;
}

}  // namespace

void installBackend(std::shared_ptr<Backend> backend) {
    // Null is replaced here, so backend() can dereference the pointer without a check.
    registry().backend = backend ? std::move(backend) : std::make_shared<NullBackend>();
}

Backend& backend() {
    // The registry keeps ownership. Do not hold on to the reference across installBackend(), which
    // may destroy the object behind it.
    return *registry().backend;
}

std::int32_t NullBackend::processIdentifier() const {
    return static_cast<std::int32_t>(getpid());
}
std::filesystem::path NullBackend::homeDirectory() const {
    return base::homeDirectory();
}
std::optional<PowerSourcesInfo> NullBackend::powerSources() const {
    return readPowerSupplies();
}
double NullBackend::processCPUTime() const {
    return realProcessCPUTime();
}
std::optional<CPUTicks> NullBackend::hostCPUTicks() const {
    return readHostCPUTicks();
}

// Adds user and system time: 1 s and 250000 µs in user code plus 0.5 s in the kernel give 1.75. A
// failed reading counts as 0.
double realProcessCPUTime() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Screens.
std::vector<Screen> screens() {
    return backend().screens();
}
// The first screen the desktop lists is the main one, so a backend must put it first.
std::optional<Screen> mainScreen() {
    auto all = screens();
    if (all.empty()) return std::nullopt;
    return all.front();
}
double statusBarThickness() {
    return backend().statusBarThickness();
}

// Events.
MonitorToken::~MonitorToken() {
    reset();
}
// Leaves 0 in the source, so that its destructor does not remove the monitor that has just changed
// hands.
MonitorToken::MonitorToken(MonitorToken&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
MonitorToken& MonitorToken::operator=(MonitorToken&& o) noexcept {
    if (this != &o) {
        // The monitor held so far is removed before the other's id is taken over; otherwise it
        // would stay registered with no token left to remove it.
        reset();
        id_ = std::exchange(o.id_, 0);
    }
    return *this;
}
// Safe to repeat: the id becomes 0 after the first call, and 0 skips the erase.
void MonitorToken::reset() {
    if (id_ != 0) registry().monitors.erase(id_);
    id_ = 0;
}

// The monitor lives as long as the returned token, so a caller that discards the token unregisters
// the monitor at once.
MonitorToken addGlobalMonitor(EventMask mask, std::function<void(const Event&)> fn) {
    auto id = registry().nextMonitor++;
    registry().monitors[id] = {mask, std::move(fn)};
    return MonitorToken(id);
}

Point pointerLocation() {
    return backend().pointerLocation();
}
ModifierFlags modifierFlags() {
    return backend().modifierFlags();
}

std::optional<Event> currentEvent() {
    auto& events = registry().currentEvents;
    if (events.empty()) return std::nullopt;
    // The innermost event, when handlers are nested.
    return events.back();
}

void pushCursor(Cursor cursor) {
    registry().cursors.push_back(cursor);
    backend().cursorChanged(cursor);
}
// Tells the desktop which cursor applies now: the one beneath, or the arrow once the stack is
// empty. A pop without a matching push is harmless.
void popCursor() {
    auto& cursors = registry().cursors;
    if (!cursors.empty()) cursors.pop_back();
    backend().cursorChanged(currentCursor());
}
Cursor currentCursor() {
    auto& cursors = registry().cursors;
    return cursors.empty() ? Cursor::Arrow : cursors.back();
}

HotKeyRegistration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                  std::function<void()> pressed) {
    // The number is drawn first because the desktop needs it to report presses through
    // pressHotKey(). If the desktop refuses, the number is simply used up and the callback is not
    // stored.
    auto ref = registry().nextHotKey++;
    int status = backend().registerHotKey(keyCode, modifiers, ref);
    // Any status other than 0 is a refusal and is handed back to the caller unchanged.
    if (status != 0) return {false, status, 0};
    registry().hotKeys[ref] = std::move(pressed);
    return {true, 0, ref};
}

namespace routing {

void deliverGlobal(const Event& event) {
    // A handler may add or remove monitors; work on a copy of the matching ones.
    std::vector<std::function<void(const Event&)>> matching;
    for (auto& [id, entry] : registry().monitors) {
        if (entry.first & maskFor(event.type)) matching.push_back(entry.second);
    }
    // Since these are copies, a monitor removed by an earlier handler still gets this event, and
    // one added now waits for the next.
    for (auto& fn : matching) fn(event);
}

void pressHotKey(std::uint64_t reference) {
    auto it = registry().hotKeys.find(reference);
    // An unknown reference is ignored.
    if (it == registry().hotKeys.end()) return;
    // Runs a copy, so the call does not depend on the map entry staying as it is.
    auto fn = it->second;
    fn();
}

void withCurrentEvent(const Event& event, const std::function<void()>& fn) {
    registry().currentEvents.push_back(event);
    // Popping in a destructor restores the previous event even when `fn` throws.
    struct Pop {
        ~Pop() { registry().currentEvents.pop_back(); }
    } pop;
    fn();
}

// Picks the observers of the element's process under the lock and calls them after releasing it.
// deliver() locks the same mutex, which is not recursive, so holding it across the calls would
// deadlock.
void postAccessibility(const ax::Element& element, const std::string& notification) {
    std::vector<const ax::Observer*> targets;
    {
        std::lock_guard lock(axMutex());
        for (auto* o : observers()) {
            if (o->pid() == element.pid) targets.push_back(o);
        }
    }
    for (auto* o : targets) o->deliver(element, notification);
}

}  // namespace routing

// Workspace.
base::NotificationCenter& workspaceCenter() {
    static base::NotificationCenter center;
    return center;
}
std::vector<RunningApplication> runningApplications() {
    return backend().runningApplications();
}
std::vector<RunningApplication> runningApplications(const std::string& bundleIdentifier) {
    std::vector<RunningApplication> out;
    // Keeps the desktop's order and returns each match, so two running instances with one
    // identifier give two entries.
    for (auto& app : runningApplications()) {
        if (app.bundleIdentifier == bundleIdentifier) out.push_back(app);
    }
    return out;
}
std::optional<RunningApplication> frontmostApplication() {
    return backend().frontmostApplication();
}
std::optional<RunningApplication> menuBarOwningApplication() {
    return backend().menuBarOwningApplication();
}
bool accessibilityDisplayShouldReduceMotion() {
    return backend().reduceMotion();
}
bool accessibilityDisplayShouldReduceTransparency() {
    return backend().reduceTransparency();
}
bool accessibilityDisplayShouldIncreaseContrast() {
    return backend().increaseContrast();
}
bool effectiveAppearanceIsDark() {
    return backend().darkAppearance();
}
std::optional<std::filesystem::path> desktopImageURL(const Screen& screen) {
    return backend().desktopImageURL(screen);
}
std::filesystem::path homeDirectory() {
    return backend().homeDirectory();
}
std::optional<std::filesystem::path> mainBundlePath() {
    return backend().mainBundlePath();
}
std::vector<std::filesystem::path> applicationDirectories() {
    // The machine-wide folder comes before the user's own. Neither is checked for existence here.
    return {"/Applications", backend().homeDirectory() / "Applications"};
}
std::shared_ptr<mbclient::Framework> mbclient::openFramework(const std::string& path) {
    return backend().openPrivateFramework(path);
}
bool openURL(const std::string& url) {
    return backend().openURL(url);
}
std::optional<std::string> applicationToOpenURL(const std::string& url) {
    return backend().applicationToOpenURL(url);
}
bool openApplication(const std::string& bundleIdentifier) {
    return backend().openApplication(bundleIdentifier);
}

// Accessibility.
namespace ax {

bool isProcessTrusted(bool prompt) {
    return backend().accessibilityTrusted(prompt);
}
Element applicationElement(std::int32_t pid) {
    return {pid, 0};
}

void setMessagingTimeout(const Element& element, double seconds) {
    std::lock_guard lock(axMutex());
    // A 0 is stored like any other number; copyAttribute() passes over values that are not above
    // zero, which brings back the inherited or default time.
    timeouts()[{element.pid, element.id}] = seconds;
}

Reply copyAttribute(const Element& element, std::string_view attribute) {
    double timeout = 6.0;  // the system's default
    {
        std::lock_guard lock(axMutex());
        auto& t = timeouts();
        // An element inherits its application's time-out.
        if (auto it = t.find({element.pid, element.id}); it != t.end() && it->second > 0) {
            timeout = it->second;
        } else if (auto app = t.find({element.pid, 0}); app != t.end() && app->second > 0) {
            timeout = app->second;
        }
    }
    // Asked after the lock is released, so an application slow to answer does not block other
    // threads that need the mutex.
    return backend().copyAttribute(element, attribute, timeout);
}

std::unique_ptr<Observer> Observer::create(std::int32_t pid, Callback callback) {
    if (!backend().processExists(pid)) return nullptr;
    // The constructor is private, which puts it out of reach of std::make_unique.
    std::unique_ptr<Observer> observer(new Observer(pid, std::move(callback)));
    std::lock_guard lock(axMutex());
    // The set holds a plain pointer and does not own the observer; the caller does, and the
    // destructor takes the entry out.
    observers().insert(observer.get());
    return observer;
}

Observer::~Observer() {
    std::lock_guard lock(axMutex());
    observers().erase(this);
}

Error Observer::addNotification(const Element& element, const std::string& notification) {
    // An observer accepts elements of its own process alone. deliver() relies on this when it
    // treats id 0 as covering the whole process.
    if (element.pid != pid_) return Error::IllegalArgument;
    std::lock_guard lock(axMutex());
    registered_.emplace_back(element, notification);
    return Error::Success;
}

// The callback runs when the notification was registered for this element and the observer is on
// the main run loop. Several matching registrations still give one call, because the search just
// sets a flag.
void Observer::deliver(const Element& element, const std::string& notification) const {
    bool wanted = false;
    {
        std::lock_guard lock(axMutex());
        for (auto& [e, n] : registered_) {
            // Notifications registered on the application element cover all its parts.
            if (n == notification && (e == element || e.id == 0)) wanted = true;
        }
    }
    // Called outside the lock, so the callback may itself add notifications or create observers.
    if (wanted && scheduled_ && callback_) callback_(element, notification);
}

}  // namespace ax

// Window list.
std::optional<std::vector<WindowInfo>> copyWindowList(bool onScreenOnly) {
    return backend().windowList(onScreenOnly);
}
// Higher levels are drawn in front: normal windows at 0, the menu bar at 24, status windows at 25
// and pop-up menus at 101. The final return covers a value outside the enumeration.
int windowLevel(WindowLevelKey key) {
    switch (key) {
        case WindowLevelKey::Normal:
            return 0;
        case WindowLevelKey::MainMenu:
            return 24;
        case WindowLevelKey::Status:
            return 25;
        case WindowLevelKey::PopUpMenu:
            return 101;
    }
    return 0;
}

// Machine.
std::optional<PowerSourcesInfo> copyPowerSourcesInfo() {
    return backend().powerSources();
}
bool lowPowerModeEnabled() {
    return backend().lowPowerMode();
}
double secondsSinceLastInput(InputKind kind) {
    return backend().secondsSinceLastInput(kind);
}
double processCPUTime() {
    return backend().processCPUTime();
}
std::optional<CPUTicks> hostCPUTicks() {
    return backend().hostCPUTicks();
}
OperatingSystemVersion operatingSystemVersion() {
    return backend().osVersion();
}
std::string operatingSystemVersionString() {
    auto v = operatingSystemVersion();
    std::string text = "Version " + std::to_string(v.major) + "." + std::to_string(v.minor);
    // A zero patch is left out: 14.5.0 reads "Version 14.5 (Build simulated)", and 14.5.1 reads
    // "Version 14.5.1 (Build simulated)".
    if (v.patch != 0) text += "." + std::to_string(v.patch);
    return text + " (Build simulated)";
}
std::string hardwareModel() {
    return backend().hardwareModel();
}
// Chosen when the program is compiled, so it names the processor the build targets and does not
// ask the backend.
std::string architecture() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "arm64";
#else
    return "unknown";
#endif
}
bool displayAsleep(std::uint32_t displayNumber) {
    return backend().displayAsleep(displayNumber);
}
bool sessionLocked() {
    return backend().sessionLocked();
}
std::map<std::string, std::string> nowPlayingEnvironment() {
    return backend().nowPlayingEnvironment();
}

bool audioObjectHasProperty(std::uint32_t object, const AudioPropertyAddress& address) {
    return backend().audioHasProperty(object, address);
}

std::optional<double> audioObjectGetPropertyData(std::uint32_t object,
                                                 const AudioPropertyAddress& address) {
    return backend().audioPropertyData(object, address);
}

std::optional<NowPlayingInfo> nowPlaying() {
    return backend().nowPlaying();
}

// Services.
void pasteboardClear() {
    // No value means an emptied pasteboard, which the backend can tell apart from an empty string
    // that was copied.
    backend().setPasteboard(std::nullopt);
}
void pasteboardSetString(const std::string& text) {
    backend().setPasteboard(text);
}
std::optional<std::string> pasteboardString() {
    return backend().pasteboard();
}
bool playSystemSound(const std::string& name) {
    return backend().playSound(name);
}
std::vector<std::filesystem::path> runOpenPanel(const OpenPanelOptions& options) {
    return backend().openPanel(options);
}
std::optional<std::filesystem::path> runSavePanel(const SavePanelOptions& options) {
    return backend().savePanel(options);
}
int runAlert(const AlertOptions& options) {
    return backend().alert(options);
}

bool postNotification(const std::string& title, const std::string& message) {
    return backend().postNotification(title, message);
}

void popUpMenu(std::shared_ptr<Menu> menu, Point location) {
    backend().popUpMenu(std::move(menu), location);
}

}  // namespace desk
