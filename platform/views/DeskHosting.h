// The one place views meet desk: a host shown in a desk window (the window's content size is
// proposed) or in a popover (it takes the host's ideal height for a fixed width after each
// pass that changed it, and its colour scheme follows the popover's dark or light look).
// Mouse, wheel and right-click events are turned into view space, the keys the window gets
// while it is key reach the host, a tooltip shows in a small window of its own below the
// pointer, the host's visibility follows the window's, and pasteboard, pop-up menus and symbol
// images come from desk. Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "platform/desk/Event.h"
#include "platform/views/Host.h"

namespace desk {
class Window;
class Popover;
}  // namespace desk

namespace views {

// Pasteboard, menus and symbol images through desk.
HostServices deskServices();
// A key as views see it for a desk key event (ANSI virtual key codes); nothing for keys views
// do not use.
std::optional<KeyPress> keyPressFor(const desk::Event& event);

class WindowHosting {
  public:
    WindowHosting(desk::Window& window, View root, Environment env = {});
    ~WindowHosting();
    WindowHosting(const WindowHosting&) = delete;
    WindowHosting& operator=(const WindowHosting&) = delete;

    Host& host() { return *host_; }
    // Call after the window's frame changed.
    void windowResized();

    // The window showing the tooltip, while one shows.
    const desk::Window* tooltipWindow() const;

  private:
    friend class PopoverHosting;
    // Made without a size and without a pass: the popover's hosting sizes it and runs the
    // first pass itself.
    struct Unsized {};
    WindowHosting(desk::Window& window, View root, Environment env, Unsized);
    void mouse(const desk::Event& e);
    void showTooltip();
    desk::Window& window_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<Host> tipHost_;
    std::unique_ptr<desk::Window> tipWindow_;
};

class PopoverHosting {
  public:
    PopoverHosting(desk::Popover& popover, View root, double width, Environment env = {});
    ~PopoverHosting();
    PopoverHosting(const PopoverHosting&) = delete;
    PopoverHosting& operator=(const PopoverHosting&) = delete;

    Host& host() { return events_->host(); }

  private:
    static ColorScheme schemeOf(const desk::Popover& popover);
    void resize(Size ideal);
    void followAppearance();
    desk::Popover& popover_;
    double width_;
    std::unique_ptr<WindowHosting> events_;
};

}  // namespace views
