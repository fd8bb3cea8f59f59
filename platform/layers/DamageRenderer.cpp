#include "platform/layers/DamageRenderer.h"

#include <cmath>

#include "platform/layers/Painter.h"

namespace layers {

// What a layer looked like where, the last time it was drawn.
struct DamageRenderer::Record {
    LayerRef model;  // keeps the key's address from being reused while the record lives
    std::uint64_t version = 0;
    LayerRef shown;  // the presentation, for animated layers
    gfx::AffineTransform space;
    double opacity = 1;
    gfx::Rect clip;
    gfx::Rect area;  // where its own drawing reaches, in root space
    bool moving = false;
};

namespace {

constexpr std::size_t kMaxRects = 8;

gfx::Rect grow(const gfx::Rect& r, double by) {
    return r.insetBy(-by, -by);
}

}  // namespace

DamageRenderer::DamageRenderer(gfx::Size size, double scale)
    : context_(gfx::BitmapContext::make(size, scale)), scale_(scale) {}

DamageRenderer::~DamageRenderer() = default;

void DamageRenderer::invalidate() {
    full_ = true;
}

gfx::ImageRef DamageRenderer::image() const {
    return context_ ? context_->makeImage() : nullptr;
}

void DamageRenderer::damage(const gfx::Rect& r) {
    if (r.isEmpty()) return;
    // Snap to whole pixels so that redrawn edges blend exactly as a full render would.
    gfx::Rect px{r.minX() * scale_, r.minY() * scale_, r.width() * scale_, r.height() * scale_};
    px = px.integral();
    gfx::Rect snapped{px.minX() / scale_, px.minY() / scale_, px.width() / scale_,
                      px.height() / scale_};
    for (auto it = damage_.begin(); it != damage_.end(); ++it) {
        if (it->intersects(snapped) || it->contains(snapped)) {
            snapped = snapped.unionWith(*it);
            damage_.erase(it);
            damage(snapped);
            return;
        }
    }
    if (damage_.size() >= kMaxRects) {
        gfx::Rect all = snapped;
        for (const auto& d : damage_) all = all.unionWith(d);
        damage_ = {all};
        return;
    }
    damage_.push_back(snapped);
}

void DamageRenderer::collect(const Layer& model, double parentTime,
                             const gfx::AffineTransform& parentSpace, double opacity,
                             const gfx::Rect& clip, const RenderOptions& options,
                             const gfx::Rect& everything, bool place) {
    const double local = detail::childTime(model, parentTime);
    Record rec;
    rec.model = std::const_pointer_cast<Layer>(model.weak_from_this().lock());
    rec.version = model.version();
    const Layer* shown = &model;
    if (options.animations && model.hasAnimations()) {
        rec.shown = model.presentationAt(local);
        shown = rec.shown.get();
    }
    const LayerProperties& p = shown->properties();
    rec.space = place ? detail::placement(p).concat(parentSpace) : parentSpace;
    rec.opacity = opacity * p.opacity;
    rec.clip = clip;
    rec.moving = model.nextChange(local) <= local && shown->visualBounds().isNull();
    const bool visible = !p.hidden && p.opacity > 0;
    if (visible) {
        gfx::Rect reach = shown->visualBounds();
        if (reach.isNull() || shown->mask()) {
            reach = everything;
        } else {
            reach = rec.space.apply(reach);
            if (p.shadowOpacity > 0) {
                const gfx::Size off = rec.space.apply(p.shadowOffset);
                const double blur = 2 * p.shadowRadius * std::hypot(rec.space.a, rec.space.b);
                reach = reach.unionWith(grow(reach.offsetBy(off.width, off.height), 2 * blur + 1));
            }
            reach = grow(reach, 1);  // antialiased edges
        }
        rec.area = reach.intersection(clip);
    } else {
        rec.area = gfx::Rect::null();
    }
    current_[&model] = rec;
    if (!visible) return;

    gfx::Rect childClip = clip;
    if (p.masksToBounds) childClip = clip.intersection(rec.space.apply(p.bounds.standardized()));
    const gfx::AffineTransform childSpace = detail::sublayerPlacement(p).concat(rec.space);
    if (const LayerRef& mask = shown->mask()) {
        collect(*mask, local, rec.space, 1, everything, options, everything, true);
    }
    for (const auto& sub : model.sublayers()) {
        collect(*sub, local, childSpace, rec.opacity, childClip, options, everything, true);
    }
}

std::vector<gfx::Rect> DamageRenderer::update(const Layer& root, const RenderOptions& options) {
    if (!context_) return {};
    const gfx::Rect everything = root.bounds().standardized();
    damage_.clear();
    current_.clear();
    collect(root, detail::parentTimeOf(root, options.mediaTime), gfx::AffineTransform::identity(),
            1, everything, options, everything, false);

    if (full_) {
        damage_ = {everything};
        full_ = false;
    } else {
        for (const auto& [key, now] : current_) {
            auto before = previous_.find(key);
            if (before == previous_.end()) {
                damage(now.area);
                continue;
            }
            const Record& was = before->second;
            const bool same = was.version == now.version && was.space == now.space &&
                              was.opacity == now.opacity && was.clip == now.clip && !now.moving &&
                              (was.shown == nullptr) == (now.shown == nullptr) &&
                              (!now.shown || now.shown->looksSame(*was.shown));
            if (!same) {
                damage(was.area);
                damage(now.area);
            }
        }
        for (const auto& [key, was] : previous_) {
            if (!current_.count(key)) damage(was.area);
        }
    }

    if (!damage_.empty()) {
        std::unordered_map<const Layer*, const Layer*> shown;
        for (const auto& [key, rec] : current_) {
            if (rec.shown) shown[key] = rec.shown.get();
        }
        detail::Painter painter(*context_, options, [&shown](const Layer& model) -> const Layer* {
            auto it = shown.find(&model);
            return it == shown.end() ? nullptr : it->second;
        });
        for (const gfx::Rect& r : damage_) {
            context_->save();
            context_->translate(-everything.minX(), -everything.minY());
            context_->clip(r);
            context_->clearRect(r);
            painter.draw(root, detail::parentTimeOf(root, options.mediaTime), false);
            context_->restore();
        }
    }
    previous_.swap(current_);
    current_.clear();
    return damage_;
}

}  // namespace layers
