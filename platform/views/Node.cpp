/*
 * Carries a tree of nodes through measuring, placing, drawing and hit testing. A Node holds the
 * state (size cache, frame, motion, last painted area) and hands the work that depends on the kind
 * of view to its Element, whose defaults call back into the child nodes, so control alternates
 * between the two on the way down. Placing compares new frames with old ones and may start a
 * motion, which drawing then plays as a transform and fade. Drawing in turn records where a
 * subtree landed, and later passes use that to skip it. The Painter functions map between context
 * space and host space for those tests.
 */
#include "platform/views/Node.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/views/AxBuilder.h"
#include "platform/views/Host.h"
#include "platform/views/Painter.h"

namespace views {

// ---- Element defaults

std::vector<View> Element::children(Node& /*node*/) const { return {}; }

// Gives the same proposal to the children and takes the largest width and height separately:
// children of 40x10 and 20x30 yield 40x30. No children yields zero.
Size Element::measure(Node& node, const Proposal& p) const {
    Size out{0, 0};
    for (Node* c : node.layoutChildren()) {
        Size s = c->sizeThatFits(p);
        out.width = std::max(out.width, s.width);
        out.height = std::max(out.height, s.height);
    }
    return out;
}

// Centers children on top of each other. In a frame at x 10 and 100 wide, a child 40 wide lands at
// x 10 + 60 / 2 = 40; one larger than the frame overhangs both sides equally.
void Element::place(Node& node, const Rect& frame) const {
    for (Node* c : node.layoutChildren()) {
        Size s = c->sizeThatFits(Proposal::of(frame.size));
        c->place({{frame.origin.x + (frame.size.width - s.width) / 2,
                   frame.origin.y + (frame.size.height - s.height) / 2},
                  s});
    }
}

double Element::baseline(Node& node, Size size, bool first) const {
    if (passesTraits() && node.content()) return node.content()->baseline(size, first);
    return size.height;
}

double Element::layoutPriority(const Node& node) const {
    if (passesTraits() && node.content()) return node.content()->layoutPriority();
    return 0;
}

const std::any* Element::layoutValue(const Node& node, const void* key) const {
    if (passesTraits() && node.content()) return node.content()->element().layoutValue(*node.content(), key);
    return nullptr;
}

void Element::draw(const Node& node, Painter& painter) const {
    for (auto& c : node.children()) c->draw(painter);
}

// Children are tried last to first, because draw paints them first to last and the topmost must
// win. On a miss the node takes itself off again, leaving the path as it was, so by default a node
// without children is not hit.
bool Element::hitTest(const Node& node, Point p, std::vector<const Node*>& path) const {
    path.push_back(&node);
    const auto& kids = node.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if ((*it)->hitTest(p, path)) return true;
    }
    path.pop_back();
    return false;
}

void Element::accessibility(const Node& node, AxBuilder& builder) const {
    for (auto& c : node.children()) builder.visit(*c);
}

std::vector<View> ModifierElement::children(Node& /*node*/) const {
    std::vector<View> out{content_};
    for (auto& v : extraChildren()) out.push_back(v);
    return out;
}

const std::any* LayoutValueElement::layoutValue(const Node& node, const void* key) const {
    // Keys compare by address. The node's own value is checked before the content's, so the
    // outermost of several modifiers setting one key wins.
    if (key == key_) return &value_;
    return ModifierElement::layoutValue(node, key);
}

// ---- Motion

double NodeMotion::progress(double time) const { return animation.progress(time - start); }

// ---- Node

Node::Node(Host& host, Node* parent, ChildKey key)
    : host_(host), parent_(parent), key_(std::move(key)) {}

Node::~Node() = default;

// A flattening child is replaced by its own layout children, recursively: A, group(B, C), D
// becomes A, B, C, D. The pointers are borrowed from the owning child lists.
std::vector<Node*> Node::layoutChildren() const {
    std::vector<Node*> out;
    for (auto& c : children_) {
        if (c->element_->flattens()) {
            auto inner = c->layoutChildren();
            out.insert(out.end(), inner.begin(), inner.end());
        } else {
            out.push_back(c.get());
        }
    }
    return out;
}

// Remembers up to eight proposals and drops the oldest entry for a ninth. Results stay valid only
// until invalidateLayout, so a change that affects size has to call it.
Size Node::sizeThatFits(const Proposal& p) {
    for (auto& [q, s] : cache_) {
        if (q == p) return s;
    }
    Size s = element_->measure(*this, p);
    if (cache_.size() >= 8) cache_.erase(cache_.begin());
    cache_.emplace_back(p, s);
    return s;
}

void Node::place(const Rect& frame) {
    // Nothing below changed and the frame is the same: the subtree stays where it is.
    if (placed_ && frame == frame_ && !element_->lateChildren()) {
        placeDelta_ = {};
        return;
    }
    placed_ = true;
    placeDelta_ = {};
    if (paintedOnce_ && frame != frame_) {
        previousFrame_ = frame_;
        changed_ = true;
        // Old minus new origin, set before the children are placed because they subtract it from
        // their own. If parent and child both move from x 0 to 100, both deltas are -100 and the
        // child's relative move is 0, so only the parent slides.
        placeDelta_ = frame_.origin - frame.origin;
        // In an animated pass a view that moved relative to its parent slides from where it was.
        Point relative = placeDelta_ - (parent_ ? parent_->placeDelta_ : Point{});
        const auto& animation = animationInPass();
        if (animation && (relative.x != 0 || relative.y != 0) && !removed_) {
            double now = host_.time();
            // Read before motion_ is replaced, so a view interrupted in mid-slide continues from
            // where it is currently seen instead of jumping.
            Point current = motionOffset(now);
            motion_ = NodeMotion{.start = now, .animation = *animation, .fromOffset = relative + current};
        }
    }
    frame_ = frame;
    element_->place(*this, frame);
}

// Flattening nodes and modifiers are looked through. The first other ancestor decides, even when
// it has no axis.
std::optional<Axis> Node::containerAxis() const {
    for (const Node* p = parent_; p; p = p->parent_) {
        if (p->element_->flattens() || p->element_->passesTraits()) continue;
        return p->element_->stackAxis();
    }
    return std::nullopt;
}

bool Node::isSpacer() const {
    for (const Node* n = this; n; n = n->content()) {
        if (n->element_->isSpacer()) return true;
        if (!n->element_->passesTraits()) return false;
    }
    return false;
}

// Goes all the way to the root, since an ancestor's cached size may depend on this node, and place
// would otherwise stop early at an ancestor whose frame is unchanged.
void Node::invalidateLayout() {
    for (Node* n = this; n; n = n->parent_) {
        n->cache_.clear();
        n->placed_ = false;
    }
    host_.nodeLayoutChanged();
}

void Node::setNeedsEvaluation() {
    dirty_ = true;
    // Stops at the first ancestor already marked; this relies on a marked node having all its
    // ancestors marked too.
    for (Node* p = parent_; p && !p->descendantDirty_; p = p->parent_) p->descendantDirty_ = true;
    host_.nodeNeedsEvaluation(*this);
}

const std::optional<Animation>& Node::animationInPass() const {
    for (const Node* n = this; n; n = n->parent_) {
        // A non-null pointer to an empty optional also ends the search: it turns animation off for
        // the subtree rather than deferring to a scope further up.
        if (const auto* scoped = n->element_ ? n->element_->scopedAnimation(*n) : nullptr) return *scoped;
    }
    return host_.animationInPass();
}

Point Node::motionOffset(double time) const {
    if (!motion_) return {};
    double t = motion_->progress(time);
    // Linear between the two ends: from -100 to 0 at progress 0.25 gives -75.
    return motion_->fromOffset + (motion_->toOffset - motion_->fromOffset) * t;
}

double Node::motionOpacity(double time) const {
    if (!motion_) return 1;
    double t = motion_->progress(time);
    return motion_->fromOpacity + (motion_->toOpacity - motion_->fromOpacity) * t;
}

double Node::motionScale(double time) const {
    if (!motion_) return 1;
    double t = motion_->progress(time);
    return motion_->fromScale + (motion_->toScale - motion_->fromScale) * t;
}

void Node::draw(Painter& painter) const {
    auto& ctx = painter.context();
    auto* self = const_cast<Node*>(this);
    // A subtree that did not change and drew elsewhere last time has nothing here.
    if (paintedOnce_ && !changed_ && !motion_ && leaving_.empty() && !painted_.isNull() &&
        !painted_.intersects(painter.region()) && !element_->drawsContinuously(*this)) {
        // The recorded painted area is left alone, so it still describes the last real drawing.
        return;
    }
    double opacity = 1;
    bool moving = motion_.has_value();
    if (moving) {
        double t = painter.time();
        Point off = motionOffset(t);
        double scale = motionScale(t);
        opacity = motionOpacity(t);
        ctx.save();
        ctx.translate(off.x, off.y);
        if (scale != 1) {
            // Scales about the anchor by moving it to the origin and back: with the anchor at 50
            // and scale 0.5, a point at 10 is drawn at 30.
            Point c = motion_->scaleAnchor.in(frame_);
            ctx.translate(c.x, c.y);
            ctx.scaleBy(scale, scale);
            ctx.translate(-c.x, -c.y);
        }
        if (opacity < 1) {
            ctx.clip(contentBounds());
            ctx.setAlpha(std::max(opacity, 0.0));
            ctx.beginTransparencyLayer();
        }
    }
    // Taken after the motion's transform is applied, so the recorded area is where the view
    // appears in mid-animation, not where its frame lies.
    self->paintTransform_ = painter.toHost();
    Rect own = self->paintTransform_.apply(frame_).insetBy(-painter.outset, -painter.outset);
    // A node with children is drawn even if its own frame is out of view, as children may reach
    // outside it.
    if (opacity > 0 && (!children_.empty() || painter.visible(frame_, painter.outset))) {
        element_->draw(*this, painter);
    }
    for (auto& l : leaving_) l->draw(painter);
    if (moving) {
        if (opacity < 1) ctx.endTransparencyLayer();
        ctx.restore();
    }
    Rect painted = own;
    // Children that skipped drawing in this pass still count, through the area kept from their
    // last one.
    for (auto& c : children_) {
        if (!c->painted_.isNull()) painted = painted.unionWith(c->painted_);
    }
    for (auto& l : leaving_) {
        if (!l->painted_.isNull()) painted = painted.unionWith(l->painted_);
    }
    self->painted_ = painted;
    self->paintedOnce_ = true;
    self->changed_ = false;
    self->previousFrame_.reset();
}

bool Node::hitTest(Point p, std::vector<const Node*>& path) const {
    if (removed_) return false;
    return element_->hitTest(*this, p, path);
}

// ---- Painter

bool Painter::visible(const Rect& r, double outset) const {
    // The extra unit on each side widens the test beyond the outset.
    Rect t = toHost().apply(r).insetBy(-outset - 1, -outset - 1);
    return t.intersects(region_);
}

gfx::AffineTransform Painter::toHost() const {
    return ctx_.transform().concat(gfx::AffineTransform::translation(offset_.x, offset_.y));
}

Painter::Picture Painter::offscreen(const Rect& area, const std::function<void(Painter&)>& draw) {
    double scale = ctx_.scale();
    Rect b = ctx_.transform().apply(area);
    // Rounds outward to whole pixels. At scale 2, a span from 10.3 to 20.6 becomes 10 to 21, which
    // is pixels 20 to 42.
    Rect base{std::floor(b.minX() * scale) / scale, std::floor(b.minY() * scale) / scale,
              (std::ceil(b.maxX() * scale) - std::floor(b.minX() * scale)) / scale,
              (std::ceil(b.maxY() * scale) - std::floor(b.minY() * scale)) / scale};
    auto off = gfx::BitmapContext::make(base.size, scale, gfx::PixelFormat::RGBA8Premultiplied,
                                        gfx::Origin::TopLeft);
    if (!off) return {nullptr, base};
    off->translate(-base.origin.x, -base.origin.y);
    off->concat(ctx_.transform());
    // Adding the base origin to the offset cancels the translation above, so toHost gives the same
    // host positions inside the bitmap as outside and visibility tests keep working.
    Painter inner(*off, time_, region_, offset_ + base.origin);
    inner.outset = outset;
    draw(inner);
    return {off->makeImage(), base};
}

void Painter::drawPicture(const Picture& picture) {
    if (!picture.image) return;
    ctx_.save();
    // The picture's base rectangle already has the transform applied; keeping the current one
    // would apply it twice.
    ctx_.setTransform({});
    ctx_.drawImage(*picture.image, picture.base);
    ctx_.restore();
}

Rect Node::contentBounds() const {
    Rect r = frame_;
    // The largest outset found in the subtree is applied to the whole union, so the result can be
    // larger than needed.
    double outset = element_->visualOutset();
    std::function<void(const Node&)> walk = [&](const Node& n) {
        for (auto& c : n.children_) {
            r = r.unionWith(c->frame_);
            outset = std::max(outset, c->element_->visualOutset());
            walk(*c);
        }
    };
    walk(*this);
    return r.insetBy(-outset - 1, -outset - 1);
}

}  // namespace views
