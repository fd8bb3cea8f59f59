#include "main/kit/UI2PanelBackground.h"

#include <cstdio>
#include <map>
#include <string>

#include "main/kit/CC.h"
#include "main/kit/LayerImage.h"
#include "main/kit/UI2Colors.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace UI2Backdrop {

namespace {

std::map<std::string, gfx::ImageRef>& cache() {
    static std::map<std::string, gfx::ImageRef> shared;
    return shared;
}

std::string backdropKey(const UI2Accent& a, bool dark, double opacity) {
    char key[128];
    std::snprintf(key, sizeof key, "%.3f,%.3f,%.3f|%.3f,%.3f,%.3f|%d|%.3f", a.c1.r, a.c1.g,
                  a.c1.b, a.c2.r, a.c2.g, a.c2.b, dark ? 1 : 0, opacity);
    return key;
}

// A soft round glow of `colour` fading from `alpha` at the centre to nothing at `radius`.
void glow(gfx::BitmapContext& ctx, const RGB& colour, double alpha, gfx::Point centre,
          double radius) {
    const gfx::Gradient g{{{0, gfx::Color::rgba(colour.r, colour.g, colour.b, alpha)},
                           {1, gfx::Color::rgba(colour.r, colour.g, colour.b, 0)}}};
    ctx.drawRadialGradient(g, centre, 0, centre, radius);
}

}  // namespace

gfx::ImageRef image(const UI2Accent& accent, bool dark, double opacity) {
    const std::string key = backdropKey(accent, dark, opacity);
    if (auto it = cache().find(key); it != cache().end()) return it->second;
    auto ctx = gfx::BitmapContext::makePixels(60, 120);  // origin bottom-left, y up
    if (!ctx) return nullptr;
    const double k = (dark ? 1.0 : 0.7) * opacity;
    glow(*ctx, accent.c1, 0.42 * k, {55.2, 103.2}, 57);  // near the top-right corner
    glow(*ctx, accent.c2, 0.36 * k, {60, 36}, 54);       // on the right edge, a third up
    glow(*ctx, accent.c2, 0.22 * k, {-6, 14.4}, 45);     // just beyond the left edge
    gfx::ImageRef picture = ctx->makeImage();
    if (cache().size() >= 25) cache().clear();
    if (picture)
        cache()[key] = picture;
    else
        cache().erase(key);
    return picture;
}

std::size_t countForTesting() { return cache().size(); }
void resetForTesting() { cache().clear(); }

}  // namespace UI2Backdrop

views::View UI2PanelBackground::body(views::Ctx<UI2PanelBackground>& ctx) const {
    const views::Environment& env = ctx.environment();
    const bool opaque = solid || CC::snapshotPlain || env.get(views::env::reduceTransparency);
    const bool dark = env.get(views::env::colorScheme) == views::ColorScheme::Dark;
    const UI2Colors colors = UI2Colors::of(env);
    gfx::Color base = opaque ? colors.solid() : colors.glass();
    if (!opaque) base.a = dark ? 0.42 : 0.38;
    std::vector<views::View> layers = {views::Fill(base)};
    // The glow's opacity is in its bitmap: no layer of the panel's whole size to fade it.
    if (gfx::ImageRef glowImage = UI2Backdrop::image(ui2Accent(env), dark, opaque ? 0.9 : 0.75)) {
        layers.push_back(views::View(LayerImage{.image = glowImage, .fill = false, .radius = 0}));
    }
    return views::ZStack(std::move(layers)).allowsHitTesting(false).accessibilityHidden();
}

}  // namespace tessaline
