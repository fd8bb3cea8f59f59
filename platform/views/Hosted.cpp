/*
 * Ties a LayerView to the node that shows it and draws its layer tree into the host's picture.
 * adopt() puts the view in the node's storage and sets its back pointer, which unmount() clears;
 * in between, the view reaches the host through it. place() records the frame that the coordinate
 * conversions use, and draw() renders the layers flipped into that frame, then asks the host for
 * the next frame their animations need.
 */
#include "platform/views/Hosted.h"

#include <algorithm>

#include "platform/layers/Renderer.h"
#include "platform/views/Host.h"
#include "platform/views/Painter.h"

namespace views {

LayerView::LayerView() : layer_(std::make_shared<layers::Layer>()) {
    layer_->setAnchorPoint({0, 0});
}

LayerView::~LayerView() = default;

std::optional<LayerView::WindowInfo> LayerView::window() const {
    if (!node_) return std::nullopt;
    Host& h = node_->host();
    return WindowInfo{.visible = h.visible(),
                      .backingScale = h.environment().get(env::displayScale),
                      .appearance = node_->environment().get(env::colorScheme)};
}

Point LayerView::convertToWindow(Point p) const {
    Point origin = node_ ? node_->host().originInWindow() : Point{};
    // Turns y up into y down: in a frame at y 20 with height 100, the view's y 0 lands at 120 and
    // its y 100 at 20, plus the host's origin.
    return {origin.x + frame_.origin.x + p.x, origin.y + frame_.origin.y + frame_.size.height - p.y};
}

Rect LayerView::visibleRect() const {
    if (!node_) return Rect::null();
    Size hs = node_->host().size();
    Rect shown = frame_.intersection({0, 0, hs.width, hs.height});
    // A frame from y 50 to 150 in a host 120 high shows 70 points, starting at y 30 in the view.
    if (shown.isNull()) return Rect::null();
    // Back into the view's own space (y up).
    return {shown.origin.x - frame_.origin.x, frame_.maxY() - shown.maxY(), shown.size.width, shown.size.height};
}

void LayerView::setNeedsDisplay() {
    if (node_) node_->host().nodeNeedsDisplay(*node_);
}

LayerView* HostedElementBase::view(const Node& node) {
    // The pointer form of any_cast gives null instead of throwing when the storage holds no view.
    auto* v = std::any_cast<std::shared_ptr<LayerView>>(&node.storage());
    return v ? v->get() : nullptr;
}

void HostedElementBase::adopt(Node& node, std::shared_ptr<LayerView> v) const {
    if (!v) return;
    v->node_ = &node;
    node.storage() = std::move(v);
}

void HostedElementBase::unmount(Node& node) const {
    if (auto* v = view(node)) {
        // Runs while node_ is still set, so the view can still reach its host.
        dismantle(*v);
        v->node_ = nullptr;
    }
}

void HostedElementBase::place(Node& node, const Rect& frame) const {
    LayerView* v = view(node);
    if (!v) return;
    // Compared before frame_ is overwritten; a mere move does not call layout().
    bool resized = v->frame_.size != frame.size;
    v->frame_ = frame;
    v->layer_->setBounds({0, 0, frame.size.width, frame.size.height});
    // Stays at zero because the flip in draw() carries the frame's position.
    v->layer_->setPosition({0, 0});
    if (resized) v->layout();
}

void HostedElementBase::draw(const Node& node, Painter& painter) const {
    LayerView* v = view(node);
    if (!v) return;
    const Rect& f = node.frame();
    gfx::AffineTransform flip{1, 0, 0, -1, f.origin.x, f.origin.y + f.size.height};
    layers::RenderOptions options{.mediaTime = painter.time()};
    layers::Renderer::renderHosted(*v->layer_, painter.context(), options, flip, f);
    layers::FrameNeed need = layers::Renderer::nextFrame(*v->layer_, painter.time());
    if (need.time < layers::kForever) {
        double rate = need.rate.preferred > 0 ? need.rate.preferred : (need.rate.maximum > 0 ? need.rate.maximum : 60);
        // The slowest rate the animations accept lets the host draw them with others.
        const double slowest = need.rate.minimum > 0 ? std::min(need.rate.minimum, rate) : rate;
        // At time t, a preferred rate of 60 and a minimum of 30 give a span from t + 1/60 to t +
        // 1/30. A need later than both collapses the span to that moment.
        node.host().requestFrame(std::max(need.time, painter.time() + 1.0 / rate),
                                 std::max(need.time, painter.time() + 1.0 / slowest));
    }
}

bool HostedElementBase::drawsContinuously(const Node& node) const {
    LayerView* v = view(node);
    if (!v) return false;
    return layers::Renderer::nextFrame(*v->layer_, node.host().time()).time <= node.host().time() + 1.0 / 120;
}

}  // namespace views
