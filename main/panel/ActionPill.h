// ActionPill: the capsule label of an action button in the editor tabs (the fireworks button of
// the extras tab, the trick and toy buttons of the pet tab). An optional icon (a picture, which
// wins, or a system symbol) and a one-line title in a 32-point capsule: in the control panel a
// prominent pill is white on the accent gradient with a glow, everything else (and a prominent
// pill inside the application window) is kit text on the hover fill. It has no action and keeps
// no state: the host wraps it in a plain button and disables that button when the action is not
// available, which dims the pill to 45 %. A view of the panel; main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

struct ActionPill {
    std::optional<std::string> symbol;  // shown before the title unless there is an image
    gfx::ImageRef image;                // shown before the title instead of the symbol
    std::string title;                  // the Russian source text; translated when drawn
    bool prominent = false;             // asks for the accent look

    enum class Icon { none, image, symbol };
    static constexpr double height = 32;
    static constexpr double iconHeight = 15;

    // Which icon the pill shows: a picture beats a symbol.
    Icon icon() const;
    // Width ÷ height of the picture, its height counted as at least one pixel.
    static double aspect(const gfx::Image& image);
    // The accent look: asked for, and not inside the application window.
    static bool accentLook(bool prominent, bool inWindow) { return prominent && !inWindow; }

    views::View body(views::Ctx<ActionPill>& ctx) const;
};

}  // namespace tessaline
