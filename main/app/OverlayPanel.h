// The windows over the menu bar. OverlayPanel is the borderless, non-activating, click-through
// panel every one of them is made of (the bar's, the stage's, the logo's); it never becomes key
// or main and keeps any frame it is given. configureBarWindow dresses a panel as one screen's
// bar window; PanelState is what the fallback bar reads of it. MenuBarGeometry (from the
// sensing code) tells a screen's menu-bar height, and GlassFactory makes the glass
// backdrop behind a glass bar. Owned by the overlay controllers; main thread only.
#pragma once

#include <memory>
#include <optional>

#include "main/model/GlassMode.h"
#include "main/render/FallbackBar.h"
#include "main/sensing/MenuBarGeometry.h"
#include "platform/base/Observation.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/Screen.h"
#include "platform/desk/VisualEffectView.h"
#include "platform/desk/Window.h"

namespace tessaline {

class OverlayPanel : public desk::Panel {
  public:
    OverlayPanel(desk::Rect contentRect, desk::StyleMask style) : desk::Panel(contentRect, style) {}
    bool canBecomeKeyWindow() const override { return false; }
    bool canBecomeMainWindow() const override { return false; }
    // The frame a move asks for, unchanged, whatever the screen.
    desk::Rect constrainFrameRect(desk::Rect proposed) const { return proposed; }
};

// The bar window's visibility (as the desktop reports its occlusion) and frame.
struct PanelState {
    base::Observed<bool> visible{true};
    std::optional<desk::Rect> screenFrame;

    BarPanelState snapshot() const { return {.visible = visible.get(), .screenFrame = screenFrame}; }
};

// The bar window's frame over a screen's menu bar of height `barHeight`.
desk::Rect barWindowFrame(const desk::Screen& screen, double barHeight);
// 24 plus the integer stored under "levelOffset", or −1 when it is absent or not an integer.
int overlayLevel(const base::UserDefaults& defaults);
// Style, transparency, click-through, level, collection behaviour and title of a bar window.
void configureBarWindow(OverlayPanel& panel, const base::UserDefaults& defaults);
// The style mask every bar window is made with: non-activating panel, nothing else.
inline constexpr desk::StyleMask kOverlayStyle = desk::kStyleNonactivatingPanel;

namespace GlassFactory {
// No system glass view exists on this platform.
bool hasLiquidGlass();
// A backdrop for a glass bar: a visual-effect view (under-window material at alpha 0.7 for
// clear, a HUD otherwise) with its corners rounded by `cornerRadius`. The caller places it.
std::shared_ptr<desk::VisualEffectView> make(GlassMode mode, double cornerRadius);
}  // namespace GlassFactory

}  // namespace tessaline
