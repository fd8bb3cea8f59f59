// The drawing side of a pass: a context in host view space (top-left origin) at some scale,
// the media time motion and hosted layers are drawn at, and the region being redrawn.
// Main thread only.
#pragma once

#include "platform/gfx/BitmapContext.h"
#include "platform/views/Geometry.h"

namespace views {

class Painter {
  public:
    Painter(gfx::BitmapContext& ctx, double time, Rect region)
        : ctx_(ctx), time_(time), region_(region) {}
    gfx::BitmapContext& context() { return ctx_; }
    double time() const { return time_; }
    // The region being redrawn, in host view space.
    const Rect& region() const { return region_; }
    // Whether `r` (in the current user space) can touch the region.
    bool visible(const Rect& r, double outset = 0) const;

    // How far effects around the current drawing (shadows, blurs) reach beyond it.
    double outset = 0;

  private:
    gfx::BitmapContext& ctx_;
    double time_;
    Rect region_;
};

}  // namespace views
