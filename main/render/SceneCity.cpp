/*
 * Paints a night skyline from back to front: sky, stars, moon, skyline picture, mast lights,
 * aircraft. Sizes and positions come from hash01 by item index, so the layout needs no stored
 * random state. CityView::draw fetches the geometry and a picture box from the shared SceneCache
 * and renders the picture again when its key differs. Mast lights and aircraft are drawn over the
 * picture on each call, so their motion does not force a new one.
 */
#include "main/render/SceneCity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "main/model/Hash01.h"

namespace tessaline {
namespace {

// Each property of item i passes its own s, such as 41 for a far building's width and 42 for its
// height, so that they vary separately.
double H(long long i, long long s) {
    return hash01(i, s, 0);
}

}  // namespace

// The unit must be positive: x advances by a multiple of it, and with a unit of 0 the loops would
// not reach w.
CityLayout::CityLayout(double w, double h, double unit) : px(unit) {
    double x = -3 * px;
    for (long long i = 0; x < w; ++i) {
        const double bw = (truncInt(H(i, 41) * 8) + 4) * px;
        // With h = 30, px = 2 and a hash of 0.5, this is 0.625 * 30 / 2 = 9.375, rounded to 9
        // units or 18 points.
        const double bh = nearest((0.4 + 0.45 * H(i, 42)) * h / px) * px;
        far.addRect({x, h - bh, bw, bh});
        x += bw;
    }
    x = -2 * px;
    for (long long i = 0; x < w; ++i) {
        const double bw = (truncInt(H(i, 51) * 9) + 5) * px;
        const double bh = nearest((0.25 + 0.5 * H(i, 52)) * h / px) * px;
        const gfx::Rect building{x, h - bh, bw, bh};
        near.addRect(building);
        nearRects.push_back(building);
        if (H(i, 53) > 0.82 && bh > 0.5 * h) {
            const double mx = nearest(building.midX());
            const double top = h - bh;
            near.addRect({mx - 0.25 * px, top - 3 * px, 0.5 * px, 3 * px});
            antennas.push_back({mx, top - 3 * px});
        }
        x += bw + (H(i, 54) > 0.75 ? px : 0);
    }
}

gfx::Path CityLayout::windows(long long epoch) const {
    gfx::Path lit;
    for (std::size_t n = 0; n < nearRects.size(); ++n) {
        const gfx::Rect& b = nearRects[n];
        const auto i = static_cast<long long>(n);
        // A building 9 units wide gets (9 - 1) / 2 = 4 columns: windows one unit wide with
        // one-unit gaps, and a unit of wall on both sides.
        const int cols = truncInt((b.size.width - px) / (2 * px));
        const int rows = truncInt((b.size.height - 2 * px) / (2 * px));
        for (int col = 0; col < cols; ++col) {
            for (int row = 0; row < rows; ++row) {
                // Distinct for each window while a building has at most 31 rows; row 31 of column
                // 0 would share its value with row 0 of column 1.
                const long long k = 31LL * col + row;
                const bool base = hash01(i, k, 7) > 0.58;
                // The epoch flips a small share of windows against a fixed base pattern, not
                // against the previous epoch, so changes do not pile up over time.
                const bool toggled = hash01(i, k, epoch) > 0.94;
                if (base != toggled) {
                    lit.addRect({b.origin.x + px + 2 * px * col, b.origin.y + 2 * px + 2 * px * row,
                                 px, px});
                }
            }
        }
    }
    return lit;
}

gfx::ImageRef CityLayout::image(long long epoch, double scale, gfx::Size size, const RGB& farColor,
                                const RGB& nearColor, const RGB& lightColor) const {
    const double pw = nearest(size.width * scale);
    const double ph = nearest(size.height * scale);
    // Written as !(x > 0) so that NaN is refused too; the upper limit keeps the casts to int in
    // range.
    if (!(pw > 0) || !(ph > 0) || pw > 1e5 || ph > 1e5) return nullptr;
    auto ctx =
        gfx::BitmapContext::makePixels(static_cast<int>(pw), static_cast<int>(ph), scale,
                                       gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    if (!ctx) return nullptr;
    ctx->setFillColor(farColor.color().withAlpha(0.85));
    ctx->fill(far);
    ctx->setFillColor(nearColor.color());
    ctx->fill(near);
    ctx->setFillColor(lightColor.color());
    ctx->fill(windows(epoch));
    return ctx->makeImage();
}

double CityView::pixelUnit(double h) {
    return std::max(1.0, nearest(h / 15));
}

long long CityView::epoch(double t) {
    return floorIndex(t / 2.5) % 48;
}

std::string CityView::imageKey(long long epoch, std::span<const RGB> palette) {
    std::string key = std::to_string(epoch) + "-";
    char buffer[96];
    for (const RGB& c : palette) {
        std::snprintf(buffer, sizeof buffer, "%.2f%.2f%.2f", c.r, c.g, c.b);
        key += buffer;
    }
    return key;
}

std::string CityView::layoutKey(double w, double h) {
    return "city-" + std::to_string(truncInt(w)) + "x" + std::to_string(truncInt(h));
}

std::string CityView::boxKey(double w, double h, double scale) {
    return "city-img-" + std::to_string(truncInt(w)) + "x" + std::to_string(truncInt(h)) + "@" +
           std::to_string(truncInt(10 * std::max(1.0, scale)));
}

void CityView::draw(const SceneCanvas& c) const {
    const double w = c.w;
    const double h = c.h;
    const double scale = std::max(1.0, c.scale);
    const double px = pixelUnit(h);
    const auto [c0, c1, c2, c3] = slots(palette);
    gfx::BitmapContext& ctx = c.ctx;

    fillVertical(c, colorsOf({c0, c1, c2}));

    const int stars = std::max(10, truncInt(w / 14));
    for (int i = 0; i < stars; ++i) {
        const double x = nearest(H(i, 31) * w / px) * px;
        const double y = nearest(H(i, 32) * 0.45 * h / px) * px;
        // Each star has its own phase and speed. The cube keeps it dim for longer than it is
        // bright: at tw = 0.5 the alpha is only about 0.39.
        const double tw = 0.5 + 0.5 * std::sin(H(i, 34) * 6.28 + (2 * H(i, 33) + 0.8) * t);
        ctx.setFillColor(gfx::Color::white().withAlpha(0.3 + 0.7 * tw * tw * tw));
        ctx.fillRect({x, y, 0.5 * px, 0.5 * px});
    }

    const gfx::Point moon{0.56 * w, 0.3 * h};
    softGlow(ctx, moon, 0.8 * h, gfx::Color::rgba(1, 0.95, 0.8), 0.3);
    disc(ctx, moon, 0.15 * h, gfx::Color::rgba(1, 0.96, 0.86));

    auto& cache = SceneCache::shared();
    const auto layout = cache.get<CityLayout>(
        layoutKey(w, h), [&] { return std::make_shared<CityLayout>(w, h, px); });
    const auto box = cache.get<CityImageBox>(boxKey(w, h, scale),
                                             [] { return std::make_shared<CityImageBox>(); });
    const long long e = epoch(t);
    // Size and scale are missing from this key because they already select the box.
    const std::string key = imageKey(e, palette);
    if (box->key != key) {
        box->image =
            layout->image(e, scale, {w, h}, c2.mix(RGB::black, 0.45), c0.mix(RGB::black, 0.72), c3);
        // Only a picture that was made answers for this key; a failed render tries again on
        // the next frame instead of leaving the skyline out until the key changes.
        box->key = box->image ? key : std::string();
    }
    if (box->image) drawUpright(ctx, *box->image, {0, 0, w, h});

    for (std::size_t k = 0; k < layout->antennas.size(); ++k) {
        // The index shifts the phase, so neighbouring masts blink out of step, each lit for about
        // 40% of a 2.1 s cycle.
        if (std::sin(static_cast<double>(k) + 3 * t) > 0.3) {
            softGlow(ctx, layout->antennas[k], 3 * px, kSystemRed, 0.6);
            disc(ctx, layout->antennas[k], 0.6 * px, gfx::Color::rgba(1, 0.3, 0.3));
        }
    }

    // Crosses from 20 points left of the canvas to 20 points right of it in 26 s, so the jump back
    // happens off the canvas.
    const double ax = (w + 40) * frac(t / 26) - 20;
    const double ay = 0.16 * h;
    if (std::sin(6 * t) > 0) softGlow(ctx, {ax, ay}, 2.5 * px, gfx::Color::white(), 0.9);
    disc(ctx, {ax - 1.5 * px, ay}, 0.45 * px, gfx::Color::rgba(1, 0.35, 0.35, 0.85));
}

}  // namespace tessaline
