// The compositor draws what each simulated screen shows: the wallpaper, the system menu bar
// (a translucent strip, the system logo, the front application's menus, the status items, the
// clock, the notch in black), the application's windows by level with their layer trees at the
// given media time, Notification Center's banners and any open menu. Screenshots are PNG files
// "screen-N.png", N counting from 1 in the desktop's screen order.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/desktop/Desktop.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Image.h"

namespace layers {
class Layer;
}

namespace desktop {

class DesktopDamage;

class Compositor {
  public:
    explicit Compositor(const Desktop& desktop) : desktop_(desktop) {}

    // The presenter's damage tracking: drawing at the moment it last looked draws the
    // presentations of the windows' layers it made then instead of making them again.
    void usePresentationsOf(const DesktopDamage* damage) { damage_ = damage; }

    // One screen at `scale` pixels per point (0: the screen's backing scale), as it looks at
    // `mediaTime`. nullptr for a screen that does not exist.
    gfx::ImageRef renderScreen(std::size_t index, double mediaTime, double scale = 0) const;
    // Draws a screen into a context whose user space is that screen's points (y up, origin at
    // the screen's bottom-left corner).
    void drawScreen(gfx::BitmapContext& context, std::size_t index, double mediaTime) const;
    // Writes screen-1.png, screen-2.png ... into `folder` (created when missing).
    base::Result<std::vector<std::filesystem::path>> writeScreenshots(
        const std::filesystem::path& folder, double mediaTime, double scale = 0) const;

    // The system logo of the menu bar (our neutral round mark, the symbol "apple.logo"):
    // `height` points tall, centred in `box`.
    static void drawSystemLogo(gfx::BitmapContext& context, const desk::Rect& box, double height,
                               const gfx::Color& color);

  private:
    void drawMenuBarStrip(gfx::BitmapContext& context, const MenuBarLayout& layout,
                          bool light) const;
    void drawMenuBarItems(gfx::BitmapContext& context, const MenuBarLayout& layout,
                          bool light) const;
    // The menu bar's texts and icons change seldom but are drawn under every frame of a window
    // over the bar: they are drawn once per look into a picture on the context's own pixel grid
    // and only composited after. False when the context's placement does not allow it.
    bool drawKeptMenuBarItems(gfx::BitmapContext& context, std::size_t index,
                              const MenuBarLayout& layout, bool light) const;
    void drawForeignMenu(gfx::BitmapContext& context) const;
    void drawWindow(gfx::BitmapContext& context, std::size_t index, bool screenSpace,
                    const desk::Window& window, double mediaTime) const;
    // A window's own picture (its background and layers) is kept on the context's pixel grid
    // and brought up to date where the window changed, so that what changes around it does
    // not draw it again: only composited. False when the window cannot be kept (it shows what
    // lies behind it, or lies off the context).
    bool drawKeptWindow(gfx::BitmapContext& context, std::size_t index,
                        const desk::Window& window, double mediaTime) const;
    void redrawKept(const gfx::BitmapContext& context, const desk::Rect& screen,
                    gfx::BitmapContext& picture, const desk::Window& window, double mediaTime,
                    const std::vector<desk::Rect>& areas) const;
    void paintWindow(gfx::BitmapContext& context, const desk::Window& window, double mediaTime,
                     std::vector<gfx::Rect> areas = {}) const;
    void drawBackdrops(gfx::BitmapContext& context, const layers::Layer& layer,
                       desk::Point origin) const;
    // Banners are drawn once per look into pictures on the context's pixel grid where the
    // context is the screen's own (their shadows are costly to blur every frame).
    void drawBanners(gfx::BitmapContext& context, std::size_t index, bool screenSpace) const;
    static void drawBanner(gfx::BitmapContext& context, const Banner& banner, const desk::Rect& f,
                           bool dark);
    void drawOpenMenu(gfx::BitmapContext& context) const;

    // The wallpaper is drawn once per look and size, then only composited.
    gfx::ImageRef wallpaper(const ScreenSpec& screen, double scale) const;
    // A context in the screen's own points takes it ready placed on its pixel grid: false when
    // the context's kind does not allow it.
    bool drawPlacedWallpaper(gfx::BitmapContext& context, std::size_t index) const;

    struct KeptBarItems;
    struct KeptWindow;
    struct KeptBanner;
    struct PlacedWallpaper;
    const Desktop& desktop_;
    const DesktopDamage* damage_ = nullptr;
    mutable std::map<std::string, gfx::ImageRef> wallpapers_;
    mutable std::map<std::size_t, std::shared_ptr<KeptBarItems>> barItems_;
    mutable std::map<std::pair<const desk::Window*, std::size_t>, std::shared_ptr<KeptWindow>>
        windows_;
    mutable std::map<std::uint64_t, std::shared_ptr<KeptBanner>> banners_;
    mutable std::map<std::size_t, std::shared_ptr<PlacedWallpaper>> placedWallpapers_;
};

}  // namespace desktop
