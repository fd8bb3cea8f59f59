/*
 * Builds and drives a small view that shows the bar through one of two paths, picked once at
 * creation: a Metal view when the engine has not failed, else a plain layer. The display link asks
 * for each frame, which is drawn by that path from the parameters closure. An update replaces the
 * closure, and dismantling stops the link.
 */
#include "main/kit/UI2LivePreview.h"

#include "main/render/BarEngine.h"
#include "main/render/FallbackBar.h"
#include "main/render/MetalBarView.h"
#include "platform/base/Clock.h"
#include "platform/layers/Animation.h"

namespace tessaline {

UI2LivePreview::V::V() = default;
UI2LivePreview::V::~V() {
    if (link) link->invalidate();
}

void UI2LivePreview::V::layout() {
    const gfx::Rect b = bounds();
    if (metal) metal->setFrame({0, 0, b.size.width, b.size.height});
    if (still) still->setFrame(b);
}

void UI2LivePreview::V::tick() {
    const auto shown = window();
    if (!shown || !shown->visible || !params) return;
    const gfx::Rect b = bounds();
    if (b.size.width < 1 || b.size.height < 1) return;
    ++framesDrawn;
    if (metal) {
        metal->drawFrame();
        return;
    }
    // Reached only without a Metal view, where make has set still. The closure is called once, so
    // the whole picture comes from one set of parameters.
    const FrameParams p = params();
    BarContent content;
    content.spec = p.spec;
    content.t = BarRootView::sceneTime(base::wallTime(), p.spec.speed);
    content.shape = p.shape;
    content.opacity = p.opacity;
    content.veil = p.veil;
    content.zones = p.geometry.zones();
    still->setContents(content.render(b.size, shown->backingScale));
}

std::shared_ptr<UI2LivePreview::V> UI2LivePreview::make() const {
    auto view = std::make_shared<V>();
    BarEngine& bars = engine != nullptr ? *engine : BarEngine::shared();
    if (!bars.failed()) view->metal = MetalBarView::make({0, 0, 120, 30}, fps, bars);
    const layers::LayerRef& root = view->layer();
    if (view->metal) {
        view->metal->setBasePaused(false);
        root->addSublayer(view->metal->layer());
    } else {
        view->still = std::make_shared<layers::Layer>();
        view->still->setContentsGravity(layers::ContentsGravity::Resize);
        root->addSublayer(view->still);
    }
    root->setCornerRadius(radius);
    root->setMasksToBounds(true);
    // The host redraws a hosted view while its layers animate: this steady animation asks it
    // for frames at the preview's rate, so each new frame shows.
    layers::BasicAnimation pace("opacity");
    // Runs from 1 to 1, so the opacity does not visibly change.
    pace.fromValue = 1.0;
    pace.toValue = 1.0;
    pace.duration = 1;
    pace.repeatCount = layers::kForever;
    pace.preferredFrameRateRange = {static_cast<double>(fps), static_cast<double>(fps),
                                    static_cast<double>(fps)};
    root->add(pace, "ui2.preview.pace");
    // The link gets a bare pointer, since a shared one would keep the view alive through its own
    // link; the destructor stops the link before the view goes.
    V* raw = view.get();
    view->link = std::make_unique<layers::DisplayLink>(
        [raw](layers::DisplayLink&, double) { raw->tick(); }, 60);
    // A rate of 0 or less becomes 1 frame a second.
    const double rate = fps > 0 ? fps : 1;
    view->link->setPreferredFrameRateRange({rate, rate, rate});
    update(*view);
    return view;
}

void UI2LivePreview::update(V& view) const {
    view.params = params;
    // The fallback needs no more, as tick reads the new closure at its next frame.
    if (!view.metal) return;
    view.metal->setParams(params);
    view.metal->setBasePaused(false);
    view.metal->refresh();
}

void UI2LivePreview::dismantle(V& view) {
    if (view.link) view.link->invalidate();
}

}  // namespace tessaline
