/*
 * Keeps one logo floating over the menu bar of a screen. The constructor prepares an empty panel
 * with a host layer; each update moves the panel, rebuilds the artwork if needed, sets its pose
 * and shows the panel, and close ends the display.
 */
#include "main/menubar/MenuLogoWindow.h"

#include <charconv>
#include <cmath>

#include "main/infra/Log.h"
#include "main/menubar/MacOS27.h"

namespace tessaline {

namespace {

constexpr double kSide = 22;

// The shortest decimal text that reads back as the same number (27.1, 16).
std::string decimal(double value) {
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end.ptr);
}

}  // namespace

desk::Rect MenuLogoPlace::frame(const desk::Screen& screen, double barHeight) {
    // Both offsets are to the logo's centre, hence the half sides. With a left edge at 0, a top at
    // 900 and a bar of 24: x = 27.1 − 11 = 16.1, rounded to 16; y = 900 − 11.4 − 11 = 877.6,
    // rounded to 878.
    const double x = screen.frame.minX() + appleX - kSide / 2;
    const double y = screen.frame.maxY() - (barHeight * 0.5 - dyAboveMiddle) - kSide / 2;
    return {std::round(x), std::round(y), kSide, kSide};
}

MenuLogoWindow::MenuLogoWindow()
    : panel_(std::make_unique<desk::Panel>(desk::Rect{0, 0, kSide, kSide},
                                           desk::kStyleNonactivatingPanel)),
      host_(std::make_shared<layers::Layer>()) {
    panel_->setOpaque(false);
    panel_->setBackgroundColor(desk::Color::clear());
    panel_->setHasShadow(false);
    panel_->setIgnoresMouseEvents(true);  // clicks reach the system menu below
    // Keeps the logo on screen while another application is active.
    panel_->setHidesOnDeactivate(false);
    panel_->setAnimationBehavior(desk::AnimationBehavior::None);
    panel_->setCanHide(false);
    panel_->setLevel(kLevel);
    panel_->setCollectionBehavior(MacOS27::overlayBehavior());
    panel_->setTitle("Tessaline Menu Logo");
    host_->setFrame({0, 0, kSide, kSide});
    panel_->setRootLayer(host_);
}

MenuLogoWindow::~MenuLogoWindow() = default;

void MenuLogoWindow::update(const std::string& id, const desk::Screen& screen, double barHeight,
                           bool animate) {
    const desk::Rect frame = MenuLogoPlace::frame(screen, barHeight);
    if (panel_->frame() != frame) panel_->setFrame(frame, false);
    const double scale = screen.backingScaleFactor;
    if (art_ && (art_->id() != id || scale_ != scale)) {
        // The host layer holds the root too, so it must be detached before the artwork goes, or
        // the old logo would stay under the new one.
        art_->root()->removeFromSuperlayer();
        art_.reset();
    }
    if (!art_) {
        art_ = std::make_unique<MenuLogoArtwork>(id, scale);
        host_->addSublayer(art_->root());
        scale_ = scale;
        Log::write("menu logo: " + id + " on " + screen.name + " at " + decimal(frame.minX()) +
                   "," + decimal(frame.minY()) + " (apple x " + decimal(MenuLogoPlace::appleX) +
                   ")");
    }
    if (art_->animating() != animate) art_->setAnimating(animate);
    // Ordering front regardless works without making the application active.
    if (!panel_->isVisible()) panel_->orderFrontRegardless();
}

void MenuLogoWindow::close() {
    if (art_) art_->setAnimating(false);
    panel_->orderOut();
    panel_->close();
}

}  // namespace tessaline
