// The chosen menu logo over the system logo of one screen: a borderless, click-through panel
// of 22 × 22 pt laid over the left end of the menu bar, above the bar and the overlay, hosting
// the logo's live artwork and switching it between animating and still. MenuLogoPlace says
// where the system logo sits. The overlay controller of the screen owns the window, updates
// it at every re-synchronisation and drops it when no logo is to be shown; main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "main/menubar/MenuLogoArtwork.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Window.h"
#include "platform/layers/Layer.h"

namespace tessaline {

namespace MenuLogoPlace {

// The x of the system logo's centre, points from the screen's left edge.
inline double appleX = 27.1;
// How far the logo's centre lies above the vertical middle of the menu bar, points.
inline double dyAboveMiddle = 0.6;

// The window frame over the system logo of a screen whose menu bar is `barHeight` tall
// (whole points, y up).
desk::Rect frame(const desk::Screen& screen, double barHeight);

}  // namespace MenuLogoPlace

class MenuLogoWindow {
  public:
    // Above the status-bar level, the main-menu level and the overlay bar.
    static constexpr int kLevel = 26;

    // Makes the panel; shows nothing until the first update.
    MenuLogoWindow();
    ~MenuLogoWindow();
    MenuLogoWindow(const MenuLogoWindow&) = delete;
    MenuLogoWindow& operator=(const MenuLogoWindow&) = delete;

    // Places the window over the system logo of `screen`, builds the artwork (again only when
    // the logo or the screen's scale changed), sets its pose and brings the window on screen.
    void update(const std::string& id, const desk::Screen& screen, double barHeight,
                bool animate);
    // Stops the artwork and takes the window off the screen for good.
    void close();

    // ---- For the owner's probes and tests.
    desk::Panel& panel() const { return *panel_; }
    const layers::LayerRef& host() const { return host_; }
    const MenuLogoArtwork* art() const { return art_.get(); }
    double scale() const { return scale_; }

  private:
    std::unique_ptr<desk::Panel> panel_;
    layers::LayerRef host_;
    std::unique_ptr<MenuLogoArtwork> art_;
    double scale_ = 0;
};

}  // namespace tessaline
