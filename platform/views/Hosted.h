// Hosted layer-backed views: a component-like description that makes a view owning a layer
// tree once when it appears, updates it for every new value, and dismantles it when it goes.
// The view fills its proposal, takes no events, and its layer tree is drawn inline at the
// host's media time (so it sits exactly between the views around it); its animations ask for
// frames at their own rate. Main thread only.
//
//   struct Meter {
//       using HostedView = MeterView;                       // a LayerView subclass
//       std::shared_ptr<MeterView> make() const;
//       void update(MeterView& view) const;
//       static void dismantle(MeterView& view);             // optional
//   };
#pragma once

#include <memory>
#include <optional>

#include "platform/layers/Layer.h"
#include "platform/views/Node.h"

namespace views {

class LayerView {
  public:
    LayerView();
    virtual ~LayerView();
    LayerView(const LayerView&) = delete;
    LayerView& operator=(const LayerView&) = delete;

    // The root layer: its bounds are the view's bounds (origin bottom-left, y up).
    const layers::LayerRef& layer() const { return layer_; }
    Rect bounds() const { return {0, 0, frame_.size.width, frame_.size.height}; }
    bool isFlipped() const { return false; }

    struct WindowInfo {
        bool visible = false;
        double backingScale = 2;
        ColorScheme appearance = ColorScheme::Light;
    };
    // The host's window state while the view is on screen; nothing before it appears.
    std::optional<WindowInfo> window() const;
    // A point of the view (y up) in the window's content (view space, top-left origin).
    Point convertToWindow(Point p) const;
    // The part of the bounds the host shows.
    Rect visibleRect() const;
    // Called after the view's size changed.
    virtual void layout() {}
    // The layer tree changed outside an update (contents set, an animation added on an event):
    // the host draws the view again in a pass of its own and follows its animations from there.
    // Nothing happens before the view appears.
    void setNeedsDisplay();

  private:
    friend class HostedElementBase;
    layers::LayerRef layer_;
    Node* node_ = nullptr;
    Rect frame_;  // host view space
};

class HostedElementBase : public Element {
  public:
    Size measure(Node&, const Proposal& p) const override { return p.replacingUnspecified(10); }
    void place(Node& node, const Rect& frame) const override;
    void draw(const Node& node, Painter& painter) const override;
    bool drawsContinuously(const Node& node) const override;
    bool pacesItself() const override { return true; }
    bool hitTest(const Node&, Point, std::vector<const Node*>&) const override { return false; }
    void unmount(Node& node) const override;

  protected:
    static LayerView* view(const Node& node);
    void adopt(Node& node, std::shared_ptr<LayerView> view) const;
    virtual void dismantle(LayerView& view) const = 0;
};

template <class C>
class HostedElement final : public HostedElementBase {
  public:
    using V = typename C::HostedView;
    explicit HostedElement(C value) : value_(std::move(value)) {}
    std::type_index type() const override { return typeid(C); }
    void mount(Node& node) const override { adopt(node, value_.make()); }
    void update(Node& node, const Element&) const override {
        if (auto* v = view(node)) value_.update(static_cast<V&>(*v));
    }

  private:
    void dismantle(LayerView& v) const override {
        if constexpr (requires(V& x) { C::dismantle(x); }) C::dismantle(static_cast<V&>(v));
    }
    C value_;
};

template <class C>
std::shared_ptr<const Element> makeHostedElement(C c) {
    return std::make_shared<HostedElement<C>>(std::move(c));
}

}  // namespace views
