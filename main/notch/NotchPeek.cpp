// The notch card controller: settings, start, the model watch, rival applications and where the
// card may live. Showing and hiding are in NotchPeekShow.cpp.
#include "main/notch/NotchPeek.h"

#include <algorithm>

#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/notch/PeekPanels.h"
#include "main/sensing/MenuBarGeometry.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Window.h"

namespace tessaline {

namespace {

constexpr const char* kOnKey = "notchPeekOn";
constexpr const char* kCenterKey = "notchPeekCenter";
constexpr const char* kForceKey = "notchPeekForce";
constexpr const char* kRecentKey = "notchPeekRecent";
// Applied by remember() alone: a longer stored list is read whole at launch and cut down the next
// time a theme is remembered.
constexpr std::size_t kRecentMax = 8;

// A missing key and a stored value that does not read as a bool both give the fallback.
bool storedBool(const char* key, bool fallback) {
    const auto value = base::UserDefaults::standard().object(key);
    return value ? value->asBool().value_or(fallback) : fallback;
}

// Items that are not strings are skipped; a missing key or a value that is not an array gives an
// empty list.
std::vector<std::string> storedStrings(const char* key) {
    std::vector<std::string> out;
    const auto value = base::UserDefaults::standard().object(key);
    if (const base::Array* items = value ? value->array() : nullptr)
        for (const auto& item : *items)
            if (const std::string* s = item.string()) out.push_back(*s);
    return out;
}

std::string boolText(bool b) { return b ? "true" : "false"; }
// The cast drops the fraction instead of rounding, so 37.9 is logged as 37.
std::string whole(double v) { return std::to_string(static_cast<long long>(v)); }

}  // namespace

std::string NotchPeek::Status::text() const {
    switch (kind) {
        case Kind::works: return "works(notch: " + boolText(notch) + ")";
        case Kind::rival: return "rival(\"" + name + "\")";
        case Kind::off: return "off";
        case Kind::noNotch: return "noNotch";
        case Kind::noRoom: return "noRoom";
        case Kind::noMenuBar: return "noMenuBar";
        case Kind::appOff: return "appOff";
    }
    // Reached only by a value outside the enum; the switch has no default, so a new Kind needs its
    // own case or it is logged as off.
    return "off";
}

NotchPeek::Desk NotchPeek::Desk::system() {
    Desk d;
    d.screens = [] { return desk::screens(); };
    d.running = [] { return desk::runningApplications(); };
    // The desktop reports no held buttons apart from its events: a drag that crosses the notch
    // ends before the dwell in practice.
    d.mousePressed = [] { return false; };
    d.openApplication = [](const std::string& id) { return desk::openApplication(id); };
    d.windowList = [] { return desk::copyWindowList(true); };
    d.ownWindows = [] {
        std::vector<OwnWindow> own;
        for (const desk::Window* w : desk::Window::all())
            own.push_back({w->windowNumber(), w->title(), w->ignoresMouseEvents()});
        return own;
    };
    return d;
}

namespace {

// The shared instance lives for the whole process; only tests replace it.
std::unique_ptr<NotchPeek>& sharedSlot() {
    // The slot is never deleted, so no static destructor takes the controller down at process
    // exit. Resetting the pointer inside it still destroys the controller and its windows.
    static auto* slot = new std::unique_ptr<NotchPeek>();
    return *slot;
}

}  // namespace

NotchPeek& NotchPeek::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_unique<NotchPeek>(Desk::system(), std::make_unique<PeekPanels>());
    return *slot;
}

void NotchPeek::resetSharedForTesting() {
    sharedSlot().reset();
}

// Loads the saved settings straight into the fields, not through the setters, so a fallback is not
// written back as if it had been chosen. Nothing is placed or observed until start().
NotchPeek::NotchPeek(Desk desk, std::unique_ptr<PeekWindows> windows)
    : desk_(std::move(desk)), windows_(std::move(windows)) {
    if (windows_) windows_->attach(*this);
    on_.setIfChanged(storedBool(kOnKey, true));
    center_.setIfChanged(storedBool(kCenterKey, false));
    force_.setIfChanged(storedBool(kForceKey, false));
    card_.recent = storedStrings(kRecentKey);
}

// The weak references go first, so a callback that is already queued finds no controller; then the
// clock and the delayed work are cancelled.
NotchPeek::~NotchPeek() {
    weak_.invalidate();
    if (clock_) clock_->cancel();
    for (auto* work : {&showWork_, &hideWork_, &screenWork_})
        if (*work) (*work)->cancel();
}

// The key is written even when the value is the same, while observers of the field hear only a
// change. Before start() the refresh does nothing, so the setting is saved and takes effect when
// the controller starts.
void NotchPeek::assignSwitch(base::Observed<bool>& field, const char* key, bool value) {
    field.setIfChanged(value);
    base::UserDefaults::standard().set(key, field.get());
    refresh();
}

void NotchPeek::setOn(bool value) { assignSwitch(on_, kOnKey, value); }
void NotchPeek::setCenter(bool value) { assignSwitch(center_, kCenterKey, value); }
void NotchPeek::setForce(bool value) { assignSwitch(force_, kForceKey, value); }

// Moves the theme to the front without a duplicate: with a, b, c stored, remembering b gives b, a,
// c. The whole list is saved each time.
void NotchPeek::remember(const std::string& themeID) {
    auto& recent = card_.recent;
    recent.erase(std::remove(recent.begin(), recent.end(), themeID), recent.end());
    recent.insert(recent.begin(), themeID);
    // Trimmed after the insert, so the oldest theme drops off the end and the new one stays.
    if (recent.size() > kRecentMax) recent.resize(kRecentMax);
    base::Array stored(recent.begin(), recent.end());
    base::UserDefaults::standard().set(kRecentKey, base::Value(std::move(stored)));
}

bool NotchPeek::hasNotch() const { return NotchGeometry::anyNotch(desk_.screens()); }

// Runs once; later calls return at once, even with another model. started_ has to be set before
// the refresh below, which does nothing without it. The model is held weakly, so each later use
// checks that it is still there.
void NotchPeek::start(BarModel& model) {
    if (started_) return;
    started_ = true;
    model_ = model.weakRef();
    // Skips the write to the defaults when the current preset already leads the list.
    if (card_.recent.empty() || card_.recent.front() != model.presetID())
        remember(model.presetID());
    // Launch notifications tell only of applications that start from now on, so rivals already
    // running are collected here.
    for (const auto& app : desk_.running())
        if (auto name = NotchYield::match(app)) rivals_[app.pid] = *name;
    observeDesk();
    watchModel();
    refresh();
    Log::write("peek start: on " + boolText(on()) + ", center " + boolText(center()) +
               ", force " + boolText(force()) + ", notch " + boolText(hasNotch()) + ", rival " +
               rival().value_or("-"));
}

void NotchPeek::observeDesk() {
    // Gives none when the notification has no integer pid; such an event still counts as a wakeup
    // but changes nothing else.
    auto pidOf = [](const base::Notification& n) -> std::optional<std::int32_t> {
        const base::Value* value = n.userInfo.find("pid");
        const auto pid = value ? value->asInteger() : std::nullopt;
        if (!pid) return std::nullopt;
        return static_cast<std::int32_t>(*pid);
    };
    observers_.push_back(desk::workspaceCenter().addObserver(
        desk::kDidLaunchApplication, weak_.bind([pidOf](NotchPeek& p, const base::Notification& n) {
            p.wakeups_ += 1;
            if (auto pid = pidOf(n)) p.appEvent(*pid, true);
        })));
    observers_.push_back(desk::workspaceCenter().addObserver(
        desk::kDidTerminateApplication,
        weak_.bind([pidOf](NotchPeek& p, const base::Notification& n) {
            p.wakeups_ += 1;
            if (auto pid = pidOf(n)) p.appEvent(*pid, false);
        })));
    observers_.push_back(base::NotificationCenter::shared().addObserver(
        desk::kScreenParametersDidChange,
        weak_.bind([](NotchPeek& p, const base::Notification&) { p.screensChanged(); })));
}

// The first closure reads the properties the controller depends on, and those reads are what gets
// tracked: the preset feeds the recent list, enabled feeds locate() and the geometry feeds
// locateMiddle(). If placing comes to depend on another model property, it must be read here too.
void NotchPeek::watchModel() {
    if (!model()) return;
    BarModel& watched = *model();
    modelWatch_ = base::withObservationTracking(
        [&watched] {
            (void)watched.presetID();
            (void)watched.enabled();
            (void)watched.geometry();
        },
        weak_.bind([](NotchPeek& p) {
            // Bound weakly a second time, because the controller may be destroyed between the
            // change and this block's turn on the main queue.
            base::onMain(p.weak_.bind([](NotchPeek& q) {
                q.wakeups_ += 1;
                if (!q.model()) return;
                const std::string& id = q.model()->presetID();
                // A change of enabled or geometry lands here as well, so the preset is compared
                // before the list is rewritten.
                if (q.card_.recent.empty() || q.card_.recent.front() != id) q.remember(id);
                q.refresh();
                q.refreshCard();
                // Sets up the next tracking, replacing the old token, so that later changes are
                // heard too.
                q.watchModel();
            }));
        }));
}

// A launch is looked up in the running list by pid and matched against the known rivals. A quit
// needs only rivals_, which is keyed by pid: if two copies of one rival run, the first to quit
// leaves the other's entry and the notch stays given up.
void NotchPeek::appEvent(std::int32_t pid, bool launched) {
    if (launched) {
        for (const auto& app : desk_.running()) {
            if (app.pid != pid) continue;
            if (auto name = NotchYield::match(app)) {
                rivals_[pid] = *name;
                Log::write("peek: " + *name + " started — giving the notch way");
                refresh();
            }
            return;
        }
        return;
    }
    const auto it = rivals_.find(pid);
    if (it == rivals_.end()) return;
    // Copied because the erase destroys the string the iterator points to, and the log line still
    // needs it.
    const std::string name = it->second;
    rivals_.erase(it);
    Log::write("peek: " + name + " quit — the notch is ours again");
    refresh();
}

// Each notification restarts the wait, so a burst ends in one refresh: changes at 0, 0.1 and 0.3 s
// refresh once, at 0.7 s.
void NotchPeek::screensChanged() {
    wakeups_ += 1;
    if (screenWork_) screenWork_->cancel();
    screenWork_ = base::DispatchQueue::main().asyncAfter(
        screenDebounce, weak_.bind([](NotchPeek& p) { p.refresh(); }));
}

void NotchPeek::setRivalSim(std::optional<std::string> name) {
    rivalSim_ = std::move(name);
    refresh();
}

// Picks the alphabetically first name, so the answer does not hang on pid order: pid 90 "C" and
// pid 310 "B" give "B".
std::optional<std::string> NotchPeek::rivalCandidate() const {
    if (rivalSim_) return rivalSim_;
    std::optional<std::string> first;
    for (const auto& [pid, name] : rivals_)
        if (!first || name < *first) first = name;
    return first;
}

// The order of the checks decides which reason is reported: a disabled application gives appOff
// even when the card is switched off too. It reads the published rival(), so refresh() has to
// update that first.
std::pair<NotchPeek::Status, std::optional<NotchPeek::Place>> NotchPeek::locate() const {
    using K = Status::Kind;
    if (!model()) return {{K::off}, std::nullopt};
    if (!model()->enabled()) return {{K::appOff}, std::nullopt};
    if (!on()) return {{K::off}, std::nullopt};
    if (rival() && !force()) return {{K::rival, false, *rival()}, std::nullopt};
    const auto screens = desk_.screens();
    if (auto s = NotchGeometry::screenWithNotch(screens)) {
        if (auto h = MenuBarGeometry::height(*s)) {
            if (auto n = NotchGeometry::shape(*s, *h, screens)) {
                Place p;
                p.frame = s->frame;
                p.barH = *h;
                p.notch = n;
                // A strip as high as the menu bar at the top of the screen, one point inside the
                // notch on each side and at least 20 wide. With x0 600 and x1 800 on a screen
                // starting at 0, it begins at 601 and is 198 wide.
                p.catcher = {s->frame.minX() + n->x0 + 1, s->frame.maxY() - *h,
                             std::max(n->x1 - n->x0 - 2, 20.0), *h};
                p.midX = n->midX() + s->frame.minX();
                p.scale = s->backingScaleFactor;
                return {{K::works, true}, p};
            }
        }
    }
    // A notch whose bar height or shape could not be had ends here, so the card does not move to
    // the middle of the bar instead.
    if (NotchGeometry::anyNotch(screens)) return {{K::noMenuBar}, std::nullopt};
    if (!center()) return {{K::noNotch}, std::nullopt};
    return locateMiddle(*model());
}

// The place without a notch, on the first screen of the list only.
std::pair<NotchPeek::Status, std::optional<NotchPeek::Place>> NotchPeek::locateMiddle(
    const BarModel& model) const {
    using K = Status::Kind;
    const auto screens = desk_.screens();
    if (screens.empty()) return {{K::noMenuBar}, std::nullopt};
    const desk::Screen& s = screens.front();
    const auto h = MenuBarGeometry::height(s);
    if (!h) return {{K::noMenuBar}, std::nullopt};
    const double w = s.frame.width();
    const auto& g = model.geometry();
    // Up to 70 points either side of the centre, kept 10 clear of the model's leftEnd and
    // rightStart. On a 1440 wide screen that is 650 to 790; a leftEnd of 680 makes it 690 to 790,
    // still enough, while 710 leaves 70 points and gives noRoom.
    const double lo = std::max(w * 0.5 - 70, g.leftEnd + 10);
    const double hi = std::min(g.rightStart - 10, w * 0.5 + 70);
    if (hi - lo < 80) return {{K::noRoom}, std::nullopt};
    Place p;
    p.frame = s.frame;
    p.barH = *h;
    p.catcher = {s.frame.minX() + lo, s.frame.maxY() - *h, hi - lo, *h};
    // The centre of the trimmed span, not of the screen, so the card lines up with its catcher:
    // 690 to 790 gives 740, plus the screen's own offset.
    p.midX = p.catcher.midX();
    p.scale = s.backingScaleFactor;
    return {{K::works, false}, p};
}

// The single way to a new status and place; settings, rivals, screens and model changes all end
// here. The rival is published before locate() reads it, and the status before movePlace() logs
// it.
void NotchPeek::refresh() {
    if (!started_) return;
    const auto candidate = rivalCandidate();
    rival_.setIfChanged(candidate);
    auto [status, place] = locate();
    status_.setIfChanged(status);
    // An unchanged place stops here, so a refresh that alters nothing leaves an open card alone.
    if (place == place_) return;
    movePlace(place);
}

void NotchPeek::movePlace(const std::optional<Place>& place) {
    place_ = place;
    // An open or moving card was laid out for the old place, so it is reset before the catcher
    // moves.
    if (phase_ != Phase::hidden) resetCard();
    if (!place) {
        if (windows_) windows_->removeCatcher();
        Log::write("peek place: none (" + status().text() + ")");
        return;
    }
    // The part of the menu bar below the notch: a 37 point bar over a 32 point notch gives 5. It
    // is 0 without a notch or when the notch is as deep as the bar.
    const double neck = place->notch ? std::max(place->barH - place->notch->depth, 0.0) : 0.0;
    if (windows_) windows_->placeCatcher(place->catcher, neck);
    std::string kind = "middle of the menu bar";
    if (place->notch) kind = place->notch->simulated ? "sim notch" : "notch";
    std::string line = "peek place: " + kind + ", catcher x " + whole(place->catcher.minX()) +
                       "…" + whole(place->catcher.maxX()) + ", bar " + whole(place->barH) + " pt";
    if (place->notch) line += ", notch depth " + whole(place->notch->depth);
    Log::write(line);
}

}  // namespace tessaline
