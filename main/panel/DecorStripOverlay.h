// DecorStripOverlay: the chosen decoration hanging under a theme strip (the now-showing card,
// the look cards). Laid over the strip, it hangs the decoration from a line `edge` points below
// the strip's top (40 % of its height without one), keeping that line at least 10 pt above the
// bottom. When asked to `animate` and the system does not reduce motion, it builds the live,
// animated decoration into its layer (Decor::build); otherwise it shows the still that
// DecorOverlayCache renders for that decoration and geometry, at the window's pixel density and
// without scaling, from the top-left corner. It is transparent where there is no decoration and
// takes no clicks. A change of decoration, motion or edge rebuilds at once; a change of size
// alone rebuilds 0.25 s after the last one. Views under 20 × 12 pt, or off screen, build nothing.
//
// A declarative view wrapping the layer-backed view `V`, which keeps what it built last and the
// key of the still it waits for, and listens for DecorOverlayCache::ready. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "main/kit/UI2Live.h"
#include "main/model/BarDecor.h"
#include "main/panel/DecorOverlayCache.h"
#include "platform/base/DispatchQueue.h"

namespace tessaline {

struct DecorStripOverlay {
    BarDecor decor = BarDecor::none;
    std::optional<double> edge;  // from the strip's top down to the hanging line; none: 40 %
    bool animate = false;
    double radius = 0;
    DecorOverlayCache* cache = nullptr;  // none: the shared one

    // The line the decoration hangs from, for a strip `height` points high: `top` its height
    // above the strip's bottom (plus half a point), `hang` the room below it (8 … 30 pt).
    struct Hanging {
        double top = 0;
        double hang = 0;
    };
    static Hanging hanging(double height, std::optional<double> edge);

    class V : public UI2Live::WindowedView, public std::enable_shared_from_this<V> {
      public:
        explicit V(DecorOverlayCache& cache);
        ~V() override;

        void layout() override;
        void apply();
        void rebuild(bool moving, gfx::Size size);
        void showStill(const std::string& key);

        BarDecor decor = BarDecor::none;
        std::optional<double> edge;
        bool animate = false;
        double radius = 0;

        layers::LayerRef still;  // the cached still, at its own size from the top left
        layers::LayerRef live;   // the animated decoration, while moving
        struct Shown {
            BarDecor decor = BarDecor::none;
            bool moving = false;
            gfx::Size size;
            std::optional<double> edge;
        };
        std::optional<Shown> shown;
        std::optional<std::string> wantedStill;
        base::WorkItemHandle resizeWork;

      protected:
        void didEnterWindow() override { apply(); }

      private:
        double scale() const;
        DecorOverlayCache& cache_;
        base::ObserverToken obs_;
    };
    using HostedView = V;

    std::shared_ptr<V> make() const;
    void update(V& view) const;
    static void dismantle(V& view) { view.leaveWindow(); }

  private:
    void configure(V& view) const;
};

}  // namespace tessaline
