// Leaf views: fills, images, spacers, dividers, shapes, canvases and progress (text and
// symbols: TextViews.cpp).
#include <algorithm>
#include <cmath>

#include "platform/views/AxBuilder.h"
#include "platform/views/Host.h"
#include "platform/views/Painter.h"
#include "platform/views/Primitives.h"

namespace views {

namespace {

// The node is appended only on a hit, so a miss leaves the path as the caller had it.
bool frameHit(const Node& node, Point p, std::vector<const Node*>& path) {
    if (!node.frame().contains(p)) return false;
    path.push_back(&node);
    return true;
}

class FillElement final : public Element {
  public:
    explicit FillElement(Paint p) : paint_(std::move(p)) {}
    bool same(const Element& o) const override { return static_cast<const FillElement&>(o).paint_ == paint_; }
    Size measure(Node&, const Proposal& p) const override { return p.replacingUnspecified(10); }
    void draw(const Node& node, Painter& painter) const override {
        fillPath(painter.context(), gfx::Path::rect(node.frame()), paint_, node.environment(), node.frame());
    }
    bool hitTest(const Node& node, Point p, std::vector<const Node*>& path) const override {
        return frameHit(node, p, path);
    }

  private:
    Paint paint_;
};

class ImageElement final : public Element {
  public:
    ImageElement(gfx::ImageRef image, bool resizable) : image_(std::move(image)), resizable_(resizable) {}
    bool same(const Element& o) const override {
        auto& i = static_cast<const ImageElement&>(o);
        return i.image_ == image_ && i.resizable_ == resizable_;
    }
    Size measure(Node& node, const Proposal& p) const override {
        double scale = node.environment().get(env::displayScale);
        // Pixels become points through the display scale: 200 pixels at scale 2 measure 100
        // points. Without an image the natural size is zero.
        Size natural = image_ ? Size{image_->width() / scale, image_->height() / scale} : Size{0, 0};
        // A fixed image ignores the proposal and may therefore come out larger than the space
        // offered.
        if (!resizable_) return natural;
        // Each side is settled on its own, so proportions are not kept: a 100 by 50 image offered
        // a width of 300 and no height answers 300 by 50.
        return {p.width.value_or(natural.width), p.height.value_or(natural.height)};
    }
    void draw(const Node& node, Painter& painter) const override {
        if (image_) painter.context().drawImage(*image_, node.frame());
    }
    bool hitTest(const Node& node, Point p, std::vector<const Node*>& path) const override {
        return frameHit(node, p, path);
    }
    void accessibility(const Node& node, AxBuilder& b) const override {
        b.add({.role = AxRole::Image, .frame = node.frame()});
    }

  private:
    gfx::ImageRef image_;
    bool resizable_;
};

// Flexible empty space. Inside a stack it stretches along the stack's axis and takes nothing
// across it, so it does not widen the stack.
class SpacerElement final : public Element {
  public:
    explicit SpacerElement(double min) : min_(min) {}
    bool isSpacer() const override { return true; }
    bool same(const Element& o) const override { return static_cast<const SpacerElement&>(o).min_ == min_; }
    Size measure(Node& node, const Proposal& p) const override {
        auto axis = node.containerAxis();
        // Without a container axis the spacer takes both sides as offered; an unspecified or
        // negative side becomes 0, and the minimum length plays no part.
        if (!axis) return {std::max(p.width.value_or(0), 0.0), std::max(p.height.value_or(0), 0.0)};
        // With a minimum of 8, an offer of 50 gives 50, while an offer of 3 or none gives 8.
        double main = std::max(p.along(*axis).value_or(min_), min_);
        return makeSize(*axis, main, 0);
    }
    // Empty space is never hit, so a press can reach whatever lies behind it.
    bool hitTest(const Node&, Point, std::vector<const Node*>&) const override { return false; }

  private:
    double min_;
};

class DividerElement final : public Element {
  public:
    bool same(const Element&) const override { return true; }
    Size measure(Node& node, const Proposal& p) const override {
        // Outside a stack the divider behaves as in a vertical one and is drawn as a horizontal
        // line.
        auto axis = node.containerAxis().value_or(Axis::Vertical);
        // Across the stack: a horizontal line in a vertical stack.
        return axis == Axis::Vertical ? Size{p.width.value_or(10), 1} : Size{1, p.height.value_or(10)};
    }
    void draw(const Node& node, Painter& painter) const override {
        fillPath(painter.context(), gfx::Path::rect(node.frame()), SemanticColor::Separator,
                 node.environment(), node.frame());
    }
};

class ShapeElement final : public Element {
  public:
    enum class Mode { Fill, Stroke, StrokeBorder };
    ShapeElement(Shape shape, std::optional<Paint> paint, Mode mode, double width)
        : shape_(std::move(shape)), paint_(std::move(paint)), mode_(mode), width_(width) {}
    bool same(const Element& o) const override {
        auto& s = static_cast<const ShapeElement&>(o);
        return s.shape_ == shape_ && s.paint_ == paint_ && s.mode_ == mode_ && s.width_ == width_;
    }
    Size measure(Node&, const Proposal& p) const override { return p.replacingUnspecified(10); }
    // A centred stroke spills over the frame by half its width, and the full width reported here
    // covers that. Fill and StrokeBorder stay within the frame for shapes that keep to their
    // rectangle.
    double visualOutset() const override { return mode_ == Mode::Stroke ? width_ : 0; }
    void draw(const Node& node, Painter& painter) const override {
        auto& ctx = painter.context();
        // A shape without a paint of its own takes the foreground style in force at its place in
        // the tree, looked up at drawing time.
        Paint paint = paint_.value_or(node.environment().get(env::foregroundStyle));
        const Rect& f = node.frame();
        if (mode_ == Mode::Fill) {
            fillPath(ctx, shape_.path(f), paint, node.environment(), f);
            return;
        }
        // A stroke is centred on its outline, so StrokeBorder moves the outline in by half the
        // width: in a 100 by 100 frame with width 4 the outline runs from 2 to 98 and the line
        // covers 0 to 4. Plain Stroke keeps the outline on the frame's edge.
        Rect r = mode_ == Mode::StrokeBorder ? f.insetBy(width_ / 2, width_ / 2) : f;
        gfx::Path outline = shape_.path(r);
        // The paint is resolved against the whole frame, not the inset outline. Saving and
        // restoring inside the callback keeps colour and line width from leaking into later
        // drawing.
        paintThrough(ctx, paint, node.environment(), f, 1, width_, [&](const gfx::Color& c) {
            ctx.save();
            ctx.setStrokeColor(c);
            ctx.setLineWidth(width_);
            ctx.stroke(outline);
            ctx.restore();
        });
    }
    // A filled shape is hit inside its outline, a stroked one only on its line (an outline
    // drawn over a control leaves the control its clicks).
    bool hitTest(const Node& node, Point p, std::vector<const Node*>& path) const override {
        const Rect& f = node.frame();
        if (mode_ == Mode::Fill) {
            if (!f.contains(p) || !shape_.path(f).contains(p)) return false;
        } else {
            // The line is tested as the area between two copies of the shape. With width 4, Stroke
            // reaches from 2 outside the frame to 2 inside it, while StrokeBorder reaches from the
            // edge to 4 inside.
            const double outside = mode_ == Mode::Stroke ? width_ / 2 : 0;
            const Rect outer = f.insetBy(-outside, -outside);
            const Rect inner = outer.insetBy(width_, width_);
            if (!shape_.path(outer).contains(p)) return false;
            // When the line is so thick that no hole remains, the inner shape is skipped and the
            // whole outer shape is hit: a border of 4 in a 6 by 6 frame leaves an inner side of
            // -2.
            if (inner.size.width > 0 && inner.size.height > 0 && shape_.path(inner).contains(p)) {
                return false;
            }
        }
        path.push_back(&node);
        return true;
    }

  private:
    Shape shape_;
    std::optional<Paint> paint_;
    Mode mode_;
    double width_;
};

// Hands drawing to a callback that works in its own space, with (0, 0) at the frame's top-left
// corner and the frame's size as argument.
class CanvasElement final : public Element {
  public:
    explicit CanvasElement(std::function<void(gfx::BitmapContext&, Size)> draw) : draw_(std::move(draw)) {}
    Size measure(Node&, const Proposal& p) const override { return p.replacingUnspecified(10); }
    void draw(const Node& node, Painter& painter) const override {
        auto& ctx = painter.context();
        ctx.save();
        // The clip must come before the translation, because the frame is given in the outer
        // space; after translating, the same rectangle would be shifted by its origin twice.
        ctx.clip(node.frame());
        ctx.translate(node.frame().origin.x, node.frame().origin.y);
        draw_(ctx, node.frame().size);
        ctx.restore();
    }
    bool hitTest(const Node& node, Point p, std::vector<const Node*>& path) const override {
        return frameHit(node, p, path);
    }

  private:
    std::function<void(gfx::BitmapContext&, Size)> draw_;
};

// Two forms in one element: with a value, a thin bar that takes the offered width; without one, a
// spinner of fixed size.
class ProgressElement final : public Element {
  public:
    explicit ProgressElement(std::optional<double> value) : value_(value) {}
    bool same(const Element& o) const override { return static_cast<const ProgressElement&>(o).value_ == value_; }
    Size measure(Node&, const Proposal& p) const override {
        if (value_) return {p.width.value_or(160), 4};
        return {16, 16};
    }
    // The spinner depends on the time, so it has to be redrawn continuously; the bar changes only
    // with its value.
    bool drawsContinuously(const Node&) const override { return !value_; }
    void draw(const Node& node, Painter& painter) const override {
        auto& ctx = painter.context();
        const Rect& f = node.frame();
        const Environment& e = node.environment();
        if (value_) {
            fillPath(ctx, gfx::Path::roundedRect(f, 2), SemanticColor::Separator, e, f);
            // Values outside 0 to 1 are clamped, so the filled part stays within the track: 0.25
            // of a width of 160 fills 40, and 1.7 fills all 160.
            Rect done{f.origin, {f.size.width * std::clamp(*value_, 0.0, 1.0), f.size.height}};
            fillPath(ctx, gfx::Path::roundedRect(done, 2), SemanticColor::Accent, e, done);
            return;
        }
        // Eight spokes, the brightest turning once a second.
        double turn = std::fmod(painter.time(), 1.0);
        Point c = f.center();
        for (int i = 0; i < 8; ++i) {
            double a = 2 * M_PI * i / 8;
            // Brightness falls off around the ring from one leading spoke. At turn 0 spoke 7 leads
            // with 7/8; at turn 0.5 it is spoke 3, since 8 + 3 - 4 = 7. Adding 8 keeps the
            // argument positive, because fmod keeps the sign of its dividend.
            double fade = std::fmod(8 + i - turn * 8, 8) / 8;
            ctx.save();
            ctx.setStrokeColor(resolve(SemanticColor::Secondary, e).multipliedAlpha(0.25 + 0.75 * fade));
            ctx.setLineWidth(1.5);
            ctx.setLineCap(gfx::LineCap::Round);
            gfx::Path p;
            // Spokes run from radius 3.5 to 7. The round caps of the 1.5 line add 0.75, so the
            // drawing ends at 7.75 and fits the 16 by 16 size.
            p.moveTo({c.x + std::cos(a) * 3.5, c.y + std::sin(a) * 3.5});
            p.lineTo({c.x + std::cos(a) * 7, c.y + std::sin(a) * 7});
            ctx.stroke(p);
            ctx.restore();
        }
    }

  private:
    std::optional<double> value_;
};

}  // namespace

View Fill(Paint paint) { return View(std::make_shared<FillElement>(std::move(paint))); }
View Image(gfx::ImageRef image, bool resizable) {
    return View(std::make_shared<ImageElement>(std::move(image), resizable));
}
View Spacer(std::optional<double> minLength) {
    // A spacer without a given minimum still keeps 8 points.
    return View(std::make_shared<SpacerElement>(minLength.value_or(8)));
}
View Divider() { return View(std::make_shared<DividerElement>()); }
View Canvas(std::function<void(gfx::BitmapContext&, Size)> draw) {
    return View(std::make_shared<CanvasElement>(std::move(draw)));
}
View ProgressView(std::optional<double> value) {
    return View(std::make_shared<ProgressElement>(value));
}

View Shape::fill(Paint paint) const {
    return View(std::make_shared<ShapeElement>(*this, std::move(paint), ShapeElement::Mode::Fill, 0));
}
View Shape::stroke(Paint paint, double lineWidth) const {
    return View(std::make_shared<ShapeElement>(*this, std::move(paint), ShapeElement::Mode::Stroke, lineWidth));
}
View Shape::strokeBorder(Paint paint, double lineWidth) const {
    return View(std::make_shared<ShapeElement>(*this, std::move(paint), ShapeElement::Mode::StrokeBorder, lineWidth));
}
View Shape::view() const {
    // The missing paint is what makes a bare shape follow the environment's foreground style.
    return View(std::make_shared<ShapeElement>(*this, std::nullopt, ShapeElement::Mode::Fill, 0));
}

}  // namespace views
