// Input as views see it: mouse positions in view space (top-left origin, y down), keys with
// their characters and modifiers, drag values, move commands, keyboard shortcuts and the items
// of the menus views pop up. Plain values.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/views/Geometry.h"

namespace views {

using Modifiers = std::uint32_t;
inline constexpr Modifiers kShiftKey = 1u << 0;
inline constexpr Modifiers kControlKey = 1u << 1;
inline constexpr Modifiers kOptionKey = 1u << 2;
inline constexpr Modifiers kCommandKey = 1u << 3;

enum class Key {
    Character,  // `characters` holds the text typed
    Return,
    Escape,
    Tab,
    Backspace,
    Delete,  // forward delete
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
};

struct KeyPress {
    Key key = Key::Character;
    std::string characters;  // UTF-8, for Key::Character
    Modifiers modifiers = 0;

    static KeyPress character(std::string text, Modifiers m = 0) {
        return {.key = Key::Character, .characters = std::move(text), .modifiers = m};
    }
    static KeyPress special(Key k, Modifiers m = 0) { return {.key = k, .modifiers = m}; }
};

// A keyboard shortcut: a character (lower case) or a special key, with modifiers.
struct KeyEquivalent {
    Key key = Key::Character;
    std::string character;
    Modifiers modifiers = kCommandKey;

    friend bool operator==(const KeyEquivalent&, const KeyEquivalent&) = default;
    // Return alone: the default action. Escape alone: the cancel action.
    static KeyEquivalent defaultAction() { return {.key = Key::Return, .modifiers = 0}; }
    static KeyEquivalent cancelAction() { return {.key = Key::Escape, .modifiers = 0}; }
    static KeyEquivalent of(std::string c, Modifiers m = kCommandKey) {
        return {.key = Key::Character, .character = std::move(c), .modifiers = m};
    }
    bool matches(const KeyPress& press) const;
};

// One item of a pop-up menu a view asks for (Menu, contextMenu).
struct MenuEntry {
    std::string title;
    std::function<void()> action;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
};

enum class MoveDirection { Left, Right, Up, Down };

// A drag in progress or ended, in the gesture owner's own space.
struct DragValue {
    Point startLocation;
    Point location;
    Size translation() const { return {location.x - startLocation.x, location.y - startLocation.y}; }
};

}  // namespace views
