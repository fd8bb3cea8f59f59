// Internal to the renderer: the walk that draws one layer tree into a context. The damage
// renderer hands it the presentations it already made and a rectangle outside which leaves are
// skipped.
#pragma once

#include <functional>

#include "platform/gfx/BitmapContext.h"
#include "platform/layers/Layer.h"
#include "platform/layers/Renderer.h"

namespace layers::detail {

// The affine map from a layer's bounds space into its superlayer's bounds space.
gfx::AffineTransform placement(const LayerProperties& p);
// The map applied to sublayers: the sublayer transform about the anchor point.
gfx::AffineTransform sublayerPlacement(const LayerProperties& p);
// A layer's local time given its superlayer's.
inline double childTime(const Layer& l, double parentTime) {
    return (parentTime - l.beginTime()) * l.speed() + l.timeOffset();
}
// The time of the root's superlayer (media time when it has none).
double parentTimeOf(const Layer& layer, double mediaTime);

class Painter {
  public:
    // `presented` may return a presentation already made for a model layer, else nullptr.
    using Lookup = std::function<const Layer*(const Layer& model)>;

    Painter(gfx::BitmapContext& context, const RenderOptions& options, Lookup presented = {})
        : ctx_(context), options_(options), presented_(std::move(presented)) {}

    // Draws `model` and its subtree. With `place` the layer's own placement in its superlayer is
    // applied first (every layer but the root of a render).
    void draw(const Layer& model, double parentTime, bool place);

  private:
    bool outsideClip(const Layer& shown, bool hasSublayers);
    void drawSublayers(const Layer& model, const LayerProperties& p, double localTime);
    void drawBorder(const LayerProperties& p);
    void applyMask(const Layer& mask, double localTime);
    void drawOwn(const Layer& model, const Layer& shown, double localTime);
    void drawContents(const Layer& model, const LayerProperties& p);
    void drawShadowPath(const LayerProperties& p);
    void applyShadow(const LayerProperties& p);

    gfx::BitmapContext& ctx_;
    const RenderOptions& options_;
    Lookup presented_;
};

}  // namespace layers::detail
