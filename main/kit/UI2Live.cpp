/*
 * Keeps track of which preview views exist and which key is hovered, and animates their layers.
 * Views enter a shared registry by key and are held weakly, so every use has to lock them and
 * allow for a view that is gone. Hover changes go through `hover`, which updates the state first
 * and then posts, while a popover closing reaches it through `clear`. `fade` and `zoom` share one
 * pattern: read what is on screen, set the final value, then animate between the two.
 */
#include "main/kit/UI2Live.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "main/kit/UI2.h"
#include "main/model/Tracked.h"
#include "platform/desk/Popover.h"
#include "platform/layers/SpringAnimation.h"
#include "platform/layers/Transaction.h"

namespace tessaline::UI2Live {

namespace {

Tracked<bool>& state() {
    static Tracked<bool> on(true);
    return on;
}

// A freed view can leave its entry behind; `visible` and `probe` pass over it, and a new view
// under the same key replaces it.
struct Registry {
    std::map<std::string, std::weak_ptr<views::LayerView>> views;
    std::optional<std::string> current;
    base::ObserverToken closeObs;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Closing any popover ends a hover whose leave event never came. Installed once.
void observePopoverClose() {
    Registry& r = registry();
    // The token doubles as the "installed" mark, so both `registerView` and `hover` may call this
    // freely. After a reset the next such call installs the observer again.
    if (r.closeObs.active()) return;
    r.closeObs = base::NotificationCenter::shared().addObserver(
        desk::kPopoverDidClose, [](const base::Notification&) { clear(); });
}

// Compares ownership instead of locked pointers, so a view that is already freed, and would lock
// to null, can still be matched to its entry.
bool sameView(const std::weak_ptr<views::LayerView>& a, const std::weak_ptr<views::LayerView>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

constexpr double kRowSlack = 4;

// The value a key path shows on screen, as a number; `fallback` when there is none.
double shownNumber(const layers::Layer& layer, std::string_view keyPath, double fallback) {
    const auto value = layer.value(keyPath);
    if (!value || !std::holds_alternative<double>(*value)) return fallback;
    const double v = std::get<double>(*value);
    return std::isfinite(v) ? v : fallback;
}

// Visits the layer and three levels below it, parents before children. A line is added only for a
// layer with animations, and its numbers come from the presentation layer, so they show the
// moment's state and not the target.
void probeInto(const layers::Layer& layer, int depth, std::vector<std::string>& lines) {
    const auto keys = layer.animationKeys();
    if (!keys.empty()) {
        std::string joined;
        for (const auto& k : keys) joined += (joined.empty() ? "" : ",") + k;
        const layers::LayerRef shown = layer.presentation();
        char buf[160];
        std::snprintf(buf, sizeof buf, "] x=%.3f op=%.2f s=%.3f y=%.1f",
                      shown->contentsRect().origin.x, shown->opacity(),
                      shownNumber(*shown, "transform.scale", 1.0),
                      shownNumber(*shown, "transform.translation.y", 0.0));
        lines.push_back("[" + joined + buf);
    }
    if (depth >= 3) return;
    for (const auto& sub : layer.sublayers()) probeInto(*sub, depth + 1, lines);
}

}  // namespace

bool enabled() {
    return state().get();
}

void setEnabled(bool on) {
    assignTracked(state(), on);
}

bool layersOnly() {
    // The switch is read first, so it is observed on every call, whatever the second test would
    // say.
    return enabled() && UI2::weakGPU();
}

void post(const std::string& name, const std::string& key) {
    base::NotificationCenter::shared().post(name, base::Dict{{objectKey, key}});
}

std::optional<std::string> object(const base::Notification& note) {
    const base::Value* v = note.userInfo.find(objectKey);
    return v ? v->asString() : std::nullopt;
}

const std::optional<std::string>& current() {
    return registry().current;
}

void registerView(const std::string& key, std::weak_ptr<views::LayerView> view) {
    observePopoverClose();
    registry().views[key] = std::move(view);
}

// When a new view has taken over a key, the late removal by the old view finds a different owner
// and leaves the new entry alone.
void unregisterView(const std::string& key, const std::weak_ptr<views::LayerView>& view) {
    auto& views = registry().views;
    const auto it = views.find(key);
    if (it != views.end() && sameView(it->second, view)) views.erase(it);
}

// `registered` is the view's own record of its key. The old entry goes before the new one is made,
// so a view moved through here does not stay listed under two keys.
void relink(std::optional<std::string>& registered, const std::optional<std::string>& wanted,
            const std::weak_ptr<views::LayerView>& view) {
    if (registered == wanted) return;
    if (registered) unregisterView(*registered, view);
    registered = wanted;
    if (registered) registerView(*registered, view);
}

void hover(const std::string& key, bool on) {
    observePopoverClose();
    std::optional<std::string>& cur = registry().current;
    if (on) {
        if (cur == key) return;
        // The old key is copied because `cur` is overwritten before the posts. Receivers of either
        // post therefore already see the new key in `current`.
        const std::optional<std::string> old = cur;
        cur = key;
        if (old) post(changed, *old);
        post(changed, key);
        return;
    }
    // With nothing hovered `cur` is empty and differs from every key, so a leave then does nothing
    // either.
    if (cur != key) return;
    cur.reset();
    post(changed, key);
}

void clear() {
    // This must be a copy: `hover` resets the registry's own string before it posts the key, and a
    // reference into it would no longer be valid by then.
    if (const auto cur = registry().current) hover(*cur, false);
}

std::vector<std::string> visible(const std::string& prefix) {
    struct Placed {
        std::string key;
        views::Rect rect;  // window space, y down
    };
    std::vector<Placed> found;
    for (const auto& [key, weak] : registry().views) {
        if (!key.starts_with(prefix)) continue;
        const auto view = weak.lock();
        if (!view) continue;
        const auto window = view->window();
        if (!window || !window->visible || view->visibleRect().isEmpty()) continue;
        const views::Rect b = view->bounds();
        // The view's own y runs upwards, so its top left corner is at y = height; the conversion
        // gives window coordinates that run downwards.
        const views::Point topLeft = view->convertToWindow({0, b.size.height});
        found.push_back({key, {topLeft.x, topLeft.y, b.size.width, b.size.height}});
    }
    // Centres at 100 and 103 count as one row and are ordered by their left edge; 100 and 105 are
    // two rows. Views that tie keep the registry's key order.
    std::stable_sort(found.begin(), found.end(), [](const Placed& a, const Placed& b) {
        const double ay = a.rect.midY(), by = b.rect.midY();
        if (std::fabs(ay - by) > kRowSlack) return ay < by;  // the higher on screen first
        return a.rect.minX() < b.rect.minX();
    });
    std::vector<std::string> keys;
    for (const auto& p : found) keys.push_back(p.key);
    return keys;
}

std::string probe(const std::string& key) {
    const auto& views = registry().views;
    const auto it = views.find(key);
    const auto view = it == views.end() ? nullptr : it->second.lock();
    if (!view || !view->layer()) return "нет вида";
    std::vector<std::string> lines;
    probeInto(*view->layer(), 0, lines);
    if (lines.empty()) return "без анимаций";
    std::string out;
    for (const auto& line : lines) out += (out.empty() ? "" : " ") + line;
    return out;
}

void fade(const layers::LayerRef& layer, double to, double duration, bool animated) {
    if (!layer) return;
    // Read before the running fade is removed, so a fade interrupted at 0.4 continues from 0.4 and
    // does not jump.
    const double shown = layer->presentation()->opacity();
    {
        layers::TransactionScope tx;
        layer->setOpacity(to);
        layer->removeAnimation("fade");
    }
    // The layer already has its final opacity here and the old fade is gone, so returning early
    // leaves it settled at `to`.
    if (!animated || duration <= 0 || std::fabs(shown - to) <= 0.01) return;
    layers::BasicAnimation a("opacity");
    a.fromValue = shown;
    a.toValue = to;
    a.duration = duration;
    a.timingFunction = layers::TimingFunction::easeOut();
    a.preferredFrameRateRange = {8, 30, 30};
    layer->add(a, "fade");
}

void zoom(const layers::LayerRef& layer, double to, bool animated) {
    if (!layer) return;
    const double shown = shownNumber(*layer->presentation(), "transform.scale", 1.0);
    {
        layers::TransactionScope tx;
        layer->setValue("transform.scale", to);
        layer->removeAnimation("zoom");
    }
    if (!animated || std::fabs(shown - to) <= 0.001) return;
    // Damping 17 is below the critical value of about 31 for this mass and stiffness (2 × √240),
    // so the scale overshoots a little before it settles. The duration is taken from the spring so
    // that it is not cut off midway.
    layers::SpringAnimation s("transform.scale");
    s.fromValue = shown;
    s.toValue = to;
    s.mass = 1;
    s.stiffness = 240;
    s.damping = 17;
    s.duration = s.settlingDuration();
    s.preferredFrameRateRange = {8, 30, 30};
    layer->add(s, "zoom");
}

void rate(layers::Animation& animation, double fps) {
    // 30 gives the range 8 to 30; 5 gives 5 to 5, so the lower bound never exceeds the upper.
    animation.preferredFrameRateRange = {std::min(fps, 8.0), fps, fps};
}

// Safe to call on every layout or update: the flag lets `didEnterWindow` run once per stay, and it
// is set first, so the hook already sees `inWindow` as true.
bool WindowedView::noteWindow() {
    if (inWindow_ || !window()) return false;
    inWindow_ = true;
    didEnterWindow();
    return true;
}

// Goes by the flag and not by `window()`, so each entry is matched by at most one
// `didLeaveWindow`, even if the window is already gone.
void WindowedView::leaveWindow() {
    if (!inWindow_) return;
    inWindow_ = false;
    didLeaveWindow();
}

// The hover is dropped without a `changed` post, unlike in `clear`.
void resetForTesting() {
    Registry& r = registry();
    r.views.clear();
    r.current.reset();
    r.closeObs.reset();
    setEnabled(true);
}

}  // namespace tessaline::UI2Live
