// The drawing side of a pass: a context in host view space (top-left origin) at some scale,
// the media time motion and hosted layers are drawn at, and the region being redrawn.
// Main thread only.
#pragma once

#include <functional>

#include "platform/gfx/BitmapContext.h"
#include "platform/views/Geometry.h"

namespace views {

class Painter {
  public:
    // `offset` is where the context's base space starts in host view space (offscreen
    // pictures of effects start at their own corner).
    Painter(gfx::BitmapContext& ctx, double time, Rect region, Point offset = {})
        : ctx_(ctx), time_(time), region_(region), offset_(offset) {}
    gfx::BitmapContext& context() { return ctx_; }
    double time() const { return time_; }
    // The region being redrawn, in host view space.
    const Rect& region() const { return region_; }
    // Whether `r` (in the current user space) can touch the region.
    bool visible(const Rect& r, double outset = 0) const;
    // The map from the current user space to host view space.
    gfx::AffineTransform toHost() const;

    // Draws `draw` into a new picture covering `area` (current user space) at the context's
    // scale, user space unchanged; returns it with its rectangle in the context's base space.
    struct Picture {
        gfx::ImageRef image;
        Rect base;
    };
    Picture offscreen(const Rect& area, const std::function<void(Painter&)>& draw);
    // Draws a picture made by offscreen() where it belongs, under the current alpha and shadow.
    void drawPicture(const Picture& picture);

    // How far effects around the current drawing (shadows, blurs) reach beyond it.
    double outset = 0;

  private:
    gfx::BitmapContext& ctx_;
    double time_;
    Rect region_;
    Point offset_;
};

}  // namespace views
