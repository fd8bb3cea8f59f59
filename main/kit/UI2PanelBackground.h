// The backdrop behind a panel's content: the scheme's glass colour (translucent) or solid
// colour (opaque: asked for, while a snapshot draws, or with reduced transparency), with a soft
// glow of the accent colours over it. The glow is a tiny bitmap (UI2Backdrop, 60 × 120 pixels)
// stretched over the panel, drawn once per accent and scheme and cached. Main thread only.
#pragma once

#include <optional>

#include "main/kit/UI2Accent.h"
#include "platform/gfx/Image.h"
#include "platform/views/Component.h"

namespace tessaline {

namespace UI2Backdrop {
// The glow bitmap of an accent in the dark or light scheme at an opacity, from the cache or
// freshly drawn; none when no bitmap can be made. Keys round the colours and the opacity to
// three decimals; the cache is emptied whole when a new entry would join 25 or more.
gfx::ImageRef image(const UI2Accent& accent, bool dark, double opacity = 1);
std::size_t countForTesting();
void resetForTesting();
}  // namespace UI2Backdrop

struct UI2PanelBackground {
    bool solid = false;

    views::View body(views::Ctx<UI2PanelBackground>& ctx) const;
    friend bool operator==(const UI2PanelBackground&, const UI2PanelBackground&) = default;
};

}  // namespace tessaline
