/*
 * Draws toys in code, as strips of frames side by side, and wraps each in a small manifest giving
 * its radius, anchor and centre. A request first settles the variant, then looks in a cache shared
 * by the process, and only draws when nothing is stored under that key. The strip builder supplies
 * the canvas and the floor shadow, and a per-kind callback paints each frame on top. The contact
 * sheet goes through the same request path, so it fills the cache too.
 */
#include "main/pet/PetToyArt.h"

#include <algorithm>
#include <random>

namespace tessaline {

namespace {

double unitRandom(const PetToyArt::Random& random) {
    if (random) return random();
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0, 1)(engine);
}

// A variant in 0 ..< count: the asked one (negative ones count as 0), else a random one.
int pickVariant(std::optional<int> variant, int count, const PetToyArt::Random& random) {
    if (variant) return std::max(0, *variant);
    // The clamp covers a source that returns exactly 1: with three variants 0.5 gives 1, while 1.0
    // would give 3 and is held at 2.
    return std::clamp(static_cast<int>(unitRandom(random) * count), 0, count - 1);
}

// Squeezes a round gradient to 28 % of its height, which makes a flat ellipse: for w = 100 it
// reaches 36 to each side and about 10 up and down. The contact line is counted from the top while
// the canvas has its origin at the bottom, hence h - contact.
void floorShadow(gfx::BitmapContext& g, int w, int h, double contact) {
    const gfx::Gradient shade{{{0, gfx::Color::grey(0, 0.42)},
                               {0.5, gfx::Color::grey(0, 0.18)},
                               {1, gfx::Color::grey(0, 0)}}};
    g.save();
    g.translate(0.8 + 0.5 * w, h - contact - 2.6);
    g.scaleBy(1, 0.28);
    g.drawRadialGradient(shade, {0, 0}, 0, {0, 0}, 0.36 * w);
    g.restore();
}

}  // namespace

std::map<std::string, PetToyArt::Art>& PetToyArt::cache() {
    static std::map<std::string, Art> arts;
    return arts;
}

void PetToyArt::resetForTesting() {
    cache().clear();
}

// Reads rgb as 0xRRGGBB. Shade multiplies each channel and stops at full: a byte of 128 is about
// 0.50, with shade 1.5 about 0.75, and with shade 3 it is 1. Alpha is not shaded.
gfx::Color PetToyArt::color(std::uint32_t rgb, double alpha, double shade) {
    auto channel = [shade](std::uint32_t byte) { return std::min(1.0, byte / 255.0 * shade); };
    return {channel((rgb >> 16) & 0xff), channel((rgb >> 8) & 0xff), channel(rgb & 0xff), alpha};
}

std::optional<gfx::Color> PetToyArt::tint(const std::string& colorway) {
    static const std::map<std::string, std::uint32_t> kColours{{"ruby", 0xE0245E},
                                                               {"emerald", 0x21C07A},
                                                               {"sapphire", 0x2F6BFF},
                                                               {"amethyst", 0x9B5CFF},
                                                               {"topaz", 0xFFB020}};
    const auto found = kColours.find(colorway);
    if (found == kColours.end()) return std::nullopt;
    return color(found->second);
}

std::optional<PetToyArt::Art> PetToyArt::strip(int w, int h, double contact, double centerUp,
                                               double radius, const gfx::Color& tint,
                                               const Draw& draw) {
    auto g = gfx::BitmapContext::makePixels(w * frames, h, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                            gfx::Origin::BottomLeft);
    if (!g) return std::nullopt;
    g->setLineJoin(gfx::LineJoin::Round);
    g->setLineCap(gfx::LineCap::Round);
    for (int i = 0; i < frames; ++i) {
        // Each frame gets its own saved state: without the restore the shifts would add up, and
        // without the clip a drawing wider than w would spill into its neighbours.
        g->save();
        g->translate(static_cast<double>(w) * i, 0);
        g->clip(gfx::Rect{0, 0, static_cast<double>(w), static_cast<double>(h)});
        floorShadow(*g, w, h, contact);
        if (draw) draw(*g, i);
        g->restore();
    }
    gfx::ImageRef image = g->makeImage();
    if (!image) return std::nullopt;
    const base::Dict roll{
        {"file", "drawn"},
        {"frames", frames},
        {"anchor", base::Array{0.5, contact / h}},
        {"anchor_px", base::Array{w / 2.0, contact}},
        {"center_px", base::Array{w / 2.0, contact - centerUp}},
    };
    return Art{.strip = image,
               .manifest = {{"radius_pt", radius}, {"sprites", base::Dict{{"roll", roll}}}},
               .tint = tint};
}

// A random variant is picked before the cache is searched, so repeated calls still vary. Variants
// past the last wrap around by remainder: gift 4 draws design 1, stored under its own key. Kinds
// without drawn art give nothing.
std::optional<PetToyArt::Art> PetToyArt::make(PetToyKind kind, std::optional<int> variant,
                                              const Random& random) {
    std::string key;
    int v = 0;
    switch (kind) {
        case PetToyKind::gift:
            v = pickVariant(variant, 3, random);
            key = "gift" + std::to_string(v);
            break;
        case PetToyKind::gem:
            v = pickVariant(variant, 5, random);
            key = "gem" + std::to_string(v);
            break;
        case PetToyKind::mouse:
            key = "mouse";
            break;
        case PetToyKind::wheel:
            key = "wheel";
            break;
        case PetToyKind::bell:
            key = "bell";
            break;
        default:
            return std::nullopt;
    }
    if (auto cached = cache().find(key); cached != cache().end()) return cached->second;
    std::optional<Art> art;
    switch (kind) {
        case PetToyKind::gift:
            art = gift(v % 3);
            break;
        case PetToyKind::gem:
            art = gem(v % 5);
            break;
        case PetToyKind::mouse:
            art = mouse();
            break;
        case PetToyKind::wheel:
            art = wheel();
            break;
        // Only the bell gets here, since the first switch has already returned for the kinds it
        // does not list.
        default:
            art = bell();
            break;
    }
    // A failed drawing is not stored, so the next request tries again.
    if (!art) {
        cache().erase(key);
        return std::nullopt;
    }
    cache()[key] = *art;
    return art;
}

// Shows every drawn toy twice at three times its size, on a dark row and then a light one. When
// all succeed there are 3 + 1 + 5 + 1 + 1 = 11 toys and so 22 rows; a toy that fails is left out,
// and with none the result is null.
gfx::ImageRef PetToyArt::sheet() {
    std::vector<Art> arts;
    auto add = [&](PetToyKind kind, std::optional<int> variant) {
        if (auto art = make(kind, variant)) arts.push_back(*art);
    };
    for (int v = 0; v < 3; ++v) add(PetToyKind::gift, v);
    add(PetToyKind::mouse, std::nullopt);
    for (int v = 0; v < 5; ++v) add(PetToyKind::gem, v);
    add(PetToyKind::wheel, std::nullopt);
    add(PetToyKind::bell, std::nullopt);
    if (arts.empty()) return nullptr;
    int widest = 1, tallest = 1;
    for (const Art& art : arts) {
        widest = std::max(widest, art.strip->width());
        tallest = std::max(tallest, art.strip->height());
    }
    const int W = 3 * widest, H = 3 * tallest;
    const int n = static_cast<int>(arts.size());
    auto g = gfx::BitmapContext::makePixels(W, 2 * n * H, 1, gfx::PixelFormat::RGBA8Premultiplied,
                                            gfx::Origin::TopLeft);
    if (!g) return nullptr;
    // Keeps the enlarged pixels as hard squares instead of blurring them.
    g->setInterpolation(gfx::Interpolation::None);
    for (int k = 0; k < n; ++k) {
        const gfx::Image& strip = *arts[static_cast<std::size_t>(k)].strip;
        for (int row = 0; row < 2; ++row) {
            const double top = static_cast<double>(2 * k + row) * H;
            g->setFillColor(row == 0 ? gfx::Color::rgba(27 / 255.0, 30 / 255.0, 43 / 255.0)
                                     : gfx::Color::rgba(237 / 255.0, 231 / 255.0, 246 / 255.0));
            g->fillRect({0, top, static_cast<double>(W), static_cast<double>(H)});
            const double sw = 3.0 * strip.width(), sh = 3.0 * strip.height();
            // Strips lower than the tallest one sit on the bottom edge of their row.
            g->drawImage(strip, {0, top + H - sh, sw, sh});
        }
    }
    return g->makeImage();
}

}  // namespace tessaline
