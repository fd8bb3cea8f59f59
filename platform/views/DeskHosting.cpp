/*
 * Connects a view Host to a desktop window or popover. Window events arrive through handlers, are
 * turned into view coordinates and KeyPress values, and go on to the Host; menus, pasteboard text
 * and symbol images come back through HostServices. Desktop y grows upwards and view y downwards,
 * so positions are flipped on the way in and out. WindowHosting also runs a second Host in a small
 * window for tooltips. PopoverHosting builds on WindowHosting with a fixed width and lets the
 * content's ideal height set the popover's size.
 */
#include "platform/views/DeskHosting.h"

#include <cctype>
#include <cmath>
#include <map>

#include "platform/desk/Menu.h"
#include "platform/desk/Popover.h"
#include "platform/desk/Services.h"
#include "platform/desk/SymbolImage.h"
#include "platform/desk/Window.h"
#include "platform/layers/Layer.h"
#include "platform/views/Controls.h"

namespace views {

namespace {

// Characters of the ANSI keyboard by virtual key code: unshifted and shifted.
const std::map<std::uint16_t, std::pair<char, char>>& characters() {
    // Built on the first call and shared from then on. A key code that is absent here and from the
    // switch in keyPressFor() yields no KeyPress at all.
    static const std::map<std::uint16_t, std::pair<char, char>> table = {
        {0, {'a', 'A'}},  {1, {'s', 'S'}},  {2, {'d', 'D'}},  {3, {'f', 'F'}},  {4, {'h', 'H'}},
        {5, {'g', 'G'}},  {6, {'z', 'Z'}},  {7, {'x', 'X'}},  {8, {'c', 'C'}},  {9, {'v', 'V'}},
        {11, {'b', 'B'}}, {12, {'q', 'Q'}}, {13, {'w', 'W'}}, {14, {'e', 'E'}}, {15, {'r', 'R'}},
        {16, {'y', 'Y'}}, {17, {'t', 'T'}}, {18, {'1', '!'}}, {19, {'2', '@'}}, {20, {'3', '#'}},
        {21, {'4', '$'}}, {22, {'6', '^'}}, {23, {'5', '%'}}, {24, {'=', '+'}}, {25, {'9', '('}},
        {26, {'7', '&'}}, {27, {'-', '_'}}, {28, {'8', '*'}}, {29, {'0', ')'}}, {30, {']', '}'}},
        {31, {'o', 'O'}}, {32, {'u', 'U'}}, {33, {'[', '{'}}, {34, {'i', 'I'}}, {35, {'p', 'P'}},
        {37, {'l', 'L'}}, {38, {'j', 'J'}}, {39, {'\'', '"'}}, {40, {'k', 'K'}}, {41, {';', ':'}},
        {42, {'\\', '|'}}, {43, {',', '<'}}, {44, {'/', '?'}}, {45, {'n', 'N'}}, {46, {'m', 'M'}},
        {47, {'.', '>'}}, {49, {' ', ' '}}, {50, {'`', '~'}},
    };
    return table;
}

// A tooltip hangs this far below the point the pointer rested on, and wraps past this width.
constexpr double kTooltipDrop = 20;
constexpr double kTooltipMaxWidth = 300;

desk::SymbolWeight symbolWeight(text::Weight w) {
    switch (w) {
        case text::Weight::Medium: return desk::SymbolWeight::Medium;
        case text::Weight::Semibold: return desk::SymbolWeight::Semibold;
        case text::Weight::Bold: return desk::SymbolWeight::Bold;
        case text::Weight::Heavy: return desk::SymbolWeight::Heavy;
        case text::Weight::Black: return desk::SymbolWeight::Black;
        default: return desk::SymbolWeight::Regular;  // the artwork has nothing lighter
    }
}

// Only these four flags are carried over; any other bit in `f` is dropped.
Modifiers modifiersOf(desk::ModifierFlags f) {
    Modifiers m = 0;
    if (f & desk::kShift) m |= kShiftKey;
    if (f & desk::kControl) m |= kControlKey;
    if (f & desk::kOption) m |= kOptionKey;
    if (f & desk::kCommand) m |= kCommandKey;
    return m;
}

}  // namespace

std::optional<KeyPress> keyPressFor(const desk::Event& e) {
    Modifiers m = modifiersOf(e.modifiers);
    switch (e.keyCode) {
        case 36: return KeyPress::special(Key::Return, m);
        case 48: return KeyPress::special(Key::Tab, m);
        case 51: return KeyPress::special(Key::Backspace, m);
        case 53: return KeyPress::special(Key::Escape, m);
        case 115: return KeyPress::special(Key::Home, m);
        case 117: return KeyPress::special(Key::Delete, m);
        case 119: return KeyPress::special(Key::End, m);
        case 123: return KeyPress::special(Key::Left, m);
        case 124: return KeyPress::special(Key::Right, m);
        case 125: return KeyPress::special(Key::Down, m);
        case 126: return KeyPress::special(Key::Up, m);
        default: break;
    }
    // Shift picks the second character of the pair. Code 0 with Shift gives "A" without the Shift
    // flag, while code 18 with Shift gives "!" and keeps it. Code 0 with Command gives "a" plus
    // Command, the form the text field compares for select-all.
    auto it = characters().find(e.keyCode);
    if (it == characters().end()) return std::nullopt;
    bool shift = (m & kShiftKey) != 0;
    char c = shift ? it->second.second : it->second.first;
    // A typed capital keeps no shift modifier; shortcuts compare lower case.
    return KeyPress::character(std::string(1, c), shift && std::isalpha(static_cast<unsigned char>(c)) ? m & ~kShiftKey : m);
}

HostServices deskServices() {
    HostServices s;
    s.pasteboardString = [] { return desk::pasteboardString(); };
    s.popUpMenu = [](std::vector<MenuEntry> items, Point at) {
        auto menu = std::make_shared<desk::Menu>();
        for (auto& item : items) {
            if (item.separator) {
                menu->addItem(desk::MenuItem::makeSeparator());
                continue;
            }
            // Copied so that the menu item's closure owns its action; `items` is gone once this
            // function returns.
            auto action = item.action;
            menu->addItem({.title = item.title,
                           .checked = item.checked,
                           .enabled = item.enabled,
                           .action = [action](const desk::MenuItem&) {
                               if (action) action();
                           }});
        }
        // `at` is in the host's view space; the adapter that shows the host knows its window.
        desk::popUpMenu(std::move(menu), at);
    };
    s.symbolImage = [](const SymbolRequest& r) -> std::optional<SymbolPicture> {
        auto image = desk::symbolImage(
            r.name, {.pointSize = r.pointSize, .weight = symbolWeight(r.weight), .scale = r.scale});
        if (!image) return std::nullopt;
        return SymbolPicture{.image = image->image, .size = image->size};
    };
    return s;
}

// The delegated constructor does all the wiring; this one then gives the host the window's size
// and runs the first update. PopoverHosting uses the other constructor directly because it has to
// settle its size first.
WindowHosting::WindowHosting(desk::Window& window, View root, Environment env)
    : WindowHosting(window, std::move(root), std::move(env), Unsized{}) {
    windowResized();
    host_->update();
}

WindowHosting::WindowHosting(desk::Window& window, View root, Environment env, Unsized)
    : window_(window) {
    // The capture copies the plain service before the assignment replaces it, so the wrapper calls
    // that one and not itself. With a window frame whose minX is 100 and maxY 800, a menu asked
    // for at (10, 30) pops up at (110, 770).
    HostOptions options{.environment = std::move(env), .services = deskServices()};
    // Menus pop up at the point in the window's screen coordinates.
    options.services.popUpMenu = [this, pop = options.services.popUpMenu](std::vector<MenuEntry> items, Point at) {
        desk::Rect f = window_.frame();
        pop(std::move(items), {f.minX() + at.x, f.maxY() - at.y});
    };
    // The host has to exist before the lines below, which take its layer and set handlers that use
    // it.
    host_ = std::make_unique<Host>(std::move(root), std::move(options));
    window_.setRootLayer(host_->contentLayer());
    window_.setMouseHandler([this](const desk::Event& e) { mouse(e); });
    window_.setOcclusionHandler([this] {
        bool visible = window_.isVisible() && window_.occlusionVisible();
        if (!visible) host_->mouseExited();  // takes the tooltip away
        host_->setVisible(visible);
    });
    // A window that has never been seen (not yet shown, or shown only invisibly and closed)
    // sends no change: its host starts hidden, its animations asking for no frames.
    if (window_.occlusionKnown())
        host_->setVisible(window_.isVisible() && window_.occlusionVisible());
    // A key without a KeyPress is dropped here and never reaches the host.
    window_.setKeyHandler([this](const desk::Event& e) {
        if (auto k = keyPressFor(e)) host_->keyDown(*k);
    });
    host_->onTooltipChange = [this] { showTooltip(); };
}

// The window is held by reference and can outlive this object, while its handlers and tracking
// area capture `this`. They are taken off before the members are destroyed, so that no later event
// calls into a dead object.
WindowHosting::~WindowHosting() {
    window_.setMouseHandler(nullptr);
    window_.setKeyHandler(nullptr);
    window_.setOcclusionHandler(nullptr);
    window_.removeAllTrackingAreas();
    host_->onTooltipChange = nullptr;
}

// Null both before the first tooltip and while the tip window is ordered out, since that window is
// kept for reuse.
const desk::Window* WindowHosting::tooltipWindow() const {
    return tipWindow_ && tipWindow_->isVisible() ? tipWindow_.get() : nullptr;
}

// The tooltip's own window: its top-left corner a little below where the pointer rested, never
// taking clicks or keys.
void WindowHosting::showTooltip() {
    const auto& text = host_->tooltip();
    if (!text || !window_.isVisible()) {
        if (tipWindow_) tipWindow_->orderOut();
        return;
    }
    // The tip's host and window are made together on first use, so testing one is enough. Later
    // tips reuse them, with the environment passed again because the main host's may have changed
    // since.
    if (!tipHost_) {
        tipHost_ = std::make_unique<Host>(
            TooltipView(*text),
            HostOptions{.environment = host_->environment(), .services = deskServices()});
        tipWindow_ =
            std::make_unique<desk::Window>(desk::Rect{0, 0, 1, 1}, desk::kStyleNonactivatingPanel);
        tipWindow_->setLevel(desk::level::kPopUpMenu);
        tipWindow_->setIgnoresMouseEvents(true);
        tipWindow_->setTitle("Tooltip");
        tipWindow_->setRootLayer(tipHost_->contentLayer());
    } else {
        tipHost_->setEnvironment(host_->environment());
        tipHost_->setRoot(TooltipView(*text));
    }
    // The height is left open so that wrapped text can take the lines it needs. Sizes are rounded
    // up, as rounding down could cut off the text's last fraction.
    Size fit = tipHost_->sizeThatFits({kTooltipMaxWidth, std::nullopt});
    Size size{std::ceil(fit.width), std::ceil(fit.height)};
    tipHost_->setSize(size);
    tipHost_->update();
    Point at = host_->tooltipLocation();
    desk::Rect f = window_.frame();
    // The window's frame starts at its bottom edge, so the tip's height is subtracted from its
    // top. With f.minX() 100 and f.maxY() 800, a pointer at (50, 40) gives a top of 740; a tip 21
    // high then has its origin at (150, 719).
    double top = f.maxY() - at.y - kTooltipDrop;
    tipWindow_->setFrame({f.minX() + at.x, top - size.height, size.width, size.height});
    tipWindow_->orderFront();
}

// Has to be called after each change of the window's size, since both the host's size and the
// tracking rectangle are copies of it.
void WindowHosting::windowResized() {
    desk::Rect f = window_.frame();
    host_->setSize({f.width(), f.height()});
    // Old areas go first, or each resize would add another one and the same movement would be
    // handled several times.
    window_.removeAllTrackingAreas();
    window_.addTrackingArea({.rect = {0, 0, f.width(), f.height()}, .handler = [this](const desk::Event& e) {
                                 // An exit is caught here because mouse() has no case for it and
                                 // would ignore it.
                                 if (e.type == desk::EventType::MouseExited) {
                                     host_->mouseExited();
                                 } else {
                                     mouse(e);
                                 }
                             }});
}

void WindowHosting::mouse(const desk::Event& e) {
    double h = window_.frame().height();
    // Turns a distance from the bottom into one from the top: in a window 600 high, y = 580
    // becomes 20.
    Point p{e.locationInWindow.x, h - e.locationInWindow.y};
    Modifiers mods = modifiersOf(e.modifiers);
    switch (e.type) {
        case desk::EventType::LeftMouseDown: host_->mouseDown(p, mods); break;
        case desk::EventType::LeftMouseDragged: host_->mouseDragged(p); break;
        case desk::EventType::LeftMouseUp: host_->mouseUp(p); break;
        case desk::EventType::RightMouseDown: host_->rightMouseDown(p, mods); break;
        // The sign is turned for the same reason as y.
        case desk::EventType::ScrollWheel: host_->scrollWheel(p, -e.scrollingDeltaY); break;
        case desk::EventType::MouseMoved:
        case desk::EventType::MouseEntered: host_->mouseMoved(p); break;
        default: break;
    }
}

PopoverHosting::PopoverHosting(desk::Popover& popover, View root, double width, Environment env)
    : popover_(popover), width_(width) {
    desk::Window* window = popover.contentWindow();
    // Made in the popover's look and at its size, so that the first pass is the only one: a
    // pass at the window's size or in the other look would be drawn and thrown away.
    env = env.with(env::colorScheme, schemeOf(popover));
    // The content window is dereferenced unchecked, so the popover must already have one.
    events_.reset(new WindowHosting(*window, std::move(root), std::move(env),
                                    WindowHosting::Unsized{}));
    Host& host = events_->host();
    host.setIdealProposal({width_, std::nullopt});
    host.onIdealSizeChange = [this](Size ideal) { resize(ideal); };
    // The first size is set by hand, before the layer is attached and update() runs; the callback
    // above takes care of later changes.
    resize(host.sizeThatFits({width_, std::nullopt}));
    popover_.setContentLayer(host.contentLayer());
    popover_.setAppearanceHandler([this] { followAppearance(); });
    host.update();
}

// The popover is held by reference and its handler captures `this`, so it is cleared here.
// Destroying `events_` then takes the window's handlers off.
PopoverHosting::~PopoverHosting() {
    popover_.setAppearanceHandler(nullptr);
}

ColorScheme PopoverHosting::schemeOf(const desk::Popover& popover) {
    return popover.drawsDark() ? ColorScheme::Dark : ColorScheme::Light;
}

void PopoverHosting::followAppearance() {
    Host& host = events_->host();
    const ColorScheme scheme = schemeOf(popover_);
    // An unchanged scheme ends here, so the environment isn't set again for nothing.
    if (host.environment().get(env::colorScheme) == scheme) return;
    host.setEnvironment(host.environment().with(env::colorScheme, scheme));
}

void PopoverHosting::resize(Size ideal) {
    // Only the height follows the content; the ideal width is ignored in favour of the fixed one.
    Size size{width_, ideal.height};
    popover_.setContentSize(size);
    // Comes after the content size is set, because windowResized() reads the size from the
    // window's frame.
    events_->windowResized();
}

}  // namespace views
