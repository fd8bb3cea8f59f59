#include "platform/desk/VisualEffectView.h"

namespace desk {

gfx::Color VisualEffectView::tint() const {
    // A HUD is a dark smoke; the under-window material a pale frost.
    if (material_ == VisualEffectMaterial::HUDWindow) return gfx::Color::rgba(0.08, 0.08, 0.1, 0.5);
    return gfx::Color::rgba(0.96, 0.96, 0.98, 0.35);
}

}  // namespace desk
