// The small pictures other applications' status items show in the simulated menu bar (Wi-Fi,
// battery, Control Center, search, a generic dot), drawn in the menu-bar text colour.
#pragma once

#include <string>

#include "platform/desktop/Model.h"
#include "platform/gfx/BitmapContext.h"

namespace desktop {

void drawStatusGlyph(gfx::BitmapContext& context, const std::string& glyph, const desk::Rect& slot,
                     const gfx::Color& ink, const PowerSpec& power);

}  // namespace desktop
