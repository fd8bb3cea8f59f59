// EQStylePreview: the small moving picture of an equaliser style in the bar tab's music section.
// It asks EQDemoCache for the loop of its theme at its own whole-point size and its window's
// pixel density, shows the loop's second still while it waits and then plays the loop as a
// discrete key-frame animation of its layer's contents (or keeps to the still when it must not
// animate). Switching to another theme whose loop is stored fades over 0.25 s; a preview that
// keeps its theme and only changes size waits 0.3 s and then asks only if that size is still
// wanted, so a resize in progress starts one render. An evicted loop is asked for again at the
// next apply while the old picture stays. Clicks pass through to the views below.
//
// A declarative view wrapping the layer-backed view `V`, which remembers what it shows so that
// layout passes do not restart a running loop. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/kit/UI2Live.h"
#include "main/model/Preset.h"
#include "platform/base/NotificationCenter.h"
#include "platform/gfx/Image.h"
#include "platform/layers/Layer.h"

namespace tessaline {

class EQDemoCache;

struct EQStylePreview {
    Preset preset;
    bool animate = true;
    double radius = 12;
    // The loops to draw from; none: the shared cache.
    EQDemoCache* cache = nullptr;

    class V : public UI2Live::WindowedView, public std::enable_shared_from_this<V> {
      public:
        explicit V(EQDemoCache& cache);
        ~V() override;

        void layout() override;
        void apply();
        // The loop this view wants: its preset at its size rounded to whole points and its
        // window's density (2 without a window); none without a preset or below 8 pt.
        std::optional<std::string> wantedKey() const;

        std::optional<Preset> preset;
        bool animate = true;
        double radius = 12;

        layers::LayerRef img;    // the stills
        layers::LayerRef prior;  // the still faded from while a switch of theme fades
        std::optional<std::string> shownKey;
        std::optional<std::string> shownPreset;  // the id of the theme shown
        bool shownAnimate = false;
        std::optional<std::string> pendingKey;  // the key last asked of the cache

      protected:
        void didEnterWindow() override;

      private:
        double scale() const;
        gfx::Size wholeSize() const;
        void order(const Preset& preset, const std::string& key);
        void show(const std::vector<gfx::ImageRef>& loopFrames, bool fade);
        EQDemoCache& cache_;
        int fades_ = 0;
        base::ObserverToken obs_;
    };
    using HostedView = V;

    std::shared_ptr<V> make() const;
    void update(V& view) const;
    static void dismantle(V& view);

  private:
    void configure(V& view) const;
};

}  // namespace tessaline
