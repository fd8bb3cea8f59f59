// The desktop's side of the application's windows, status items, popovers and menus: placing
// them, stacking them with the system's own windows and reporting them in the window list.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Popover.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Desktop.h"

namespace desktop {

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {
constexpr const char* kWindowServer = "Window Server";
constexpr std::int32_t kWindowServerPID = 88;
constexpr int kBannerLevel = 23;
// openMenuFrame adds up these heights and openMenuItemFrames steps down by them, so the rows fill
// the menu's frame exactly.
constexpr double kMenuRowHeight = 22;
constexpr double kMenuSeparatorHeight = 10;
// The gap between the clock's right edge and the right edge of the screen.
constexpr double kStatusMargin = 8;
constexpr double kOverflowWidth = 26;
constexpr const char* kOverflowName = "Overflow";
}  // namespace

// The end of windows_ is the front, so a new window starts above the others of its level. Its
// number comes from the counter that foreignWindowNumber also uses, which keeps the two kinds from
// sharing one.
std::int64_t Desktop::windowAdded(desk::Window& window) {
    Lock lock(mutex_);
    windows_.push_back(&window);
    return nextWindowNumber_++;
}

// shown_ remembers which windows were visible at the last call, so only a change from hidden to
// visible moves a window to the front. A move, resize or retitle of a visible window leaves the
// order alone.
void Desktop::windowChanged(desk::Window& window) {
    {
        Lock lock(mutex_);
        if (window.isVisible() && !shown_.count(&window)) {
            // Ordering a window front puts it above the others of its level.
            shown_.insert(&window);
            std::erase(windows_, &window);
            windows_.push_back(&window);
        } else if (!window.isVisible()) {
            shown_.erase(&window);
        }
    }
    updateOcclusion();
}

// Clears each pointer to the window that the desktop keeps here: the stacking order, the shown
// set, the mouse-down target and a running resize. One left behind would dangle once the window is
// destroyed.
void Desktop::windowRemoved(desk::Window& window) {
    Lock lock(mutex_);
    std::erase(windows_, &window);
    shown_.erase(&window);
    if (mouseDownWindow_ == &window) mouseDownWindow_ = nullptr;
    if (resizing_ && resizing_->window == &window) {
        window.endDragResize();  // a window closed during the drag keeps the size it was given
        resizing_.reset();
    }
}

// Visible windows from back to front, without those that belong to status items. The sort is
// stable, so windows of one level keep their order from windows_.
std::vector<desk::Window*> Desktop::orderedWindows() const {
    Lock lock(mutex_);
    std::vector<desk::Window*> out;
    for (auto* w : windows_) {
        if (w->isVisible() && !itemOfWindow(w)) out.push_back(w);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](desk::Window* a, desk::Window* b) { return a->level() < b->level(); });
    return out;
}

// Takes no lock itself; orderedWindows and stack call it with mutex_ held.
desk::StatusItem* Desktop::itemOfWindow(const desk::Window* window) const {
    for (auto* item : statusItems_) {
        if (item->window() == window) return item;
    }
    return nullptr;
}

// A window counts as visible when it is shown, not fully transparent, the desktop is unlocked and
// its frame meets a screen that is awake. Other windows covering it make no difference.
void Desktop::updateOcclusion() {
    std::vector<desk::Window*> windows;
    {
        Lock lock(mutex_);
        // Works from a copy because setOcclusionVisible is called without the lock and may lead to
        // windows being added or removed, which would invalidate an iterator into windows_.
        windows = windows_;
    }
    for (auto* w : windows) {
        bool visible = false;
        {
            Lock lock(mutex_);
            // A window from the copy may have been removed during an earlier turn of the loop, so
            // its pointer is looked up before it is used.
            if (std::find(windows_.begin(), windows_.end(), w) == windows_.end()) continue;
            if (w->isVisible() && w->alphaValue() > 0 && !locked_) {
                for (const auto& s : screens_) {
                    if (!asleep_.count(s.number) && w->frame().intersects(s.frame)) visible = true;
                }
            }
        }
        w->setOcclusionVisible(visible);
    }
}

// ---- Status items ----

void Desktop::statusItemAdded(desk::StatusItem& item) {
    {
        Lock lock(mutex_);
        // The item has to be in the list before placeStatusItems runs below, since the layout
        // takes its slots from statusItems_.
        statusItems_.push_back(&item);
    }
    // The one-point frame is only a start; placeStatusItems gives the window its slot's frame, or
    // orders it out when there is no slot.
    auto window =
        std::make_unique<desk::Window>(desk::Rect{0, 0, 1, 1}, desk::kStyleNonactivatingPanel);
    window->setLevel(desk::level::kStatus);
    window->setTitle("Item-0");
    window->setOpaque(false);
    item.setWindow(std::move(window));
    item.button()->setEffectiveAppearance(menuBarTextLight(0) ? desk::kAppearanceVibrantDark
                                                              : desk::kAppearanceVibrantLight);
    placeStatusItems();
}

void Desktop::statusItemChanged(desk::StatusItem& item) {
    (void)item;
    placeStatusItems();
}

void Desktop::statusItemRemoved(desk::StatusItem& item) {
    {
        Lock lock(mutex_);
        // An item that is not in the list, such as one removed before, is left alone, so a second
        // call does no harm to the layout.
        if (std::find(statusItems_.begin(), statusItems_.end(), &item) == statusItems_.end()) {
            return;
        }
        std::erase(statusItems_, &item);
    }
    if (auto* w = item.window()) w->orderOut();
    // The remaining items close the gap, and one that was hidden for lack of room may now fit.
    placeStatusItems();
}

// Matches each item with its slot in the first screen's layout. An item without a slot is
// invisible, left out by a restriction or out of room, and its window is ordered out.
void Desktop::placeStatusItems() {
    MenuBarLayout layout = menuBarLayout(0);
    std::vector<desk::StatusItem*> items;
    {
        Lock lock(mutex_);
        items = statusItems_;
    }
    for (auto* item : items) {
        auto* w = item->window();
        // An item joins statusItems_ before statusItemAdded gives it a window, so a placement in
        // between finds none.
        if (!w) continue;
        auto slot = std::find_if(layout.statusItems.begin(), layout.statusItems.end(),
                                 [&](const StatusSlot& s) { return s.item == item; });
        if (slot == layout.statusItems.end()) {
            // macOS 27 parks the window of an item it does not show just below the screen.
            if (osVersion_.major >= 27) w->setFrame({0, -30, w->frame().width(), w->frame().height()});
            w->orderOut();
            continue;
        }
        w->setFrame(slot->frame);
        w->orderFrontRegardless();
        // The system remembers where an item with an autosave name sits, in points from the
        // right end of the bar.
        if (!item->autosaveName().empty()) {
            auto key = desk::preferredPositionKey(item->autosaveName());
            auto& defaults = base::UserDefaults::standard();
            // Only a missing position is written, so a stored one is never overwritten by a
            // relayout. With the bar ending at 1500 and the slot at 1380 the value is 120, which
            // addStatusSlots later reads back as the sort position.
            if (!defaults.contains(key)) {
                defaults.set(key, layout.bar.maxX() - slot->frame.maxX());
            }
        }
    }
}

// ---- Menu-bar layout ----

MenuBarLayout Desktop::menuBarLayout(std::size_t screenIndex) const {
    Lock lock(mutex_);
    return layoutFor(screenIndex, frontPID_);
}

// Fills the layout from left to right for the menus and then from the right end for the clock and
// status items; the end of the menus limits how far left the items may go. Reads shared state
// without locking, so menuBarLayout and stack hold mutex_ around it.
MenuBarLayout Desktop::layoutFor(std::size_t screenIndex, std::int32_t menuPID) const {
    MenuBarLayout layout;
    // An unknown screen gives an empty layout rather than an error.
    if (screenIndex >= screens_.size()) return layout;
    const ScreenSpec& s = screens_[screenIndex];
    double h = s.menuBarHidden ? 0 : s.menuBarHeight;
    layout.bar = {s.frame.minX(), s.frame.maxY() - h, s.frame.width(), h};
    // A hidden bar keeps its position and width but has no height, titles, clock or slots, so
    // placeStatusItems orders this application's item windows out.
    if (h <= 0) return layout;
    double y = layout.bar.minY();
    if (s.hasNotch()) layout.notch = desk::Rect{s.notchMinX(), y, s.notchWidth, h};
    layout.appleItem = {s.frame.minX() + kAppleItemStart, y, kAppleItemWidth, h};

    double x = layout.appleItem.maxX();
    // With no application for the pid there are no titles, and the menus end at the Apple item's
    // right edge.
    if (const AppSpec* app = applicationByPID(menuPID)) {
        std::vector<std::pair<std::string, bool>> titles{{app->name, true}};
        for (const auto& m : app->menus) titles.emplace_back(m, false);
        for (const auto& [title, bold] : titles) {
            double w = menuTextWidth(title, bold) + 2 * kMenuTitlePadding;
            // A title that would run into the notch moves past it, as the system does.
            if (layout.notch && x + w > layout.notch->minX() - 4 && x < layout.notch->maxX()) {
                x = layout.notch->maxX() + 4;
            }
            layout.menus.push_back({title, bold, {x, y, w, h}, x + kMenuTitlePadding});
            x += w;
        }
    }
    double menusEnd = x;

    layout.clockText = clockText();
    // The clock keeps one width as its digits change, so the status items never shift (the
    // text is right-aligned in it).
    double clockText = std::max(menuTextWidth(layout.clockText, false),
                                std::ceil(menuTextWidth("Wed 28 Sep  00:00", false)));
    double clockWidth = clockText + 2 * kMenuTitlePadding;
    layout.clock = {s.frame.maxX() - kStatusMargin - clockWidth, y, clockWidth, h};

    addStatusSlots(layout, screenIndex, menusEnd);
    return layout;
}

// The status items right to left from the clock, as the system lays them out: fixed items
// first, then by saved position (points from the right end of the bar; an item without one goes
// left of the rest). An item that does not fit hides itself and every item left of it. From
// macOS 27 on, items that a restriction leaves out are hidden too, and the menu-bar agent's
// overflow chevron stands left of those that remain.
void Desktop::addStatusSlots(MenuBarLayout& layout, std::size_t screenIndex,
                             double menusEnd) const {
    // A slot together with what decides its place; the frame is filled in only once the order is
    // known.
    struct Candidate {
        StatusSlot slot;
        double width = 0;
        double position = 0;
        bool fixed = false;
        std::string bundle;
    };
    std::vector<Candidate> candidates;
    const double y = layout.bar.minY(), h = layout.bar.height();
    const std::string screenKey = std::to_string(screens_[screenIndex].number) + "/";
    // The distance from the bar's right end to the next icon's right edge, used for an icon with
    // no position of its own. It grows by each icon's width, so such icons keep the order they are
    // listed in.
    double offset = layout.bar.maxX() - layout.clock.minX();
    for (const auto& app : apps_) {
        for (const auto& icon : app.statusItems) {
            if (icon.glyph == "battery" && !power_.hasBattery) continue;  // a desktop Mac
            Candidate c{.width = icon.width,
                        .position = icon.position.value_or(offset),
                        .fixed = icon.fixed,
                        .bundle = app.bundleIdentifier};
            offset += icon.width;
            c.slot = {.ownerPID = app.pid, .ownerName = app.name, .name = icon.name,
                      .glyph = icon.glyph,
                      .windowNumber = foreignWindowNumber(screenKey + app.bundleIdentifier + "/" +
                                                          icon.name)};
            candidates.push_back(std::move(c));
        }
    }
    // This application's items sit on the first screen.
    if (screenIndex == 0) {
        for (auto* item : statusItems_) {
            if (!item->isVisible()) continue;
            std::optional<double> saved;
            if (!item->autosaveName().empty()) {
                saved = base::UserDefaults::standard().doubleValue(
                    desk::preferredPositionKey(item->autosaveName()));
            }
            Candidate c{.width = item->placedWidth(),
                        .position = saved.value_or(std::numeric_limits<double>::infinity()),
                        .bundle = kOwnBundle};
            c.slot = {.ownerPID = ownPID_, .ownerName = "Tessaline", .name = item->autosaveName(),
                      .windowNumber = item->window() ? item->window()->windowNumber() : 0,
                      .item = item};
            candidates.push_back(std::move(c));
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        if (a.fixed != b.fixed) return a.fixed;
        return a.position < b.position;
    });

    double right = layout.clock.minX();
    auto fits = [&](double minX) {
        // An item has to stay right of the menus and, on a screen with a notch, wholly right of
        // the notch too.
        return minX > menusEnd && (!layout.notch || minX >= layout.notch->maxX());
    };
    bool full = false, overflow = false;
    for (auto& c : candidates) {
        // A restricted item takes no room and does not set `full`, so items after it can still be
        // placed.
        if (menuBar27_ && !menuBar27_->allows(c.bundle)) {
            overflow = true;
            continue;
        }
        // `full` stays set, so a narrow item cannot slip past a wide one. With menus ending at 700
        // and 760 as the right limit, widths 40, 80 and 10 place only the first: the second would
        // start at 640, and the third is skipped although 710 would fit.
        if (full || !fits(right - c.width)) {
            full = overflow = true;  // no room left: this and every later item stays hidden
            continue;
        }
        c.slot.frame = {right - c.width, y, c.width, h};
        right -= c.width;
        layout.statusItems.push_back(std::move(c.slot));
    }
    const AppSpec* agent = application(kMenuBarAgentBundle);
    // The chevron needs room of its own: if 26 points no longer fit left of the last item, none is
    // added and no placed item gives way.
    if (menuBar27_ && overflow && agent && fits(right - kOverflowWidth)) {
        layout.statusItems.push_back(
            {.ownerPID = agent->pid, .ownerName = agent->name, .name = kOverflowName,
             .glyph = "overflow", .frame = {right - kOverflowWidth, y, kOverflowWidth, h},
             .windowNumber = foreignWindowNumber(screenKey + "overflow")});
    }
}

// Gives each key a number on first use and the same one from then on, so a client of the window
// list can follow an entry between calls. Takes no lock; stack holds mutex_ when it calls this.
std::int64_t Desktop::foreignWindowNumber(const std::string& key) const {
    auto it = foreignNumbers_.find(key);
    if (it != foreignNumbers_.end()) return it->second;
    return foreignNumbers_[key] = nextWindowNumber_++;
}

// ---- Popovers and menus ----

void Desktop::popoverShown(desk::Popover& popover) {
    Lock lock(mutex_);
    // A popover reported as shown twice is listed once.
    if (std::find(popovers_.begin(), popovers_.end(), &popover) == popovers_.end()) {
        popovers_.push_back(&popover);
    }
}

void Desktop::popoverClosed(desk::Popover& popover) {
    Lock lock(mutex_);
    std::erase(popovers_, &popover);
}

void Desktop::popUpMenu(std::shared_ptr<desk::Menu> menu, desk::Point location) {
    openMenu_ = std::move(menu);
    openMenuAt_ = location;
    // While a menu tracks, default-mode timers wait.
    base::RunLoop::main().setMode(base::RunLoop::Mode::Tracking);
}

// The location is the menu's top left corner and y points up, so the frame extends down from it.
// Three rows and a separator give 8 + 66 + 10 = 84 points of height; the width is at least 120.
desk::Rect Desktop::openMenuFrame() const {
    if (!openMenu_) return {};
    double width = 120, height = 8;
    for (const auto& item : openMenu_->items()) {
        if (item.separator) {
            height += kMenuSeparatorHeight;
            continue;
        }
        width = std::max(width, menuTextWidth(item.title, false) + 70);
        height += kMenuRowHeight;
    }
    return {openMenuAt_.x, openMenuAt_.y - height, width, height};
}

// Separators get a frame too, so index i here is item i of the menu.
std::vector<desk::Rect> Desktop::openMenuItemFrames() const {
    std::vector<desk::Rect> out;
    if (!openMenu_) return out;
    desk::Rect f = openMenuFrame();
    // Half of the 8 points that openMenuFrame adds to the rows lies above the first one, the rest
    // below the last.
    double top = f.maxY() - 4;
    for (const auto& item : openMenu_->items()) {
        double h = item.separator ? kMenuSeparatorHeight : kMenuRowHeight;
        out.push_back({f.minX(), top - h, f.width(), h});
        top -= h;
    }
    return out;
}

bool Desktop::chooseMenuItem(const std::string& title) {
    if (!openMenu_) return false;
    auto index = openMenu_->indexOf(title);
    // A title the menu does not have leaves it open and tracking.
    if (!index) return false;
    // This reference keeps the menu alive, as dismissMenu drops the desktop's own. The menu closes
    // first, so the action runs with the run loop back in default mode and may open another menu.
    auto menu = openMenu_;
    dismissMenu();
    return menu->performAction(*index);
}

void Desktop::dismissMenu() {
    // With no menu open the run loop's mode is left as it is.
    if (!openMenu_) return;
    openMenu_.reset();
    base::RunLoop::main().setMode(base::RunLoop::Mode::Default);
}

// ---- The stack and the window list ----

std::vector<Desktop::StackEntry> Desktop::stack(bool includeHidden) const {
    Lock lock(mutex_);
    std::vector<StackEntry> out;
    if (openMenu_) {
        StackEntry e;
        e.kind = StackEntry::Kind::Menu;
        e.level = desk::level::kPopUpMenu;
        e.frame = openMenuFrame();
        e.ownerPID = ownPID_;
        e.ownerName = "Tessaline";
        e.name = "Menu";
        // One fixed key, so each menu that opens is listed under the same number.
        e.number = foreignWindowNumber("menu");
        out.push_back(e);
    }
    // windows_ runs from back to front, so it is read in reverse.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        desk::Window* w = *it;
        if (!w->isVisible() && !includeHidden) continue;
        StackEntry e;
        e.window = w;
        e.item = itemOfWindow(w);
        e.kind = e.item ? StackEntry::Kind::OurStatusItem : StackEntry::Kind::OurWindow;
        e.level = w->level();
        e.frame = w->frame();
        e.ownerPID = ownPID_;
        e.ownerName = "Tessaline";
        e.name = w->title();
        e.number = w->windowNumber();
        e.alpha = w->alphaValue();
        e.visible = w->isVisible();
        out.push_back(e);
    }
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
        StackEntry e;
        e.kind = StackEntry::Kind::Banner;
        e.level = kBannerLevel;
        e.frame = bannerFrame(*it);
        if (const AppSpec* nc = application(kNotificationCenterBundle)) {
            e.ownerPID = nc->pid;
            e.ownerName = nc->name;
        }
        e.name = "Notification";
        e.number = it->windowNumber;
        out.push_back(e);
    }
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        MenuBarLayout layout = layoutFor(i, frontPID_);
        for (const auto& slot : layout.statusItems) {
            if (slot.item) continue;  // listed with our windows
            StackEntry e;
            e.kind = StackEntry::Kind::ForeignStatusItem;
            e.level = desk::level::kStatus;
            e.frame = slot.frame;
            e.ownerPID = slot.ownerPID;
            e.ownerName = slot.ownerName;
            e.name = slot.name;
            e.number = slot.windowNumber;
            out.push_back(e);
        }
        if (!layout.bar.isEmpty()) {
            StackEntry e;
            e.kind = StackEntry::Kind::MenuBar;
            e.level = desk::level::kMainMenu;
            e.frame = layout.bar;
            e.ownerPID = kWindowServerPID;
            e.ownerName = kWindowServer;
            e.name = "Menubar";
            e.number = foreignWindowNumber("menubar/" + std::to_string(screens_[i].number));
            out.push_back(e);
        }
    }
    // At the status level this application's items come before those of others, because they were
    // added earlier.
    std::stable_sort(out.begin(), out.end(),
                     [](const StackEntry& a, const StackEntry& b) { return a.level > b.level; });
    return out;
}

// Keeps the front-to-back order of stack. Hidden windows are included, marked as not on screen,
// unless onScreenOnly is set.
std::optional<std::vector<desk::WindowInfo>> Desktop::windowList(bool onScreenOnly) const {
    Lock lock(mutex_);
    std::vector<desk::WindowInfo> out;
    for (const auto& e : stack(!onScreenOnly)) {
        desk::WindowInfo info;
        info.number = e.number;
        info.ownerPID = e.ownerPID;
        info.ownerName = e.ownerName;
        info.name = e.name;
        info.layer = e.level;
        info.bounds = toWindowListSpace(e.frame);
        info.alpha = e.alpha;
        info.onScreen = e.visible;
        // Counts four bytes for each point of the frame: 100 by 20 gives 8000.
        info.memoryUsage = static_cast<std::int64_t>(e.frame.width() * e.frame.height() * 4);
        out.push_back(std::move(info));
    }
    return out;
}

}  // namespace desktop
