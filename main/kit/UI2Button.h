// The kit's push buttons: three button styles and two ready-made views.
// - `UI2PrimaryButtonStyle`: the call to action, a capsule of the accent gradient with white
//   text and a soft accent glow (no glow, and half opacity, while disabled);
// - `UI2SecondaryButtonStyle`: a quiet capsule in the neutral control fill;
// - `UI2LinkButtonStyle`: text only, in the accent colour (lightened on dark, the accent's ink
//   on light);
// - `UI2PillLabel`: the label of a compact button (the panel's footer puts it in plain
//   buttons): an icon (its 3D picture when there is one) with an optional title and chevron on
//   a small rounded rectangle, the accent gradient when on;
// - `UI2RoundButton`: a round icon button that plays "tap" before its action (the music
//   transport).
// Nothing reacts to the pointer hovering. Styles are applied with views::buttonStyle; all take
// the accent and colour scheme from their environment. Views of the kit; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/views/Component.h"
#include "platform/views/Controls.h"
#include "platform/views/View.h"

namespace tessaline {

struct UI2PrimaryButtonStyle {
    double height = 34;
    bool full = true;  // as wide as offered; else the label's own width

    views::View operator()(const views::ButtonConfiguration& c) const;
};

struct UI2SecondaryButtonStyle {
    double height = 30;
    bool full = false;

    views::View operator()(const views::ButtonConfiguration& c) const;
};

struct UI2LinkButtonStyle {
    views::View operator()(const views::ButtonConfiguration& c) const;
};

struct UI2PillLabel {
    std::string symbol;  // a system symbol name
    std::optional<std::string> title;
    bool on = false;
    bool chevron = false;

    // The 3D picture the pill shows for `symbol`: when the switch is on, the pill table names
    // one and its variant for the scheme exists.
    static std::optional<std::string> picture(const std::string& symbol, bool soft3D, bool dark);
    views::View body(views::Ctx<UI2PillLabel>& ctx) const;

  private:
    views::View icon(bool dark) const;
};

struct UI2RoundButton {
    std::string symbol;
    std::string help;  // the tooltip and the accessibility label
    bool on = false;
    double size = 28;
    std::function<void()> action;

    views::View body(views::Ctx<UI2RoundButton>& ctx) const;
};

}  // namespace tessaline
