/*
 * Turns changes of the menu bar's owner, its windows and the status icons into calls of onChange
 * with a reason. ownerChanged() filters repeated owners and passes a new one to watchWindows(),
 * which makes an accessibility observer on the zones queue and hands it back to attach() on the
 * main thread. Callbacks reach the object through a weak reference to self_, so late ones do
 * nothing after destruction.
 */
#include "main/sensing/MenuWatch.h"

#include "main/infra/Log.h"
#include "main/sensing/AXMenus.h"
#include "main/sensing/MenuBarZones.h"
#include "main/sensing/NumberText.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/desk/Application.h"

namespace tessaline {

namespace {

namespace ax = desk::ax;

template <class Fn>
auto ifAlive(const std::weak_ptr<MenuWatch*>& weak, Fn fn) {
    // Two checks are needed: lock() fails once self_ is gone, and the inner pointer is null from
    // the start of the destructor. The wrapped call must run on the main thread, where nothing can
    // destroy the object between check and use.
    return [weak, fn](auto&&... args) {
        if (auto self = weak.lock(); self && *self) fn(**self, args...);
    };
}

}  // namespace

MenuWatch::MenuWatch() : self_(std::make_shared<MenuWatch*>(this)) {}

MenuWatch::~MenuWatch() {
    *self_ = nullptr;
    dropObserver();
}

void MenuWatch::start() {
    std::weak_ptr<MenuWatch*> weak = self_;
    kvo_ = desk::workspaceCenter().addObserver(
        desk::kMenuBarOwnerDidChange, [weak](const base::Notification&) {
            base::onMain(ifAlive(weak, [](MenuWatch& w) { w.ownerChanged(); }));
        });
    iconsObs_ = base::NotificationCenter::shared().addObserver(
        kIconsChanged, ifAlive(weak, [](MenuWatch& w, const base::Notification&) {
            if (w.onChange) w.onChange("icons shown/hidden by Tessaline");
        }));
    // lastOwner_ starts at -1, which differs even from the 0 of "no owner", so this first call
    // reports that case as well.
    ownerChanged();
}

void MenuWatch::ownerChanged() {
    auto owner = desk::menuBarOwningApplication();
    const std::int32_t pid = owner ? owner->pid : 0;
    if (pid == lastOwner_) return;
    lastOwner_ = pid;
    if (onChange) {
        const bool named = owner && !owner->localizedName.empty();
        onChange("menu owner → " + (named ? owner->localizedName : std::string("?")));
    }
    watchWindows(owner);
}

void MenuWatch::dropObserver() {
    if (axObserver_) axObserver_->removeFromMainRunLoop();
    axObserver_.reset();
}

void MenuWatch::watchWindows(const std::optional<desk::RunningApplication>& app) {
    const std::int32_t pid = app ? app->pid : 0;
    if (pid == axPID_) return;
    // The old observer goes first because attach() refuses a new one while axObserver_ is set.
    dropObserver();
    axPID_ = pid;
    // The identifier stays noted, so the same owner is not retried until access changes.
    if (pid < 1 || pid == desk::Application::shared().processIdentifier() ||
        !ax::isProcessTrusted(false)) {
        return;
    }
    std::weak_ptr<MenuWatch*> weak = self_;
    MenuBarZones::queue().async([weak, pid] {
        auto onEvent = [weak](const ax::Element&, const std::string& notification) {
            base::onMain(ifAlive(weak, [notification](MenuWatch& w) {
                w.windowEvent(notification);
            }));
        };
        std::shared_ptr<ax::Observer> observer = ax::Observer::create(pid, onEvent);
        // axPID_ stays set after a failure, so the next try comes with another owner or with
        // accessChanged().
        if (!observer) return;
        const ax::Element element = ax::applicationElement(pid);
        ax::setMessagingTimeout(element, AXMenus::kTimeout);
        for (const char* name :
             {ax::kFocusedWindowChanged, ax::kMainWindowChanged, ax::kWindowCreated}) {
            (void)observer->addNotification(element, name);
        }
        base::onMain(ifAlive(weak, [pid, observer](MenuWatch& w) { w.attach(pid, observer); }));
    });
}

void MenuWatch::attach(std::int32_t pid, std::shared_ptr<ax::Observer> observer) {
    // A stale observer, made for a previous owner, is dropped.
    if (axPID_ != pid || axObserver_) return;
    observer->addToMainRunLoop();
    axObserver_ = std::move(observer);
}

void MenuWatch::windowEvent(const std::string& notification) {
    const double now = base::mediaTime();
    // Only events that pass move the mark: of events at 10.00, 10.15 and 10.25 s, the second is
    // dropped and the third passes, 0.25 s after the first.
    if (now - lastWindowEvent_ <= kWindowEventGap) return;
    lastWindowEvent_ = now;
    if (onChange) onChange("window event " + notification);
}

void MenuWatch::accessChanged() {
    // Without this reset watchWindows() would see the same owner and return. The drop below is
    // needed when there is no owner, as watchWindows() then returns before its own drop.
    axPID_ = 0;
    dropObserver();
    watchWindows(desk::menuBarOwningApplication());
}

void MenuWatch::devActivate(const std::string& bundleIdentifier, bool launch) {
    if (!Log::devDir()) return;  // a developer tool only
    if (bundleIdentifier == "?") {
        std::string list;
        for (const auto& app : desk::runningApplications()) {
            if (app.activationPolicy != desk::ActivationPolicy::Regular) continue;
            list += (list.empty() ? "" : ", ") + app.localizedName + " [" +
                    app.bundleIdentifier + "]";
        }
        Log::write("dev running apps: " + list);
        return;
    }
    // Checked first because opening an application that is not running would launch it.
    if (!launch && desk::runningApplications(bundleIdentifier).empty()) {
        Log::write("dev activate: " + bundleIdentifier + " is not running — skipped");
        return;
    }
    Log::write("dev activate: " + bundleIdentifier + " t=" + threeDecimals(base::mediaTime()));
    (void)desk::openApplication(bundleIdentifier);  // a failure to open is ignored
}

}  // namespace tessaline
