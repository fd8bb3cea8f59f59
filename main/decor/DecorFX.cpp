#include "main/decor/DecorFX.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tessaline::DecorFX {
namespace {

std::map<int, Builder>& registry() {
    static std::map<int, Builder> builders;
    return builders;
}

int key(BarDecor kind) { return static_cast<int>(static_cast<BarDecor::Case>(kind)); }

// Pixels covering [lo, hi] from the pixel edge at or below lo, at least one.
int pixelSpan(double lo, double hi, double scale) {
    const double start = std::floor(scale * lo) / scale;
    const double span = std::round((std::ceil(hi * scale) / scale - start) * scale);
    return static_cast<int>(std::max(span, 1.0));
}

}  // namespace

double k(double hang) { return std::min(std::max(hang / 31.5, 0.45), 1.2); }

layers::LayerRef paint(const gfx::Rect& rect, double scale, layers::Layer* into,
                       const std::function<void(gfx::BitmapContext&)>& draw) {
    auto layer = std::make_shared<layers::Layer>();
    const bool finite = std::isfinite(rect.minX()) && std::isfinite(rect.maxX()) &&
                        std::isfinite(rect.minY()) && std::isfinite(rect.maxY()) &&
                        std::isfinite(scale) && scale > 0;
    const double s = finite ? scale : 1;
    const gfx::Rect r = finite ? rect.standardized() : gfx::Rect{0, 0, 0, 0};
    const double x0 = std::floor(s * r.minX()) / s;
    const double y0 = std::floor(s * r.minY()) / s;
    const int pw = pixelSpan(r.minX(), r.maxX(), s);
    const int ph = pixelSpan(r.minY(), r.maxY(), s);
    layer->setFrame({x0, y0, pw / s, ph / s});
    layer->setContentsScale(s);
    if (auto context = gfx::BitmapContext::makePixels(pw, ph, s)) {
        context->translate(-x0, -y0);
        context->setLineCap(gfx::LineCap::Round);
        context->setLineJoin(gfx::LineJoin::Round);
        if (draw) draw(*context);
        layer->setContents(context->makeImage());
    }
    if (into != nullptr) into->addSublayer(layer);
    return layer;
}

double num(const base::Value* value, double fallback) {
    if (value == nullptr) return fallback;
    return value->asNumber().value_or(fallback);
}

void registerBuilder(BarDecor kind, Builder builder) { registry()[key(kind)] = std::move(builder); }

void unregisterBuilder(BarDecor kind) { registry().erase(key(kind)); }

const Builder* builder(BarDecor kind) {
    const auto found = registry().find(key(kind));
    return found == registry().end() || !found->second ? nullptr : &found->second;
}

}  // namespace tessaline::DecorFX
