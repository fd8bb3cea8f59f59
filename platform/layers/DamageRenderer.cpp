/*
 * Keeps a bitmap of the tree and repaints it where the tracker reports change. update() draws the
 * tree once per damaged rectangle, under a clip, with the presentations the tracker has just
 * compared.
 */
#include "platform/layers/DamageRenderer.h"

#include "platform/layers/Painter.h"

namespace layers {

DamageRenderer::DamageRenderer(gfx::Size size, double scale)
    : context_(gfx::BitmapContext::make(size, scale)), scale_(scale) {}

DamageRenderer::~DamageRenderer() = default;

void DamageRenderer::invalidate() {
    tracker_.invalidate();
}

gfx::ImageRef DamageRenderer::image() const {
    return context_ ? context_->makeImage() : nullptr;
}

std::vector<gfx::Rect> DamageRenderer::update(const Layer& root, const RenderOptions& options) {
    if (!context_) return {};
    const gfx::Rect everything = root.bounds().standardized();
    std::vector<gfx::Rect> damage = tracker_.update(root, options, everything, scale_);
    if (damage.empty()) return damage;
    // The presentations the tracker compared are the ones drawn.
    detail::Painter painter(*context_, options, [this](const Layer& model) -> const Layer* {
        return tracker_.presentationOf(model);
    });
    for (const gfx::Rect& r : damage) {
        context_->save();
        // Damage is in the root's bounds space, so the shift must come before the clip: with
        // bounds starting at x = 10, x = 10 lands on the bitmap's left edge.
        context_->translate(-everything.minX(), -everything.minY());
        context_->clip(r);
        context_->clearRect(r);
        painter.draw(root, detail::parentTimeOf(root, options.mediaTime), false);
        context_->restore();
    }
    return damage;
}

}  // namespace layers
