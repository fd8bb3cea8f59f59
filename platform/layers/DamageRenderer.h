// DamageRenderer: keeps the picture of one layer tree (a stage window's backing store) and, on
// each update, redraws only the rectangles where something changed since the previous update
// (what a DamageTracker reports). The stage draws often; most of its bar-wide tree stands still
// most of the time.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/BitmapContext.h"
#include "platform/layers/DamageTracker.h"
#include "platform/layers/Renderer.h"

namespace layers {

class DamageRenderer {
  public:
    // A picture of `size` points (the root's bounds size) at `scale` pixels per point.
    DamageRenderer(gfx::Size size, double scale);
    ~DamageRenderer();
    DamageRenderer(const DamageRenderer&) = delete;
    DamageRenderer& operator=(const DamageRenderer&) = delete;

    // Brings the picture up to date and returns the rectangles redrawn, in the root's bounds
    // space (empty when nothing changed).
    std::vector<gfx::Rect> update(const Layer& root, const RenderOptions& options);
    // The next update redraws everything.
    void invalidate();

    bool valid() const { return context_ != nullptr; }
    gfx::BitmapContext& context() { return *context_; }
    gfx::ImageRef image() const;

  private:
    std::unique_ptr<gfx::BitmapContext> context_;
    double scale_;
    DamageTracker tracker_;
};

}  // namespace layers
