/*
 * Assigns the pixels of a bitmap to letters and cuts images along that assignment. owners
 * rasterises the glyphs one by one, marks the pixels they cover at distance 0, and lets spread
 * hand the rest to the nearest marked pixel. cropOwned later reads such a grid from the halo and
 * copies out the pixels of chosen letters. Both sides index the grid as y * W + x with row 0 at
 * the top, while rectangles in points have y up, so rows are flipped wherever the two meet.
 */
#include "main/banner/BannerOwners.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/gfx/BitmapContext.h"

namespace tessaline::BannerArt {

std::optional<Pixels> Pixels::of(const gfx::ImageRef& image) {
    if (!image || image->width() < 1 || image->height() < 1) return std::nullopt;
    return Pixels{.w = image->width(),
                  .h = image->height(),
                  .bpr = image->width() * 4,
                  .data = image->rgbaBytes()};
}

namespace {

// Stands for "not reached yet". It leaves room to add a step cost of 3 or 4 without overflowing 32
// bits, which INT32_MAX would not.
constexpr std::int32_t kFar = 0x1FFFFFFF;

struct PixelBox {
    int x0, y0, x1, y1;  // inclusive
};

// The glyph's ink grown by one point, in pixel columns and rows (row 0 at the top), clamped.
PixelBox boxOf(const RawGlyph& glyph, int W, int H, double g) {
    // The extra point takes in antialiased edges that spill past the ink. With H = 40 and g = 2
    // the art is 20 points high, so ink from y = 5 to 15 grows to 4 to 16 and becomes rows 8 to
    // 32. The clamps need W and H of at least 1, which owners checks first.
    const gfx::Rect r = glyph.ink.insetBy(-1, -1);
    const double artH = H / g;
    return {.x0 = std::clamp(static_cast<int>(std::floor(r.minX() * g)), 0, W - 1),
            .y0 = std::clamp(static_cast<int>(std::floor((artH - r.maxY()) * g)), 0, H - 1),
            .x1 = std::clamp(static_cast<int>(std::ceil(r.maxX() * g)), 0, W - 1),
            .y1 = std::clamp(static_cast<int>(std::ceil((artH - r.minY()) * g)), 0, H - 1)};
}

// Gives every unowned pixel the owner of its nearest owned pixel (3-4 chamfer distances, two
// passes); a neighbour wins only when it is strictly nearer.
void spread(std::vector<std::int32_t>& owner, std::vector<std::int32_t>& dist, int W, int H) {
    const auto at = [W](int x, int y) { return static_cast<std::size_t>(y) * W + x; };
    const auto relax = [&](std::size_t p, int x, int y, std::int32_t cost) {
        if (x < 0 || y < 0 || x >= W || y >= H) return;
        const std::size_t q = at(x, y);
        // Because the comparison is strict, a tie keeps the owner found first, and pixels still at
        // kFar pass nothing on to each other.
        if (dist[q] + cost < dist[p]) {
            dist[p] = dist[q] + cost;
            owner[p] = owner[q];
        }
    };
    // The first pass carries owners right and down, the second left and up; both are needed to
    // reach pixels on every side of a letter. A pixel two columns and one row away from an owned
    // one costs 4 + 3 = 7.
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const std::size_t p = at(x, y);
            relax(p, x - 1, y, 3);
            relax(p, x, y - 1, 3);
            relax(p, x - 1, y - 1, 4);
            relax(p, x + 1, y - 1, 4);
        }
    }
    for (int y = H - 1; y >= 0; --y) {
        for (int x = W - 1; x >= 0; --x) {
            const std::size_t p = at(x, y);
            relax(p, x + 1, y, 3);
            relax(p, x, y + 1, 3);
            relax(p, x + 1, y + 1, 4);
            relax(p, x - 1, y + 1, 4);
        }
    }
}

}  // namespace

std::vector<std::int32_t> owners(const std::vector<RawGlyph>& glyphs, int W, int H, double g) {
    if (W < 1 || H < 1) return {};
    const std::size_t count = static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
    std::vector<std::int32_t> owner(count, -1);
    std::vector<std::int32_t> dist(count, kFar);
    auto canvas = gfx::BitmapContext::makePixels(W, H, g, gfx::PixelFormat::Grey8);
    if (!canvas || g <= 0) return owner;
    bool claimed = false;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // One canvas serves all glyphs, so it is blacked out first; otherwise the previous glyph's
        // coverage would be claimed again for this one.
        canvas->paint(gfx::Color::black());
        canvas->setFillColor(gfx::Color::white());
        if (glyphs[i].path) {
            canvas->fill(*glyphs[i].path);
        } else {
            canvas->fillRect(glyphs[i].ink);
        }
        const std::vector<std::uint8_t> grey = canvas->greyBytes();
        const PixelBox box = boxOf(glyphs[i], W, H, g);
        std::uint8_t strongest = 0;
        for (int y = box.y0; y <= box.y1; ++y)
            for (int x = box.x0; x <= box.x1; ++x)
                strongest = std::max(strongest, grey[static_cast<std::size_t>(y) * W + x]);
        // A hairline whose strongest pixel is 90 would own nothing at the half-coverage threshold,
        // so it claims each pixel from 1 up. A glyph that paints nothing, such as a space, still
        // claims none, since 0 stays below 1.
        const std::uint8_t threshold = strongest >= 128 ? 128 : 1;
        for (int y = box.y0; y <= box.y1; ++y) {
            for (int x = box.x0; x <= box.x1; ++x) {
                const std::size_t p = static_cast<std::size_t>(y) * W + x;
                if (grey[p] < threshold) continue;
                owner[p] = static_cast<std::int32_t>(i);
                dist[p] = 0;
                claimed = true;
            }
        }
    }
    if (claimed) spread(owner, dist, W, H);
    return owner;
}

std::optional<std::pair<gfx::ImageRef, gfx::Rect>> cropOwned(
    const gfx::ImageRef& image, const Halo& halo, const std::optional<std::set<int>>& keep) {
    const auto pixels = Pixels::of(image);
    // The grid is indexed with the image's own x and y, so a different size would read the wrong
    // owners or run past the end.
    if (!pixels || pixels->w != halo.W || pixels->h != halo.H) return std::nullopt;
    if (halo.lab.size() != static_cast<std::size_t>(halo.W) * static_cast<std::size_t>(halo.H))
        return std::nullopt;
    const auto wanted = [&](int x, int y) {
        if (pixels->alpha(x, y) == 0) return false;
        return !keep || keep->count(halo.lab[static_cast<std::size_t>(y) * halo.W + x]) > 0;
    };
    // Starts inside out, so the first wanted pixel sets all four edges; x1 still at -1 afterwards
    // means that none was found.
    PixelBox box{INT_MAX, INT_MAX, -1, -1};
    for (int y = 0; y < pixels->h; ++y) {
        for (int x = 0; x < pixels->w; ++x) {
            if (!wanted(x, y)) continue;
            box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x),
                   std::max(box.y1, y)};
        }
    }
    if (box.x1 < 0) return std::nullopt;
    const int bw = box.x1 - box.x0 + 1;
    const int bh = box.y1 - box.y0 + 1;
    // Zero-filled, so pixels of other letters that fall inside the box stay transparent.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(bw) * bh * 4, 0);
    for (int y = box.y0; y <= box.y1; ++y) {
        for (int x = box.x0; x <= box.x1; ++x) {
            if (!wanted(x, y)) continue;
            const std::uint8_t* from = &pixels->data[static_cast<std::size_t>(y) * pixels->bpr +
                                                    static_cast<std::size_t>(x) * 4];
            std::copy(from, from + 4,
                      &out[(static_cast<std::size_t>(y - box.y0) * bw + (x - box.x0)) * 4]);
        }
    }
    auto cropped = gfx::Image::fromRGBA(bw, bh, out.data(), bw * 4, gfx::AlphaMode::Premultiplied);
    if (!cropped) return std::nullopt;
    // The box is inclusive, hence the + 1 to reach the lower edge of the last row. With a frame 20
    // points high, g = 2 and rows 10 to 19, the bottom is 20 - 20 / 2 = 10 and the height 5.
    const gfx::Rect rect{halo.frame.minX() + box.x0 / halo.g,
                         halo.frame.maxY() - (box.y1 + 1) / halo.g, bw / halo.g, bh / halo.g};
    return std::make_pair(cropped, rect);
}

}  // namespace tessaline::BannerArt
