// MenuTextGuess: how bright the wallpaper is in the band under the menu bar, column by column,
// for the menu-text decision. The measurement (decoding the picture, scaling the band into 32
// columns) runs on the serial queue "tessaline.menutext" and is cached; the decision asks
// every 3 s and gets the cached answer at once, while a new measurement starts only when the
// wallpaper, the appearance, the screen size or the quarter hour changes.
//
// A namespace of static functions; the cache belongs to the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/DispatchQueue.h"
#include "platform/desk/Screen.h"
#include "platform/gfx/Image.h"

namespace tessaline {

struct WallpaperLuma {
    double left = 0;   // mean luminance under the application menus
    double right = 0;  // mean luminance of the last ten columns (under the status icons)
    std::string why;
    bool exact = false;
};

class MenuTextGuess {
  public:
    static constexpr int kColumns = 32;

    // The last finished measurement. Valid when `luma` holds 32 values.
    struct Strip {
        std::string key;
        std::vector<double> luma;
        std::string why;
        bool exact = false;
        std::optional<std::string> style;  // the wallpaper choice's style
    };

    // Answers from the cache at once (a stale strip answers until the fresh one arrives) and
    // starts a measurement when the cache key changed; `ready` runs on the main queue when it
    // has finished. Main thread.
    static std::optional<WallpaperLuma> wallpaperLuma(const desk::Screen& screen,
                                                      double menuEndFraction, double menuBar,
                                                      std::function<void()> ready);

    // The luminances of 32 columns of the band at the top of a picture as a screen of sw × sh
    // points shows it (filled and centred); `band` is the band's height as a fraction of sh.
    static std::optional<std::vector<double>> topStrip(const gfx::Image& image, double sw,
                                                       double sh, double band);

    static const std::optional<Strip>& strip();
    static base::DispatchQueue& queue();
    // Tests: an empty cache, and the desktop-picture URL read again.
    static void resetForTesting();
};

}  // namespace tessaline
