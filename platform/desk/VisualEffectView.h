// A visual-effect view: a backdrop that shows what lies behind its window under its rectangle,
// blurred and tinted by its material, the way a translucent sidebar or HUD looks. It is a layer
// of the window's tree that draws nothing itself; the desktop's compositor paints the backdrop
// under it before it draws the window. Glass looks that macOS draws with its own glass view are
// drawn with this instead. Owned by whoever adds it to a layer tree; main thread only.
#pragma once

#include "platform/gfx/Color.h"
#include "platform/layers/Layer.h"

namespace desk {

// Raw values follow the platform's materials, so a number written in a design means the same.
enum class VisualEffectMaterial : int { HUDWindow = 13, UnderWindowBackground = 21 };
enum class VisualEffectBlending : int { BehindWindow = 0, WithinWindow = 1 };
enum class VisualEffectState : int { FollowsWindowActiveState = 0, Active = 1, Inactive = 2 };

class VisualEffectView : public layers::Layer {
  public:
    VisualEffectMaterial material() const { return material_; }
    void setMaterial(VisualEffectMaterial m) { material_ = m; }
    VisualEffectBlending blendingMode() const { return blending_; }
    void setBlendingMode(VisualEffectBlending b) { blending_ = b; }
    VisualEffectState state() const { return state_; }
    void setState(VisualEffectState s) { state_ = s; }
    // The view's alpha: how strongly the backdrop covers what is behind it (the layer's
    // opacity).
    double alphaValue() const { return opacity(); }
    void setAlphaValue(double alpha) { setOpacity(alpha); }

    // The blur radius in points and the tint laid over the blurred backdrop.
    static constexpr double kBlurRadius = 8;
    gfx::Color tint() const;

  private:
    VisualEffectMaterial material_ = VisualEffectMaterial::HUDWindow;
    VisualEffectBlending blending_ = VisualEffectBlending::BehindWindow;
    VisualEffectState state_ = VisualEffectState::FollowsWindowActiveState;
};

}  // namespace desk
