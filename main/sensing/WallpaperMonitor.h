// WallpaperMonitor: keeps the application informed of the desktop picture. While active it
// re-checks after a space switch, a change of the screens and every 10 s; when the picture may
// have changed (the store file, the screen's desktop picture or the appearance changed) it
// reads the picture through the wallpaper store on its serial queue "tessaline.wallpaper",
// extracts its three strongest colours and hands colours, picture, name and the exact flag to
// `onUpdate` on the main queue.
//
// Owned by the application delegate, which wires it but does not switch it on in the shipped
// application. Main thread, except the readings.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/model/RGB.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Image.h"

namespace tessaline {

class WallpaperMonitor {
  public:
    static constexpr double kRecheckEvery = 10.0;

    using Update = std::function<void(std::optional<std::vector<RGB>> colors, gfx::ImageRef image,
                                      std::optional<std::string> name, bool exact)>;

    WallpaperMonitor();
    ~WallpaperMonitor();
    WallpaperMonitor(const WallpaperMonitor&) = delete;
    WallpaperMonitor& operator=(const WallpaperMonitor&) = delete;

    Update onUpdate;

    // Installs or removes the observers and the timer; switching on reads at once.
    void setActive(bool on);
    bool active() const { return active_; }
    // Starts a reading when the change key changed (or always with `force`).
    void check(bool force);

  private:
    base::DispatchQueue queue_{"tessaline.wallpaper"};
    bool active_ = false;
    base::TimerHandle timer_;
    std::vector<base::ObserverToken> observers_;
    std::string lastKey_;
    std::shared_ptr<WallpaperMonitor*> self_;  // cleared at destruction: callbacks check it
};

}  // namespace tessaline
