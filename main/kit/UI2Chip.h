// `UI2Chip`, the kit's toggle chip: a full-width rounded tile with a small leading mark (a 3D
// icon, a system symbol or a dot) and a title of up to two lines, used in grids of on/off
// choices. A click plays "on" or "off" and runs the caller's action (the caller owns the state
// and flips it); the chip is drawn on in the control panel (accent gradient and glow), on in
// the application window (a faint accent tint with an accent border) or off (the control fill).
// The title is the kit's fitted text (UI2FitText). Views of the kit; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "main/kit/UI2FitText.h"
#include "platform/gfx/Color.h"
#include "platform/views/Component.h"
#include "platform/views/Environment.h"
#include "platform/views/View.h"

namespace tessaline {

struct UI2Chip {
    struct State {
        bool hover = false;
    };

    std::string title;  // shown as given (the caller localises it)
    bool on = false;
    std::optional<std::string> symbol;  // none draws a dot
    std::optional<std::string> help;
    std::function<void()> action;

    // The 3D picture of the mark, when the switch is on and the symbol has one in this look.
    static std::optional<std::string> picture(const std::string& symbol, bool soft3D, bool dark);
    views::View body(views::Ctx<UI2Chip>& ctx) const;

  private:
    views::View mark(bool dark, const gfx::Color& offDot) const;
};

}  // namespace tessaline
