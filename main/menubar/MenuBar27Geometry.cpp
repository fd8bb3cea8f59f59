/*
 * Finds where the status icons begin and notices when the application's own icon has disappeared.
 * iconsMinX() serves frames from a shared cache or has readFrames() collect them from the running
 * applications in parallel, then leftmostIcon() filters them for one screen. The cache and the
 * logging marks sit in one State behind a mutex, which is released during the slow accessibility
 * reads. StatusIcon27 is separate: repeated check() calls build up its verdict, and
 * shouldOpenWindowOnce() acts on it.
 */
#include "main/menubar/MenuBar27Geometry.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>

#include "main/infra/Log.h"
#include "main/menubar/ConcurrentPerform.h"
#include "main/menubar/MacOS27.h"
#include "platform/base/Clock.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Application.h"
#include "platform/desk/Screen.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desk/WindowList.h"
#include "platform/desk/Workspace.h"

namespace tessaline {

namespace MenuBar27Geometry {

namespace {

namespace ax = desk::ax;

constexpr double kReadTimeout = 0.15;
constexpr double kTopSlack = 4;
constexpr double kLeftShare = 0.3;
constexpr std::size_t kWindowsLogged = 40;
constexpr const char* kAgent = "com.apple.MenuBarAgent";
constexpr const char* kOverflowPrefix = "menu-bar-overflow-indicator";

// The lock guards the other fields. `read` tells a cache never filled from one filled with no
// frames, and -1 matches no real position, so the first one found is logged.
struct State {
    std::mutex lock;
    double t = 0;
    bool read = false;
    std::vector<desk::Rect> frames;
    int lastLogged = -1;
    bool loggedWindows = false;
};

State& state() {
    static State s;
    return s;
}

std::vector<ax::Element> children(const ax::Element& element) {
    return ax::copyAttribute(element, ax::kChildren).as<std::vector<ax::Element>>().value_or(
        std::vector<ax::Element>{});
}

std::optional<desk::Rect> frameOf(const ax::Element& element) {
    const auto p = ax::copyAttribute(element, ax::kPosition).as<desk::Point>();
    const auto s = ax::copyAttribute(element, ax::kSize).as<desk::Size>();
    if (!p || !s) return std::nullopt;
    return desk::Rect{p->x, p->y, s->width, s->height};
}

std::vector<desk::Rect> framesOf(std::int32_t pid) {
    std::vector<desk::Rect> out;
    const ax::Element app = ax::applicationElement(pid);
    // Bounds the wait for an application that does not respond, which would otherwise hold up the
    // whole reading.
    ax::setMessagingTimeout(app, kReadTimeout);
    if (const auto extras = ax::copyAttribute(app, "AXExtrasMenuBar").as<ax::Element>()) {
        for (const auto& child : children(*extras)) {
            if (auto f = frameOf(child)) out.push_back(*f);
        }
    }
    // Yields nothing for ordinary applications: at depth 0 the search goes on only in the menu-bar
    // agent.
    for (const auto& f : overflowButtons(app, 0)) out.push_back(f);
    return out;
}

std::vector<desk::Rect> readFrames() {
    const std::int32_t own = desk::Application::shared().processIdentifier();
    std::vector<std::int32_t> pids;
    for (const auto& app : desk::runningApplications()) {
        const std::string ext = app.bundlePath ? app.bundlePath->extension().string() : "";
        if (app.pid != own && ext != ".xpc" && ext != ".appex") pids.push_back(app.pid);
    }
    std::mutex lock;
    std::vector<desk::Rect> frames;
    // The reads run outside the lock and only the appending is guarded. The order of the frames
    // therefore varies, which is harmless because leftmostIcon() takes a minimum. The block refers
    // to locals, so concurrentPerform must not return before the last index is done.
    concurrentPerform(pids.size(), [&](std::size_t i) {
        const std::vector<desk::Rect> mine = framesOf(pids[i]);
        if (mine.empty()) return;
        std::lock_guard guard(lock);
        frames.insert(frames.end(), mine.begin(), mine.end());
    });
    return frames;
}

}  // namespace

std::vector<desk::Rect> overflowButtons(const ax::Element& element, int depth) {
    // A match on the identifier's beginning ends the descent, with or without a readable frame.
    // This test comes before the depth limit, so elements at depth 4 are still examined, but their
    // children are not.
    if (const auto id = ax::copyAttribute(element, ax::kIdentifier).as<std::string>();
        id && id->rfind(kOverflowPrefix, 0) == 0) {
        if (auto f = frameOf(element)) return {*f};
        return {};
    }
    if (depth > 3) return {};
    // The owner is checked once, at the root, which spares walking the element trees of all other
    // applications.
    if (depth == 0) {
        bool agent = false;
        for (const auto& app : desk::runningApplications()) {
            if (app.pid == element.pid) agent = app.bundleIdentifier == kAgent;
        }
        if (!agent) return {};
    }
    std::vector<desk::Rect> out;
    for (const auto& child : children(element)) {
        for (const auto& f : overflowButtons(child, depth + 1)) out.push_back(f);
    }
    return out;
}

std::optional<double> leftmostIcon(const std::vector<desk::Rect>& frames, const desk::Rect& screen,
                                   double mainHeight) {
    // Converts the screen's top edge from y up to the frames' y down. With a main screen 1000
    // high, the main screen gives 0 and a screen whose maxY is 1200 gives -200.
    const double top = mainHeight - screen.maxY();
    double best = std::numeric_limits<double>::max();
    bool found = false;
    for (const auto& f : frames) {
        if (f.width() <= kMinIconWidth || f.width() >= kMaxIconWidth) continue;
        if (std::fabs(f.minY() - top) > kTopSlack) continue;
        // Frames starting in the left 30 percent are passed over. On a screen 1500 wide starting
        // at x 0 the limit is 450: of frames at 440, 900 and 1200 the first is dropped and the
        // result is 900.
        if (f.minX() < screen.minX() + kLeftShare * screen.width()) continue;
        if (f.maxX() > screen.maxX() + 1) continue;
        // Stored relative to the screen: a frame at 2400 on a screen that starts at 1500 counts as
        // 900.
        best = std::min(best, f.minX() - screen.minX());
        found = true;
    }
    if (!found) return std::nullopt;
    return best;
}

std::optional<double> iconsMinX(const desk::Rect& screen, double mainHeight, double barH) {
    (void)barH;
    if (!ax::isProcessTrusted(false)) return std::nullopt;
    State& s = state();
    const double now = base::mediaTime();
    std::vector<desk::Rect> frames;
    bool stale = false;
    {
        std::lock_guard guard(s.lock);
        // The cached frames cover all screens, so calls for different screens share one reading.
        // An empty reading is kept just as long as a full one.
        stale = !s.read || now - s.t >= kCacheLife;
        if (!stale) frames = s.frames;
    }
    if (stale) {
        // Read without the lock, so other callers are not blocked meanwhile. Two that find the
        // cache stale together both read, and the later one to finish overwrites the other. The
        // age counts from `now`, taken before the reading.
        frames = readFrames();
        std::lock_guard guard(s.lock);
        s.t = now;
        s.read = true;
        s.frames = frames;
    }
    const auto best = leftmostIcon(frames, screen, mainHeight);
    if (!best) return std::nullopt;
    // Only the log compares whole points, so a move from 900.2 to 900.7 stays silent; the caller
    // gets the exact value.
    const int whole = static_cast<int>(*best);
    bool log = false;
    {
        std::lock_guard guard(s.lock);
        log = whole != s.lastLogged;
        s.lastLogged = whole;
    }
    if (log) {
        Log::write("icons27 geometry: icons start at " + std::to_string(whole) +
                   " (accessibility, " + std::to_string(frames.size()) + " items)");
    }
    return best;
}

void logWindowsOnce(const desk::Rect& screen, double mainHeight) {
    State& s = state();
    {
        std::lock_guard guard(s.lock);
        if (!MacOS27::on() || s.loggedWindows) return;
        // Set before the list is fetched, so a failed fetch is not tried again.
        s.loggedWindows = true;
    }
    const auto windows = desk::copyWindowList(true);
    if (!windows) return;
    const double top = mainHeight - screen.maxY();
    std::vector<std::string> entries;
    for (const auto& w : *windows) {
        const desk::Rect& b = w.bounds;
        if (std::fabs(b.minY() - top) > kTopSlack || b.height() > 60) continue;
        // An entry reads owner@layer:x+widthxheight, with x measured from the screen's left edge,
        // for example "Clock@25:900+40x24".
        entries.push_back((w.ownerName.empty() ? "?" : w.ownerName) + "@" +
                          std::to_string(w.layer) + ":" +
                          std::to_string(static_cast<int>(b.minX() - screen.minX())) + "+" +
                          std::to_string(static_cast<int>(b.width())) + "x" +
                          std::to_string(static_cast<int>(b.height())));
    }
    // The count covers all matches even when the line is cut: 45 windows are announced as 45, with
    // 40 listed.
    std::string line = "icons27 windows at top (" + std::to_string(entries.size()) + "): ";
    for (std::size_t i = 0; i < entries.size() && i < kWindowsLogged; ++i) {
        line += (i ? " | " : "") + entries[i];
    }
    Log::write(line);
}

void resetForTesting() {
    State& s = state();
    std::lock_guard guard(s.lock);
    s.t = 0;
    s.read = false;
    s.frames.clear();
    s.lastLogged = -1;
    s.loggedWindows = false;
}

}  // namespace MenuBar27Geometry

// ---- StatusIcon27 ----

namespace {

constexpr const char* kNoticeKey = "ownIconOverflowNoticeShown";
constexpr int kInvisibleChecks = 3;

// The screen the window is on (the one it overlaps most); none when it is on none.
std::optional<desk::Screen> screenOf(const desk::Rect& frame) {
    std::optional<desk::Screen> best;
    double bestArea = 0;
    for (const auto& s : desk::screens()) {
        const desk::Rect overlap = s.frame.intersection(frame);
        const double area = overlap.isEmpty() ? 0 : overlap.width() * overlap.height();
        // Strictly greater, so a window that overlaps no screen gets none, and on a tie the first
        // screen stays.
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    return best;
}

}  // namespace

StatusIcon27& StatusIcon27::shared() {
    static StatusIcon27 icon;
    return icon;
}

void StatusIcon27::check(const desk::StatusItem* item, bool panelOpen) {
    if (item == nullptr || !MacOS27::on() || item->button() == nullptr) return;
    const desk::Window* window = item->button()->window();
    if (window == nullptr) return;
    const desk::Rect frame = window->frame();
    const auto screen = screenOf(frame);
    // Parked means on no screen at all, or with its origin within a point of (0, -30). This counts
    // at once, without waiting for repeated checks.
    const bool parked =
        !screen || (std::fabs(frame.minX()) < 1 && std::fabs(frame.minY() + 30) < 1);
    // If the visible area reaches the top of the screen, no menu bar takes up space there, so an
    // unseen icon proves nothing and the count restarts.
    const bool noMenuBar = screen && screen->visibleFrame.maxY() >= screen->frame.maxY() - 1;
    if (panelOpen || window->occlusionVisible() || !screen || noMenuBar) {
        notVisibleRuns_ = 0;
    } else {
        ++notVisibleRuns_;
    }
    // Three unseen checks in a row are needed, so a brief covering does not count; one visible
    // check, or an open panel, starts again from 0.
    const bool now = parked || notVisibleRuns_ >= kInvisibleChecks;
    if (now == hidden_.peek()) return;
    assignTracked(hidden_, now);
    char line[160];
    std::snprintf(line, sizeof line, "own icon: %s | frame %d,%d parked %s runs %d",
                  now ? "hidden under « by macOS" : "visible", static_cast<int>(frame.minX()),
                  static_cast<int>(frame.minY()), parked ? "true" : "false", notVisibleRuns_);
    Log::write(line);
    if (onChange) onChange();
}

bool StatusIcon27::shouldOpenWindowOnce() {
    // Asked first, so that a call while the icon is visible does not use up the single notice.
    if (!hidden_.peek()) return false;
    auto& defaults = base::UserDefaults::standard();
    if (defaults.boolValue(kNoticeKey).value_or(false)) return false;
    defaults.set(kNoticeKey, base::Value(true));
    return true;
}

void StatusIcon27::resetForTesting() {
    assignTracked(hidden_, false);
    notVisibleRuns_ = 0;
    onChange = nullptr;
}

}  // namespace tessaline
