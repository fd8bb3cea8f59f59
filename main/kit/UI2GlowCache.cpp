/*
 * Draws a halo by filling a rounded square that casts a blurred shadow, then erasing the square so
 * that only the glow outside it remains. A process-wide map is searched first and drawing happens
 * only on a miss. A failed drawing is not stored, so the next request for it tries again.
 */
#include "main/kit/UI2GlowCache.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "platform/gfx/BitmapContext.h"

namespace tessaline::UI2GlowCache {

namespace {

std::map<std::string, Glow>& cache() {
    static std::map<std::string, Glow> shared;
    return shared;
}

// Values that round alike share a picture: radii 10.01 and 10.04 both become "10.0", and whichever
// was drawn first serves both.
std::string glowKey(const RGB& c, double radius, double corner, double opacity) {
    char key[160];
    std::snprintf(key, sizeof key, "%.3f,%.3f,%.3f|%.1f|%.1f|%.2f", c.r, c.g, c.b, radius, corner,
                  opacity);
    return key;
}

}  // namespace

std::optional<Glow> image(const RGB& color, double radius, double corner, double opacity) {
    const std::string key = glowKey(color, radius, corner, opacity);
    if (auto it = cache().find(key); it != cache().end()) return it->second;
    const double c = std::max(corner, 1.0);
    const double m = 2 * radius;  // the margin the halo spreads into
    // With radius 10 and corner 14, m is 20 and side is 70 points, so the bitmap is 140 pixels
    // wide and the stretchable middle starts at 34/70.
    const double side = 2 * c + 2 * m + 2;
    const int pixels = static_cast<int>(std::ceil(2 * side));
    // One unit of the context is one pixel, so the shadow's blur is measured in pixels; the
    // drawing itself is scaled to points.
    auto ctx = gfx::BitmapContext::makePixels(pixels, pixels, 1);
    if (!ctx) return std::nullopt;
    ctx->scaleBy(2, 2);
    const gfx::Path shape = gfx::Path::roundedRect({m, m, 2 * c + 2, 2 * c + 2},
                                                   std::max(corner, 0.5),
                                                   gfx::CornerStyle::Continuous);
    const gfx::Color tint = gfx::Color::rgba(color.r, color.g, color.b, opacity);
    ctx->setShadow({.offset = {0, 0}, .blur = m, .color = tint});
    ctx->setFillColor(tint);
    ctx->fill(shape);
    // The shadow goes off before the erasing fill, so that this fill acts on the shape alone and
    // leaves the halo around it.
    ctx->clearShadow();
    ctx->setBlendMode(gfx::BlendMode::Clear);
    ctx->fill(shape);
    gfx::ImageRef picture = ctx->makeImage();
    if (!picture) return std::nullopt;
    Glow glow{.image = std::move(picture),
              .center = {(m + c) / side, (m + c) / side, 2 / side, 2 / side},
              .scale = 2};
    if (cache().size() > 120) cache().clear();
    cache()[key] = glow;
    return glow;
}

std::size_t countForTesting() { return cache().size(); }
void resetForTesting() { cache().clear(); }

}  // namespace tessaline::UI2GlowCache
