#include "platform/layers/Painter.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "platform/layers/DamageTracker.h"
#include "platform/layers/KeptStrokes.h"

namespace layers::detail {

namespace {

gfx::Point anchorIn(const LayerProperties& p) {
    return {p.bounds.origin.x + p.anchorPoint.x * p.bounds.size.width,
            p.bounds.origin.y + p.anchorPoint.y * p.bounds.size.height};
}

gfx::Path roundedBounds(const gfx::Rect& r, double radius) {
    return radius > 0 ? gfx::Path::roundedRect(r, radius) : gfx::Path::rect(r);
}

double scaleOf(const gfx::AffineTransform& t) {
    return std::hypot(t.a, t.b);
}

// Pictures made from others and kept: frames cut from sprite strips, so that playing a strip
// does not copy pixels every frame, and pictures resampled to the size they take on the device.
// Each entry holds its source image, so a pointer is never reused while its entry lives.
class DerivedCache {
  public:
    // The picture made from `image` for the four numbers `r`, made by `make` when not kept yet.
    template <typename Make>
    gfx::ImageRef get(const gfx::ImageRef& image, const gfx::PixelRect& r, Make make) {
        Key key{image.get(), r.x, r.y, r.width, r.height};
        auto it = entries_.find(key);
        if (it != entries_.end()) return it->second.made;
        if (entries_.size() > 4096) entries_.clear();
        gfx::ImageRef made = make();
        entries_.emplace(key, Entry{image, made});
        return made;
    }

  private:
    struct Key {
        const gfx::Image* image;
        int x, y, w, h;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::size_t h = std::hash<const void*>()(k.image);
            for (int v : {k.x, k.y, k.w, k.h}) h = h * 1000003u ^ std::hash<int>()(v);
            return h;
        }
    };
    struct Entry {
        gfx::ImageRef source;
        gfx::ImageRef made;
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
};

DerivedCache& cropCache() {
    static DerivedCache cache;
    return cache;
}

DerivedCache& shrunkCache() {
    static DerivedCache cache;
    return cache;
}

// Where the contents go in the bounds for a gravity, given the shown part's natural size.
gfx::Rect gravityRect(const gfx::Rect& b, gfx::Size natural, ContentsGravity g) {
    if (g == ContentsGravity::Resize || natural.width <= 0 || natural.height <= 0) return b;
    if (g == ContentsGravity::Center) {
        return {b.midX() - natural.width / 2, b.midY() - natural.height / 2, natural.width,
                natural.height};
    }
    const double sx = b.width() / natural.width, sy = b.height() / natural.height;
    const double s = g == ContentsGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
    const double w = natural.width * s, h = natural.height * s;
    return {b.midX() - w / 2, b.midY() - h / 2, w, h};
}

gfx::Interpolation interpolationFor(ContentsFilter f, bool shrinking) {
    if (f == ContentsFilter::Nearest) return gfx::Interpolation::None;
    if (shrinking && f == ContentsFilter::Trilinear) return gfx::Interpolation::Medium;
    return gfx::Interpolation::Low;
}

}  // namespace

gfx::AffineTransform placement(const LayerProperties& p) {
    const gfx::Point a = anchorIn(p);
    const gfx::AffineTransform t = p.transform.affine();
    gfx::AffineTransform m = gfx::AffineTransform::translation(-a.x, -a.y);
    if (!t.isIdentity()) m = m.concat(t);
    return m.concat(gfx::AffineTransform::translation(p.position.x, p.position.y));
}

gfx::AffineTransform sublayerPlacement(const LayerProperties& p) {
    if (p.sublayerTransform.isIdentity()) return {};
    const gfx::Point a = anchorIn(p);
    return gfx::AffineTransform::translation(-a.x, -a.y)
        .concat(p.sublayerTransform.affine())
        .concat(gfx::AffineTransform::translation(a.x, a.y));
}

double parentTimeOf(const Layer& layer, double mediaTime) {
    const LayerRef parent = layer.superlayer();
    return parent ? parent->localTime(mediaTime) : mediaTime;
}

void Painter::draw(const Layer& model, double parentTime, bool place) {
    const double local = childTime(model, parentTime);
    LayerRef made;
    const Layer* shown = &model;
    if (options_.animations && model.hasAnimations()) {
        shown = presented_               ? presented_(model)
                : options_.presentations ? options_.presentations->presentationOf(model)
                                         : nullptr;
        if (!shown) {
            made = model.presentationAt(local);
            shown = made.get();
        }
    }
    const LayerProperties& p = shown->properties();
    if (p.hidden || p.opacity <= 0) return;

    ctx_.save();
    if (place) ctx_.concat(placement(p));

    const bool hasSublayers = !model.sublayers().empty();
    const LayerRef& mask = shown->mask();
    if (outsideClip(*shown, hasSublayers)) {
        ctx_.restore();
        return;
    }

    const bool hasShadow = p.shadowOpacity > 0 && p.shadowColor.a > 0;
    // The layer's opacity fades its shadow too.
    if (p.opacity < 1) ctx_.setAlpha(p.opacity);
    if (hasShadow && p.shadowPath) drawShadowPath(p);
    const int parts = (p.backgroundColor.a > 0) + (p.contents != nullptr) +
                      model.hasDrawFunction() + (shown->drawsContent() ? 2 : 0) +
                      (hasSublayers ? 2 : 0) + (p.borderWidth > 0);
    const bool group = (p.opacity < 1 && parts > 1) || (hasShadow && !p.shadowPath) || mask;
    if (group) {
        if (hasShadow && !p.shadowPath) applyShadow(p);
        ctx_.beginTransparencyLayer();
    }

    if (p.masksToBounds) {
        ctx_.save();
        ctx_.clip(roundedBounds(p.bounds.standardized(), p.cornerRadius));
    }
    drawOwn(model, *shown, local);
    if (hasSublayers) drawSublayers(model, p, local);
    if (p.masksToBounds) ctx_.restore();

    drawBorder(p);
    if (mask) applyMask(*mask, local);
    if (group) ctx_.endTransparencyLayer();
    ctx_.restore();
}

// Leaves (and layers that clip their sublayers) entirely outside the area being drawn (the
// clip's bounding box, and the areas the options name) are skipped; a masked layer is always
// drawn.
bool Painter::outsideClip(const Layer& shown, bool hasSublayers) {
    const LayerProperties& p = shown.properties();
    if ((hasSublayers && !p.masksToBounds) || shown.mask()) return false;
    gfx::Rect reach = p.masksToBounds ? p.bounds.standardized() : shown.visualBounds();
    if (reach.isNull()) return false;
    if (p.shadowOpacity > 0) {
        const double m =
            2 * p.shadowRadius + std::hypot(p.shadowOffset.width, p.shadowOffset.height);
        reach = reach.insetBy(-m, -m);
    }
    if (!options_.areas.empty()) {
        const gfx::Rect onBase = ctx_.transform().apply(reach);
        const auto& areas = options_.areas;
        if (std::none_of(areas.begin(), areas.end(),
                         [&](const gfx::Rect& area) { return area.intersects(onBase); }))
            return true;
    }
    return !reach.intersects(ctx_.clipBoundingBox());
}

// The sublayers in z order (equal z keeps the order of the list).
void Painter::drawSublayers(const Layer& model, const LayerProperties& p, double localTime) {
    ctx_.save();
    const gfx::AffineTransform sub = sublayerPlacement(p);
    if (!sub.isIdentity()) ctx_.concat(sub);
    const auto& subs = model.sublayers();
    const bool inOrder = std::is_sorted(subs.begin(), subs.end(), [](const auto& a, const auto& b) {
        return a->zPosition() < b->zPosition();
    });
    if (inOrder) {
        for (const auto& layer : subs) draw(*layer, localTime, true);
    } else {
        std::vector<std::size_t> order(subs.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&subs](std::size_t a, std::size_t b) {
            return subs[a]->zPosition() < subs[b]->zPosition();
        });
        for (std::size_t i : order) draw(*subs[i], localTime, true);
    }
    ctx_.restore();
}

void Painter::drawBorder(const LayerProperties& p) {
    if (!(p.borderWidth > 0 && p.borderColor.a > 0)) return;
    const double w = p.borderWidth;
    const gfx::Rect b = p.bounds.standardized().insetBy(w / 2, w / 2);
    ctx_.save();
    ctx_.setStrokeColor(p.borderColor);
    ctx_.setLineWidth(w);
    ctx_.stroke(roundedBounds(b, std::max(p.cornerRadius - w / 2, 0.0)));
    ctx_.restore();
}

// The mask's picture keeps what lies under its alpha.
void Painter::applyMask(const Layer& mask, double localTime) {
    ctx_.save();
    ctx_.setBlendMode(gfx::BlendMode::DestinationIn);
    ctx_.beginTransparencyLayer();
    draw(mask, localTime, true);
    ctx_.endTransparencyLayer();
    ctx_.restore();
}

void Painter::applyShadow(const LayerProperties& p) {
    // Shadows are measured in the context's base space; the layer's own space may be scaled.
    const gfx::AffineTransform t = ctx_.transform();
    const gfx::Size offset{t.a * p.shadowOffset.width + t.c * p.shadowOffset.height,
                           t.b * p.shadowOffset.width + t.d * p.shadowOffset.height};
    ctx_.setShadow(
        {offset, 2 * p.shadowRadius * scaleOf(t), p.shadowColor.multipliedAlpha(p.shadowOpacity)});
}

void Painter::drawShadowPath(const LayerProperties& p) {
    // Only the shadow shows: the shape itself is clipped away, the layer draws over it.
    ctx_.save();
    const gfx::Rect box = p.shadowPath->boundingBox();
    const double m = 4 * p.shadowRadius + std::hypot(p.shadowOffset.width, p.shadowOffset.height) +
                     box.width() + box.height() + 1;
    gfx::Path outside = gfx::Path::rect(box.insetBy(-m, -m));
    outside.addPath(*p.shadowPath);
    ctx_.clip(outside, gfx::FillRule::EvenOdd);
    applyShadow(p);
    ctx_.setFillColor(gfx::Color::black());
    ctx_.fill(*p.shadowPath);
    ctx_.restore();
}

void Painter::drawOwn(const Layer& model, const Layer& shown, double localTime) {
    const LayerProperties& p = shown.properties();
    const gfx::Rect b = p.bounds.standardized();
    if (p.backgroundColor.a > 0) {
        ctx_.setFillColor(p.backgroundColor);
        if (p.cornerRadius > 0) {
            ctx_.fill(gfx::Path::roundedRect(b, p.cornerRadius));
        } else {
            ctx_.fillRect(b);
        }
    }
    drawContents(model, p);
    if (model.hasDrawFunction()) {
        const double scale = scaleOf(ctx_.transform()) * ctx_.scale();
        if (gfx::ImageRef picture = model.displayedContents(scale)) ctx_.drawImage(*picture, b);
    }
    if (!shown.drawsContent()) return;
    // A stroke that sits still is kept as a picture on the context's pixel grid.
    const auto* shape = dynamic_cast<const ShapeLayer*>(&shown);
    if (shape && drawKeptStroke(ctx_, model, *shape)) return;
    shown.drawContent(ctx_, localTime);
}

void Painter::drawContents(const Layer&, const LayerProperties& p) {
    if (!p.contents) return;
    const gfx::Image& image = *p.contents;
    const double w = image.width(), h = image.height();
    const gfx::Rect& cr = p.contentsRect;
    // The unit rectangle counts y from the image's bottom; pixel rows count from its top.
    gfx::PixelRect src{static_cast<int>(std::lround(cr.minX() * w)),
                       static_cast<int>(std::lround((1 - cr.maxY()) * h)), 0, 0};
    src.width = static_cast<int>(std::lround(cr.maxX() * w)) - src.x;
    src.height = static_cast<int>(std::lround((1 - cr.minY()) * h)) - src.y;
    src.x = std::clamp(src.x, 0, image.width());
    src.y = std::clamp(src.y, 0, image.height());
    src.width = std::clamp(src.width, 0, image.width() - src.x);
    src.height = std::clamp(src.height, 0, image.height() - src.y);
    if (src.isEmpty()) return;
    const double cs = p.contentsScale > 0 ? p.contentsScale : 1;
    const gfx::Rect dest =
        gravityRect(p.bounds.standardized(), {src.width / cs, src.height / cs}, p.contentsGravity);
    if (dest.isEmpty()) return;
    const gfx::AffineTransform t = ctx_.transform();
    const double pxWidth = dest.width() * std::hypot(t.a, t.b) * ctx_.scale();
    const double pxHeight = dest.height() * std::hypot(t.c, t.d) * ctx_.scale();
    const bool shrinking = pxWidth < src.width;
    const gfx::Interpolation quality =
        interpolationFor(shrinking ? p.minificationFilter : p.magnificationFilter, shrinking);
    gfx::ImageRef part = p.contents;
    if (!(src.x == 0 && src.y == 0 && src.width == image.width() && src.height == image.height())) {
        part = cropCache().get(p.contents, src, [&] { return gfx::crop(image, src); });
        if (!part) return;
    }
    if (quality == gfx::Interpolation::Medium && pxHeight < src.height) {
        // Smoothing a shrunk picture is costly to set up and run for every drawing: the picture
        // is resampled once at the whole pixels it takes on the device (no fewer, so drawing it
        // never enlarges it) and kept; each drawing then only moves it.
        const int cols = std::max(1, static_cast<int>(std::ceil(pxWidth - 1e-6)));
        const int rows = std::max(1, static_cast<int>(std::ceil(pxHeight - 1e-6)));
        if (gfx::ImageRef shrunk = shrunkCache().get(
                part, {0, 0, cols, rows}, [&] { return gfx::scale(*part, cols, rows, quality); })) {
            ctx_.setInterpolation(gfx::Interpolation::Low);
            ctx_.drawImage(*shrunk, dest);
            return;
        }
    }
    ctx_.setInterpolation(quality);
    ctx_.drawImage(*part, dest);
}

}  // namespace layers::detail
