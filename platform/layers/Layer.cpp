/*
 * Keeps one node of a layer tree: its look, contents, clock, place in the tree, animations and
 * keyed values. Changes to the look, timing or animations count up one version number, and changes
 * to the sublayer list count up another on the parent. Times and points are converted by walking
 * the superlayer links, each layer's timing or transform applied on top of its parent's.
 * Animations leave the model values alone: presentationAt() clones the layer and applies them to
 * the clone. Each route into the sublayer list passes insertSublayer(), which refuses cycles and
 * takes the layer out of its former parent first.
 */
#include "platform/layers/Layer.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Clock.h"
#include "platform/layers/Transaction.h"

namespace layers {

// The default-constructed base gives the copy its own shared ownership. The superlayer link is
// kept so that localTime() works on the copy, though the parent does not list it. The mask and the
// drawn picture are shared, not duplicated.
Layer::Layer(const Layer& other, CloneKey)
    : std::enable_shared_from_this<Layer>(),
      p_(other.p_),
      mask_(other.mask_),
      name_(other.name_),
      beginTime_(other.beginTime_),
      timeOffset_(other.timeOffset_),
      speed_(other.speed_),
      superlayer_(other.superlayer_),
      keyed_(other.keyed_),
      draw_(other.draw_),
      needsDisplay_(other.needsDisplay_),
      displayed_(other.displayed_),
      displayedScale_(other.displayedScale_),
      displayedSize_(other.displayedSize_),
      version_(other.version_) {}

Layer::~Layer() {
    for (auto& sub : sublayers_) sub->superlayer_.reset();
}

LayerRef Layer::clone() const {
    // Makes a plain Layer, so a subclass must override this for its presentations to keep their
    // kind.
    return std::make_shared<Layer>(*this, CloneKey{});
}

void Layer::touch() {
    ++version_;
}

// ---- Geometry and look

gfx::Rect Layer::frame() const {
    const gfx::Rect& b = p_.bounds;
    // The anchor is a fraction of the bounds. With bounds (0, 0, 100, 50), anchor (0.5, 0.5) and
    // position (200, 100), a is (50, 25) and the untransformed frame is (150, 75, 100, 50).
    const gfx::Point a{b.origin.x + p_.anchorPoint.x * b.size.width,
                       b.origin.y + p_.anchorPoint.y * b.size.height};
    // The order matters: the anchor moves to the origin first, so that the transform turns and
    // scales about it, and only then goes to the position.
    const gfx::AffineTransform t =
        gfx::AffineTransform::translation(-a.x, -a.y)
            .concat(p_.transform.affine())
            .concat(gfx::AffineTransform::translation(p_.position.x, p_.position.y));
    return t.apply(b);
}

void Layer::setFrame(const gfx::Rect& r) {
    // A negative width or height is turned positive first. The bounds origin and the transform
    // stay as they are, so frame() gives `r` back only without a transform.
    const gfx::Rect f = r.standardized();
    p_.bounds.size = f.size;
    p_.position = {f.origin.x + p_.anchorPoint.x * f.size.width,
                   f.origin.y + p_.anchorPoint.y * f.size.height};
    touch();
}

void Layer::setMask(LayerRef mask) {
    // Drawing a mask draws its subtree and its own mask; none of them may lead back here.
    std::vector<const Layer*> pending{mask.get()};
    // Walks everything the new mask would draw. Null entries are skipped, so a null mask passes
    // and clears the old one; a refused mask leaves the old one in place.
    while (!pending.empty()) {
        const Layer* l = pending.back();
        pending.pop_back();
        if (!l) continue;
        // The second test catches a mask that is an ancestor of this layer, since drawing it would
        // draw this layer again.
        if (l == this || isDescendant(l)) return;
        pending.push_back(l->mask_.get());
        for (const auto& sub : l->sublayers_) pending.push_back(sub.get());
    }
    assign(mask_, std::move(mask));
}

// ---- Contents

void Layer::setDrawFunction(DrawFunction draw) {
    draw_ = std::move(draw);
    needsDisplay_ = true;
    // The old picture came from the former function, so it is dropped at once rather than at the
    // next drawing.
    displayed_.reset();
    touch();
}

void Layer::setNeedsDisplay() {
    needsDisplay_ = true;
    touch();
}

gfx::ImageRef Layer::displayedContents(double scale) const {
    if (!draw_) return nullptr;
    // A scale of 0 or less falls back to contentsScale, held to at least 0.01 so that the bitmap
    // scale stays positive.
    const double s = scale > 0 ? scale : std::max(p_.contentsScale, 0.01);
    const gfx::Size size = p_.bounds.standardized().size;
    // The picture is reused only for the same scale and size; a caller that alternates between two
    // scales redraws each time.
    if (displayed_ && !needsDisplay_ && displayedScale_ == s && displayedSize_ == size) {
        return displayed_;
    }
    displayed_.reset();
    // Without a context the picture stays null, and the test above then fails on the next call,
    // which tries again.
    if (auto context = gfx::BitmapContext::make(size, s)) {
        // Puts the lower-left corner of the bounds at the context's origin: with bounds starting
        // at (10, 20), what is drawn at (10, 20) lands at (0, 0).
        context->translate(-p_.bounds.minX(), -p_.bounds.minY());
        draw_(*context, *this);
        displayed_ = context->makeImage();
    }
    displayedScale_ = s;
    displayedSize_ = size;
    needsDisplay_ = false;
    return displayed_;
}

// ---- Time

double Layer::localTime(double mediaTime) const {
    const LayerRef parent = superlayer();
    const double parentTime = parent ? parent->localTime(mediaTime) : mediaTime;
    // With begin time 10, speed 2 and offset 1, a parent time of 13 gives (13 - 10) * 2 + 1 = 7.
    return (parentTime - beginTime_) * speed_ + timeOffset_;
}

double Layer::currentTime() const {
    return localTime(base::mediaTime());
}

double Layer::mediaTimeFor(double local) const {
    // A stopped clock has no inverse, and dividing by its speed would fail. An ancestor that is
    // stopped returns kForever from its own call, which passes straight down.
    if (speed_ == 0 || !std::isfinite(local)) return kForever;
    // Undoes localTime() step by step: 7 with begin time 10, speed 2 and offset 1 gives (7 - 1) /
    // 2 + 10 = 13.
    const double parentTime = (local - timeOffset_) / speed_ + beginTime_;
    const LayerRef parent = superlayer();
    return parent ? parent->mediaTimeFor(parentTime) : parentTime;
}

double Layer::convertTime(double t, const Layer* from, const Layer* to) {
    if (from == to) return t;
    // Downwards from an ancestor the conversion needs no inverse, so it also works below a
    // stopped (speed 0) layer.
    if (to && (from == nullptr || to->isDescendant(from))) {
        // Collected from `to` upwards but applied from the top down, because each layer's time is
        // worked out from its parent's.
        std::vector<const Layer*> chain;
        for (const Layer* l = to; l && l != from; l = l->superlayer_.lock().get())
            chain.push_back(l);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            t = (t - (*it)->beginTime_) * (*it)->speed_ + (*it)->timeOffset_;
        }
        return t;
    }
    // All other pairs go through media time, so a stopped layer on the `from` side yields kForever
    // here.
    const double media = from ? from->mediaTimeFor(t) : t;
    return to ? to->localTime(media) : media;
}

// ---- Tree

bool Layer::isDescendant(const Layer* ancestor) const {
    if (!ancestor) return false;
    // Starts at the superlayer, so a layer is not its own descendant.
    for (LayerRef l = superlayer(); l; l = l->superlayer()) {
        if (l.get() == ancestor) return true;
    }
    return false;
}

const Layer* Layer::root() const {
    const Layer* r = this;
    for (LayerRef l = superlayer(); l; l = l->superlayer()) r = l.get();
    return r;
}

bool Layer::canAdopt(const Layer* layer) const {
    // Refuses null, the layer itself and its ancestors; adopting an ancestor would close a loop
    // that the upward walks never leave.
    return layer && layer != this && !isDescendant(layer);
}

void Layer::detachFromSuperlayer() {
    if (LayerRef parent = superlayer()) {
        auto& subs = parent->sublayers_;
        subs.erase(std::remove_if(subs.begin(), subs.end(),
                                  [this](const LayerRef& l) { return l.get() == this; }),
                   subs.end());
        ++parent->treeVersion_;
    }
    superlayer_.reset();
}

void Layer::insertSublayer(const LayerRef& layer, std::size_t index) {
    if (!canAdopt(layer.get())) return;
    layer->detachFromSuperlayer();
    // Clamped after detaching, since a layer moved within the same parent has just made the list
    // one shorter.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    // Needs this layer to be owned by a shared_ptr; otherwise the link is empty and the child has
    // no superlayer.
    layer->superlayer_ = weak_from_this();
    ++treeVersion_;
    // Called last, so the hook finds the link and the list already in place.
    layer->didMoveToSuperlayer();
}

void Layer::addSublayer(const LayerRef& layer) {
    if (!canAdopt(layer.get())) return;
    // Re-adding a sublayer moves it to the top.
    const bool mine = layer->superlayer().get() == this;
    insertSublayer(layer, sublayers_.size() - (mine ? 1 : 0));
}

void Layer::insertSublayerBelow(const LayerRef& layer, const Layer* sibling) {
    if (!canAdopt(layer.get())) return;
    // Detached before the search so that the index fits the shortened list. Moving a below c in
    // [a, b, c] leaves [b, c], finds c at 1 and gives [b, a, c]. An unknown sibling puts the layer
    // at the bottom.
    layer->detachFromSuperlayer();
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                           [sibling](const LayerRef& l) { return l.get() == sibling; });
    insertSublayer(layer,
                   it == sublayers_.end() ? 0 : static_cast<std::size_t>(it - sublayers_.begin()));
}

void Layer::insertSublayerAbove(const LayerRef& layer, const Layer* sibling) {
    if (!canAdopt(layer.get())) return;
    layer->detachFromSuperlayer();
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                           [sibling](const LayerRef& l) { return l.get() == sibling; });
    // One past the sibling, or the top when the sibling is not found.
    insertSublayer(layer, it == sublayers_.end()
                              ? sublayers_.size()
                              : static_cast<std::size_t>(it - sublayers_.begin()) + 1);
}

void Layer::replaceSublayer(const Layer* old, const LayerRef& with) {
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(),
                           [old](const LayerRef& l) { return l.get() == old; });
    // Checked before anything is removed, so a refused replacement leaves the old sublayer where
    // it is.
    if (it == sublayers_.end() || !canAdopt(with.get())) return;
    const auto index = static_cast<std::size_t>(it - sublayers_.begin());
    (*it)->removeFromSuperlayer();
    insertSublayer(with, index);
}

void Layer::setSublayers(const std::vector<LayerRef>& layers) {
    removeAllSublayers();
    // A layer listed twice ends up at its last place: [a, b, a] becomes [b, a].
    for (const auto& l : layers) addSublayer(l);
}

void Layer::removeFromSuperlayer() {
    detachFromSuperlayer();
}

void Layer::removeAllSublayers() {
    // Callers may still hold these layers, so their links are cleared before the list lets go of
    // them.
    for (auto& sub : sublayers_) sub->superlayer_.reset();
    sublayers_.clear();
    ++treeVersion_;
}

gfx::Point Layer::convertPoint(gfx::Point p, const Layer* to) const {
    // Up to the root's superlayer space, then down into `to` by the inverse.
    auto toSuper = [](const Layer& l, gfx::Point q) {
        // The layer's own transform works about its anchor; the parent's sublayerTransform then
        // works about the parent's anchor. The result is in the parent's bounds space.
        const auto& b = l.p_.bounds;
        const gfx::Point a{b.origin.x + l.p_.anchorPoint.x * b.size.width,
                           b.origin.y + l.p_.anchorPoint.y * b.size.height};
        q = l.p_.transform.affine().apply(q - a) + l.p_.position;
        if (LayerRef parent = l.superlayer()) {
            const auto& pb = parent->p_.bounds;
            const gfx::Point pa{pb.origin.x + parent->p_.anchorPoint.x * pb.size.width,
                                pb.origin.y + parent->p_.anchorPoint.y * pb.size.height};
            q = parent->p_.sublayerTransform.affine().apply(q - pa) + pa;
        }
        return q;
    };
    auto upToTop = [&](const Layer& from, gfx::Point q) {
        for (const Layer* l = &from; l; l = l->superlayer_.lock().get()) q = toSuper(*l, q);
        return q;
    };
    const gfx::Point top = upToTop(*this, p);
    if (!to) return top;
    // Find the transform from `to` up to the top and invert it, by mapping three points.
    const gfx::Point o = upToTop(*to, {0, 0});
    const gfx::Point ex = upToTop(*to, {1, 0}) - o;
    const gfx::Point ey = upToTop(*to, {0, 1}) - o;
    const gfx::AffineTransform m{ex.x, ex.y, ey.x, ey.y, o.x, o.y};
    return m.inverted().apply(top);
}

// ---- Animations

void Layer::add(const Animation& animation, const std::string& key) {
    std::shared_ptr<Animation> copy = animation.clone();
    // Set on the copy, so the caller's animation keeps its 0 and can be added again later with a
    // fresh start.
    if (copy->beginTime == 0) copy->beginTime = currentTime();
    Transaction::noteAnimation(*this, *copy);
    // A replaced animation loses its place: the new one goes to the end and is applied after the
    // others.
    removeAnimation(key);
    animations_.emplace_back(key, std::move(copy));
    touch();
}

void Layer::removeAnimation(const std::string& key) {
    // Animations under the empty key never replace each other; they pile up until
    // removeAllAnimations().
    if (key.empty()) return;
    const auto before = animations_.size();
    animations_.erase(std::remove_if(animations_.begin(), animations_.end(),
                                     [&key](const auto& e) { return e.first == key; }),
                      animations_.end());
    if (animations_.size() != before) touch();
}

void Layer::removeAllAnimations() {
    if (animations_.empty()) return;
    animations_.clear();
    touch();
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, anim] : animations_) {
        if (!key.empty()) keys.push_back(key);
    }
    return keys;
}

std::shared_ptr<const Animation> Layer::animation(const std::string& key) const {
    for (const auto& [k, anim] : animations_) {
        if (k == key) return anim;
    }
    return nullptr;
}

// ---- Keyed values

void Layer::setKeyedValue(const std::string& key, KeyedValue v) {
    // Keyed values are not part of the look, so setting one leaves the version alone.
    for (auto& [k, value] : keyed_) {
        if (k == key) {
            value = std::move(v);
            return;
        }
    }
    keyed_.emplace_back(key, std::move(v));
}

const KeyedValue* Layer::keyedValue(std::string_view key) const {
    for (const auto& [k, value] : keyed_) {
        // Points into the list, so the pointer must not be kept across setKeyedValue() or
        // removeKeyedValue().
        if (k == key) return &value;
    }
    return nullptr;
}

void Layer::removeKeyedValue(std::string_view key) {
    keyed_.erase(std::remove_if(keyed_.begin(), keyed_.end(),
                                [key](const auto& e) { return e.first == key; }),
                 keyed_.end());
}

std::optional<double> Layer::number(std::string_view key) const {
    const KeyedValue* v = keyedValue(key);
    // Only a stored double counts: a missing key and a value of another kind, such as a bool, both
    // give nothing.
    if (const double* d = v ? std::get_if<double>(v) : nullptr) return *d;
    return std::nullopt;
}

std::optional<std::string> Layer::string(std::string_view key) const {
    const KeyedValue* v = keyedValue(key);
    if (const std::string* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
    return std::nullopt;
}

std::optional<bool> Layer::boolean(std::string_view key) const {
    const KeyedValue* v = keyedValue(key);
    if (const bool* b = v ? std::get_if<bool>(v) : nullptr) return *b;
    return std::nullopt;
}

// ---- Presentation

LayerRef Layer::presentation() const {
    return presentationAt(currentTime());
}

LayerRef Layer::presentationAt(double localTime) const {
    LayerRef copy = clone();
    // The clone carries no animations of its own, so this layer's list is applied to it.
    applyAnimations(*copy, localTime);
    return copy;
}

void Layer::applyAnimations(Layer& target, double localTime) const {
    // Each animation works on what the earlier ones left in `target`, so the order of the list
    // matters.
    for (const auto& [key, anim] : animations_) anim->apply(target, localTime);
}

double Layer::nextChange(double localTime) const {
    double next = kForever;
    for (const auto& [key, anim] : animations_) {
        next = std::min(next, anim->nextChange(localTime));
        // No animation changes sooner than now.
        if (next <= localTime) return next;
    }
    return next;
}

void Layer::drawContent(gfx::BitmapContext&, double) const {}

bool Layer::looksSame(const Layer& other) const {
    // Masks are compared by identity: the same mask layer counts as equal even when its own
    // properties have changed.
    return p_ == other.p_ && mask_ == other.mask_;
}

}  // namespace layers
