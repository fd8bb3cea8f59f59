// WideThumbs: the stills of the welcome flow's look rows, 140 × 32 points at twice the pixel
// density, one per look identifier, drawn by the bar engine's asynchronous still at 7 s into
// the scene. Each look is rendered once for the life of the process and its still is never
// dropped; at most one request per look is under way however often the rows are evaluated.
// Without a usable engine nothing is requested and the rows show their gradients. A request
// the engine refuses (its style's pipeline still compiles) is let go 0.6 s later and the
// readers are told, so that they ask anew. Readers learn of changes through `version`, which
// `image` reads for them. One shared instance, made on first use. Main thread only; the
// engine's answers arrive on the main queue.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "main/kit/UI2StripCache.h"
#include "main/model/SceneDescription.h"
#include "platform/base/Observation.h"
#include "platform/base/WeakFactory.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace tessaline {

class WideThumbs {
  public:
    static constexpr gfx::Size size{140, 32};
    static constexpr double kScale = 2;
    static constexpr double kSceneTime = 7;
    static constexpr double kHeroX = 70;
    static constexpr double kRetryAfter = 0.6;

    static WideThumbs& shared();
    // Tests: replace the shared cache (null: a fresh one through the engine on next use).
    static void setSharedForTesting(std::unique_ptr<WideThumbs> thumbs);
    explicit WideThumbs(UI2Stills stills);
    ~WideThumbs();
    WideThumbs(const WideThumbs&) = delete;
    WideThumbs& operator=(const WideThumbs&) = delete;

    // The still of the look `key` when it has arrived; otherwise none, after asking the engine
    // for it unless the engine cannot draw or a request for it is under way.
    gfx::ImageRef image(const std::string& key, const SceneSpec& spec);

    // Grows at every stored still and every refused request let go; observed.
    int version() const { return version_.get(); }
    bool isPending(const std::string& key) const { return pending_.count(key) != 0; }
    std::size_t count() const { return images_.size(); }

  private:
    void arrived(const std::string& key, gfx::ImageRef image);
    void release(const std::string& key);

    UI2Stills stills_;
    std::map<std::string, gfx::ImageRef> images_;
    std::set<std::string> pending_;
    base::Observed<int> version_{0};
    base::WeakFactory<WideThumbs> weak_{this};
};

}  // namespace tessaline
