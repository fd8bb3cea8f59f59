/*
 * Polls Notification Center's windows on a serial queue and calls onBanner on the main queue when
 * new banners appear. poll() keeps the process's raised windows of banner size and compares them
 * with the last poll. When accessibility yields banner identifiers, those decide how many are new;
 * otherwise new windows in a poll count as one banner together. After switching on, the first
 * completed comparison only records what is already there. State belongs to the queue, so other
 * threads change it by queuing a step.
 */
#include "main/sensing/NotificationWatcher.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "main/infra/Log.h"
#include "platform/base/Clock.h"
#include "platform/desk/Accessibility.h"
#include "platform/desk/WindowList.h"
#include "platform/desk/Workspace.h"
#include "platform/text/Unicode.h"

namespace tessaline {

namespace {

namespace ax = desk::ax;

constexpr const char* kNotificationCenter = "com.apple.notificationcenterui";
constexpr double kPIDCheckEvery = 30;
constexpr double kMinBannerWidth = 40;
constexpr double kMinBannerHeight = 30;
constexpr double kAccessibilityTimeout = 0.25;
// Limits the elements visited in one reading, all windows together, since each costs several
// requests to another process.
constexpr int kBudget = 400;
constexpr int kMaxDepth = 8;
constexpr std::size_t kMaxIDs = 40;

// The first `count` user-perceived characters of a text.
std::string prefix(std::string_view text, std::size_t count) {
    // Cutting between grapheme clusters keeps an emoji or accented letter whole. `count` must be
    // at least 1, because the last kept cluster is looked up at count - 1.
    const std::u16string utf16 = text::toUTF16(text);
    const auto clusters = text::graphemeClusters(utf16);
    if (clusters.size() <= count) return std::string(text);
    const auto& last = clusters[count - 1];
    return text::toUTF8(std::u16string_view(utf16).substr(0, last.start + last.length));
}

// A missing attribute and one that is not a string both read as empty text.
std::string textAttribute(const ax::Element& element, const char* name) {
    return ax::copyAttribute(element, name).as<std::string>().value_or("");
}

void collect(const ax::Element& element, int depth, int& budget, std::set<std::string>& ids) {
    // The budget is shared by reference across siblings and windows and is lowered before the
    // test, so a budget of 400 lets 399 elements be examined; the root is depth 0, so levels 0 to
    // 8 are.
    --budget;
    if (depth > kMaxDepth || budget <= 0 || ids.size() >= kMaxIDs) return;
    const std::string subrole = textAttribute(element, ax::kSubrole);
    // "AXNotificationCenterBanner" passes, while "AXNotificationCenterBannerStack" does not; the
    // walk goes on into a stack's children to find the banners inside.
    const bool banner = subrole.find("Notification") != std::string::npos &&
                        subrole.find("Stack") == std::string::npos &&
                        (subrole.find("Banner") != std::string::npos ||
                         subrole.find("Alert") != std::string::npos);
    if (banner) {
        // Being a set, `ids` holds two visible banners with the same text only once.
        ids.insert(NCBanners::bannerID(textAttribute(element, ax::kDescription),
                                       textAttribute(element, ax::kTitle)));
        return;
    }
    auto children = ax::copyAttribute(element, ax::kChildren).as<std::vector<ax::Element>>();
    if (!children) return;
    for (const ax::Element& child : *children) collect(child, depth + 1, budget, ids);
}

std::string describe(const desk::WindowInfo& w) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "#%lld L%d a%.2f m%lld %d,%d %dx%d",
                  static_cast<long long>(w.number), w.layer, w.alpha,
                  static_cast<long long>(w.memoryUsage), static_cast<int>(w.bounds.minX()),
                  static_cast<int>(w.bounds.minY()), static_cast<int>(w.bounds.width()),
                  static_cast<int>(w.bounds.height()));
    return buffer;
}

// Developer builds: what Notification Center has on screen, whenever it changes.
void logWindows(std::int32_t pid, std::string& lastSig, const std::vector<desk::WindowInfo>& all) {
    std::vector<std::string> parts;
    for (const desk::WindowInfo& w : all) {
        if (w.ownerPID == pid) parts.push_back(describe(w));
    }
    // Sorted so that a mere change in window order does not count as a change.
    std::sort(parts.begin(), parts.end());
    std::string joined;
    for (const auto& p : parts) joined += (joined.empty() ? "" : " | ") + p;
    if (joined == lastSig) return;
    lastSig = joined;
    Log::write("nc windows: " + (joined.empty() ? std::string("none") : joined));
}

}  // namespace

// Shared so that queued steps can hold it weakly, and touched on its own queue once polling runs.
struct NotificationWatcher::State {
    std::weak_ptr<NotificationWatcher*> owner;
    base::DispatchQueue queue{"tessaline.notifications"};
    std::set<std::int64_t> known;
    bool primed = false;
    std::int32_t ncPID = 0;
    std::string lastSig;
    std::set<std::string> knownBanners;
    // Set when a banner was reported from its window alone, so that the first identifiers read
    // afterwards do not report it a second time.
    bool windowFired = false;
    double lastPIDCheck = 0;
    // The bounds of this poll's new banner-size windows, in the order found.
    std::vector<desk::Rect> fresh;
};

NotificationWatcher::NotificationWatcher()
    : state_(std::make_shared<State>()), self_(std::make_shared<NotificationWatcher*>(this)) {
    state_->owner = self_;
}

NotificationWatcher::~NotificationWatcher() {
    *self_ = nullptr;
    if (timer_) timer_->cancel();
    // A poll in flight finishes before the state (and its queue) go, so the last reference is
    // never dropped on the queue's own thread.
    flush();
}

void NotificationWatcher::flush() {
    // The queue is serial, so an empty synchronous step returns only after the steps queued before
    // it. Calling this from the queue itself would wait forever.
    state_->queue.sync([] {});
}

// The timer runs on the watcher's own queue, so polling keeps its pace while the main thread
// is busy or a menu is open; the queued steps hold the state weakly.
void NotificationWatcher::setActive(bool on) {
    if (timer_) {
        if (on) return;
        timer_->cancel();
        timer_.reset();
        // The reset runs on the queue, after any poll in progress. Without it, windows that
        // appeared while the watcher was off would be reported as new when it is switched on
        // again.
        state_->queue.async([weak = std::weak_ptr<State>(state_)] {
            if (auto state = weak.lock()) {
                state->primed = false;
                state->known.clear();
            }
        });
        Log::write("notification watcher off");
        return;
    }
    if (!on) return;
    timer_ =
        state_->queue.scheduleTimer(0, kInterval, kLeeway, [weak = std::weak_ptr<State>(state_)] {
            if (auto state = weak.lock()) poll(state);
        });
    Log::write("notification watcher on");
}

void NotificationWatcher::poll(const std::shared_ptr<State>& state) {
    State& s = *state;
    const double now = base::mediaTime();
    // With no process known every poll searches; otherwise a restarted Notification Center, with
    // its new process identifier, is noticed after about 30 s.
    if (s.ncPID == 0 || now - s.lastPIDCheck > kPIDCheckEvery) {
        s.lastPIDCheck = now;
        auto found = desk::runningApplications(kNotificationCenter);
        if (found.empty()) {
            s.ncPID = 0;
            return;
        }
        s.ncPID = found.front().pid;
        if (s.ncPID == 0) return;
    }
    auto windows = desk::copyWindowList(true);
    // A failed read leaves `known` as it was, so windows already seen are not taken for new ones
    // next time.
    if (!windows) return;
    std::set<std::int64_t> current;
    std::map<std::int64_t, desk::Rect> bounds;
    for (const desk::WindowInfo& w : *windows) {
        if (w.ownerPID != s.ncPID || w.layer <= 0) continue;
        if (w.bounds.width() < kMinBannerWidth || w.bounds.height() < kMinBannerHeight) continue;
        current.insert(w.number);
        bounds[w.number] = w.bounds;
    }
    if (Log::devDir()) logWindows(s.ncPID, s.lastSig, *windows);
    s.fresh.clear();
    // The set is ordered, so the lowest new window number comes first, and report() logs that
    // window's bounds.
    for (std::int64_t n : current) {
        if (!s.known.count(n)) s.fresh.push_back(bounds[n]);
    }
    s.known = current;
    if (current.empty()) {
        // With no window left the banners are forgotten, so the same text counts as new when it
        // appears again.
        s.knownBanners.clear();
        s.windowFired = false;
    } else if (auto ids = NCBanners::visibleIDs(s.ncPID);
               ids && !(ids->empty() && s.knownBanners.empty())) {
        // This branch is also taken when the list is empty but banners were known: n is then 0 and
        // nothing is reported. No access, or an empty list with none known, falls through to the
        // window test below.
        int n = static_cast<int>(std::count_if(ids->begin(), ids->end(), [&](const std::string& id) {
            return !s.knownBanners.count(id);
        }));
        // If a window was already reported and the first list then holds two identifiers, n goes
        // from 2 to 1.
        if (s.windowFired && s.knownBanners.empty()) n = std::max(0, n - 1);
        // Identifiers are added but not removed while a window remains, so a banner that leaves
        // the list and returns is not reported twice.
        s.knownBanners.insert(ids->begin(), ids->end());
        if (!s.primed) {
            s.primed = true;
        } else if (n > 0) {
            report(s, n, true);
        }
        return;
    }
    if (!s.primed) {
        s.primed = true;
        return;
    }
    if (s.fresh.empty()) return;
    // Noted before reporting, for the correction above once identifiers can be read.
    s.windowFired = true;
    report(s, 1, false);
}

void NotificationWatcher::report(State& s, int count, bool byAccessibility) {
    // Stays a zero rectangle when a new banner appeared inside a window already known.
    const desk::Rect r = s.fresh.empty() ? desk::Rect{} : s.fresh.front();
    std::string line = "notification banner appeared: " +
                       std::to_string(static_cast<int>(r.width())) + "x" +
                       std::to_string(static_cast<int>(r.height())) + " at " +
                       std::to_string(static_cast<int>(r.minX())) + "," +
                       std::to_string(static_cast<int>(r.minY()));
    if (byAccessibility) line += " (" + std::to_string(count) + " new by Accessibility)";
    Log::write(line);
    for (int i = 0; i < std::min(count, kMaxCalls); ++i) {
        // The first call is queued without delay and each later one a further kCallGap on. The
        // owner is checked at the time of the call, as the watcher may be gone by then.
        base::DispatchQueue::main().asyncAfter(i * kCallGap, [owner = s.owner] {
            auto self = owner.lock();
            if (self && *self && (*self)->onBanner) (*self)->onBanner();
        });
    }
}

namespace NCBanners {

std::optional<std::set<std::string>> visibleIDs(std::int32_t pid) {
    // No value means "cannot tell" and sends poll() to its window test; an empty set means the
    // windows were read and held no banner.
    if (pid == 0 || !ax::isProcessTrusted(false)) return std::nullopt;
    const ax::Element app = ax::applicationElement(pid);
    ax::setMessagingTimeout(app, kAccessibilityTimeout);
    auto windows = ax::copyAttribute(app, ax::kWindows).as<std::vector<ax::Element>>();
    if (!windows) return std::nullopt;
    std::set<std::string> ids;
    int budget = kBudget;
    for (const ax::Element& window : *windows) collect(window, 0, budget, ids);
    return ids;
}

std::string bannerID(std::string_view description, std::string_view title) {
    // FNV-1a over the cut texts: equal banners give equal identifiers, and the text itself
    // is never kept.
    const std::string text = prefix(description, 160) + "|" + prefix(title, 80);
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    // Sixteen hexadecimal digits and the terminating null.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}

}  // namespace NCBanners

}  // namespace tessaline
