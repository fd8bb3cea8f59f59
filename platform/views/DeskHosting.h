// The one place views meet desk: a host shown in a desk window (the window's content size is
// proposed) or in a popover (it takes the host's ideal height for a fixed width after each
// pass that changed it). Mouse events are turned into view space, keys typed while the window
// shows reach the host, the host's visibility follows the window's, and pasteboard and pop-up
// menus go to desk. Main thread only.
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

// Pasteboard and menus through desk.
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

  private:
    void mouse(const desk::Event& e);
    desk::Window& window_;
    std::unique_ptr<Host> host_;
    desk::MonitorToken keys_;
};

class PopoverHosting {
  public:
    PopoverHosting(desk::Popover& popover, View root, double width, Environment env = {});
    ~PopoverHosting();
    PopoverHosting(const PopoverHosting&) = delete;
    PopoverHosting& operator=(const PopoverHosting&) = delete;

    Host& host() { return events_->host(); }

  private:
    void resize(Size ideal);
    desk::Popover& popover_;
    double width_;
    std::unique_ptr<WindowHosting> events_;
};

}  // namespace views
