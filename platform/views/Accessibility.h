// The accessibility tree views build for tests and tools (there is no system export): roles by
// default (static text, buttons labelled by their text, switches with an on/off value), with
// labels, values, hints, traits, identifiers, grouping and adjustable actions set by modifiers.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/views/Geometry.h"

namespace views {

enum class AxRole { Group, StaticText, Button, Switch, TextField, Image, Adjustable, ScrollArea };

using AxTraits = std::uint32_t;
inline constexpr AxTraits kAxHeader = 1u << 0;
inline constexpr AxTraits kAxSelected = 1u << 1;
inline constexpr AxTraits kAxButton = 1u << 2;

enum class AxChildren { Ignore, Combine, Contain };
enum class AdjustDirection { Increment, Decrement };

struct AxElement {
    AxRole role = AxRole::Group;
    std::string label;
    std::string value;
    std::string hint;
    std::string identifier;
    AxTraits traits = 0;
    Rect frame;  // view space of the host
    std::vector<AxElement> children;
    std::function<void(AdjustDirection)> adjust;

    bool has(AxTraits t) const { return (traits & t) == t; }
    // Depth-first search by label; nullptr when absent.
    const AxElement* find(const std::string& label) const;
    const AxElement* findIdentifier(const std::string& identifier) const;
    // An indented listing, one element per line (for failure messages).
    std::string dump(int depth = 0) const;
};

const char* roleName(AxRole role);

}  // namespace views
