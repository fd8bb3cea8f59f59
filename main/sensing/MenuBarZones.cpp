/*
 * Measures the free stretch of a menu bar by combining several sources for each end and handing
 * the result to BarGeometry::make. snapshot gathers the screen and owner data, and geometry then
 * works from that copy. The right end comes from the window list, adjusted on macOS 27 by the
 * installed callbacks; the left end comes from accessibility, a remembered value or an estimate.
 * The calibration state is shared under one lock, which is not held while the callbacks, the menu
 * measurement or the log run.
 */
#include "main/sensing/MenuBarZones.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

#include "main/infra/Log.h"
#include "main/sensing/AXMenus.h"
#include "main/sensing/DevSim.h"
#include "main/sensing/NumberText.h"
#include "platform/desk/Accessibility.h"
#include "platform/desk/Power.h"
#include "platform/desk/WindowList.h"
#include "platform/desk/Workspace.h"

namespace tessaline {

namespace {

// Status-item windows: at most this wide, this much taller than the bar, this far below the top.
constexpr double kMaxItemWidth = 420;
constexpr double kSlack = 4;
// Margins kept after the menus and before the icons.
constexpr double kAfterMenus = 6;
constexpr double kBeforeIcons = 8;

// What measurements remember across calls, guarded by its lock: the applications already logged,
// the last exact menu end for each application name, the text for lastHow and the icon callbacks.
struct Calibration {
    std::mutex lock;  // calibLock
    std::set<std::string> calibrated;
    std::map<std::string, double> lastExact;
    std::string lastHow;
    MenuBarZones::Icons27 icons27;
};
Calibration& calibration() {
    static Calibration c;
    return c;
}

std::optional<BarGeometry::Range> notchOf(const desk::Screen& screen) {
    // Both areas are in global coordinates, so the screen's left edge is subtracted: on a screen
    // starting at 1000, a gap from 1650 to 1850 becomes 650 to 850.
    if (screen.auxiliaryTopLeftArea && screen.auxiliaryTopRightArea) {
        const double left = screen.auxiliaryTopLeftArea->maxX();
        const double right = screen.auxiliaryTopRightArea->minX();
        if (right - left > 10) {
            return BarGeometry::Range{left - screen.frame.minX(), right - screen.frame.minX()};
        }
    }
    // The simulated notch applies to the first screen alone, and just when no real one was found.
    // It is centred: a width of 200 on 1400 points gives 600 to 800.
    auto width = DevSim::notchWidth();
    auto all = desk::screens();
    if (width && !all.empty() && all.front().number == screen.number) {
        const double w = screen.frame.width();
        return BarGeometry::Range{w / 2 - *width / 2, w / 2 + *width / 2};
    }
    return std::nullopt;
}

// Where the menus end: exactly through accessibility (or as last measured while trusted),
// else the estimate. Returns the end and whether it is exact.
std::pair<std::optional<double>, bool> menusEnd(const MenuBarZones::Snapshot& s) {
    std::optional<double> exact;
    // Asked before the lock is taken, so a slow accessibility answer does not hold up lastHow or
    // setIcons27.
    if (s.appPID) exact = AXMenus::appMenusEnd(*s.appPID);
    Calibration& c = calibration();
    bool firstTime = false;
    bool isExact = false;
    {
        std::lock_guard guard(c.lock);
        if (exact) {
            // insert tells whether the name is new, so the estimate is compared with the exact
            // value in the log once per application name.
            firstTime = c.calibrated.insert(s.appName).second;
            c.lastExact[s.appName] = *exact;
            isExact = true;
        } else if (auto it = c.lastExact.find(s.appName);
                   it != c.lastExact.end() && desk::ax::isProcessTrusted(false)) {
            exact = it->second;
            isExact = true;
        }
        c.lastHow = s.appName + ", " + (isExact ? "exact" : "estimate");
    }
    if (firstTime) {
        Log::write("menu edge " + s.appName + ": exact=" + wholePoints(*exact) +
                   " estimate=" + wholePoints(s.estimate));
    }
    return {exact, isExact};
}

// Menus that would run into the notch continue after it.
double applyNotch(double end, const MenuBarZones::Snapshot& s, std::optional<double> exact,
                  bool isExact) {
    // Menus that end at least 12 points before the notch, or a screen without one, need no change.
    if (!s.notch || end <= s.notch->lower - 12) return end;
    const auto [lo, hi] = *s.notch;
    // The estimated width is carried past the notch. With a notch from 650 to 850 and an estimate
    // of 700, the end becomes 200 + 700 + 12 = 912.
    if (!isExact) return (hi - lo) + s.estimate + 12;
    // An exact end beyond the notch already includes the jump and is kept. One that falls inside
    // the notch or just before it is set to 12 points before it, 638 for a notch starting at 650.
    return *exact > hi ? *exact : lo - 12;
}

double rightEdge(const MenuBarZones::Snapshot& s) {
    const double w = s.frame.width();
    // Without a qualifying status window the icons are assumed to begin at 72 percent of the
    // width, 1008 of 1400 points.
    double right = MenuBarZones::statusItemsMinX(s).value_or(0.72 * w);
    if (!MenuBarZones::macOS27()) return right;
    MenuBarZones::Icons27 icons;
    {
        // The callbacks are copied and then run without the lock; the mutex is not recursive, so
        // one that called setIcons27 or lastHow under it would deadlock.
        std::lock_guard guard(calibration().lock);
        icons = calibration().icons27;
    }
    if (icons.logWindowsOnce) icons.logWindowsOnce(s.frame, s.mainHeight);
    std::optional<double> found =
        icons.iconsMinX ? icons.iconsMinX(s.frame, s.mainHeight, s.height) : std::nullopt;
    // Both corrections can only move the edge left. Without an answer on a notched screen it drops
    // to 2 points past the notch, so hardly any room to the right of it counts as free.
    if (!found && s.notch) right = std::min(s.notch->upper + 2, right);
    if (found && *found < right) right = *found;
    return right;
}

}  // namespace

MenuBarZones::Snapshot MenuBarZones::snapshot(const desk::Screen& screen, double height) {
    auto all = desk::screens();
    auto owner = desk::menuBarOwningApplication();
    Snapshot s{.screenName = screen.name,
               .frame = screen.frame,
               .mainHeight = all.empty() ? screen.frame.height() : all.front().frame.height(),
               .height = height,
               .notch = notchOf(screen),
               .estimate = AXMenus::estimatedMenusEnd(owner, screen.frame.width()),
               .appName = "?"};
    if (owner) {
        s.appPID = owner->pid;
        if (!owner->localizedName.empty()) s.appName = owner->localizedName;
    }
    return s;
}

std::optional<double> MenuBarZones::statusItemsMinX(const Snapshot& s) {
    auto windows = desk::copyWindowList(true);
    if (!windows) return std::nullopt;
    const int statusLevel = desk::windowLevel(desk::WindowLevelKey::Status);
    // Window-list positions count down from the top of the first screen, frames up from its
    // bottom. With a first screen 900 high and this frame's top at 1200, top is -300.
    const double top = s.mainHeight - s.frame.maxY();
    const double w = s.frame.width();
    std::optional<double> best;
    for (const desk::WindowInfo& window : *windows) {
        const desk::Rect& b = window.bounds;
        if (window.layer != statusLevel || b.height() > s.height + kSlack ||
            b.width() > kMaxItemWidth || std::abs(b.minY() - top) > kSlack) {
            continue;
        }
        const double x = b.minX() - s.frame.minX();
        if (x < 0.3 * w || x > w) continue;
        best = best ? std::min(*best, x) : x;
    }
    return best;
}

BarGeometry MenuBarZones::geometry(const Snapshot& s) {
    const double right = rightEdge(s);
    const auto [exact, isExact] = menusEnd(s);
    // isExact is set only together with a value, so the dereference holds.
    double end = isExact ? *exact : s.estimate;
    if (auto simulated = DevSim::menuEnd()) end = *simulated;
    end = applyNotch(end, s, exact, isExact);
    return BarGeometry::make(s.frame.width(), s.height, end + kAfterMenus, right - kBeforeIcons,
                             s.notch);
}

BarGeometry MenuBarZones::geometry(const desk::Screen& screen, double height) {
    return geometry(snapshot(screen, height));
}

std::string MenuBarZones::lastHow() {
    std::lock_guard guard(calibration().lock);
    return calibration().lastHow;
}

base::DispatchQueue& MenuBarZones::queue() {
    static base::DispatchQueue q("tessaline.zones");
    return q;
}

void MenuBarZones::setIcons27(Icons27 icons) {
    std::lock_guard guard(calibration().lock);
    // A measurement already running keeps the copy it took.
    calibration().icons27 = std::move(icons);
}

namespace {
// The macOS 27 answer: 0 before the first use, then 1 (earlier) or 2 (27 or later). Readers on
// any thread that race to the first use work out the same answer.
std::atomic<int>& macOS27Answer() {
    static std::atomic<int> answer{0};
    return answer;
}
}  // namespace

bool MenuBarZones::macOS27() {
    int answer = macOS27Answer().load(std::memory_order_acquire);
    if (answer == 0) {
        answer = desk::operatingSystemVersion().major > 26 ? 2 : 1;
        macOS27Answer().store(answer, std::memory_order_release);
    }
    return answer == 2;
}

void MenuBarZones::resetForTesting() {
    std::lock_guard guard(calibration().lock);
    Calibration& c = calibration();
    c.calibrated.clear();
    c.lastExact.clear();
    c.lastHow.clear();
    c.icons27 = {};
    macOS27Answer().store(0, std::memory_order_release);
}

}  // namespace tessaline
