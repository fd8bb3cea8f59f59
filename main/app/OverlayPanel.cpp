/*
 * Supplies the parts a screen's bar window is built from: where it sits, how it is dressed and the
 * blurred view for a glass bar. The frame depends just on the screen and the bar height, while the
 * level is read from the user defaults when the window is configured. The functions keep no state
 * between calls.
 */
#include "main/app/OverlayPanel.h"

#include "main/menubar/MacOS27.h"

namespace tessaline {

desk::Rect barWindowFrame(const desk::Screen& screen, double barHeight) {
    // The y axis grows upwards, so the top edge minus the height gives the origin: maxY 900 and
    // height 24 put it at 876.
    return {screen.frame.minX(), screen.frame.maxY() - barHeight, screen.frame.width(), barHeight};
}

int overlayLevel(const base::UserDefaults& defaults) {
    const auto offset = defaults.integerValue("levelOffset");
    // With nothing stored the window lands one level below the main menu, 24 - 1 = 23.
    return desk::level::kMainMenu + static_cast<int>(offset.value_or(-1));
}

void configureBarWindow(OverlayPanel& panel, const base::UserDefaults& defaults) {
    panel.setOpaque(false);
    panel.setBackgroundColor(desk::Color::clear());
    panel.setHasShadow(false);
    panel.setIgnoresMouseEvents(true);
    panel.setHidesOnDeactivate(false);
    panel.setAnimationBehavior(desk::AnimationBehavior::None);
    panel.setCanHide(false);
    panel.setLevel(overlayLevel(defaults));
    panel.setCollectionBehavior(MacOS27::overlayBehavior());
    panel.setTitle("Quorvel Overlay");
}

bool GlassFactory::hasLiquidGlass() {
    return false;
}

std::shared_ptr<desk::VisualEffectView> GlassFactory::make(GlassMode mode, double cornerRadius) {
    auto view = std::make_shared<desk::VisualEffectView>();
    const bool clear = mode == GlassMode::clear;
    view->setMaterial(clear ? desk::VisualEffectMaterial::UnderWindowBackground
                            : desk::VisualEffectMaterial::HUDWindow);
    view->setBlendingMode(desk::VisualEffectBlending::BehindWindow);
    view->setState(desk::VisualEffectState::Active);
    view->setCornerRadius(cornerRadius);
    view->setMasksToBounds(true);
    if (clear) view->setAlphaValue(0.7);
    return view;
}

}  // namespace tessaline
