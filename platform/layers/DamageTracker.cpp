#include "platform/layers/DamageTracker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/layers/Painter.h"

namespace layers {

// What a layer looked like where, the last time it was drawn.
struct DamageTracker::Record {
    LayerRef model;  // keeps the key's address from being reused while the record lives
    std::uint64_t version = 0;
    LayerRef shown;  // the presentation, for animated layers
    double local = 0;        // the layer's time when it was drawn
    double steadyUntil = 0;  // its presentation holds until then (its animations' next change)
    FrameRateRange rate;     // the rates its animations changing now ask for
    bool rated = false;      // whether any of them is changing now
    gfx::AffineTransform space;
    double opacity = 1;
    gfx::Rect clip;
    gfx::Rect area;                       // where its own drawing reaches, in root space
    std::vector<const Layer*> sublayers;  // in drawing order, when it has any
    bool moving = false;
};

// One update's inputs and the damage gathered so far.
struct DamageTracker::Walk {
    const RenderOptions& options;
    gfx::Rect everything;
    double scale = 0;
    std::vector<gfx::Rect> damage;
    FrameNeed need;
    bool anyRate = false;
    bool stopped = false;  // under a layer whose time stands still

    void add(const gfx::Rect& r);
    void ask(const Layer& model, const Record& rec);
};

namespace {

constexpr std::size_t kMaxRects = 8;

gfx::Rect grow(const gfx::Rect& r, double by) {
    return r.insetBy(-by, -by);
}

}  // namespace

namespace {

double areaOf(const gfx::Rect& r) {
    return r.width() * r.height();
}

// The two rectangles whose union covers the least area besides their own.
std::pair<std::size_t, std::size_t> cheapestPair(const std::vector<gfx::Rect>& rects) {
    std::pair<std::size_t, std::size_t> best{0, 1};
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const double extra =
                areaOf(rects[i].unionWith(rects[j])) - areaOf(rects[i]) - areaOf(rects[j]);
            if (extra < least) {
                least = extra;
                best = {i, j};
            }
        }
    }
    return best;
}

}  // namespace

void mergeDamage(std::vector<gfx::Rect>& rects, gfx::Rect r) {
    if (r.isNull() || r.isEmpty()) return;
    for (std::size_t i = 0; i < rects.size();) {
        if (rects[i].contains(r)) {
            // Already covered. The list keeps its rectangles apart, so merging would only move
            // the covering one to the end: moved at once.
            std::rotate(rects.begin() + static_cast<std::ptrdiff_t>(i),
                        rects.begin() + static_cast<std::ptrdiff_t>(i) + 1, rects.end());
            return;
        }
        if (rects[i].intersects(r)) {
            // The union may now overlap rectangles it missed before: look again from the start.
            r = r.unionWith(rects[i]);
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    rects.push_back(r);
    if (rects.size() <= kMaxRects) return;
    // One too many: the pair that wastes least becomes one, which may overlap others again.
    const auto [i, j] = cheapestPair(rects);
    const gfx::Rect both = rects[i].unionWith(rects[j]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
    mergeDamage(rects, both);
}

namespace {

// The rates of the layer's animations that are changing now (one waiting for its start or its
// next step asks for no rate: its change is a single frame at that time).
void rateOf(const Layer& model, double local, FrameRateRange& rate, bool& rated) {
    rated = false;
    for (const auto& [key, anim] : model.animations()) {
        if (anim->nextChange(local) > local) continue;
        rate = mergeFrameRates(rate, anim->preferredFrameRateRange, !rated);
        rated = true;
    }
}

}  // namespace

void DamageTracker::Walk::ask(const Layer& model, const Record& rec) {
    if (stopped || model.speed() == 0 || rec.steadyUntil >= kForever) return;
    const double at = rec.steadyUntil <= rec.local ? options.mediaTime
                                                   : model.mediaTimeFor(rec.steadyUntil);
    need.time = std::min(need.time, std::max(at, options.mediaTime));
    if (rec.rated) {
        need.rate = mergeFrameRates(need.rate, rec.rate, !anyRate);
        anyRate = true;
    }
}

void DamageTracker::Walk::add(const gfx::Rect& r) {
    gfx::Rect snapped = r.intersection(everything);
    if (snapped.isNull() || snapped.isEmpty()) return;
    if (scale > 0) {
        // Whole pixels, so that redrawn edges blend exactly as a full render would.
        gfx::Rect px{snapped.minX() * scale, snapped.minY() * scale, snapped.width() * scale,
                     snapped.height() * scale};
        px = px.integral();
        snapped = {px.minX() / scale, px.minY() / scale, px.width() / scale, px.height() / scale};
    }
    mergeDamage(damage, snapped);
}

DamageTracker::DamageTracker() = default;
DamageTracker::~DamageTracker() = default;

void DamageTracker::invalidate() {
    full_ = true;
}

// The record of the last update while nothing about the layer changed since: the same version,
// and its animations holding their values from then until now.
const DamageTracker::Record* DamageTracker::steadyRecord(const Layer& model, double local) const {
    auto it = previous_.find(&model);
    if (it == previous_.end()) return nullptr;
    const Record& was = it->second;
    if (was.version != model.version()) return nullptr;
    const bool holding = was.local == local || (was.local < local && local < was.steadyUntil);
    return holding ? &was : nullptr;
}

const Layer* DamageTracker::presentationOf(const Layer& model) const {
    auto it = previous_.find(&model);
    return it == previous_.end() ? nullptr : it->second.shown.get();
}

void DamageTracker::collect(Walk& walk, const Layer& model, double parentTime,
                            const gfx::AffineTransform& parentSpace, double opacity,
                            const gfx::Rect& clip, bool placed) {
    const double local = detail::childTime(model, parentTime);
    Record rec;
    rec.model = std::const_pointer_cast<Layer>(model.weak_from_this().lock());
    rec.version = model.version();
    rec.local = local;
    rec.sublayers.reserve(model.sublayers().size());
    for (const auto& sub : model.sublayers()) rec.sublayers.push_back(sub.get());
    // A layer still holding what it showed last time keeps that presentation and next change.
    const Record* steady = steadyRecord(model, local);
    const double next = steady ? steady->steadyUntil : model.nextChange(local);
    rec.steadyUntil = next;
    if (steady) {
        rec.rate = steady->rate;
        rec.rated = steady->rated;
    } else if (next <= local) {
        rateOf(model, local, rec.rate, rec.rated);
    }
    const Layer* shown = &model;
    if (walk.options.animations && model.hasAnimations()) {
        rec.shown = steady && steady->shown ? steady->shown : model.presentationAt(local);
        shown = rec.shown.get();
    }
    const LayerProperties& p = shown->properties();
    rec.space = placed ? detail::placement(p).concat(parentSpace) : parentSpace;
    rec.opacity = opacity * p.opacity;
    rec.clip = clip;
    rec.moving = next <= local && shown->visualBounds().isNull();
    const bool visible = !p.hidden && p.opacity > 0;
    // A hidden layer shows nothing of its changes; a transparent one may be fading in.
    if (!p.hidden) walk.ask(model, rec);
    if (visible) {
        gfx::Rect reach = shown->visualBounds();
        if (reach.isNull() || shown->mask()) {
            reach = walk.everything;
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
    const gfx::AffineTransform space = rec.space;
    const double shownOpacity = rec.opacity;
    current_.insert_or_assign(&model, std::move(rec));
    if (!visible) return;

    gfx::Rect childClip = clip;
    if (p.masksToBounds) childClip = clip.intersection(space.apply(p.bounds.standardized()));
    const gfx::AffineTransform childSpace = detail::sublayerPlacement(p).concat(space);
    const bool wasStopped = walk.stopped;
    walk.stopped = wasStopped || model.speed() == 0;
    if (const LayerRef& mask = shown->mask()) {
        collect(walk, *mask, local, space, 1, walk.everything, true);
    }
    for (const auto& sub : model.sublayers()) {
        collect(walk, *sub, local, childSpace, shownOpacity, childClip, true);
    }
    walk.stopped = wasStopped;
}

void DamageTracker::reordered(Walk& walk, const std::vector<const Layer*>& before,
                              const std::vector<const Layer*>& after) {
    // Layers that joined or left are damaged on their own; of those that stayed, the ones whose
    // rank among the stayers changed now cover or are covered by something else.
    auto stayers = [](const std::vector<const Layer*>& list,
                      const std::vector<const Layer*>& other) {
        std::vector<const Layer*> kept;
        for (const Layer* l : list) {
            if (std::find(other.begin(), other.end(), l) != other.end()) kept.push_back(l);
        }
        return kept;
    };
    const auto was = stayers(before, after);
    const auto now = stayers(after, before);
    for (std::size_t i = 0; i < now.size() && i < was.size(); ++i) {
        if (was[i] == now[i]) continue;
        for (const Layer* moved : {was[i], now[i]}) {
            if (auto it = previous_.find(moved); it != previous_.end()) walk.add(it->second.area);
            if (auto it = current_.find(moved); it != current_.end()) walk.add(it->second.area);
        }
    }
}

void DamageTracker::compare(Walk& walk) {
    for (const auto& [key, now] : current_) {
        auto before = previous_.find(key);
        if (before == previous_.end()) {
            walk.add(now.area);
            continue;
        }
        const Record& was = before->second;
        // A sibling that moved above or below another changes what covers what.
        const bool same = was.version == now.version && was.space == now.space &&
                          was.opacity == now.opacity && was.clip == now.clip && !now.moving &&
                          (was.shown == nullptr) == (now.shown == nullptr) &&
                          (!now.shown || now.shown == was.shown || now.shown->looksSame(*was.shown));
        if (!same) {
            // Where it was and where it is overlap for most changes: one rectangle to merge.
            if (was.area.intersects(now.area)) {
                walk.add(was.area.unionWith(now.area));
            } else {
                walk.add(was.area);
                walk.add(now.area);
            }
        }
        if (was.sublayers != now.sublayers) reordered(walk, was.sublayers, now.sublayers);
    }
    for (const auto& [key, was] : previous_) {
        if (!current_.count(key)) walk.add(was.area);
    }
}

std::vector<gfx::Rect> DamageTracker::update(const Layer& root, const RenderOptions& options,
                                             const gfx::Rect& shown, double pixelScale) {
    Walk walk{.options = options, .everything = shown, .scale = pixelScale, .damage = {}};
    current_.clear();
    collect(walk, root, detail::parentTimeOf(root, options.mediaTime),
            gfx::AffineTransform::identity(), 1, shown, false);
    need_ = walk.need;
    if (need_.time >= kForever) need_.rate = {};
    if (full_) {
        walk.damage.clear();
        walk.add(shown);
        full_ = false;
    } else {
        compare(walk);
    }
    previous_.swap(current_);
    current_.clear();
    return walk.damage;
}

}  // namespace layers
