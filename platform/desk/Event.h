// Mouse and key events, global event monitors, the pointer and the modifier keys. Raw values
// follow the platform's event types and modifier masks so that masks written as numbers mean
// the same thing here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/desk/Geometry.h"

namespace desk {

enum class EventType : int {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    MouseEntered = 8,
    MouseExited = 9,
    KeyDown = 10,
    KeyUp = 11,
    FlagsChanged = 12,
    ScrollWheel = 22,
};

using EventMask = std::uint64_t;
constexpr EventMask maskFor(EventType t) {
    return EventMask{1} << static_cast<int>(t);
}

using ModifierFlags = std::uint64_t;
inline constexpr ModifierFlags kShift = 1u << 17;
inline constexpr ModifierFlags kControl = 1u << 18;
inline constexpr ModifierFlags kOption = 1u << 19;
inline constexpr ModifierFlags kCommand = 1u << 20;

struct Event {
    EventType type = EventType::MouseMoved;
    Point locationInScreen;  // global coordinates
    Point locationInWindow;  // window coordinates (origin bottom left); screen location without a
                             // window
    ModifierFlags modifiers = 0;
    int clickCount = 1;
    std::uint16_t keyCode = 0;      // virtual key code of the ANSI layout, for key events
    double scrollingDeltaY = 0;     // points, for the wheel; positive scrolls towards the top
    std::int64_t windowNumber = 0;  // the window the event is aimed at, 0 for none
    double timestamp = 0;           // media time
};

// A global monitor sees the events that go to other applications; it stops when destroyed.
class MonitorToken {
  public:
    MonitorToken() = default;
    explicit MonitorToken(std::uint64_t id) : id_(id) {}
    ~MonitorToken();
    MonitorToken(MonitorToken&& o) noexcept;
    MonitorToken& operator=(MonitorToken&& o) noexcept;
    MonitorToken(const MonitorToken&) = delete;
    MonitorToken& operator=(const MonitorToken&) = delete;
    void reset();
    bool active() const { return id_ != 0; }

  private:
    std::uint64_t id_ = 0;
};

[[nodiscard]] MonitorToken addGlobalMonitor(EventMask mask, std::function<void(const Event&)> fn);

// The pointer in global coordinates, and the modifier keys held now.
Point pointerLocation();
ModifierFlags modifierFlags();

// The event being handled right now (set while a window's handler or a button's action
// runs); empty outside event handling.
std::optional<Event> currentEvent();

// Cursors pushed while dragging; the top of the stack shows.
enum class Cursor { Arrow, ClosedHand, OpenHand, PointingHand };
void pushCursor(Cursor cursor);
void popCursor();
Cursor currentCursor();

}  // namespace desk
