// Talking to the presenter's windows through a real X server, as a user at the keyboard and
// mouse would: clicks and key presses sent to a window, and what the server shows in a window
// read back as a picture. Include it after every other header: Xlib's macros (None, Bool,
// Status ...) would break them.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/Image.h"

namespace xevents {

// A press (or a release) of X button `button` at a window pixel, alone: with sendMotion between
// a press and a release the pointer drags.
inline bool sendButton(Display* display, ::Window window, int x, int y, bool press,
                       unsigned int button = Button1) {
    XEvent e{};
    e.xbutton.type = press ? ButtonPress : ButtonRelease;
    e.xbutton.display = display;
    e.xbutton.window = window;
    e.xbutton.root = DefaultRootWindow(display);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = button;
    e.xbutton.same_screen = True;
    const bool sent =
        XSendEvent(display, window, True, press ? ButtonPressMask : ButtonReleaseMask, &e) != 0;
    XFlush(display);
    return sent;
}

// A press and a release of X button `button` (1 left, 3 right, 4 and 5 the wheel) at a window
// pixel; false when the server refused either.
inline bool sendClick(Display* display, ::Window window, int x, int y,
                      unsigned int button = Button1) {
    const bool pressed = sendButton(display, window, x, y, true, button);
    const bool released = sendButton(display, window, x, y, false, button);
    return pressed && released;
}

// The pointer moved to a window pixel (with the left button held when `held`).
inline bool sendMotion(Display* display, ::Window window, int x, int y, bool held = true) {
    XEvent e{};
    e.xmotion.type = MotionNotify;
    e.xmotion.display = display;
    e.xmotion.window = window;
    e.xmotion.root = DefaultRootWindow(display);
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.state = held ? Button1Mask : 0;
    e.xmotion.same_screen = True;
    const bool sent = XSendEvent(display, window, True, PointerMotionMask, &e) != 0;
    XFlush(display);
    return sent;
}

// A key press of the key that types `keysym` ("b", "Right" ...) with the modifier `state`
// (ControlMask, Mod1Mask for Option, Mod4Mask for Command ...).
inline bool sendKey(Display* display, ::Window window, const char* keysym,
                    unsigned int state = 0) {
    XEvent e{};
    e.xkey.type = KeyPress;
    e.xkey.display = display;
    e.xkey.window = window;
    e.xkey.root = DefaultRootWindow(display);
    e.xkey.keycode = XKeysymToKeycode(display, XStringToKeysym(keysym));
    e.xkey.state = state;
    e.xkey.same_screen = True;
    const bool sent = XSendEvent(display, window, True, KeyPressMask, &e) != 0;
    XFlush(display);
    return sent;
}

// What the server shows in a window now, opaque; nullptr when it cannot be read as 32-bit
// pixels.
inline gfx::ImageRef grabWindow(Display* display, ::Window window) {
    XSync(display, False);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return nullptr;
    XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!shot) return nullptr;
    if (shot->bits_per_pixel != 32) {
        XDestroyImage(shot);
        return nullptr;
    }
    // A 24-bit TrueColor server hands back B, G, R, x words: the picture's own order.
    std::vector<std::uint8_t> argb(static_cast<std::size_t>(shot->width) * 4 *
                                   static_cast<std::size_t>(shot->height));
    for (int y = 0; y < shot->height; ++y) {
        const auto* row = reinterpret_cast<const std::uint8_t*>(shot->data) +
                          static_cast<std::ptrdiff_t>(y) * shot->bytes_per_line;
        auto* to = argb.data() + static_cast<std::ptrdiff_t>(y) * shot->width * 4;
        std::copy(row, row + shot->width * 4, to);
        for (int x = 0; x < shot->width; ++x) to[x * 4 + 3] = 255;
    }
    auto image = gfx::Image::make(shot->width, shot->height, std::move(argb), shot->width * 4);
    XDestroyImage(shot);
    return image;
}

}  // namespace xevents
