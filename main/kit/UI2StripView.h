// UI2StripView: the live theme strip, the small rounded picture of a theme wherever one can be
// picked (theme tiles, the now-showing card's hero, the look cards). It shows the still the
// engine rendered for its request (UI2StripCache), slowly panned sideways, and a horizontal
// gradient of `colors` until the still is there (or for good, without an engine). A strip with a
// hover key takes part in the live-preview registry (UI2Live): when its key is the hovered one it
// lifts (a spring zoom to 1.07), shows a thin white ring and one sweep of light, pans in 7 s
// when it does not pan anyway, and after a dwell of 0.12 s plays its flip-book (UI2FlipCache).
// With the system's reduce-motion setting the ring still shows but nothing zooms, sweeps or
// flips. Every motion is a layer animation at a modest rate (pan 15 or 24, flip-book 10 frames
// a second); a resting strip that does not pan asks for no frames at all.
//
// A declarative view wrapping the layer-backed view `V`, which owns the layer tree and the
// animations and remembers what it last applied, so layout passes do not restart a running
// pan; what changes on a notification (a still, the hover, a flip-book) asks its host for a
// redraw. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/kit/UI2Live.h"
#include "main/kit/UI2StripCache.h"
#include "main/model/RGB.h"
#include "platform/layers/GradientLayer.h"

namespace tessaline {

class UI2FlipCache;

struct UI2StripView {
    std::optional<UI2StripRequest> request;  // none: only the colour gradient
    std::vector<RGB> colors;                 // the gradient's colours
    bool animate = true;                     // pan all the time, or only while hovered
    double period = 60;                      // seconds of one pan sweep while `animate`
    double radius = 13;
    std::optional<std::string> hoverKey;  // the registry key; none: no hover effects
    // The caches to draw from; none: the shared ones.
    UI2StripCache* cache = nullptr;
    UI2FlipCache* flips = nullptr;

    class V : public UI2Live::WindowedView, public std::enable_shared_from_this<V> {
      public:
        V(UI2StripCache& cache, UI2FlipCache& flips);
        ~V() override;

        void layout() override;
        void apply(bool force);
        void setHover(bool on, bool animated);
        // Registers under the hover key (after dropping an older one) and leaves a hover that
        // is no longer the registry's.
        void link();
        // "flip|<request key>|<w>x<h>"; none without a request.
        std::optional<std::string> flipKey() const;
        void requestFlip();
        void startFlip();
        void stopFlip(bool animated);
        UI2StripCache& stills() { return cache_; }

        std::optional<UI2StripRequest> request;
        std::vector<RGB> colors;
        bool animate = true;
        double period = 60;
        double radius = 13;
        std::optional<std::string> hoverKey;

        gfx::ImageRef image;  // the still taken from the cache at the last update
        struct Applied {
            gfx::ImageRef image;
            double period = 0;
            gfx::Size size;
        };
        std::optional<Applied> applied;
        layers::LayerRef stage;  // carries the picture; the hover zoom scales it
        layers::LayerRef img;    // the still
        std::shared_ptr<layers::GradientLayer> fallback;
        layers::LayerRef flip;                         // made on first use
        layers::LayerRef ring;                         // made on the first hover
        std::shared_ptr<layers::GradientLayer> sheen;  // made on the first hover
        bool hovered = false;
        std::optional<std::string> registeredKey;

      protected:
        void didEnterWindow() override;
        void didLeaveWindow() override;

      private:
        double panPeriod() const;
        void sweep();
        UI2StripCache& cache_;
        UI2FlipCache& flips_;
        std::vector<base::ObserverToken> obs_;
    };
    using HostedView = V;

    std::shared_ptr<V> make() const;
    void update(V& view) const;
    static void dismantle(V& view);

  private:
    void configure(V& view) const;
};

}  // namespace tessaline
