// ThumbCache: the small stills of themes that the notch card's theme chips show, 76 by 28 points
// at twice the pixel density, drawn by the bar engine's asynchronous still rendering. Each look
// of a theme (its style and colours, and for the day look also its identifier) is rendered once
// per process and never evicted. Requests made during one turn of the main loop are handed to
// the engine together by one posted drain; a still the engine refuses (its style's pipeline
// still compiles) waits in the queue, in order, for the engine's next update. A render that
// ends without a picture is tried again, three renders in all, and then given up for the run.
//
// Readers learn of new stills through `version`, an observed counter that grows by one for every
// still stored (tracking scopes that read it, or that asked `image` for a still, run their
// change handler before it moves). Readers that also show the stills of another thumbnail source
// (the decoration stills) follow that source's ready notification through the cache: each such
// notice reaches the scopes that read `notices`, so a row asked while its art was loading shows
// its still once it is ready.
//
// One shared instance, made on first use and kept for the process. Main thread only; the
// engine's answers arrive on the main queue.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "main/kit/UI2StripCache.h"
#include "main/panel/DecorOverlayCache.h"
#include "main/model/Preset.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Observation.h"
#include "platform/base/WeakFactory.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace tessaline {

class ThumbCache {
  public:
    // Every still, in points.
    static constexpr gfx::Size size{76, 28};
    // Renders of one look that may end without a picture before it is given up.
    static constexpr int kAttempts = 3;
    // The ready notification of the decoration stills, followed by the shared instance.
    static constexpr const char* decorReady = DecorOverlayCache::ready;

    static ThumbCache& shared();
    explicit ThumbCache(UI2Stills stills);
    ~ThumbCache();
    ThumbCache(const ThumbCache&) = delete;
    ThumbCache& operator=(const ThumbCache&) = delete;

    // "<style>|<hex>,<hex>…", and "|day|<theme id>" for the day look.
    static std::string key(const Preset& preset, bool day = false);

    // The still of the preset's look when it is stored; else none, after requesting it unless
    // it is already requested or given up. Observes `version`: ask again after it moves.
    gfx::ImageRef image(const Preset& preset, bool day = false);
    // Stills stored so far; observed.
    int version() const { return version_.get(); }

    // Passes every `name` notification on to the readers of `notices`.
    void follow(const std::string& name);
    // The followed ready notifications heard so far; observed.
    std::uint64_t notices() const { return notices_.get(); }

    std::size_t queuedCount() const { return queue_.size(); }
    std::size_t count() const { return images_.size(); }

  private:
    struct Job {
        std::string key;
        Preset preset;
        bool day = false;
    };
    void schedule();
    void drain();
    void finish(Job job, gfx::ImageRef image);

    UI2Stills stills_;
    std::map<std::string, gfx::ImageRef> images_;
    std::deque<Job> queue_;
    // Every key ever queued: a key here and not in `images_` is waiting, rendering or given up.
    std::set<std::string> queued_;
    // Renders of a key that ended without a picture.
    std::map<std::string, int> failures_;
    bool scheduled_ = false;
    base::Observed<int> version_{0};
    base::Observed<std::uint64_t> notices_{0};
    base::ObserverToken obs_;
    std::vector<base::ObserverToken> followed_;
    base::WeakFactory<ThumbCache> weak_{this};
};

}  // namespace tessaline
