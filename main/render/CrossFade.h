// The cross-fade of the bar view: when the render style changes, or the style stays and a
// non-empty theme key changes, the old look keeps being drawn live into a second texture for
// 0.95 s and the new style's shader blends it in. Main thread only.
#pragma once

#include <optional>

#include "main/model/FrameParams.h"
#include "main/render/BarUniforms.h"

namespace tessaline {

class CrossFade {
  public:
    static constexpr double kDuration = 0.95;
    // How long a starting cross-fade keeps the bar's display link awake.
    static constexpr double kWake = 1.1;

    // Decides, before a frame is drawn, whether `next` starts a cross-fade away from the last
    // frame drawn; returns true when it does. A change during a running cross-fade does not
    // restart it, and reduced motion switches at once.
    bool trigger(const FrameParams& next, double now);

    // The fraction of the running cross-fade at `now`, in [0, 1); none when no cross-fade runs.
    // Reaching the end finishes it and lets go of the old frame.
    std::optional<double> progress(double now);

    // Records a frame that reached presentation; later triggers compare against it.
    void markDrawn(const FrameParams& frame) { lastDrawn_ = frame; }

    bool running() const { return transStart_ >= 0; }
    // The frame being faded out while a cross-fade runs.
    const std::optional<FrameParams>& previous() const { return prevParams_; }
    const std::optional<FrameParams>& lastDrawn() const { return lastDrawn_; }

  private:
    std::optional<FrameParams> lastDrawn_;
    std::optional<FrameParams> prevParams_;
    double transStart_ = -1;
};

// The blend factor the shader receives for a fraction t of the cross-fade (smoothstep).
double crossFadeFactor(double t);

// The block that draws the old look during a cross-fade: this frame's block with the old
// style's scene number, effect bits and palette; everything else (clocks, size, layout, cursor,
// ripples, music, festive state, light ramp) stays this frame's.
BarUniforms previousBlock(const BarUniforms& current, const FrameParams& previous);

}  // namespace tessaline
