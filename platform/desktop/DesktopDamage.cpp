/*
 * Finds the changed areas by keeping a copy of what each screen, menu bar, overlay and window
 * looked like at the last look and comparing it with the desktop now. Each collect() advances the
 * look number, runs the three comparisons, which also store the new looks, and returns the areas
 * in global points. Windows that kept their look are compared further by a layer tracker, whose
 * areas are also kept by look number for windowDamageSince(). presentations() and nextChange()
 * reuse those trackers, but only for the exact media time of their last update.
 */
#include "platform/desktop/DesktopDamage.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>

#include "platform/base/Clock.h"
#include "platform/desk/Menu.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/layers/DamageTracker.h"

namespace desktop {

namespace {

// How far the compositor's drawing reaches past a frame: the notch's outline (1 pt), the
// shadows of banners (12 pt blur, 2 pt down) and of the open menu (16 pt blur, 4 pt down).
constexpr double kBarReach = 2;
constexpr double kShadowReach = 40;
// The clock's text is looked at just after the minute turns, never just before.
constexpr double kClockMargin = 0.005;

desk::Rect grown(const desk::Rect& r, double by) {
    return r.insetBy(-by, -by);
}

// What a status item of ours shows (the layout holds only the item).
struct StatusImage {
    gfx::ImageRef image;
    desk::Size size;
    bool isTemplate = false;
    friend bool operator==(const StatusImage&, const StatusImage&) = default;
};

// Everything of a screen whose change repaints it whole.
struct ScreenLook {
    ScreenSpec spec;
    bool light = false;
    friend bool operator==(const ScreenLook&, const ScreenLook&) = default;
};

// Everything the menu bar of a screen is drawn from.
struct BarLook {
    // The comparison covers the whole layout, so a change to any part of it that takes part in its
    // equality redraws the bar.
    MenuBarLayout layout;
    std::vector<StatusImage> images;
    PowerSpec power;
    bool reduceTransparency = false;
    bool light = false;
    friend bool operator==(const BarLook&, const BarLook&) = default;
};

// The items are copied by value, so an edit to an item of a menu that stays open shows up as a
// difference even though the menu's address is the same.
struct MenuItemLook {
    std::string title;
    std::string keyEquivalent;
    bool checked = false;
    bool separator = false;
    bool enabled = true;
    friend bool operator==(const MenuItemLook&, const MenuItemLook&) = default;
};

// The banners and the open menu, over every screen.
struct OverlayLook {
    std::vector<std::pair<Banner, desk::Rect>> banners;
    // Compared by address. In a stored look it is only tested for null, never followed, so the
    // menu may be gone by the next look.
    const desk::Menu* menu = nullptr;
    std::vector<MenuItemLook> items;
    desk::Rect menuFrame;
    // Another application's open menu: its highlighted title and the menu below it.
    std::optional<ForeignMenu> foreign;
    desk::Rect foreignFrame;
    bool dark = false;
    friend bool operator==(const OverlayLook&, const OverlayLook&) = default;
};

struct WindowLook {
    std::int64_t number = 0;
    desk::Rect frame;
    int level = 0;
    // The place in the desktop's window order. Inserting or removing one window shifts the places
    // of those after it, and each shifted window then counts as changed.
    std::size_t order = 0;
    double alpha = 1;
    bool opaque = true;
    desk::Color background;
    const layers::Layer* root = nullptr;
    friend bool operator==(const WindowLook&, const WindowLook&) = default;
};

// How many looks back a window's own damage is remembered.
constexpr std::size_t kWindowHistory = 8;

// What is kept of a window between looks. It is created when the window first appears in the
// desktop's order and erased at the first look that no longer finds it there.
struct WindowState {
    WindowLook look;
    layers::DamageTracker tracker;
    // NaN differs from every time, itself included, so presentations() gives nothing until a
    // tracker update has set a real time.
    double trackedAt = std::nan("");  // the media time of the tracker's last update
    // The window's own damage in its root's space, by look; before `wholeAt` it is not known.
    std::deque<std::pair<std::uint64_t, std::vector<desk::Rect>>> history;
    std::uint64_t wholeAt = 0;

    // Keeps the last eight looks that changed something. If looks 11 to 19 all did, adding 19
    // drops 11 and sets `wholeAt` to 11: a picture made at look 11 already holds that change and
    // can still be brought up to date, one made at look 10 cannot.
    void remember(std::uint64_t look, std::vector<desk::Rect> rects) {
        // A look without changes takes no place in the history, so an idle window keeps its older
        // entries for longer.
        if (rects.empty()) return;
        history.emplace_back(look, std::move(rects));
        if (history.size() > kWindowHistory) {
            wholeAt = history.front().first;
            history.pop_front();
        }
    }
};

// The part of a window's root bounds space that is on screen: the compositor draws the root at
// the frame's origin, clipped to the frame.
desk::Rect shownArea(const desk::Rect& frame) {
    return {0, 0, frame.width(), frame.height()};
}

}  // namespace

struct DesktopDamage::State {
    // Starts true so that the first collect() gives every screen whole.
    bool full = true;
    std::uint64_t looks = 0;
    std::vector<ScreenLook> screens;
    std::vector<BarLook> bars;
    OverlayLook overlays;
    std::map<const desk::Window*, WindowState> windows;

    void compareScreens(const Desktop& desktop, std::vector<desk::Rect>& damage);
    void compareOverlays(const Desktop& desktop, std::vector<desk::Rect>& damage);
    void compareWindows(const Desktop& desktop, double mediaTime, std::vector<desk::Rect>& damage);
};

namespace {

BarLook barOf(const Desktop& desktop, std::size_t index) {
    BarLook bar{.layout = desktop.menuBarLayout(index),
                .images = {},
                .power = desktop.power(),
                .reduceTransparency = desktop.options().reduceTransparency,
                .light = desktop.menuBarTextLight(index)};
    // Entries without an item of ours are skipped, since they have no button to ask. The images
    // therefore follow the order of our items, not the slot numbers.
    for (const auto& slot : bar.layout.statusItems) {
        if (!slot.item) continue;
        const desk::StatusButton* button = slot.item->button();
        bar.images.push_back({button->image(), button->imageSize(), button->imageIsTemplate()});
    }
    return bar;
}

OverlayLook overlaysOf(const Desktop& desktop) {
    OverlayLook look{.banners = {},
                     .menu = desktop.openMenu().get(),
                     .items = {},
                     .menuFrame = {},
                     .foreign = desktop.foreignMenu(),
                     .foreignFrame = desktop.foreignMenuFrame(),
                     .dark = desktop.darkAppearance()};
    for (const auto& banner : desktop.banners()) {
        look.banners.emplace_back(banner, desktop.bannerFrame(banner));
    }
    // Without an open menu the frame and items stay empty, so two looks with no menu compare equal
    // in these fields.
    if (look.menu) {
        look.menuFrame = desktop.openMenuFrame();
        for (const auto& item : look.menu->items()) {
            look.items.push_back(
                {item.title, item.keyEquivalent, item.checked, item.separator, item.enabled});
        }
    }
    return look;
}

}  // namespace

void DesktopDamage::State::compareScreens(const Desktop& desktop, std::vector<desk::Rect>& damage) {
    const auto& specs = desktop.screenSpecs();
    std::vector<ScreenLook> nowScreens;
    std::vector<BarLook> nowBars;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        nowScreens.push_back({specs[i], desktop.menuBarTextLight(i)});
        nowBars.push_back(barOf(desktop, i));
    }
    // Runs to the longer of the two lists, so an added screen shows up with no earlier look and a
    // removed one with no present look.
    const std::size_t count = std::max(screens.size(), nowScreens.size());
    for (std::size_t i = 0; i < count; ++i) {
        const ScreenLook* was = i < screens.size() ? &screens[i] : nullptr;
        const ScreenLook* now = i < nowScreens.size() ? &nowScreens[i] : nullptr;
        if (!was || !now || !(*was == *now)) {
            // A screen that moved or changed size gives both its old and its new frame.
            if (was) damage.push_back(was->spec.frame);
            if (now) damage.push_back(now->spec.frame);
            continue;
        }
        // Both looks exist here, and `bars` is always replaced together with `screens`, so the
        // index is valid in both lists. The old and the new bar are both listed because the bar
        // may have changed its size.
        if (!(bars[i] == nowBars[i])) {
            damage.push_back(grown(bars[i].layout.bar, kBarReach));
            damage.push_back(grown(nowBars[i].layout.bar, kBarReach));
        }
    }
    screens = std::move(nowScreens);
    bars = std::move(nowBars);
}

void DesktopDamage::State::compareOverlays(const Desktop& desktop,
                                           std::vector<desk::Rect>& damage) {
    OverlayLook now = overlaysOf(desktop);
    if (now == overlays) return;
    // One difference repaints all overlays of both looks: the old places to uncover what lay
    // beneath, the new ones to draw. When a banner disappears, for example, its area comes from
    // the stored look alone.
    for (const OverlayLook* look : {&overlays, &now}) {
        for (const auto& [banner, frame] : look->banners) {
            damage.push_back(grown(frame, kShadowReach));
        }
        if (look->menu) damage.push_back(grown(look->menuFrame, kShadowReach));
        if (look->foreign) {
            damage.push_back(look->foreign->titleFrame);
            damage.push_back(grown(look->foreignFrame, kShadowReach));
        }
    }
    overlays = std::move(now);
}

void DesktopDamage::State::compareWindows(const Desktop& desktop, double mediaTime,
                                          std::vector<desk::Rect>& damage) {
    const auto ordered = desktop.orderedWindows();
    std::set<const desk::Window*> seen;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const desk::Window* w = ordered[i];
        seen.insert(w);
        const auto& root = w->rootLayer();
        WindowLook look{.number = w->windowNumber(),
                        .frame = w->frame(),
                        .level = w->level(),
                        .order = i,
                        .alpha = w->alphaValue(),
                        .opaque = w->isOpaque(),
                        .background = w->backgroundColor(),
                        .root = root.get()};
        // States are keyed by the window's address. A later window may get the address of an
        // earlier one, which is why the look also holds the window number.
        auto [it, fresh] = windows.try_emplace(w);
        WindowState& state = it->second;
        const layers::RenderOptions options{.mediaTime = mediaTime};
        if (fresh || !(state.look == look)) {
            // Moved, re-stacked, faded or new: all of it, where it was and where it is.
            if (!fresh) damage.push_back(state.look.frame);
            damage.push_back(look.frame);
            // A different root or window number means that the tracker's memory belongs to another
            // tree, so it is dropped. After a mere move or fade the tree is the same and the
            // memory stays useful.
            if (fresh || state.look.root != look.root || state.look.number != look.number) {
                state.tracker.invalidate();
            }
            state.look = look;
            state.trackedAt = root ? mediaTime : std::nan("");
            // The returned areas are ignored because the whole frame is already listed. The update
            // is still needed: it gives the next look something to compare with and makes this
            // moment's presentations available.
            if (root) state.tracker.update(*root, options, shownArea(look.frame));
            state.history.clear();
            // With the history cleared, only a picture made at this look or later can be updated
            // piece by piece. Earlier marks get nullopt from windowDamageSince().
            state.wholeAt = looks;
            continue;
        }
        if (!root) continue;
        state.trackedAt = mediaTime;
        auto own = state.tracker.update(*root, options, shownArea(look.frame));
        // The tracker answers in the root's space, so the frame's origin is added for the global
        // list: with a frame at (100, 50), an area at (10, 20) lands at (110, 70). The history
        // keeps the unshifted areas.
        for (const auto& r : own) damage.push_back(r.offsetBy(look.frame.minX(), look.frame.minY()));
        state.remember(looks, std::move(own));
    }
    // Windows no longer in the order leave their last frame as damage. The stored address serves
    // only as a key here and is not followed, so the window itself may already be destroyed.
    for (auto it = windows.begin(); it != windows.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        damage.push_back(it->second.look.frame);
        it = windows.erase(it);
    }
}

DesktopDamage::DesktopDamage(const Desktop& desktop)
    : desktop_(desktop), state_(std::make_unique<State>()) {}

DesktopDamage::~DesktopDamage() = default;

void DesktopDamage::invalidate() {
    // Only sets a flag. The stored looks and trackers stay as they are, and the next collect()
    // does the rest.
    state_->full = true;
}

std::vector<desk::Rect> DesktopDamage::collect(double mediaTime) {
    std::vector<desk::Rect> damage;
    // Must come before the comparisons, because compareWindows() stamps the history and `wholeAt`
    // with this number.
    ++state_->looks;
    state_->compareScreens(desktop_, damage);
    state_->compareOverlays(desktop_, damage);
    state_->compareWindows(desktop_, mediaTime, damage);
    // The comparisons above run even when everything is repainted, since they renew the stored
    // looks. Only their list of areas is replaced by the full screens.
    if (state_->full) {
        state_->full = false;
        damage.clear();
        for (const auto& spec : desktop_.screenSpecs()) damage.push_back(spec.frame);
    }
    std::erase_if(damage, [](const desk::Rect& r) { return r.isNull() || r.isEmpty(); });
    return damage;
}

// The time is compared for exact equality, so a caller must pass the very value it gave to
// collect().
const layers::DamageTracker* DesktopDamage::presentations(const desk::Window& window,
                                                          double mediaTime) const {
    auto it = state_->windows.find(&window);
    if (it == state_->windows.end() || it->second.trackedAt != mediaTime) return nullptr;
    return &it->second.tracker;
}

std::uint64_t DesktopDamage::looks() const {
    return state_->looks;
}

// `mark` is the value of looks() when the kept picture was made. With `wholeAt` 5 and changes at
// looks 6 and 8, mark 6 gives the areas of look 8, mark 8 an empty list and mark 4 nullopt. A mark
// beyond the current look is refused too. The areas of different looks are not merged and may
// overlap.
std::optional<std::vector<desk::Rect>> DesktopDamage::windowDamageSince(const desk::Window& window,
                                                                        std::uint64_t mark) const {
    auto it = state_->windows.find(&window);
    if (it == state_->windows.end() || mark < it->second.wholeAt || mark > state_->looks) {
        return std::nullopt;
    }
    std::vector<desk::Rect> rects;
    for (const auto& [look, own] : it->second.history) {
        if (look > mark) rects.insert(rects.end(), own.begin(), own.end());
    }
    return rects;
}

layers::FrameNeed DesktopDamage::nextChange(double mediaTime) const {
    layers::FrameNeed need;
    bool any = false;
    for (const desk::Window* w : desktop_.orderedWindows()) {
        // A window without layers or fully transparent has no animation to show, so it must not
        // wake the presenter.
        if (!w->rootLayer() || w->alphaValue() <= 0) continue;
        // The tracker that just compared the tree knows its next change; another moment walks it.
        const layers::DamageTracker* tracker = presentations(*w, mediaTime);
        const layers::FrameNeed next = tracker ? tracker->nextFrame()
                                               : layers::Renderer::nextFrame(*w->rootLayer(), mediaTime);
        // Windows that never change by themselves are left out before the rates are merged, so
        // they do not affect the requested frame rate.
        if (next.time >= layers::kForever) continue;
        need.time = std::min(need.time, next.time);
        need.rate = layers::mergeFrameRates(need.rate, next.rate, !any);
        any = true;
    }
    const auto& specs = desktop_.screenSpecs();
    const bool clockShown = std::any_of(specs.begin(), specs.end(), [](const ScreenSpec& s) {
        return !s.menuBarHidden && s.menuBarHeight > 0;
    });
    if (clockShown) {
        // The clock shows minutes: its text turns when the wall clock passes a whole minute.
        const double wall = base::wallTime() + (mediaTime - base::mediaTime());
        // At 125 s of wall time, 5 s into the minute, this gives 55 s, and the change is set for
        // 55.005 s later. Exactly on the minute it gives the full 60 s, not zero.
        const double toNextMinute = 60 - std::fmod(wall, 60.0);
        need.time = std::min(need.time, mediaTime + toNextMinute + kClockMargin);
    }
    return need;
}

}  // namespace desktop
