/*
 * Turns drawing callbacks into bitmaps and layers, and keeps the table of procedural builders.
 * Rectangles are first widened to whole pixels, and the same aligned result sets the bitmap's
 * size, the layer's frame and its contents scale, so the image maps onto the screen without
 * resampling. Callbacks draw in points; for rectangles the context is shifted so that they can use
 * the parent's coordinates. When no bitmap can be made, the layer functions still return a layer,
 * only without an image. The builder table is one shared map, filled with the shipped builders on
 * first use and then changed by registration.
 */
#include "main/decor/DecorFX.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/gfx/Gradient.h"

namespace tessaline::DecorFX {
namespace {

// BarDecor is converted to its Case enum first and then to int, which gives the map a key it can
// order.
int key(BarDecor kind) { return static_cast<int>(static_cast<BarDecor::Case>(kind)); }

// If a kind is listed twice, the later builder replaces the earlier one.
std::map<int, Builder> shipped() {
    std::map<int, Builder> out;
    for (auto& [kind, build] : shippedBuilders()) out[key(kind)] = std::move(build);
    return out;
}

std::map<int, Builder>& registry() {
    // Built on the first call, so the shipped builders are already in place before any
    // registration or removal is applied.
    static std::map<int, Builder> builders = shipped();
    return builders;
}

// Pixels covering [lo, hi] from the pixel edge at or below lo, at least one.
int pixelSpan(double lo, double hi, double scale) {
    const double start = std::floor(scale * lo) / scale;
    // Rounding removes the error left by dividing and multiplying by the scale. For lo = 0.3, hi =
    // 1.2 at scale 2, the edges are 0 and 1.5, which gives 3 pixels.
    const double span = std::round((std::ceil(hi * scale) / scale - start) * scale);
    return static_cast<int>(std::max(span, 1.0));
}

// A rectangle on whole pixels: its corner in points and its size in pixels.
struct Aligned {
    double x0 = 0, y0 = 0;
    int pw = 1, ph = 1;
    double scale = 1;
    gfx::Rect frame() const { return {x0, y0, pw / scale, ph / scale}; }
};

// Falls back to one pixel at the origin with scale 1 when an edge is not finite or the scale is
// unusable, so later divisions and integer casts get finite input.
Aligned align(const gfx::Rect& rect, double scale) {
    const bool finite = std::isfinite(rect.minX()) && std::isfinite(rect.maxX()) &&
                        std::isfinite(rect.minY()) && std::isfinite(rect.maxY()) &&
                        std::isfinite(scale) && scale > 0;
    const double s = finite ? scale : 1;
    const gfx::Rect r = finite ? rect.standardized() : gfx::Rect{0, 0, 0, 0};
    // Floor rounds towards minus infinity, so negative coordinates are covered too: −0.3 at scale
    // 2 starts at −0.5.
    return {.x0 = std::floor(s * r.minX()) / s,
            .y0 = std::floor(s * r.minY()) / s,
            .pw = pixelSpan(r.minX(), r.maxX(), s),
            .ph = pixelSpan(r.minY(), r.maxY(), s),
            .scale = s};
}

void roundStrokes(gfx::BitmapContext& context) {
    context.setLineCap(gfx::LineCap::Round);
    context.setLineJoin(gfx::LineJoin::Round);
}

}  // namespace

double k(double hang) { return std::min(std::max(hang / 31.5, 0.45), 1.2); }

Bitmap bitmap(const gfx::Rect& rect, double scale, const Draw& draw) {
    const Aligned a = align(rect, scale);
    Bitmap out{.image = nullptr, .frame = a.frame()};
    if (auto context = gfx::BitmapContext::makePixels(a.pw, a.ph, a.scale)) {
        // Moves the rectangle's corner to the bitmap's origin, so `draw` works in the parent's
        // coordinates.
        context->translate(-a.x0, -a.y0);
        roundStrokes(*context);
        if (draw) draw(*context);
        out.image = context->makeImage();
    }
    return out;
}

layers::LayerRef paint(const gfx::Rect& rect, double scale, layers::Layer* into, const Draw& draw) {
    auto layer = std::make_shared<layers::Layer>();
    Bitmap painted = bitmap(rect, scale, draw);
    layer->setFrame(painted.frame);
    // Takes the scale from align and not from the argument, so that it matches the bitmap when an
    // unusable scale was replaced by 1.
    layer->setContentsScale(align(rect, scale).scale);
    layer->setContents(std::move(painted.image));
    if (into != nullptr) into->addSublayer(layer);
    return layer;
}

layers::LayerRef group(layers::Layer& parent) {
    auto layer = std::make_shared<layers::Layer>();
    parent.addSublayer(layer);
    return layer;
}

layers::LayerRef paintStrip(const gfx::Rect& rect, int frames, double scale, layers::Layer& into,
                            const std::function<void(gfx::BitmapContext&, int frame)>& draw) {
    const Aligned a = align(rect, scale);
    const int n = std::max(frames, 1);
    auto layer = std::make_shared<layers::Layer>();
    layer->setFrame(a.frame());
    layer->setContentsScale(a.scale);
    layer->setContentsRect(DecorKit::frameRect(0, n));
    if (auto context = gfx::BitmapContext::makePixels(n * a.pw, a.ph, a.scale)) {
        roundStrokes(*context);
        for (int i = 0; i < n; ++i) {
            context->save();
            // Shifts to cell i, converting its pixel offset to points: 40 pixels wide at scale 2,
            // frame 3 starts 60 points in. The save and restore around it keep the shifts from
            // adding up.
            context->translate(a.pw * i / a.scale - a.x0, -a.y0);
            // Set after the shift, so it is in the parent's coordinates; it stops a glow from
            // spilling into the neighbouring frame.
            context->clip(a.frame());
            if (draw) draw(*context, i);
            context->restore();
        }
        layer->setContents(context->makeImage());
    }
    into.addSublayer(layer);
    return layer;
}

gfx::ImageRef sprite(double size, double scale,
                     const std::function<void(gfx::BitmapContext&, gfx::Point centre)>& draw) {
    if (!std::isfinite(size) || !std::isfinite(scale) || scale <= 0) return nullptr;
    // The cap at 1e5 keeps the cast within int, and the floor of 2 also covers a zero or negative
    // size.
    const int n = static_cast<int>(std::max(std::ceil(std::min(size * scale, 1e5)), 2.0));
    auto context = gfx::BitmapContext::makePixels(n, n, scale);
    if (!context) return nullptr;
    context->setLineCap(gfx::LineCap::Round);
    // The centre of the real image, not of the requested size: 5.3 points at scale 2 becomes 11
    // pixels, so the centre is at 2.75.
    const double half = n / scale / 2;
    if (draw) draw(*context, {half, half});
    return context->makeImage();
}

layers::LayerRef spriteLayer(gfx::ImageRef image, double size, gfx::Point at, double scale) {
    auto layer = std::make_shared<layers::Layer>();
    layer->setContents(std::move(image));
    layer->setContentsScale(scale);
    layer->setBounds({0, 0, size, size});
    layer->setPosition(at);
    return layer;
}

gfx::ImageRef blob(const RGB& color, double size, double core, double scale) {
    return sprite(size, scale, [&](gfx::BitmapContext& c, gfx::Point centre) {
        const gfx::Gradient glow{.stops = {{0, color.mix(RGB::white(), 0.5).cg(0.95)},
                                           {0.22, color.cg(0.55)},
                                           {0.5, color.cg(0.18)},
                                           {1, color.cg(0)}}};
        // The glow reaches zero opacity at half the size, inside the image, so no square edge
        // shows.
        c.drawRadialGradient(glow, centre, 0, centre, size / 2);
        const gfx::Gradient hot{.stops = {{0, gfx::Color::white()},
                                          {0.5, gfx::Color::grey(1, 0.9)},
                                          {1, color.mix(RGB::white(), 0.6).cg(0)}}};
        c.drawRadialGradient(hot, centre, 0, centre, core);
    });
}

double num(const base::Value* value, double fallback) {
    if (value == nullptr) return fallback;
    return value->asNumber().value_or(fallback);
}

// Replaces a builder already held for the kind, shipped ones included.
void registerBuilder(BarDecor kind, Builder builder) { registry()[key(kind)] = std::move(builder); }

void unregisterBuilder(BarDecor kind) { registry().erase(key(kind)); }

void resetBuildersForTesting() { registry() = shipped(); }

// An entry holding an empty function counts as no builder. The pointer leads into the registry and
// must not be kept across an unregister or a reset.
const Builder* builder(BarDecor kind) {
    const auto found = registry().find(key(kind));
    return found == registry().end() || !found->second ? nullptr : &found->second;
}

}  // namespace tessaline::DecorFX
