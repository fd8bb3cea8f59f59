/*
 * Keeps a tree of nodes for a root view and turns changes in it into a picture on a layer. Changes
 * only set flags and post one update to the main run loop; the pass it runs evaluates the dirty
 * tree, lays it out, and repaints the damaged parts of a backing bitmap, in that order, as each
 * step uses the result of the one before. While something moves, painting arms a timer for the
 * next frame, which runs a pass of its own. Size queries, rendering and accessibility first bring
 * the tree up to date, so they can be called at any time between passes. Posted work and timers
 * hold a weak pointer to the host and do nothing once it is gone.
 */
#include "platform/views/Host.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Clock.h"
#include "platform/base/SystemLog.h"
#include "platform/views/AxBuilder.h"
#include "platform/views/Painter.h"
#include "platform/views/Reconciler.h"

namespace views {

namespace {

// The root's element: the root view as its one child, centred in the host.
class RootElement final : public ModifierElement {
  public:
    using ModifierElement::ModifierElement;
};

// Grows a rectangle outwards to whole device pixels, so that a clip to it cuts no pixel in part.
// At scale 2, a span from 10.3 to 20.1 becomes 10 to 20.5.
Rect pixelAligned(const Rect& r, double scale) {
    return {std::floor(r.minX() * scale) / scale, std::floor(r.minY() * scale) / scale,
            (std::ceil(r.maxX() * scale) - std::floor(r.minX() * scale)) / scale,
            (std::ceil(r.maxY() * scale) - std::floor(r.minY() * scale)) / scale};
}

}  // namespace

Host::Host(View root, HostOptions options) : options_(std::move(options)), rootView_(std::move(root)) {
    layer_ = std::make_shared<layers::Layer>();
    layer_->setName("views.host");
    // The layer is shared and may outlive the host, so its draw function has to check before it
    // uses `this`.
    std::weak_ptr<bool> alive = alive_;
    layer_->setDrawFunction([this, alive](gfx::BitmapContext& ctx, const layers::Layer& l) {
        if (alive.expired() || !backing_) return;
        if (auto image = backing_->makeImage()) ctx.drawImage(*image, l.bounds());
    });
}

Host::~Host() {
    *alive_ = false;
    if (frameTimer_) frameTimer_->invalidate();
    if (tooltipTimer_) tooltipTimer_->invalidate();
    // Done here, while the members the nodes may reach through the host still exist.
    if (root_) Reconciler(*this).unmount(*root_);
}

// Only the root's element is exchanged; the node stays, so the next evaluation compares the new
// view with the tree already there. Before the first pass the view is just kept for ensureRoot.
void Host::setRoot(View root) {
    rootView_ = std::move(root);
    if (root_) {
        root_->element_ = std::make_shared<RootElement>(rootView_);
        root_->setNeedsEvaluation();
    }
}

void Host::setEnvironment(Environment env) {
    options_.environment = std::move(env);
    if (root_) {
        root_->env_ = options_.environment;
        root_->setNeedsEvaluation();
        // Drawing can depend on the environment where the element itself is unchanged, as the
        // scroll knob's colour does, so every node is marked, not just those the evaluation finds
        // different.
        std::function<void(Node&)> mark = [&](Node& n) {
            n.changed_ = true;
            for (auto& c : n.children_) mark(*c);
        };
        mark(*root_);
    }
    fullDamage_ = true;
}

double Host::time() const { return base::mediaTime(); }

void Host::ensureRoot() {
    if (root_) return;
    root_ = std::make_unique<Node>(*this, nullptr, ChildKey{});
    root_->element_ = std::make_shared<RootElement>(rootView_);
    root_->env_ = options_.environment;
}

// ---- Scheduling

void Host::scheduleUpdate() {
    // Many changes before the run loop gets to the post share one pass.
    if (scheduled_) return;
    scheduled_ = true;
    std::weak_ptr<bool> alive = alive_;
    base::RunLoop::main().post([this, alive] {
        if (alive.expired()) return;
        update();
    });
}

void Host::nodeNeedsEvaluation(Node& /*node*/) {
    if (evaluating_ > 0) {
        base::systemLog("views: a value a view reads changed while a body ran");
    }
    treeDirty_ = true;
    // The pass runs later, when the animation current at the change may no longer be, so it is
    // kept until then. The last one set wins, and a change without one does not clear it.
    if (currentAnimation()) passAnimation_ = currentAnimation();
    scheduleUpdate();
}

void Host::nodeLayoutChanged() {
    layoutDirty_ = true;
    // Evaluation inside a pass dirties the layout as a matter of course, and the layout step
    // follows it, so nothing is posted then.
    if (!inPass_ && root_ && passes_ > 0) scheduleUpdate();
}

void Host::update() {
    ensureRoot();
    // A posted update finds nothing to do when a direct call, such as render, has already run its
    // pass. `scheduled_` has to be tested too: nodeNeedsDisplay marks only the node and sets no
    // flag of the host.
    if (!scheduled_ && !treeDirty_ && !layoutDirty_ && !fullDamage_ && damage_.empty()) return;
    runPass();
}

void Host::runPass() {
    // Cleared first, so that a request made during the pass posts a new update instead of being
    // lost.
    scheduled_ = false;
    ++passes_;
    inPass_ = true;
    evaluateTree();
    layoutTree();
    paint();
    inPass_ = false;
    passAnimation_.reset();
    // Moved out before running, as an action may queue another one; that one waits for the next
    // pass.
    auto actions = std::move(afterPass_);
    afterPass_.clear();
    for (auto& a : actions) a();
    if (onIdealSizeChange) {
        Size ideal = sizeThatFits(idealProposal_);
        if (!lastIdeal_ || *lastIdeal_ != ideal) {
            // Recorded before the call, so that a pass run from inside the callback does not
            // report the same size again.
            lastIdeal_ = ideal;
            onIdealSizeChange(ideal);
        }
    }
}

void Host::evaluateTree() {
    ensureRoot();
    if (!treeDirty_) return;
    // Cleared before evaluating, so that a change made meanwhile marks the tree dirty again.
    treeDirty_ = false;
    Reconciler(*this).evaluate(*root_);
}

// ---- Size and layout

Size Host::sizeThatFits(const Proposal& p) {
    ensureRoot();
    evaluateTree();
    return root_->sizeThatFits(p);
}

Size Host::idealSize() { return sizeThatFits(Proposal::unspecified()); }
Size Host::fittingSize() { return sizeThatFits(Proposal::zero()); }

void Host::setSize(Size size) {
    // The first call goes through even when the size equals the one the host gave itself, because
    // `sizeSet_` is what stops it from following its ideal size.
    if (sizeSet_ && size == size_) return;
    size_ = size;
    sizeSet_ = true;
    layoutDirty_ = true;
    fullDamage_ = true;
    layer_->setBounds({0, 0, size.width, size.height});
    scheduleUpdate();
}

void Host::layoutTree() {
    // The root's first layout is done whatever the flag says.
    if (!layoutDirty_ && root_->paintedOnce_) return;
    layoutDirty_ = false;
    if (!sizeSet_) {
        size_ = root_->sizeThatFits(Proposal::unspecified());
        layer_->setBounds({0, 0, size_.width, size_.height});
    }
    root_->place({0, 0, size_.width, size_.height});
}

void Host::setLateChildren(Node& node, std::vector<View> views) {
    std::vector<KeyedChild> kids;
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (views[i].empty()) continue;
        const Element& c = *views[i].element();
        // The key holds the place in the given list, not in `kids`: with an empty first view, the
        // second still has 1 and keeps its node when the first appears. The key is read before the
        // view is moved away.
        kids.push_back({ChildKey{static_cast<int>(i), c.type(), c.explicitId().value_or("")},
                        std::move(views[i])});
    }
    // The children are measured and placed by `node` right away, and its own size never
    // depends on them: making them leaves the layout around it as valid as it was (else every
    // pass would leave the next one a whole layout to do).
    const bool layoutWasDirty = layoutDirty_;
    Reconciler(*this).setChildren(node, std::move(kids));
    Reconciler(*this).evaluate(node);
    if (inPass_) layoutDirty_ = layoutWasDirty;
}

// These are plain pointers, so they must be dropped before the node is deleted or later events
// would reach freed memory.
void Host::nodeRemoved(Node& node) {
    if (pressed_ == &node) pressed_ = nullptr;
    if (focused_ == &node) focused_ = nullptr;
    std::erase(hovered_, &node);
}

// ---- Painting

void Host::damage(const Rect& r) {
    if (r.isNull() || r.isEmpty()) return;
    damage_.push_back(r);
}

void Host::setNeedsDisplay() {
    fullDamage_ = true;
    scheduleUpdate();
}

void Host::requestFrame(double mediaTime) { requestFrame(mediaTime, mediaTime); }

// Asks for a frame anywhere between two times, and narrows the span held so far so that one frame
// serves several requests. 1.0 to 1.5 and 1.2 to 2.0 leave 1.2 to 1.5; a further 1.6 to 1.8 does
// not meet that, and the frame stays at 1.2. Infinity means that none is asked for yet.
void Host::requestFrame(double earliest, double latest) {
    latest = std::max(latest, earliest);
    if (nextFrame_ == kInfinity) {
        nextFrame_ = earliest;
        frameDeadline_ = latest;
        return;
    }
    const double shared = std::max(nextFrame_, earliest);
    const double deadline = std::min(frameDeadline_, latest);
    if (shared <= deadline) {
        nextFrame_ = shared;
        frameDeadline_ = deadline;
        return;
    }
    // The spans do not meet: the sooner frame, which every request can live with.
    nextFrame_ = std::min(nextFrame_, earliest);
    frameDeadline_ = nextFrame_;
}

void Host::nodeNeedsDisplay(Node& node) {
    node.changed_ = true;
    scheduleUpdate();
}

void Host::collectDamage(Node& node) {
    double now = time();
    // A motion that has ended is dropped and the node drawn once more at rest. Removal motions are
    // left to the parent, which holds such nodes in `leaving_`.
    if (node.motion_ && node.motion_->finished(now) && !node.motion_->removal) {
        node.motion_.reset();
        node.changed_ = true;
    }
    std::erase_if(node.leaving_, [&](const std::unique_ptr<Node>& l) {
        if (!l->motion_ || l->motion_->finished(now)) {
            // The area is noted before the node goes, as nothing else remembers where it was
            // drawn.
            damage(l->painted_);
            return true;
        }
        return false;
    });
    bool moving = node.motion_.has_value() || !node.leaving_.empty();
    if (node.changed_ || moving || node.element_->drawsContinuously(node)) {
        // Both places are damaged: where the node was last drawn, and where it will be now.
        damage(node.painted_);
        gfx::AffineTransform t;
        double outset = node.element_->visualOutset();
        const Node* a = node.parent_;
        // A new node may have ancestors that were never painted and so have no transform yet. The
        // walk goes up to the nearest painted one and uses its transform. The two loops together
        // count each ancestor's outset once, since effects around the node can spread its picture
        // further.
        for (; a && !a->paintedOnce_; a = a->parent_) outset += a->element_->visualOutset();
        if (a) t = a->paintTransform_;
        for (const Node* b = a; b; b = b->parent_) outset += b->element_->visualOutset();
        damage(t.apply(node.frame_).insetBy(-outset, -outset));
        if (moving || (node.element_->drawsContinuously(node) && !node.element_->pacesItself()))
            requestFrame(now + 1.0 / 60);
    }
    for (auto& c : node.children_) collectDamage(*c);
}

void Host::paint() {
    double scale = options_.environment.get(env::displayScale);
    if (size_.width <= 0 || size_.height <= 0) return;
    // A new bitmap has no content, so a change of size or scale repaints everything. If none can
    // be made, the full damage stays noted for a later pass.
    if (!backing_ || backing_->size() != size_ || backing_->scale() != scale) {
        backing_ = gfx::BitmapContext::make(size_, scale, gfx::PixelFormat::RGBA8Premultiplied,
                                            gfx::Origin::TopLeft);
        layer_->setContentsScale(scale);
        fullDamage_ = true;
    }
    if (!backing_) return;
    // Starts from no request at all: whatever still moves asks again below, so a finished motion
    // brings no further frames.
    nextFrame_ = kInfinity;
    frameDeadline_ = kInfinity;
    collectDamage(*root_);
    Rect all{0, 0, size_.width, size_.height};
    std::vector<Rect> rects;
    if (fullDamage_) {
        rects.push_back(all);
    } else {
        for (const Rect& d : damage_) {
            Rect r = pixelAligned(d.intersection(all), scale);
            if (r.isNull() || r.isEmpty()) continue;
            bool merged = false;
            // Joins the first rectangle it meets. The grown one is not compared with the rest, so
            // some may still overlap; the shared part is then cleared and drawn again.
            for (Rect& m : rects) {
                if (m.intersects(r)) {
                    m = m.unionWith(r);
                    merged = true;
                    break;
                }
            }
            if (!merged) rects.push_back(r);
        }
    }
    // Cleared before drawing, so that damage reported while drawing is kept for the next pass.
    fullDamage_ = false;
    damage_.clear();
    lastDamage_ = rects;
    double now = time();
    for (const Rect& r : rects) {
        backing_->save();
        backing_->clip(r);
        backing_->clearRect(r);
        Painter painter(*backing_, now, r);
        root_->draw(painter);
        backing_->restore();
    }
    if (!rects.empty()) layer_->setNeedsDisplay();
    if (nextFrame_ < kInfinity && visible_) {
        // A timer due sooner is left alone, since its pass asks anew for what is needed. With one
        // set for 5.0, a frame wanted at 5.1 changes nothing, while one at 4.9 replaces it.
        if (scheduledFrame_ > nextFrame_ || !frameTimer_ || !frameTimer_->isValid()) {
            if (frameTimer_) frameTimer_->invalidate();
            scheduledFrame_ = nextFrame_;
            std::weak_ptr<bool> alive = alive_;
            frameTimer_ = base::RunLoop::main().scheduleTimer(
                std::max(nextFrame_ - now, 0.0), false, [this, alive](base::Timer&) {
                    if (alive.expired()) return;
                    frameTick();
                },
                base::RunLoopMode::Common);
        }
    }
}

void Host::frameTick() {
    scheduledFrame_ = kInfinity;
    frameTimer_.reset();
    // Not update(), which would return at once: a running motion sets none of the flags it tests.
    runPass();
}

// Draws the whole tree into a bitmap of its own, leaving the backing one alone, so any scale can
// be asked for; zero or less means the display scale. Null if no bitmap can be made.
gfx::ImageRef Host::render(double scale) {
    update();
    if (scale <= 0) scale = options_.environment.get(env::displayScale);
    auto ctx = gfx::BitmapContext::make(size_, scale, gfx::PixelFormat::RGBA8Premultiplied,
                                        gfx::Origin::TopLeft);
    if (!ctx) return nullptr;
    Painter painter(*ctx, time(), {0, 0, size_.width, size_.height});
    root_->draw(painter);
    return ctx->makeImage();
}

void Host::setVisible(bool visible) {
    if (visible_ == visible) return;
    // Set before the nodes are told, because a timeline starts its timer only if the host already
    // counts as visible.
    visible_ = visible;
    if (!visible && frameTimer_) {
        frameTimer_->invalidate();
        frameTimer_.reset();
        scheduledFrame_ = kInfinity;
    }
    if (!root_) return;
    std::function<void(Node&)> tell = [&](Node& n) {
        n.element_->hostVisibilityChanged(n, visible);
        for (auto& c : n.children_) tell(*c);
    };
    tell(*root_);
    // The picture was kept up to date while hidden (only frames stop): shown again, a pass
    // redraws what moves or changed, not the whole.
    if (visible) scheduleUpdate();
}

// ---- Inspection

AxElement Host::accessibility() {
    update();
    AxBuilder builder;
    builder.visit(*root_);
    AxElement root{.role = AxRole::Group, .frame = {0, 0, size_.width, size_.height}};
    root.children = std::move(builder.elements());
    return root;
}

// The first match in depth-first order, parents before children. It runs no update, so the frame
// is that of the last layout.
std::optional<Rect> Host::frameOf(const std::string& id) const {
    if (!root_) return std::nullopt;
    std::optional<Rect> found;
    std::function<void(const Node&)> walk = [&](const Node& n) {
        if (found) return;
        auto eid = n.element_->explicitId();
        if (eid && *eid == id) {
            found = n.frame_;
            return;
        }
        for (auto& c : n.children_) walk(*c);
    };
    walk(*root_);
    return found;
}

// Counts the live tree only; nodes still animating out are in `leaving_` and not included.
std::size_t Host::nodeCount() const {
    std::function<std::size_t(const Node&)> count = [&](const Node& n) {
        std::size_t c = 1;
        for (auto& k : n.children_) c += count(*k);
        return c;
    };
    return root_ ? count(*root_) : 0;
}

// One line per node, indented by two spaces per level, with the element's type name and its frame
// as x, y, width and height.
std::string Host::dump() const {
    std::string out;
    if (!root_) return out;
    std::function<void(const Node&, int)> walk = [&](const Node& n, int depth) {
        const Rect& f = n.frame_;
        char buf[160];
        std::snprintf(buf, sizeof buf, " (%.2f, %.2f, %.2f, %.2f)", f.origin.x, f.origin.y,
                      f.size.width, f.size.height);
        out += std::string(depth * 2, ' ') + n.element_->type().name() + buf + "\n";
        for (auto& c : n.children_) walk(*c, depth + 1);
    };
    walk(*root_, 0);
    return out;
}

}  // namespace views
