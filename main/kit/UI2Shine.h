// UI2Shine: a soft diagonal band of light that sweeps across a pill-shaped area every 4 s, laid
// over a button or card as an overlay that takes no clicks (the welcome flow's button). The
// band crosses in the first 2.4 s of each cycle and rests out of sight on the right for the
// rest. A declarative view wrapping the layer-backed view `V`: the band is one gradient layer
// moved by a repeating layer animation at 30 frames a second (UI2Live::rate); nothing is ever
// redrawn. It sweeps only while `animate` is on and the view is in a window and wider than
// 1 pt. Main thread only.
#pragma once

#include <memory>

#include "main/kit/UI2Live.h"
#include "platform/layers/GradientLayer.h"

namespace tessaline {

struct UI2Shine {
    bool animate = true;

    class V : public UI2Live::WindowedView {
      public:
        V();
        void layout() override {
            if (!noteWindow()) apply();  // entering applies
        }
        // Lays the band out of sight on the left and, when it may, starts the sweep.
        void apply();
        // Where the band rests and where it sweeps to, for a view `width` points wide.
        static double restX(double width) { return -0.7 * width; }
        static double endX(double width) { return 1.7 * width; }

        bool animate = true;
        std::shared_ptr<layers::GradientLayer> band;

      protected:
        void didEnterWindow() override { apply(); }
        void didLeaveWindow() override { apply(); }
    };
    using HostedView = V;

    std::shared_ptr<V> make() const;
    void update(V& view) const;
    static void dismantle(V& view) { view.leaveWindow(); }
};

}  // namespace tessaline
