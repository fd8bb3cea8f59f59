// Mouse, wheel and keys on the simulated desktop: hit testing against everything on screen,
// delivery to the application's windows and status buttons, clicks that reach other
// applications (and the global monitors that see them), the key window, hot keys, and the
// resize grip of resizable windows.
#include <algorithm>

#include "platform/base/Clock.h"
#include "platform/desk/Backend.h"
#include "platform/desk/HotKeys.h"
#include "platform/desk/Popover.h"
#include "platform/desk/StatusItem.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Desktop.h"

namespace desktop {

using Kind = Desktop::StackEntry::Kind;

namespace {

// Both locations start as the screen point. Deliveries to a window replace `locationInWindow` with
// the converted point, while events for the global monitors keep the screen point.
desk::Event makeEvent(desk::EventType type, desk::Point location, desk::ModifierFlags modifiers) {
    desk::Event e;
    e.type = type;
    e.locationInScreen = location;
    e.locationInWindow = location;
    e.modifiers = modifiers;
    e.timestamp = base::mediaTime();
    return e;
}

// Modifier bits other than these four are dropped, so they do not keep a hot key from matching in
// keyDown().
std::uint32_t hotKeyModifiers(desk::ModifierFlags flags) {
    std::uint32_t m = 0;
    if (flags & desk::kCommand) m |= desk::kHotKeyCommand;
    if (flags & desk::kShift) m |= desk::kHotKeyShift;
    if (flags & desk::kOption) m |= desk::kHotKeyOption;
    if (flags & desk::kControl) m |= desk::kHotKeyControl;
    return m;
}

}  // namespace

// The first entry that contains the point wins, so the result depends on stack() listing the
// frontmost entries first.
std::optional<Desktop::StackEntry> Desktop::hitTest(desk::Point location) const {
    for (const auto& e : stack(false)) {
        if (e.kind == Kind::OurWindow &&
            (e.window->ignoresMouseEvents() || e.window->alphaValue() <= 0)) {
            continue;  // click-through: the click goes to whatever lies beneath
        }
        if (e.frame.contains(location)) return e;
    }
    return std::nullopt;
}

void Desktop::recordForeign(const StackEntry& target, desk::Point location) {
    ForeignClick click;
    click.location = location;
    switch (target.kind) {
        case Kind::ForeignStatusItem:
            click.pid = target.ownerPID;
            click.target = "status item " + target.name;
            break;
        case Kind::Banner:
            click.pid = target.ownerPID;
            click.target = "banner";
            break;
        default:
            // Every kind without a case of its own counts as a click on the front application's
            // menu bar, which may also open one of its menus.
            click.pid = frontPID_;
            click.target = "menu bar";
            openForeignMenu(location);
            break;
    }
    foreignClicks_.push_back(std::move(click));
}

// A click on a title of the front application's menus opens that menu.
void Desktop::openForeignMenu(desk::Point location) {
    // Looks through the bars of all screens and stops at the first title under the point. If there
    // is none, `foreignMenu_` is left alone; mouseDown() has already cleared it by then.
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        const MenuBarLayout layout = menuBarLayout(i);
        for (const MenuTitle& m : layout.menus) {
            if (!m.frame.contains(location)) continue;
            foreignMenu_ = ForeignMenu{.pid = frontPID_, .title = m.title, .titleFrame = m.frame};
            return;
        }
    }
}

desk::Rect Desktop::foreignMenuFrame() const {
    if (!foreignMenu_) return {};
    const desk::Rect& t = foreignMenu_->titleFrame;
    constexpr double kHeight = 6 * 22 + 10;
    // The menu hangs below its title, and as y counts up its origin lies 142 points under the
    // title's bottom edge. A title 50 wide gives the minimum width of 220, one 200 wide gives 240.
    return {t.minX(), t.minY() - kHeight, std::max(220.0, t.width() + 40), kHeight};
}

desk::Rect Desktop::resizeGrip(const desk::Window& window) {
    constexpr double kGrip = 14;
    if ((window.styleMask() & desk::kStyleResizable) == 0) return {};
    const desk::Rect f = window.frame();
    // The square sits in the bottom-right corner, `minY` being the bottom edge. A frame at (100,
    // 100) of 300 by 200 has its grip from x 386 to 400 and y 100 to 114.
    return {f.maxX() - kGrip, f.minY(), kGrip, kGrip};
}

void Desktop::moveMouse(desk::Point location) {
    pointer_ = location;
    noteInput(desk::InputKind::Any);
    auto event = makeEvent(desk::EventType::MouseMoved, location, modifiers_);
    for (auto* w : orderedWindows()) {
        bool near = w->frame().contains(location);
        // A window with a tracking area still marked as inside gets the move even when the pointer
        // is already off its frame, so it can notice that the pointer left.
        for (const auto& area : w->trackingAreas()) near = near || area.inside;
        if (!near || w->ignoresMouseEvents()) continue;
        // Each window gets its own copy with its own number and location; the untouched event goes
        // to the global monitors after the loop.
        auto e = event;
        e.windowNumber = w->windowNumber();
        e.locationInWindow = w->convertFromScreen(location);
        w->deliverMouse(e);
    }
    desk::routing::deliverGlobal(event);
}

// The checks run in a fixed order and most of them end the press: our open menu, another
// application's menu, popovers, the resize grip, our windows and status items, and last whatever
// belongs to others. Only that last case reaches the global monitors.
void Desktop::mouseDown(desk::Point location, MouseButton button, desk::ModifierFlags modifiers) {
    pointer_ = location;
    modifiers_ = modifiers;
    noteInput(desk::InputKind::MouseDown);
    auto type = button == MouseButton::Left ? desk::EventType::LeftMouseDown
                                            : desk::EventType::RightMouseDown;
    auto event = makeEvent(type, location, modifiers);
    // Cleared before the early returns below, so that a press which ends in one of them is not
    // paired with a window from an earlier press.
    mouseDownWindow_ = nullptr;
    if (openMenu_) {
        // A click outside an open menu only dismisses it.
        if (!openMenuFrame().contains(location)) dismissMenu();
        // A press inside the menu does nothing yet; the item is chosen in mouseUp().
        return;
    }
    if (foreignMenu_) {
        // A click in another application's open menu chooses there; any click closes it.
        const bool inside = foreignMenuFrame().contains(location);
        foreignMenu_.reset();
        if (inside) return;
    }
    auto target = hitTest(location);
    // Transient popovers close when the user clicks anywhere else; a click on the status item
    // they hang from is the item's own (its action usually closes them).
    std::vector<desk::Popover*> popovers = popovers_;
    for (auto* p : popovers) {
        bool inside =
            target && (target->window == p->contentWindow() ||
                       (target->window != nullptr && target->window == p->anchorWindow()));
        if (!inside && p->behavior() != desk::PopoverBehavior::ApplicationDefined) {
            p->performClose();
        }
    }
    if (target && target->kind == Kind::OurWindow && button == MouseButton::Left &&
        resizeGrip(*target->window).contains(location)) {
        // The grip is the window's frame, not its content: the content hears nothing.
        target->window->makeKeyWindow();
        // Keeps the pointer and the frame as they were at the press; mouseDragged() measures every
        // step from these.
        resizing_ = Resizing{target->window, location, target->window->frame()};
        return;
    }
    if (target && (target->kind == Kind::OurWindow || target->kind == Kind::OurStatusItem)) {
        // For a status item this is all that happens on the press. Its button gets the click in
        // mouseUp(), and only if the release is still on the item.
        mouseDownWindow_ = target->window;
        if (target->kind == Kind::OurWindow) {
            target->window->makeKeyWindow();  // a no-op for windows that cannot be key
            event.windowNumber = target->window->windowNumber();
            event.locationInWindow = target->window->convertFromScreen(location);
            target->window->deliverMouse(event);
        }
        return;
    }
    // Another application takes the keys.
    if (desk::Window* key = desk::keyWindow()) key->resignKeyWindow();
    if (target) {
        recordForeign(*target, location);
    } else {
        // Nothing on the stack was hit, so the click is noted as one on the desktop, under the
        // front application's process.
        foreignClicks_.push_back({frontPID_, "desktop", location});
    }
    desk::routing::deliverGlobal(event);
}

void Desktop::scrollWheel(desk::Point location, double deltaY, desk::ModifierFlags modifiers) {
    pointer_ = location;
    noteInput(desk::InputKind::Any);
    if (openMenu_) return;  // a tracking menu swallows the wheel
    auto event = makeEvent(desk::EventType::ScrollWheel, location, modifiers);
    event.scrollingDeltaY = deltaY;
    auto target = hitTest(location);
    if (target && target->kind == Kind::OurWindow) {
        event.windowNumber = target->window->windowNumber();
        event.locationInWindow = target->window->convertFromScreen(location);
        target->window->deliverMouse(event);
        return;
    }
    desk::routing::deliverGlobal(event);
}

void Desktop::mouseDragged(desk::Point location) {
    pointer_ = location;
    noteInput(desk::InputKind::Any);
    if (resizing_) {
        // The top edge stays; the bottom-right corner follows the pointer (y counts up).
        const desk::Rect& f = resizing_->frame;
        // Measured from the start of the drag, not from the last step, so the one-point minimum
        // cannot add up to a drift. For a frame at (100, 100) of 300 by 200, a drag 20 right and
        // 20 down gives 320 by 220 at (100, 80), and the top edge stays at 300.
        const double width = std::max(1.0, f.width() + location.x - resizing_->start.x);
        const double height = std::max(1.0, f.height() - (location.y - resizing_->start.y));
        resizing_->window->dragResize({f.minX(), f.maxY() - height, width, height});
        return;
    }
    auto event = makeEvent(desk::EventType::LeftMouseDragged, location, modifiers_);
    // A drag belongs to the window that took the press, even when the pointer is outside it. Drags
    // that began on a status item go to the global monitors instead.
    if (mouseDownWindow_ && !itemOfWindow(mouseDownWindow_)) {
        event.windowNumber = mouseDownWindow_->windowNumber();
        event.locationInWindow = mouseDownWindow_->convertFromScreen(location);
        mouseDownWindow_->deliverMouse(event);
        return;
    }
    desk::routing::deliverGlobal(event);
}

void Desktop::mouseUp(desk::Point location, MouseButton button, desk::ModifierFlags modifiers) {
    pointer_ = location;
    modifiers_ = modifiers;
    auto type =
        button == MouseButton::Left ? desk::EventType::LeftMouseUp : desk::EventType::RightMouseUp;
    auto event = makeEvent(type, location, modifiers);
    if (resizing_) {
        resizing_->window->endDragResize();
        resizing_.reset();
        modifiers_ = 0;
        return;
    }
    if (openMenu_) {
        auto frames = openMenuItemFrames();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].contains(location)) {
                // Holds on to the menu, since dismissing it ends its time as the open menu. It is
                // closed before the action runs, and a release that is on no item leaves it open.
                auto menu = openMenu_;
                dismissMenu();
                menu->performAction(i);
                break;
            }
        }
        modifiers_ = 0;
        return;
    }
    desk::Window* down = mouseDownWindow_;
    // Forgotten before the event is delivered, so the code that handles the release finds no press
    // still pending.
    mouseDownWindow_ = nullptr;
    if (down) {
        event.windowNumber = down->windowNumber();
        event.locationInWindow = down->convertFromScreen(location);
        if (desk::StatusItem* item = itemOfWindow(down)) {
            if (down->frame().contains(location)) item->button()->deliverClick(event);
        } else {
            down->deliverMouse(event);
        }
    } else {
        desk::routing::deliverGlobal(event);
    }
    // The modifiers last from press to release, so that drags carry them; later moves have none.
    modifiers_ = 0;
}

void Desktop::click(desk::Point location, MouseButton button, desk::ModifierFlags modifiers) {
    mouseDown(location, button, modifiers);
    mouseUp(location, button, modifiers);
}

void Desktop::keyDown(std::uint16_t keyCode, desk::ModifierFlags modifiers) {
    noteInput(desk::InputKind::KeyDown);
    // A registered hot key takes the press entirely: neither the key window nor the global
    // monitors see it. Key code and modifiers must both match.
    auto it = hotKeys_.find({keyCode, hotKeyModifiers(modifiers)});
    if (it != hotKeys_.end()) {
        desk::routing::pressHotKey(it->second);
        return;
    }
    auto event = makeEvent(desk::EventType::KeyDown, pointer_, modifiers);
    event.keyCode = keyCode;
    desk::Window* key = desk::keyWindow();
    // A key window that is not visible gets no keys; they go to the global monitors, as they do
    // when there is no key window.
    if (key && key->isVisible()) {
        event.windowNumber = key->windowNumber();
        event.locationInWindow = key->convertFromScreen(pointer_);
        key->deliverKey(event);
        return;
    }
    desk::routing::deliverGlobal(event);
}

}  // namespace desktop
