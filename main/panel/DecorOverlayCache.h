// DecorOverlayCache: still pictures of a decoration hanging under a strip, for the overlays
// that must not move (DecorStripOverlay). Each still is rendered once per decoration and
// geometry by building the decoration's layer tree (Decor::build) into a host layer and drawing
// that tree into a bitmap: one job per turn of the main queue, in the order asked. A build that
// fails (the decoration's sprite pack is not loaded yet) is tried again 2 s later, at most 60
// times in all; every render then frees its layers and the decoration's pack at once, so an
// idle still costs only its bitmap. Each new still is announced by `ready` with its key as the
// object. At most 40 stills are kept: the 41st empties the store first.
//
// One shared instance (tests may make their own); main thread only, no locks.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "main/model/BarDecor.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace tessaline {

class DecorOverlayCache : public std::enable_shared_from_this<DecorOverlayCache> {
  public:
    // Posted on base::NotificationCenter::shared() with the new still's key as the object.
    static constexpr const char* ready = "DecorOverlayReady";
    static constexpr std::size_t kLimit = 40;
    static constexpr int kAttempts = 60;
    static constexpr double kRetryDelay = 2;

    static DecorOverlayCache& shared();

    // "<decor>|<w>x<h>|<top>|<hang>@<scale × 10>": sizes, top and hang with the fraction
    // dropped, the scale rounded.
    static std::string key(BarDecor decor, gfx::Size size, double top, double hang, double scale);

    // The stored still of a key, or none.
    gfx::ImageRef image(const std::string& key) const;
    // Queues a render unless `decor` is none, the still exists or the key is queued already.
    void request(BarDecor decor, const std::string& key, gfx::Size size, double top, double hang,
                 double scale);

    struct Job {
        std::string key;
        BarDecor decor = BarDecor::none;
        gfx::Size size;
        double top = 0;
        double hang = 0;
        double scale = 2;
        int attempt = 0;
    };
    // Tests: what is stored and what waits.
    std::size_t stored() const { return images_.size(); }
    const std::deque<Job>& queued() const { return queue_; }
    int rendersForTesting() const { return renders_; }

  private:
    bool waiting(const std::string& key) const;
    void schedule();
    void next();
    gfx::ImageRef render(const Job& job);
    void retryLater(Job job);

    std::map<std::string, gfx::ImageRef> images_;
    std::deque<Job> queue_;
    bool scheduled_ = false;
    int renders_ = 0;
};

}  // namespace tessaline
