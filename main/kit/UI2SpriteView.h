// UI2SpriteView: one small sprite figure of the kit (the pets on the panels and pages), drawn
// from a sprite strip: frames of equal width laid side by side, frame i of n occupying the part
// [i/n, (i+1)/n) of the strip's width. It shows one frame (`still`) or plays the strip, plays a
// second strip while its hover key is the registry's hovered one (UI2Live) and hops when the
// pointer arrives. `trim` cuts that fraction of a frame's width off each side, so the figure
// fills its view. Playing moves the contents rectangle of one layer with a discrete key-frame
// animation ("frames") of at most 30 frames a second; the hop ("hop") squashes and stretches
// the figure about its feet and is skipped while the system reduces motion.
//
// A declarative view wrapping the layer-backed view `V`, which remembers what it last applied,
// so layout and update passes do not restart a running strip. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "main/kit/UI2Live.h"
#include "platform/gfx/Image.h"

namespace tessaline {

struct UI2SpriteView {
    gfx::ImageRef strip;  // shown when not hovered; none: an empty sprite
    int frames = 1;
    double fps = 10;
    double trim = 0.12;  // of a frame's width, cut from each side
    bool animate = true;
    int still = 0;  // the frame shown when not playing
    std::optional<std::string> hoverKey;
    std::function<gfx::ImageRef()>
        hoverLoad;  // the strip played while hovered; none: no hover strip
    int hoverFrames = 1;
    double hoverFps = 10;
    double hopDelay = 0;  // seconds before the hop on hover

    class V : public UI2Live::WindowedView, public std::enable_shared_from_this<V> {
      public:
        V();
        ~V() override;

        void layout() override;
        void apply(bool force);
        // Registers under the hover key (after dropping an older one) and leaves a hover that
        // is no longer the registry's.
        void link();
        void setHovered(bool on);
        void hop();
        // The contents rectangle of frame `i` of `n` (n below 1 counts as 1).
        static gfx::Rect frameRect(int i, int n, double trim);

        gfx::ImageRef strip;
        int frames = 1;
        double fps = 10;
        double trim = 0.12;
        bool animate = true;
        int still = 0;
        std::optional<std::string> hoverKey;
        std::function<gfx::ImageRef()> hoverLoad;
        int hoverFrames = 1;
        double hoverFps = 10;
        double hopDelay = 0;

        layers::LayerRef sprite;  // the only sublayer; shows the current strip
        struct Applied {
            gfx::ImageRef image;
            int frames = 1;
            double fps = 10;
            bool plays = false;
            int still = 0;
            friend bool operator==(const Applied&, const Applied&) = default;
        };
        std::optional<Applied> applied;
        bool hovered = false;
        std::optional<std::string> registeredKey;

      protected:
        void didEnterWindow() override;
        void didLeaveWindow() override;

      private:
        void place();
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
