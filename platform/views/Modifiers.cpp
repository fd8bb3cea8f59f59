// Layout and paint modifiers, identity, transitions and lifecycle actions.
#include <algorithm>
#include <cmath>

#include "platform/base/NotificationCenter.h"
#include "platform/views/Host.h"
#include "platform/views/Painter.h"
#include "platform/views/Primitives.h"
#include "platform/views/Reconciler.h"

namespace views {

namespace {

// An unspecified side stays unspecified, so a child asked for its ideal size is still asked for
// it. A set side stops at 0: 10 less 16 gives 0, not -6.
std::optional<double> minus(std::optional<double> v, double d) {
    if (!v) return v;
    return std::max(*v - d, 0.0);
}

// The child keeps the size s it asked for and is only positioned by the frame, so a larger child
// reaches beyond the frame instead of being squeezed.
void placeAligned(Node& child, const Rect& frame, Size s, Alignment a) {
    child.place({{frame.origin.x + alignOffset(a.h, frame.size.width, s.width),
                  frame.origin.y + alignOffset(a.v, frame.size.height, s.height)},
                 s});
}

class PaddingElement final : public ModifierElement {
  public:
    PaddingElement(View c, EdgeInsets i) : ModifierElement(std::move(c)), i_(i) {}
    bool same(const Element& o) const override { return static_cast<const PaddingElement&>(o).i_ == i_; }
    // The child is offered what remains after the insets, which are then added back to its answer:
    // offered 100 with 8 on both sides, the child sees 84, and if it answers 50 the result is 66.
    // With no content the insets alone make up the size.
    Size measure(Node& node, const Proposal& p) const override {
        Node* c = node.content();
        Size s = c ? c->sizeThatFits({minus(p.width, i_.leading + i_.trailing),
                                      minus(p.height, i_.top + i_.bottom)})
                   : Size{0, 0};
        return {s.width + i_.leading + i_.trailing, s.height + i_.top + i_.bottom};
    }
    void place(Node& node, const Rect& f) const override {
        if (Node* c = node.content()) {
            // The child gets the frame less the insets, held at 0 so that a frame smaller than the
            // padding does not produce a negative size.
            c->place({{f.origin.x + i_.leading, f.origin.y + i_.top},
                      {std::max(f.size.width - i_.leading - i_.trailing, 0.0),
                       std::max(f.size.height - i_.top - i_.bottom, 0.0)}});
        }
    }
    // Baselines are measured from the top, so the child's is moved down by the top inset. Without
    // a child the bottom edge serves instead.
    double baseline(Node& node, Size size, bool first) const override {
        Node* c = node.content();
        if (!c) return size.height;
        Size inner{std::max(size.width - i_.leading - i_.trailing, 0.0),
                   std::max(size.height - i_.top - i_.bottom, 0.0)};
        return i_.top + c->baseline(inner, first);
    }

  private:
    EdgeInsets i_;
};

class FrameElement final : public ModifierElement {
  public:
    FrameElement(View c, FrameSpec s) : ModifierElement(std::move(c)), s_(s) {}
    bool same(const Element& o) const override {
        auto& f = static_cast<const FrameElement&>(o).s_;
        return f.width == s_.width && f.height == s_.height && f.minWidth == s_.minWidth &&
               f.idealWidth == s_.idealWidth && f.maxWidth == s_.maxWidth &&
               f.minHeight == s_.minHeight && f.idealHeight == s_.idealHeight &&
               f.maxHeight == s_.maxHeight && f.alignment == s_.alignment;
    }
    // Works out what one side of the child is offered. A fixed length beats everything; an
    // unspecified proposal becomes the ideal length or stays open. Otherwise the proposal is
    // limited: with a minimum of 50 and a maximum of 200, 500 becomes 200 and 20 becomes 50. The
    // minimum is applied last, so it wins if the two conflict.
    static std::optional<double> childSide(std::optional<double> fixed, std::optional<double> mn,
                                           std::optional<double> ideal, std::optional<double> mx,
                                           std::optional<double> proposed) {
        if (fixed) return fixed;
        if (!proposed) return ideal ? ideal : proposed;
        double v = *proposed;
        if (mx) v = std::min(v, *mx);
        if (mn) v = std::max(v, *mn);
        return v;
    }
    // Works out one side of the frame itself, given the child's answer. This is separate from
    // childSide because the frame may be larger or smaller than the child it holds.
    static double side(std::optional<double> fixed, std::optional<double> mn,
                       std::optional<double> ideal, std::optional<double> mx,
                       std::optional<double> proposed, double child) {
        if (fixed) return *fixed;
        // An ideal length alone changes only what the child is offered; the frame then follows the
        // child.
        if (!mn && !mx) return child;
        // With no proposal the ideal stands in for it, or else the child's own length, which
        // leaves the child's length unchanged before the limits apply.
        double p = proposed ? *proposed : ideal.value_or(child);
        double v = child;
        // A minimum lets the frame shrink below its child to the proposal, but not under the
        // minimum: minimum 50 and proposal 100 turn a child of 150 into 100 and a child of 30 into
        // 50.
        if (mn) v = std::max(*mn, std::min(v, p));
        // A maximum makes the frame grow to the proposal up to that limit: maximum 200 and
        // proposal 500 turn a child of 80 into 200. With minimum 50, maximum 200 and proposal 120,
        // the same child gives 120.
        if (mx) v = std::min(*mx, std::max(v, p));
        return v;
    }
    Proposal childProposal(const Proposal& p) const {
        return {childSide(s_.width, s_.minWidth, s_.idealWidth, s_.maxWidth, p.width),
                childSide(s_.height, s_.minHeight, s_.idealHeight, s_.maxHeight, p.height)};
    }
    Size measure(Node& node, const Proposal& p) const override {
        Node* c = node.content();
        Size s = c ? c->sizeThatFits(childProposal(p)) : Size{0, 0};
        return {side(s_.width, s_.minWidth, s_.idealWidth, s_.maxWidth, p.width, s.width),
                side(s_.height, s_.minHeight, s_.idealHeight, s_.maxHeight, p.height, s.height)};
    }
    void place(Node& node, const Rect& f) const override {
        if (Node* c = node.content()) {
            // The child is measured again for the size actually granted, which may differ from the
            // size first proposed, and is then aligned at its own size.
            placeAligned(*c, f, c->sizeThatFits(childProposal(Proposal::of(f.size))), s_.alignment);
        }
    }
    double baseline(Node& node, Size size, bool first) const override {
        Node* c = node.content();
        if (!c) return size.height;
        Size s = c->sizeThatFits(childProposal(Proposal::of(size)));
        // Must repeat the measuring and the vertical offset used in place, or the reported
        // baseline would not match where the child is drawn.
        return alignOffset(s_.alignment.v, size.height, s.height) + c->baseline(s, first);
    }

  private:
    FrameSpec s_;
};

class FixedSizeElement final : public ModifierElement {
  public:
    FixedSizeElement(View c, bool h, bool v) : ModifierElement(std::move(c)), h_(h), v_(v) {}
    bool same(const Element& o) const override {
        auto& f = static_cast<const FixedSizeElement&>(o);
        return f.h_ == h_ && f.v_ == v_;
    }
    // Dropping a side from the proposal asks the child for its ideal length there; the other side
    // passes through. Both measure and place go through here so that they ask the child the same
    // question.
    Proposal inner(Proposal p) const {
        if (h_) p.width.reset();
        if (v_) p.height.reset();
        return p;
    }
    Size measure(Node& node, const Proposal& p) const override {
        return node.content() ? node.content()->sizeThatFits(inner(p)) : Size{0, 0};
    }
    void place(Node& node, const Rect& f) const override {
        if (Node* c = node.content()) placeAligned(*c, f, c->sizeThatFits(inner(Proposal::of(f.size))), {});
    }

  private:
    bool h_, v_;
};

class PriorityElement final : public ModifierElement {
  public:
    PriorityElement(View c, double p) : ModifierElement(std::move(c)), p_(p) {}
    bool same(const Element& o) const override { return static_cast<const PriorityElement&>(o).p_ == p_; }
    double layoutPriority(const Node&) const override { return p_; }

  private:
    double p_;
};

class AspectElement final : public ModifierElement {
  public:
    AspectElement(View c, std::optional<double> r, ContentMode m) : ModifierElement(std::move(c)), r_(r), m_(m) {}
    bool same(const Element& o) const override {
        auto& a = static_cast<const AspectElement&>(o);
        return a.r_ == r_ && a.m_ == m_;
    }
    // Turns a proposal into one with the wanted ratio of width to height. Without a given ratio
    // the content's ideal size supplies it, at the cost of one more measurement.
    Proposal inner(Node& node, const Proposal& p) const {
        Node* c = node.content();
        double r = r_.value_or(0);
        if (!r_ && c) {
            Size ideal = c->sizeThatFits(Proposal::unspecified());
            r = ideal.height > 0 ? ideal.width / ideal.height : 1;
        }
        // The ratio is a divisor below, so zero and negative values fall back to a square.
        if (r <= 0) r = 1;
        if (p.width && p.height) {
            // For 200 by 100 and ratio 1, Fit takes the smaller width and gives 100 by 100, while
            // Fill takes the larger and gives 200 by 200, which exceeds the proposed height.
            double w = m_ == ContentMode::Fit ? std::min(*p.width, *p.height * r)
                                              : std::max(*p.width, *p.height * r);
            return {w, w / r};
        }
        // With one side given, the other follows from the ratio: width 160 at ratio 2 gives height
        // 80. With neither, the proposal stays open.
        if (p.width) return {*p.width, *p.width / r};
        if (p.height) return {*p.height * r, *p.height};
        return p;
    }
    Size measure(Node& node, const Proposal& p) const override {
        Node* c = node.content();
        // The result is the content's answer to the shaped proposal, so content that ignores
        // proposals keeps its own size and ratio.
        return c ? c->sizeThatFits(inner(node, p)) : Size{0, 0};
    }
    void place(Node& node, const Rect& f) const override {
        if (Node* c = node.content()) placeAligned(*c, f, c->sizeThatFits(inner(node, Proposal::of(f.size))), {});
    }

  private:
    std::optional<double> r_;
    ContentMode m_;
};

// Background and overlay: the secondary view is offered the primary's size.
class LayerElement final : public ModifierElement {
  public:
    LayerElement(View c, View extra, Alignment a, bool front)
        : ModifierElement(std::move(c)), extra_(std::move(extra)), a_(a), front_(front) {}
    std::vector<View> extraChildren() const override { return {extra_}; }
    // The secondary view is not compared here; it takes part in the tree as a child of its own
    // through extraChildren.
    bool same(const Element& o) const override {
        auto& l = static_cast<const LayerElement&>(o);
        return l.a_ == a_ && l.front_ == front_;
    }
    // Children are told apart by the slot in their key, not by position, so a lookup stays right
    // when one of them is absent: slot 0 is the primary, slot 1 the secondary.
    Node* extra(const Node& node) const {
        for (auto& c : node.children()) {
            if (c->key().slot == 1) return c.get();
        }
        return nullptr;
    }
    Node* primary(const Node& node) const {
        for (auto& c : node.children()) {
            if (c->key().slot == 0) return c.get();
        }
        return nullptr;
    }
    // Only the primary is measured, so a large background or overlay does not change the layout
    // around it.
    Size measure(Node& node, const Proposal& p) const override {
        Node* c = primary(node);
        return c ? c->sizeThatFits(p) : Size{0, 0};
    }
    void place(Node& node, const Rect& f) const override {
        // The primary fills the frame exactly; the secondary keeps its own size and is aligned
        // within the frame, so it can stick out.
        if (Node* c = primary(node)) c->place(f);
        if (Node* e = extra(node)) placeAligned(*e, f, e->sizeThatFits(Proposal::of(f.size)), a_);
    }
    double baseline(Node& node, Size size, bool first) const override {
        Node* c = primary(node);
        return c ? c->baseline(size, first) : size.height;
    }
    // Priority is taken from the primary, so adding a background or overlay does not cancel a
    // priority set on the content.
    double layoutPriority(const Node& node) const override {
        Node* c = primary(node);
        return c ? c->layoutPriority() : 0;
    }
    void draw(const Node& node, Painter& painter) const override {
        Node* c = primary(node);
        Node* e = extra(node);
        if (!front_ && e) e->draw(painter);
        if (c) c->draw(painter);
        if (front_ && e) e->draw(painter);
    }
    // Tests in the reverse of the drawing order, so whatever is drawn on top gets the press first.
    // The node goes on the path before its children to keep the path running from outer to inner,
    // and comes off again when neither is hit.
    bool hitTest(const Node& node, Point p, std::vector<const Node*>& path) const override {
        Node* c = primary(node);
        Node* e = extra(node);
        path.push_back(&node);
        if (front_ && e && e->hitTest(p, path)) return true;
        if (c && c->hitTest(p, path)) return true;
        if (!front_ && e && e->hitTest(p, path)) return true;
        path.pop_back();
        return false;
    }

  private:
    View extra_;
    Alignment a_;
    bool front_;
};

// Effects drawn around the content: offset, scale, rotation, opacity, shadow, blend mode,
// clipping and groups.
class EffectElement final : public ModifierElement {
  public:
    struct Spec {
        Point offset;
        double scale = 1;
        double rotation = 0;
        UnitPoint anchor;
        // An empty optional means no opacity effect at all, which drawing and hit testing tell
        // apart from a set value.
        std::optional<double> opacity;
        std::optional<gfx::Shadow> shadow;
        std::optional<gfx::BlendMode> blend;
        std::optional<Shape> clip;
        bool group = false;
        friend bool operator==(const Spec& a, const Spec& b) {
            // Shadows are compared field by field; two absent shadows are equal, and one present
            // against one absent differs.
            auto shadowEq = [](const std::optional<gfx::Shadow>& x, const std::optional<gfx::Shadow>& y) {
                if (x.has_value() != y.has_value()) return false;
                return !x || (x->offset == y->offset && x->blur == y->blur && x->color == y->color);
            };
            return a.offset == b.offset && a.scale == b.scale && a.rotation == b.rotation &&
                   a.anchor == b.anchor && a.opacity == b.opacity && shadowEq(a.shadow, b.shadow) &&
                   a.blend == b.blend && a.clip == b.clip && a.group == b.group;
        }
    };
    EffectElement(View c, Spec s) : ModifierElement(std::move(c)), s_(std::move(s)) {}
    bool same(const Element& o) const override { return static_cast<const EffectElement&>(o).s_ == s_; }
    // How far drawing may reach past the frame: the length of the offset, plus twice the blur and
    // the length of the shadow's offset. A shadow with blur 10 and offset (3, 4) gives 20 + 5 =
    // 25.
    double visualOutset() const override {
        double o = std::hypot(s_.offset.x, s_.offset.y);
        if (s_.shadow) o += s_.shadow->blur * 2 + std::hypot(s_.shadow->offset.width, s_.shadow->offset.height);
        return o;
    }
    // Starts a motion when the opacity or scale changes in an animated pass. Changes to offset,
    // rotation, clip and the other fields take effect at once.
    void update(Node& node, const Element& previous) const override {
        const auto& before = static_cast<const EffectElement&>(previous);
        const auto& prev = before.s_;
        const auto& animation = node.animationInPass();
        if ((prev.opacity != s_.opacity || prev.scale != s_.scale) && animation) {
            // From where the running motion has it now, to the new values.
            const double now = node.host().time();
            // The previous element is asked because its targets belong to the motion still in
            // storage. A fade from 0 to 1 that is reversed at half progress thus starts back from
            // 0.5 rather than jumping to 1. Both values are read before the assignment replaces
            // the old motion.
            node.storage() = EffectMotion{.fromOpacity = before.opacityAt(node, now),
                                          .fromScale = before.scaleAt(node, now),
                                          .start = now,
                                          .animation = *animation};
            // Gets the first frame drawn; after that, motionProgress asks for the following ones.
            node.host().requestFrame(now);
        }
    }
    // The scale is a parameter because drawing passes the moving value and hit testing the final
    // one.
    gfx::AffineTransform transform(const Node& node, double scale) const {
        gfx::AffineTransform t = gfx::AffineTransform::translation(s_.offset.x, s_.offset.y);
        if (scale != 1 || s_.rotation != 0) {
            Point a = s_.anchor.in(node.frame());
            // Moving the anchor to the origin and back keeps that point fixed: scaled by 2 about
            // (50, 50), the point (60, 50) lands on (70, 50). The offset is applied outside this,
            // so it is not scaled itself.
            t = t.translated(a.x, a.y).scaled(scale, scale).rotated(-s_.rotation).translated(-a.x, -a.y);
        }
        return t;
    }
    // Redrawn every frame while the scale or opacity moves.
    bool drawsContinuously(const Node& node) const override {
        const auto* m = std::any_cast<EffectMotion>(&node.storage());
        return m && node.host().time() - m->start < m->animation.duration;
    }
    // The progress of the running scale and opacity motion; none when there is none.
    std::optional<double> motionProgress(const Node& node, double time) const {
        // A finished motion stays in the storage and is told from a running one by its elapsed
        // time.
        const auto* m = std::any_cast<EffectMotion>(&node.storage());
        if (!m || time - m->start >= m->animation.duration) return std::nullopt;
        // Reading the progress also requests the next frame, so the motion drives itself while it
        // is drawn. Past the duration the function returns earlier and the requests stop.
        node.host().requestFrame(time + 1.0 / 60);
        return m->animation.progress(time - m->start);
    }
    double opacityAt(const Node& node, double time) const {
        const double target = s_.opacity.value_or(1);
        const auto p = motionProgress(node, time);
        if (!p) return target;
        // The cast cannot give null here, since there is progress only when the storage holds a
        // motion.
        const double from = std::any_cast<EffectMotion>(&node.storage())->fromOpacity;
        // The clamp keeps opacity valid if the curve passes its end: from 0 to 1 at progress 1.1
        // gives 1. scaleAt has no clamp, so a scale may overshoot.
        return std::clamp(from + (target - from) * *p, 0.0, 1.0);
    }
    double scaleAt(const Node& node, double time) const {
        const auto p = motionProgress(node, time);
        if (!p) return s_.scale;
        const double from = std::any_cast<EffectMotion>(&node.storage())->fromScale;
        return from + (s_.scale - from) * *p;
    }
    void draw(const Node& node, Painter& painter) const override {
        auto& ctx = painter.context();
        ctx.save();
        // The transform goes first, so the clip, the shadow and the content are all placed in the
        // transformed space, and the clip moves with the content.
        ctx.concat(transform(node, scaleAt(node, painter.time())));
        if (s_.clip) ctx.clip(s_.clip->path(node.frame()));
        // The current opacity goes into the context before the branches below, so it applies to
        // the picture or layer they draw.
        double op = opacityAt(node, painter.time());
        if (s_.opacity) ctx.setAlpha(op);
        if (s_.blend) ctx.setBlendMode(*s_.blend);
        if (s_.shadow) {
            // The content as one picture, then that picture with its shadow (the shadow's blur
            // then covers only the content's own area).
            double outset = painter.outset;
            // The allowance is widened only while the picture is made, and set back before the
            // picture is drawn so that later siblings do not inherit it.
            painter.outset += visualOutset();
            auto picture = painter.offscreen(node.contentBounds(), [&](Painter& inner) { ModifierElement::draw(node, inner); });
            painter.outset = outset;
            // The shadow is set after the content has been rendered, so it falls once from the
            // finished picture and not from every part inside it.
            ctx.setShadow(*s_.shadow);
            painter.drawPicture(picture);
        } else if (s_.group || (s_.opacity && op < 1) || s_.blend) {
            // (At full opacity the content is drawn as it is: a layer would change nothing.)
            ctx.clip(node.contentBounds());
            // Overlapping parts are put together in the layer first and then faded or blended as
            // one; drawn singly at half opacity, the lower parts would show through the upper
            // ones.
            ctx.beginTransparencyLayer();
            ModifierElement::draw(node, painter);
            ctx.endTransparencyLayer();
        } else {
            ModifierElement::draw(node, painter);
        }
        ctx.restore();
    }
    // Uses the final opacity and scale, not the moving ones: during an animation, presses are
    // judged against where the view will end up.
    bool hitTest(const Node& node, Point p, std::vector<const Node*>& path) const override {
        if (s_.opacity && *s_.opacity <= 0) return false;
        gfx::AffineTransform t = transform(node, s_.scale);
        // The content knows nothing of the transform, so the point is carried back into its space:
        // with an offset of (10, 0), a press at x = 15 is tested at x = 5. The clip and the
        // children both use the converted point.
        Point q = t.isIdentity() ? p : t.inverted().apply(p);
        if (s_.clip && !s_.clip->path(node.frame()).contains(q)) return false;
        return ModifierElement::hitTest(node, q, path);
    }

  private:
    struct EffectMotion {
        double fromOpacity = 1;
        double fromScale = 1;
        double start = 0;
        Animation animation;
    };
    Spec s_;
};

class BlurElement final : public ModifierElement {
  public:
    BlurElement(View c, double r) : ModifierElement(std::move(c)), r_(r) {}
    bool same(const Element& o) const override { return static_cast<const BlurElement&>(o).r_ == r_; }
    // Room for the blur to fade out past the frame: a radius of 4 allows 12 points on each side.
    double visualOutset() const override { return r_ * 3; }
    void draw(const Node& node, Painter& painter) const override {
        auto picture = painter.offscreen(node.contentBounds(), [&](Painter& inner) { ModifierElement::draw(node, inner); });
        // Without an image there is nothing to blur, and dereferencing it below would be invalid.
        if (!picture.image) return;
        // The picture is in pixels while the radius is in points, hence the scale: radius 4 at
        // scale 2 blurs by 8 pixels.
        picture.image = gfx::gaussianBlur(*picture.image, r_ * painter.context().scale());
        painter.drawPicture(picture);
    }

  private:
    double r_;
};

class MaskElement final : public ModifierElement {
  public:
    MaskElement(View c, View mask) : ModifierElement(std::move(c)), mask_(std::move(mask)) {}
    std::vector<View> extraChildren() const override { return {mask_}; }
    bool same(const Element&) const override { return true; }
    void place(Node& node, const Rect& f) const override {
        for (auto& c : node.children()) {
            // The content takes the whole frame, while the mask is offered that size and aligned
            // at whatever size it answers.
            if (c->key().slot == 0) c->place(f);
            else placeAligned(*c, f, c->sizeThatFits(Proposal::of(f.size)), {});
        }
    }
    Size measure(Node& node, const Proposal& p) const override {
        Node* c = node.content();
        // The slot check keeps the mask from supplying the size if it is the node that content()
        // returns.
        return c && c->key().slot == 0 ? c->sizeThatFits(p) : Size{0, 0};
    }
    void draw(const Node& node, Painter& painter) const override {
        auto& ctx = painter.context();
        ctx.save();
        // Both layers only as large as what they hold, not the whole region being redrawn.
        ctx.clip(node.contentBounds());
        // The outer layer holds the content apart from what is already on the canvas. Without it
        // the blend below would also cut away the backdrop within the clip.
        ctx.beginTransparencyLayer();
        for (auto& c : node.children()) {
            if (c->key().slot == 0) c->draw(painter);
        }
        // DestinationIn keeps what is already in the layer in proportion to the alpha of what is
        // drawn over it. It is set before the inner layer opens, so it applies when that layer is
        // merged.
        ctx.setBlendMode(gfx::BlendMode::DestinationIn);
        // The mask is first assembled in a layer of its own. Blended piece by piece, a mask of two
        // separate shapes would leave only what both cover.
        ctx.beginTransparencyLayer();
        for (auto& c : node.children()) {
            if (c->key().slot == 1) c->draw(painter);
        }
        ctx.endTransparencyLayer();
        ctx.endTransparencyLayer();
        ctx.restore();
    }
    // Only the content is tested: the mask takes no presses and does not narrow the area that
    // does.
    bool hitTest(const Node& node, Point p, std::vector<const Node*>& path) const override {
        path.push_back(&node);
        for (auto& c : node.children()) {
            if (c->key().slot == 0 && c->hitTest(p, path)) return true;
        }
        path.pop_back();
        return false;
    }

  private:
    View mask_;
};

class IdElement final : public ModifierElement {
  public:
    IdElement(View c, std::string id) : ModifierElement(std::move(c)), id_(std::move(id)) {}
    std::optional<std::string> explicitId() const override { return id_; }
    // The id is not compared here; it is passed on through explicitId.
    bool same(const Element&) const override { return true; }

  private:
    std::string id_;
};

class TransitionElement final : public ModifierElement {
  public:
    TransitionElement(View c, Transition t) : ModifierElement(std::move(c)), t_(t) {}
    bool same(const Element&) const override { return true; }
    // Read by transitionOf, which finds this element by its type.
    const Transition& transition() const { return t_; }

  private:
    Transition t_;
};

class AnimationElement final : public ModifierElement {
  public:
    AnimationElement(View c, std::optional<Animation> a, std::string value)
        : ModifierElement(std::move(c)), animation_(std::move(a)), value_(std::move(value)) {}
    bool same(const Element& o) const override {
        const auto& other = static_cast<const AnimationElement&>(o);
        return other.value_ == value_ && other.animation_ == animation_;
    }
    // Notes the number of the pass in which the value changed. A new animation with an unchanged
    // value leaves no note, so it starts nothing.
    void update(Node& node, const Element& previous) const override {
        if (static_cast<const AnimationElement&>(previous).value_ != value_) {
            node.storage() = ChangedIn{node.host().passCount()};
        }
    }
    // The animation applies only in the very pass that changed the value; in later passes the
    // numbers differ and null is returned. A pointer to an empty optional is a different answer
    // from null: the value did change, but no animation was given.
    const std::optional<Animation>* scopedAnimation(const Node& node) const override {
        const auto* changed = std::any_cast<ChangedIn>(&node.storage());
        return changed && changed->pass == node.host().passCount() ? &animation_ : nullptr;
    }

  private:
    struct ChangedIn {
        int pass;
    };
    std::optional<Animation> animation_;
    std::string value_;
};

class LifecycleElement final : public ModifierElement {
  public:
    enum class Kind { Appear, Disappear };
    LifecycleElement(View c, Kind k, std::function<void()> a)
        : ModifierElement(std::move(c)), k_(k), a_(std::move(a)) {}
    bool same(const Element&) const override { return true; }
    void mount(Node& node) const override {
        // The action is queued rather than run while the tree is still being changed, so it sees
        // the finished pass.
        if (k_ == Kind::Appear && a_) node.host().queueAfterPass(a_);
    }
    void unmount(Node& node) const override {
        // By the time this runs the node may be gone, which is why the action itself is queued and
        // not a call through the node.
        if (k_ == Kind::Disappear && a_) node.host().queueAfterPass(a_);
    }

  private:
    Kind k_;
    std::function<void()> a_;
};

// Ties a notification observer to the node's life: registered on mount, pointed to the newest
// action on update, dropped on unmount.
class ReceiveElement final : public ModifierElement {
  public:
    using Action = std::function<void(const base::Notification&)>;
    ReceiveElement(View c, std::string name, Action a)
        : ModifierElement(std::move(c)), name_(std::move(name)), a_(std::make_shared<Action>(std::move(a))) {}
    bool same(const Element&) const override { return true; }
    // The outer pointer is a slot that stays the same for as long as the node is mounted; the
    // inner one is the action currently in it. Swapping the inner one changes what the observer
    // calls without registering again.
    struct Subscription {
        base::ObserverToken token;
        std::shared_ptr<std::shared_ptr<Action>> action;
    };
    void mount(Node& node) const override {
        auto sub = std::make_shared<Subscription>();
        sub->action = std::make_shared<std::shared_ptr<Action>>(a_);
        // The observer holds the slot weakly, so it does not keep the action alive, and a
        // notification that arrives after unmount finds nothing to call.
        std::weak_ptr<std::shared_ptr<Action>> weak = sub->action;
        sub->token = base::NotificationCenter::shared().addObserver(name_, [weak](const base::Notification& n) {
            if (auto a = weak.lock()) (**a)(n);
        });
        node.storage() = sub;
    }
    void update(Node& node, const Element&) const override {
        // Without this swap the observer would go on calling the action from the first mount, with
        // whatever old values it captured.
        if (auto* s = std::any_cast<std::shared_ptr<Subscription>>(&node.storage())) *(*s)->action = a_;
    }
    // Clearing the storage releases the subscription, and with it the token and the slot.
    void unmount(Node& node) const override { node.storage().reset(); }

  private:
    std::string name_;
    std::shared_ptr<Action> a_;
};

}  // namespace

// Follows the chain of single contents inward, so the outermost transition wins when several are
// nested. The search ends after the first element that does not pass traits, which keeps a
// transition deep inside a container from applying to the container; the fallback is a fade.
Transition transitionOf(const Node& node) {
    for (const Node* n = &node; n; n = n->content()) {
        if (auto* t = dynamic_cast<const TransitionElement*>(&n->element())) return t->transition();
        if (!n->element().passesTraits()) break;
    }
    return Transition::fade();
}

View View::padding(EdgeInsets insets) const { return View(std::make_shared<PaddingElement>(*this, insets)); }
View View::frame(FrameSpec spec) const { return View(std::make_shared<FrameElement>(*this, spec)); }
View View::fixedSize(bool h, bool v) const { return View(std::make_shared<FixedSizeElement>(*this, h, v)); }
View View::layoutPriority(double p) const { return View(std::make_shared<PriorityElement>(*this, p)); }
View View::aspectRatio(std::optional<double> r, ContentMode m) const {
    return View(std::make_shared<AspectElement>(*this, r, m));
}
View View::background(View content, Alignment a) const {
    return View(std::make_shared<LayerElement>(*this, std::move(content), a, false));
}
// A paint becomes a fill view, which accepts the size it is offered and so covers the primary's
// frame.
View View::background(Paint paint) const { return background(Fill(std::move(paint))); }
View View::overlay(View content, Alignment a) const {
    return View(std::make_shared<LayerElement>(*this, std::move(content), a, true));
}
View View::foregroundStyle(Paint paint) const { return environment(env::foregroundStyle, std::move(paint)); }

// Each effect call wraps the view in its own element with just the given fields set, so chained
// effects nest and their order matters: clipping after an offset cuts at the unshifted frame,
// clipping before it moves the clip along.
static View effect(const View& v, EffectElement::Spec s) {
    return View(std::make_shared<EffectElement>(v, std::move(s)));
}
View View::offset(double x, double y) const { return effect(*this, {.offset = {x, y}}); }
View View::opacity(double value) const { return effect(*this, {.opacity = value}); }
View View::shadow(gfx::Color color, double radius, double x, double y) const {
    return effect(*this, {.shadow = gfx::Shadow{.offset = {x, y}, .blur = radius, .color = color}});
}
View View::blendMode(gfx::BlendMode mode) const { return effect(*this, {.blend = mode}); }
View View::clipShape(Shape shape) const { return effect(*this, {.clip = std::move(shape)}); }
// Clips to the view's own frame, since the shape's path is built from that frame.
View View::clipped() const { return clipShape(Rectangle()); }
View View::scaleEffect(double s, UnitPoint anchor) const { return effect(*this, {.scale = s, .anchor = anchor}); }
View View::rotationEffect(double r, UnitPoint anchor) const {
    return effect(*this, {.rotation = r, .anchor = anchor});
}
View View::drawingGroup() const { return effect(*this, {.group = true}); }
View View::blur(double radius) const { return View(std::make_shared<BlurElement>(*this, radius)); }
View View::mask(View content) const { return View(std::make_shared<MaskElement>(*this, std::move(content))); }
View View::id(std::string value) const { return View(std::make_shared<IdElement>(*this, std::move(value))); }
View View::transition(Transition t) const { return View(std::make_shared<TransitionElement>(*this, t)); }
View View::animation(std::optional<Animation> a, std::string value) const {
    return View(std::make_shared<AnimationElement>(*this, std::move(a), std::move(value)));
}
View View::onAppear(std::function<void()> a) const {
    return View(std::make_shared<LifecycleElement>(*this, LifecycleElement::Kind::Appear, std::move(a)));
}
View View::onDisappear(std::function<void()> a) const {
    return View(std::make_shared<LifecycleElement>(*this, LifecycleElement::Kind::Disappear, std::move(a)));
}
View View::onReceive(std::string name, std::function<void(const base::Notification&)> a) const {
    return View(std::make_shared<ReceiveElement>(*this, std::move(name), std::move(a)));
}

View View::bold() const {
    // Starts from the inherited font, so size and family chosen further out are kept. The lambda
    // captures nothing, so any two of these elements are alike and the comparison can answer true.
    auto apply = [](const Environment& e) { return e.with(env::font, e.get(env::font).bold()); };
    return View(std::make_shared<EnvironmentElement>(*this, apply, [](const EnvironmentElement&) { return true; }));
}
View View::disabled(bool d) const {
    // Combined with the inherited state by "and": disabled(false) inside a disabled view does not
    // enable it again. The comparison answers false because the captured flag cannot be seen from
    // outside the lambda, so a change of it must not be taken for no change.
    auto apply = [d](const Environment& e) { return e.with(env::isEnabled, e.get(env::isEnabled) && !d); };
    return View(std::make_shared<EnvironmentElement>(*this, apply, [](const EnvironmentElement&) { return false; }));
}

}  // namespace views
