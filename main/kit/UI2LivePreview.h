// UI2LivePreview: a rounded, live miniature of the bar, drawn by the bar engine exactly as the
// overlay draws it for the frame parameters its closure returns: on the GPU through a
// MetalBarView when the engine can draw, else through the fallback renderer's bar content. The
// hosted view runs its own display link at `fps` and draws nothing while its host is hidden.
// The corner radius and the frame rate are taken at creation only. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "main/model/FrameParams.h"
#include "platform/layers/DisplayLink.h"
#include "platform/views/Hosted.h"

namespace tessaline {

class BarEngine;
class MetalBarView;

struct UI2LivePreview {
    class V : public views::LayerView {
      public:
        V();
        ~V() override;
        void layout() override;
        // One frame of the link: nothing while the host is hidden.
        void tick();

        std::function<FrameParams()> params;
        std::unique_ptr<MetalBarView> metal;  // the GPU path, when the engine can draw
        layers::LayerRef still;               // the fallback path's picture
        std::unique_ptr<layers::DisplayLink> link;
        int framesDrawn = 0;
    };
    using HostedView = V;

    std::function<FrameParams()> params;
    double radius = 13;
    int fps = 12;
    // The engine to draw with; none: the application's shared engine.
    BarEngine* engine = nullptr;

    std::shared_ptr<V> make() const;
    void update(V& view) const;
    static void dismantle(V& view);
};

}  // namespace tessaline
