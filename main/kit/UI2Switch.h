// The kit's small settings blocks: `UI2Caption` (a heading over a group of controls), `UI2Hint`
// (a secondary explanation under one), `UI2SwitchStyle` (the toggle style that draws the kit's
// own switch: a capsule track, a white knob that widens while pressed, the accent gradient and
// a glow when on; a click plays "on" or "off" of the new state) and `UI2ToggleRow` (a title, an
// optional subtitle and such a switch at the right end). The switch owns no state: it shows and
// flips its binding. Views of the kit; main thread only.
#pragma once

#include <optional>
#include <string>

#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "platform/views/Component.h"
#include "platform/views/Controls.h"
#include "platform/views/View.h"

namespace tessaline {

struct UI2Caption {
    std::string text;  // shown as given (the caller localises it)
    views::View body(views::Ctx<UI2Caption>& ctx) const;
};

struct UI2Hint {
    views::View text;  // a Text or LocalizedText the caller made
    explicit UI2Hint(views::View text) : text(std::move(text)) {}
    // A text shown without any lookup.
    static UI2Hint verbatim(std::string text);
    views::View body(views::Ctx<UI2Hint>& ctx) const;
};

// How the switch looks in one state (the drawing of the switch's button).
struct UI2SwitchButton {
    bool on = false;
    bool pressed = false;  // held down, and enabled
    UI2Accent accent = UI2Accent::fallback();
    UI2Colors colors{views::ColorScheme::Dark};
    bool reduce = false;
    bool enabled = true;

    // The knob's width and its left edge inside the 44 × 26 frame.
    double knobWidth() const { return pressed && !reduce ? 25 : 20; }
    double knobX() const { return on ? 41 - knobWidth() : 3; }
    views::View body(views::Ctx<UI2SwitchButton>& ctx) const;
};

struct UI2SwitchStyle {
    views::View makeBody(const views::ToggleConfiguration& configuration) const;
    views::View operator()(const views::ToggleConfiguration& c) const { return makeBody(c); }
};

// A toggle drawn as the kit's switch.
views::View ui2Switch(views::View label, views::Binding<bool> isOn);

struct UI2ToggleRow {
    std::string title;
    std::optional<std::string> subtitle;
    views::Binding<bool> isOn;

    // The title and subtitle are Russian texts, translated here once.
    UI2ToggleRow(std::string_view title, std::optional<std::string_view> subtitle,
                 views::Binding<bool> isOn);
    views::View body(views::Ctx<UI2ToggleRow>& ctx) const;
};

}  // namespace tessaline
