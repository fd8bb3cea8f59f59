#include "platform/layers/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/layers/Painter.h"

namespace layers {

void Renderer::render(const Layer& root, gfx::BitmapContext& context,
                      const RenderOptions& options) {
    detail::Painter painter(context, options);
    painter.draw(root, detail::parentTimeOf(root, options.mediaTime), false);
}

gfx::ImageRef Renderer::renderImage(const Layer& root, double scale, const RenderOptions& options) {
    const gfx::Rect b = root.bounds().standardized();
    if (b.isEmpty()) return nullptr;
    auto context = gfx::BitmapContext::make(b.size, scale);
    if (!context) return nullptr;
    context->translate(-b.minX(), -b.minY());
    render(root, *context, options);
    return context->makeImage();
}

void Renderer::renderHosted(const Layer& layer, gfx::BitmapContext& context,
                            const RenderOptions& options, const gfx::AffineTransform& transform,
                            std::optional<gfx::Rect> clip) {
    context.save();
    if (clip) context.clip(*clip);
    context.concat(transform);
    // A transform that flips turns the context's user space the other way up: the layers'
    // pictures and text must then be made upright for that space, not the context's own.
    const gfx::Origin own = context.origin();
    if (transform.a * transform.d - transform.b * transform.c < 0)
        context.setOrigin(own == gfx::Origin::TopLeft ? gfx::Origin::BottomLeft : gfx::Origin::TopLeft);
    render(layer, context, options);
    context.setOrigin(own);
    context.restore();
}

FrameRateRange mergeFrameRates(const FrameRateRange& a, const FrameRateRange& b, bool first) {
    if (first) return b;
    if (a.isDefault() || b.isDefault()) return {};
    return {std::max(a.minimum, b.minimum), std::max(a.maximum, b.maximum),
            std::max(a.preferred, b.preferred)};
}

namespace {

void visit(const Layer& layer, double parentTime, double mediaTime, FrameNeed& need,
           bool& anyRate) {
    // Hidden and stopped subtrees show no change.
    if (layer.isHidden() || layer.speed() == 0) return;
    const double local = detail::childTime(layer, parentTime);
    const double next = layer.nextChange(local);
    if (next < kForever) {
        const double at = next <= local ? mediaTime : layer.mediaTimeFor(next);
        need.time = std::min(need.time, std::max(at, mediaTime));
    }
    // Only animations changing now set the pace: one waiting for its start or next step needs
    // a single frame then.
    for (const auto& [key, anim] : layer.animations()) {
        if (anim->nextChange(local) <= local) {
            need.rate = mergeFrameRates(need.rate, anim->preferredFrameRateRange, !anyRate);
            anyRate = true;
        }
    }
    if (const LayerRef& mask = layer.mask()) visit(*mask, local, mediaTime, need, anyRate);
    for (const auto& sub : layer.sublayers()) visit(*sub, local, mediaTime, need, anyRate);
}

}  // namespace

FrameNeed Renderer::nextFrame(const Layer& root, double mediaTime) {
    FrameNeed need;
    bool anyRate = false;
    visit(root, detail::parentTimeOf(root, mediaTime), mediaTime, need, anyRate);
    if (need.time == kForever) need.rate = {};
    return need;
}

}  // namespace layers
