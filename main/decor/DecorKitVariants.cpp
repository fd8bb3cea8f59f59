// Derived sprites (rim, darkened copy, silhouette, glint star), the shedding emitter and the
// sagging spans of hanging strings.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "main/decor/DecorKit.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/Path.h"

namespace tessaline::DecorKit {
namespace {

// Each pixel may look at (2 px + 1)² neighbours, so the size limit keeps the cost of a rim
// bounded.
constexpr long kMaxRimPixels = 399'999;

// The key alone decides a hit: asking again with another width, amount or colour under the same
// key returns the first variant. The pointer leads into the cache, so callers copy the sprite at
// once.
const DecorSprite* cached(const std::string& key) {
    const auto found = rimCache().find(key);
    return found == rimCache().end() ? nullptr : &found->second;
}

// Called only once a variant has been made. Failures are not stored, so the next request tries
// again.
std::optional<DecorSprite> remember(const std::string& key, DecorSprite sprite) {
    rimCache()[key] = sprite;
    return sprite;
}

// Whether a solid pixel (alpha ≥ 128) lies within `px` of (x, y) inside the same frame.
bool solidNear(const std::vector<std::uint8_t>& alpha, int width, int height, int x, int y,
               int frameWidth, int px) {
    // Working with the column inside the frame stops a shape at one frame's edge from casting an
    // outline into its neighbour.
    const int c = x % frameWidth;
    for (int i = -px; i <= px; ++i) {
        if (y + i < 0 || y + i >= height) continue;
        for (int j = -px; j <= px; ++j) {
            // The extra 1 rounds off the small circles: px = 1 allows the diagonal neighbours (1 +
            // 1 = 2), and px = 2 allows offsets of 2 by 1 (4 + 1 = 5). The offset 0, 0 counts too,
            // so a solid pixel is near itself.
            if (i * i + j * j > px * px + 1 || c + j < 0 || c + j >= frameWidth) continue;
            if (alpha[static_cast<std::size_t>((y + i) * width + x + j)] >= 128) return true;
        }
    }
    return false;
}

// The first frame drawn into its own bitmap, then filled with `fill` under `mode`.
std::optional<DecorSprite> firstFrameFilled(const DecorSprite& sprite, gfx::BlendMode mode,
                                            const gfx::Color& fill) {
    if (!sprite.image) return std::nullopt;
    const int u = sprite.image->width() / std::max(sprite.frames, 1);
    const int h = sprite.image->height();
    // A strip with more frames than pixel columns has a frame width of 0 and cannot be cropped.
    if (u < 1 || h < 1) return std::nullopt;
    const gfx::ImageRef frame = gfx::crop(*sprite.image, {.x = 0, .y = 0, .width = u, .height = h});
    auto context = gfx::BitmapContext::makePixels(u, h);
    if (!frame || !context) return std::nullopt;
    // The frame has to be drawn before the blend mode is set, since the fill is combined with the
    // pixels already in the bitmap.
    context->drawImage(*frame, {0, 0, static_cast<double>(u), static_cast<double>(h)});
    context->setBlendMode(mode);
    context->setFillColor(fill);
    context->fillRect(context->bounds());
    // Anchor and size in points carry over unchanged because they already describe a single frame;
    // only the image and the frame fields differ.
    DecorSprite out = sprite;
    out.image = context->makeImage();
    if (!out.image) return std::nullopt;
    out.frames = 1;
    out.restFrame = 0;
    return out;
}

gfx::Path diamond(gfx::Point a, gfx::Point b, gfx::Point c, gfx::Point d) {
    gfx::Path path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.lineTo(d);
    path.close();
    return path;
}

}  // namespace

std::map<std::string, DecorSprite>& rimCache() {
    static std::map<std::string, DecorSprite> cache;
    return cache;
}

// The cache is asked first, so a hit is returned even for a sprite without an image. `alpha` must
// lie in 0 … 1, or the byte conversions below go out of range.
std::optional<DecorSprite> rimmed(const DecorSprite& sprite, const std::string& key, int px,
                                  double alpha) {
    if (const DecorSprite* hit = cached(key)) return *hit;
    if (!sprite.image) return std::nullopt;
    const int w = sprite.image->width();
    const int h = sprite.image->height();
    // Widened to long before multiplying, so that the product of two large sides is compared with
    // the limit at long's width rather than int's.
    if (w < 1 || h < 1 || static_cast<long>(w) * h > kMaxRimPixels) return std::nullopt;
    const int frameWidth = std::max(w / std::max(sprite.frames, 1), 1);
    std::vector<std::uint8_t> alphas(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alphas[static_cast<std::size_t>(y * w + x)] = sprite.image->pixel(x, y).a;
    std::vector<std::uint8_t> rgba(alphas.size() * 4, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * w + x);
            const int a = alphas[at];
            // Pixels more than 90% opaque stay transparent here, so the result holds the outline
            // alone, without the sprite. Testing this first also spares them the neighbour search.
            if (a > 229 || !solidNear(alphas, w, h, x, y, frameWidth, px)) continue;
            // The rim fills in what the sprite's own pixel leaves uncovered, so it fades under
            // soft edges. For an empty pixel and alpha 0.8, l is 0.8 and the bytes are 46, 28, 11
            // and 204. The colours are scaled by l as well because the image is declared
            // premultiplied.
            const double l = (1 - a / 255.0) * alpha;
            rgba[at * 4 + 0] = static_cast<std::uint8_t>(58 * l);
            rgba[at * 4 + 1] = static_cast<std::uint8_t>(36 * l);
            rgba[at * 4 + 2] = static_cast<std::uint8_t>(14 * l);
            rgba[at * 4 + 3] = static_cast<std::uint8_t>(255 * l);
        }
    }
    DecorSprite out = sprite;
    out.image = gfx::Image::fromRGBA(w, h, rgba.data(), w * 4, gfx::AlphaMode::Premultiplied);
    if (!out.image) return std::nullopt;
    return remember(key, std::move(out));
}

// Source-atop paints the near-black only where the frame has coverage and keeps the frame's alpha.
// An amount of 0 leaves the colours as they are, and 1 replaces them.
std::optional<DecorSprite> dimmed(const DecorSprite& sprite, const std::string& key,
                                  double amount) {
    if (const DecorSprite* hit = cached(key)) return *hit;
    auto out = firstFrameFilled(sprite, gfx::BlendMode::SourceAtop,
                                gfx::Color::rgba(0.07, 0.06, 0.06, amount));
    if (!out) return std::nullopt;
    return remember(key, std::move(*out));
}

// Source-in keeps only the frame's alpha and multiplies the colour by it, so soft edges stay soft
// and a translucent colour gives a translucent shape.
std::optional<DecorSprite> silhouette(const DecorSprite& sprite, const std::string& key,
                                      const gfx::Color& color) {
    if (const DecorSprite* hit = cached(key)) return *hit;
    auto out = firstFrameFilled(sprite, gfx::BlendMode::SourceIn, color);
    if (!out) return std::nullopt;
    return remember(key, std::move(*out));
}

std::optional<DecorSprite> glintStar() {
    const std::string key = "glint.star";
    if (const DecorSprite* hit = cached(key)) return *hit;
    // 36 pixels shown at 9 pt make 4 pixels a point. Everything is centred on 18, 18: the glow
    // first, then a flat and an upright diamond, each 36 long and 4.4 across, then a round core
    // 5.6 wide. The glow has to come first to stay behind the star.
    auto context = gfx::BitmapContext::makePixels(36, 36);
    if (!context) return std::nullopt;
    const gfx::Gradient glow{.stops = {{.location = 0, .color = gfx::Color::rgba(0.85, 0.95, 1, 0.75)},
                                       {.location = 1, .color = gfx::Color::rgba(0.6, 0.85, 1, 0)}}};
    context->drawRadialGradient(glow, {18, 18}, 0, {18, 18}, 9.9);
    context->setFillColor(gfx::Color::white());
    context->fill(diamond({0, 18}, {18, 20.2}, {36, 18}, {18, 15.8}));
    context->fill(diamond({18, 0}, {20.2, 18}, {18, 36}, {15.8, 18}));
    context->fillEllipse({15.2, 15.2, 5.6, 5.6});
    DecorSprite star{.image = context->makeImage(),
                     .frames = 1,
                     .fps = 1,
                     .anchor = {0.5, 0.5},
                     .sizePt = {9, 9},
                     .solidBelowAnchorPt = 0,
                     .solidWidthPt = 0,
                     .anyBelowAnchorPt = 0,
                     .info = {},
                     .restFrame = 0};
    if (!star.image) return std::nullopt;
    return remember(key, std::move(star));
}

std::shared_ptr<layers::EmitterLayer> emitter(const DecorSprite& sprite, const EmitterSpec& spec) {
    auto out = std::make_shared<layers::EmitterLayer>();
    const double k = spec.k;
    out->setEmitterShape(layers::EmitterShape::Line);
    out->setEmitterPosition({spec.width * 0.5, spec.top - 3 * k});
    out->setEmitterSize({spec.width, 1});
    out->setRenderMode(layers::EmitterRenderMode::Unordered);
    const double spin = spec.spinDeg * std::numbers::pi / 180;
    layers::EmitterCell cell{.contents = sprite.image,
                             .contentsScale = spec.pxPerPt / std::max(k, 0.1),
                             .birthRate = spec.perThousandPt * spec.width / 1000,
                             .lifetime = spec.lifetime,
                             .velocity = spec.speed * k,
                             .velocityRange = 0.4 * spec.speed * k,
                             .emissionLongitude = -std::numbers::pi / 2,
                             .emissionRange = 0.5,
                             .yAcceleration = -spec.gravity * k,
                             .spin = spin,
                             .spinRange = 1.5 * spin,
                             .scale = 1,
                             .scaleRange = spec.scaleRange,
                             .alphaSpeed = -1 / std::max(spec.lifetime, 0.5)};
    out->setCells({cell});
    return out;
}

// Each span draws its length and then its sag; that order has to stay for a seed to give the same
// layout. The first one begins up to half a shortest span left of 0, so the string seems to come
// in from outside the bar, and the last may run past `width`.
std::vector<Span> spans(double width, Range span, Range sag, double k, SeededRandom& rng) {
    std::vector<Span> out;
    double x = -rng.next(0, span.lower * k * 0.5);
    // The count limit ends the loop even when `width` is infinite. The 1 pt minimum below also
    // covers a NaN length, because std::max returns its first argument when the comparison is
    // false; 1.0 has to stay first.
    while (x < width && out.size() < static_cast<std::size_t>(maxSpans)) {
        const double s = rng.next(span.lower, span.upper);
        const double g = rng.next(sag.lower, sag.upper);
        // A span never shorter than a point: zero, negative or broken ranges still move on.
        const double step = std::max(1.0, s * k);
        out.push_back({.x0 = x, .x1 = x + step, .sag = g * k});
        x += step;
    }
    return out;
}

// `u` runs from 0 to 1 along the span, and the factor 4 makes the drop exactly `sag` at the
// middle. For a span 100 wide with sag 8, a point 25 in hangs 6 below `top`, and its angle is
// atan(-0.16): still going down. A width under 1 counts as 1 to avoid dividing by zero.
SpanPoint point(const Span& span, double x, double top) {
    const double w = std::max(span.x1 - span.x0, 1.0);
    const double u = (x - span.x0) / w;
    return {.point = {x, top - 4 * span.sag * u * (1 - u)},
            .angle = std::atan(-4 * span.sag * (1 - 2 * u) / w)};
}

}  // namespace tessaline::DecorKit
