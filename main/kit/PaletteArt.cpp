/*
 * Paints a small square picture from a list of colours and shows it, with an optional white symbol
 * on top. body asks image for the picture; image looks it up in a shared cache by the text that
 * key makes of the colours, and calls draw only on a miss. The cache has no lock, so calls must
 * not overlap.
 */
#include "main/kit/PaletteArt.h"

#include <cstdio>
#include <map>

#include "main/kit/LayerImage.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

std::map<std::string, gfx::ImageRef>& artCache() {
    static std::map<std::string, gfx::ImageRef> shared;
    return shared;
}

gfx::Color withAlpha(const RGB& c, double a) { return gfx::Color::rgba(c.r, c.g, c.b, a); }

// A soft spot that fades from nearly opaque at the centre to clear at radius 43.2 pixels.
void blob(gfx::BitmapContext& ctx, const RGB& colour, gfx::Point centre) {
    const gfx::Gradient g{{{0, withAlpha(colour, 0.95)}, {1, withAlpha(colour, 0)}}};
    ctx.drawRadialGradient(g, centre, 0, centre, 0.6 * 72);
}

// Needs at least one colour. Indexes wrap around the palette: with three colours the four blobs
// take 1, 2, 0 and 1, and with one colour all of them take 0.
gfx::ImageRef draw(const std::vector<RGB>& c) {
    auto ctx = gfx::BitmapContext::makePixels(72, 72);  // origin bottom-left, y up
    if (!ctx) return nullptr;
    const std::size_t n = c.size();
    // The second stop is colour 1, or colour 0 again when the palette has just one.
    const gfx::Gradient base{{{0, c[0].color()}, {1, c[std::min<std::size_t>(n, 2) - 1].color()}}};
    ctx->drawLinearGradient(base, {0, 72}, {72, 0}, gfx::GradientExtend::both());
    blob(*ctx, c[1 % n], {0.8 * 72, 0.78 * 72});
    blob(*ctx, c[2 % n], {0.18 * 72, 0.22 * 72});
    blob(*ctx, c[3 % n], {0.78 * 72, 0.18 * 72});
    blob(*ctx, c[4 % n], {0.26 * 72, 0.82 * 72});
    const gfx::Gradient gloss{{{0, gfx::Color::rgba(1, 1, 1, 0.28)}, {1, gfx::Color::rgba(1, 1, 1, 0)}}};
    ctx->drawLinearGradient(gloss, {0, 72}, {0, 36});
    return ctx->makeImage();
}

}  // namespace

// Order counts, and colours that agree to three decimals share a key. One mid grey gives
// "0.500,0.500,0.500".
std::string PaletteArt::key(const std::vector<RGB>& colors) {
    std::string text;
    for (const RGB& c : colors) {
        char part[96];
        std::snprintf(part, sizeof part, "%.3f,%.3f,%.3f", c.r, c.g, c.b);
        if (!text.empty()) text += '|';
        text += part;
    }
    return text;
}

gfx::ImageRef PaletteArt::image(const std::vector<RGB>& colors) {
    // Grey stands in for an empty palette, since draw reads c[0] and divides by the size.
    const std::vector<RGB> palette = colors.empty() ? std::vector<RGB>{RGB{0.5, 0.5, 0.5}} : colors;
    const std::string k = key(palette);
    auto& cache = artCache();
    if (auto it = cache.find(k); it != cache.end()) return it->second;
    gfx::ImageRef picture = draw(palette);
    // Bounds the cache at 65 pictures: a miss on a full cache empties it whole before the new one
    // is stored.
    if (cache.size() >= 65) cache.clear();
    // A failed drawing is not stored, so the next call tries again.
    if (picture)
        cache[k] = picture;
    else
        cache.erase(k);
    return picture;
}

std::size_t PaletteArt::countForTesting() { return artCache().size(); }
void PaletteArt::resetForTesting() { artCache().clear(); }

views::View PaletteArt::body(views::Ctx<PaletteArt>&) const {
    std::vector<views::View> layers;
    // Without a picture the symbol is still shown.
    if (gfx::ImageRef art = image(colors)) {
        layers.push_back(views::View(LayerImage{.image = art, .fill = true, .radius = 0}));
    }
    if (symbol) {
        layers.push_back(views::SystemImage(*symbol)
                             .font(views::FontSpec::system(17, text::Weight::Semibold))
                             .foregroundStyle(gfx::Color::rgba(1, 1, 1)));
    }
    return views::ZStack(std::move(layers));
}

}  // namespace tessaline
