/*
 * Turns the user's choice of visible icons into one restriction held by the system, and keeps it
 * in step with events. Collapsing, a changed choice, an application's launch or quit and a
 * finished scan all end in hold(), which builds the allow list and sends a request; answered() or
 * timedOut() then settles it. Each request carries a serial number for the in-flight slot and a
 * generation that says whether its result is still wanted. A scan lifts the restriction first and
 * lets hold() restore it. Accessibility trust is tracked alongside, since no scan starts without
 * it.
 */
#include "main/menubar/MenuBar27.h"

#include <algorithm>

#include "main/infra/Log.h"
#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Accessibility.h"
#include "platform/desk/Workspace.h"

namespace tessaline {

namespace {

constexpr const char* kShownKey = "mb27ShownBundles";
constexpr const char* kAccessKey = "mb27AccessWasGranted";
// The log text in timedOut() spells out these 4 seconds, so the two change together.
constexpr double kAnswerWait = 4;
constexpr double kRetryAfterLaunch = 0.4;
constexpr double kScanPause = 0.7;
constexpr double kAccessPoll = 1.5;
constexpr double kSettingsFallback = 0.8;

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
    return out;
}

}  // namespace

MenuBar27& MenuBar27::shared() {
    static MenuBar27 manager;
    return manager;
}

MenuBar27::MenuBar27() : axTrusted_(accessOK()) {
    const auto stored = base::UserDefaults::standard().arrayValue(kShownKey);
    // A missing key and a stored empty list differ: the first yields the default set, the second
    // means that no application is kept visible.
    if (!stored) {
        shown_ = defaultShown();
        return;
    }
    for (const base::Value& v : *stored) {
        if (const std::string* id = v.string()) shown_.insert(*id);
    }
}

MenuBar27::~MenuBar27() {
    // Weak handles go dead first: an activation answered later then finds no manager in hold()'s
    // callback, which invalidates the new assertion itself.
    weak_.invalidate();
    if (retryHold_) retryHold_->invalidate();
    if (accessTimer_) accessTimer_->invalidate();
}

const std::set<std::string>& MenuBar27::systemOwners() {
    static const std::set<std::string> owners{"com.apple.MenuBarAgent", "com.apple.controlcenter",
                                              "com.apple.systemuiserver"};
    return owners;
}

const std::set<std::string>& MenuBar27::defaultShown() {
    static const std::set<std::string> shown{"com.apple.TextInputMenuAgent"};
    return shown;
}

bool MenuBar27::accessOK() {
    return desk::ax::isProcessTrusted(false);
}

bool MenuBar27::available() const {
    return MB27Bridge::available() && inApplications();
}

// Reports the stored choice, not what is on screen: an identifier absent from the set counts as
// hidden even while nothing is collapsed.
bool MenuBar27::isHidden(const std::string& bundleIdentifier) const {
    return observed(shown_).count(bundleIdentifier) == 0;
}

void MenuBar27::changed() {
    base::observationWillChange(this);
    if (onChange) onChange();
}

// ---- holding ----

std::vector<std::string> MenuBar27::allowedList() const {
    // The set sorts and removes duplicates, so equal choices give equal lists, which hold() relies
    // on when it compares with the held one. Only running applications enter, hence the new
    // request after a launch. With just the default choice running, the list has five entries: the
    // own identifier, then MenuBarAgent, TextInputMenuAgent, controlcenter and systemuiserver.
    const std::string own = base::Bundle::main().identifier;
    std::set<std::string> others = systemOwners();
    for (const auto& app : desk::runningApplications()) {
        if (app.bundleIdentifier.empty() || shown_.count(app.bundleIdentifier) == 0) continue;
        const std::string ext = app.bundlePath ? app.bundlePath->extension().string() : "";
        if (ext == ".xpc" || ext == ".appex") continue;
        others.insert(app.bundleIdentifier);
    }
    // The own identifier goes in front separately; erasing it here keeps it from appearing twice
    // when the user's set contains it.
    others.erase(own);
    std::vector<std::string> allowed;
    if (!own.empty()) allowed.push_back(own);
    allowed.insert(allowed.end(), others.begin(), others.end());
    return allowed;
}

// May be called at any time and as often as wanted: it does nothing unless collapsed, usable and
// not paused for a scan, and sends a request only when the list differs from the held one or
// nothing is held.
void MenuBar27::hold() {
    if (!collapsed_ || !MB27Bridge::available() || !inApplications() || pausedForScan_) return;
    // The list is not built yet at this point, so the postponed call made by answered() works with
    // the choices and applications of that later moment.
    if (inFlightReq_) {
        pendingHold_ = true;
        return;
    }
    // Before the first scan the list is empty and all_of would be true, which would pass for
    // "everything kept" and stop hiding from ever starting; hence the test for empty.
    const bool allKept = !apps_.empty() && std::all_of(apps_.begin(), apps_.end(), [&](auto& a) {
        return shown_.count(a.id) > 0;
    });
    if (allKept) {
        if (!assertions_.empty()) releaseAll();
        if (lastNothing_ != true) {
            lastNothing_ = true;
            Log::write("icons27: everything kept visible — restriction off");
        }
        return;
    }
    lastNothing_ = false;
    const std::vector<std::string> allowed = allowedList();
    if (allowed == heldAllowed_ && !assertions_.empty()) return;
    // The number frees the slot, the generation judges the result. If request 3 leaves in
    // generation 5 and expand() moves to 6, answer 3 still clears the slot, but its assertion is
    // invalidated.
    const int request = ++reqSeq_;
    inFlightReq_ = request;
    const int generation = gen_;
    base::RunLoop::main().post(weak_.bind([request, generation](MenuBar27& m) {
                                   m.timedOut(request, generation);
                               }),
                               kAnswerWait);
    // The weak pointer is tested by hand because an assertion that arrives after the manager is
    // gone must still be ended, or its restriction would have no owner to lift it.
    MB27Bridge::activate(allowed, [weak = weak_.weak(), request, generation, allowed](
                                      MB27Bridge::Assertion assertion,
                                      std::optional<std::string> error) {
        MenuBar27* m = weak.get();
        if (m == nullptr) {
            MB27Bridge::invalidate(assertion);
            return;
        }
        m->answered(request, generation, allowed, std::move(assertion), error);
    });
}

void MenuBar27::answered(int request, int generation, const std::vector<std::string>& allowed,
                         MB27Bridge::Assertion assertion,
                         const std::optional<std::string>& error) {
    // After a time-out the slot may already belong to a newer request, which a late answer must
    // not free.
    if (inFlightReq_ == request) inFlightReq_.reset();
    if (gen_ != generation) {
        MB27Bridge::invalidate(assertion);
    } else if (assertion && !error) {
        const auto previous = std::exchange(assertions_, {assertion});
        heldAllowed_ = allowed;
        for (const auto& p : previous) {
            // Should the answer carry the very assertion already held, ending it would lift the
            // restriction just confirmed.
            if (p != assertion) MB27Bridge::invalidate(p);
        }
        Log::write("icons27: all hidden except " + std::to_string(allowed.size()) + ": " +
                   joined(allowed));
    } else {
        MB27Bridge::invalidate(assertion);
        const std::string text = error.value_or("?");
        Log::write("icons27: activate failed: " + text);
        // When an earlier assertion is still held, a failure leaves it and the collapsed state
        // alone; the old list stays recorded, so a later hold() with a different list asks again.
        if (assertions_.empty() && collapsed_) {
            // Hiding did not start: say so, so that nobody believes icons are hidden.
            collapsed_ = false;
            changed();
            if (onCollapseFailed) onCollapseFailed(text);
        }
    }
    // A late answer can arrive while a newer request is running; the postponed hold then waits for
    // that one.
    if (pendingHold_ && !inFlightReq_) {
        pendingHold_ = false;
        hold();
    }
}

void MenuBar27::timedOut(int request, int generation) {
    // The timer is not cancelled when an answer comes; it simply finds the slot empty or taken by
    // another number.
    if (inFlightReq_ != request) return;
    Log::write("icons27: no answer from macOS in 4 s — trying again");
    // Makes the overdue answer stale should it still come. If the generation has moved on already,
    // it is stale without this.
    if (gen_ == generation) ++gen_;
    inFlightReq_.reset();
    hold();
}

// Leaves the in-flight slot occupied on purpose of the count: a new hold() waits until the stale
// request is answered or times out, so two activations never overlap here.
void MenuBar27::releaseAll() {
    ++gen_;
    pendingHold_ = false;
    for (const auto& a : assertions_) MB27Bridge::invalidate(a);
    assertions_.clear();
    heldAllowed_.clear();
}

void MenuBar27::setHidden(const std::string& bundleIdentifier, bool hidden) {
    if (hidden) {
        shown_.erase(bundleIdentifier);
    } else {
        shown_.insert(bundleIdentifier);
    }
    base::Array stored;
    for (const auto& id : shown_) stored.push_back(base::Value(id));
    base::UserDefaults::standard().set(kShownKey, base::Value(std::move(stored)));
    Log::write(std::string("icons27: ") + (hidden ? "hide" : "show") + " " + bundleIdentifier);
    changed();
    if (collapsed_) hold();
}

void MenuBar27::collapse() {
    if (!available()) return;
    // Runs before collapsed_ is set, so the scan starts without the pause for lifting a
    // restriction. The hold() below does not wait for it; the scan's completion calls hold() again
    // with the applications known.
    if (!collapsed_ && apps_.empty()) refresh();
    collapsed_ = true;
    startWatching();
    changed();
    hold();
}

void MenuBar27::expand() {
    collapsed_ = false;
    if (retryHold_) retryHold_->invalidate();
    retryHold_.reset();
    // Counted before releaseAll() empties the list, for the log line.
    const std::size_t held = assertions_.size();
    releaseAll();
    Log::write("icons27: show all — released " + std::to_string(held) + " restriction(s)" +
               (inFlightReq_ ? ", 1 request still in flight (will be dropped)" : ""));
    changed();
}

// A launch or a quit asks again 0.4 s after the last one.
void MenuBar27::startWatching() {
    // The observers are registered once and stay through expand(); the handler's test of
    // collapsed_ silences them meanwhile.
    if (!runningObs_.empty()) return;
    for (const char* name : {desk::kDidLaunchApplication, desk::kDidTerminateApplication}) {
        runningObs_.push_back(desk::workspaceCenter().addObserver(
            name, weak_.bind([](MenuBar27& m, const base::Notification&) {
                if (!m.collapsed_) return;
                // Restarting the timer folds a burst into one request: launches at 0 and 0.3 s
                // lead to a single hold() at 0.7 s.
                if (m.retryHold_) m.retryHold_->invalidate();
                m.retryHold_ = base::RunLoop::main().scheduleTimer(
                    kRetryAfterLaunch, false, m.weak_.bind([](MenuBar27& n, base::Timer&) {
                        n.hold();
                    }));
            })));
    }
}

// ---- trust and settings ----

void MenuBar27::noteAccess(bool granted) {
    if (loggedAccess_ != granted) {
        loggedAccess_ = granted;
        Log::write(std::string("icons27: accessibility ") + (granted ? "granted" : "not granted") +
                   " (flag " + (accessOK() ? "true" : "false") + ")");
    }
    axTrusted_ = granted;
    auto& defaults = base::UserDefaults::standard();
    if (granted) {
        defaults.set(kAccessKey, base::Value(true));
        lostAccess_ = false;
    } else {
        // True only if trust had been recorded in an earlier call or run; a user who never granted
        // it is not told that it was lost.
        lostAccess_ = defaults.boolValue(kAccessKey).value_or(false);
    }
    changed();
}

void MenuBar27::requestAccess() {
    desk::ax::isProcessTrusted(true);
    noteAccess(accessOK());
    watchAccess();
    base::RunLoop::main().post(
        [] {
            if (accessOK()) return;
            desk::openURL(
                "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
        },
        kSettingsFallback);
}

void MenuBar27::watchAccess() {
    // One poll timer at most. It is cleared once trust arrives, so that a later loss can be
    // watched again.
    if (accessOK() || accessTimer_) return;
    accessTimer_ = base::RunLoop::main().scheduleTimer(
        kAccessPoll, true, weak_.bind([](MenuBar27& m, base::Timer& timer) {
            if (!accessOK()) return;
            timer.invalidate();
            m.accessTimer_.reset();
            m.refresh();
        }));
}

void MenuBar27::openSystemMenuBarSettings() {
    if (desk::openURL("x-apple.systempreferences:com.apple.MenuBar-Settings.extension")) return;
    desk::openURL("x-apple.systempreferences:com.apple.ControlCenter-Settings.extension");
}

void MenuBar27::refresh() {
    noteAccess(accessOK());
    if (!axTrusted_ || scanning_) return;
    scanning_ = true;
    changed();
    // A request in flight counts too, as its assertion could take effect in the middle of the
    // scan; releaseAll() makes it stale.
    if (collapsed_ && (!assertions_.empty() || inFlightReq_)) {
        // The hidden icons come back first, so that the scan sees them.
        pausedForScan_ = true;
        releaseAll();
        base::RunLoop::main().post(weak_.bind([](MenuBar27& m) {
                                       m.scan([](MenuBar27& n) {
                                           // The pause must end before hold(), which returns at
                                           // once while it is set.
                                           n.pausedForScan_ = false;
                                           n.hold();
                                       });
                                   }),
                                   kScanPause);
        return;
    }
    scan([](MenuBar27& m) { m.hold(); });
}

}  // namespace tessaline
