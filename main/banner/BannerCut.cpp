/*
 * Splits the planes of a drawn banner into layers that belong to single letters. cut() gets the
 * owner grid from owners(), cutPlane carries it onto the pixels of each plane and collects a box
 * per letter, and makeActor turns those boxes into slice layers under one GlyphActor. The cuts
 * stay in the order of the input planes, because makeActor pairs them by index. Pixel rows count
 * down from the top while art points count up from the bottom; cutPlane and boxRect convert
 * between the two.
 */
#include "main/banner/BannerCut.h"

#include <algorithm>
#include <climits>
#include <type_traits>
#include <cmath>
#include <utility>

#include "main/banner/BannerOwners.h"

namespace tessaline::BannerArt {

namespace {

// Starts inside out, so the first grow() sets all four edges: pixel (5, 7) gives 5, 7, 5, 7 and a
// width of 1. Width and height mean nothing while the box is empty.
struct Box {
    int x0 = INT_MAX;
    int y0 = INT_MAX;
    int x1 = -1;
    int y1 = -1;  // inclusive
    bool empty() const { return x1 < 0; }
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
    void grow(int x, int y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// One plane's pixels with the letter that owns each of them and each letter's box.
struct PlaneCut {
    Pixels pixels;
    std::vector<std::int32_t> map;
    std::vector<Box> boxes;
    gfx::Rect rect;  // the plane's rectangle in art points
};

// Places the plane on the owner grid and notes, pixel by pixel, which letter owns it. Map and
// boxes use the plane's own pixel coordinates, not those of the grid.
std::optional<PlaneCut> cutPlane(const Plane& plane, const std::vector<std::int32_t>& lab,
                                 const CutInput& in, double g) {
    const gfx::ImageRef image = std::visit(
        [](const auto& p) -> gfx::ImageRef {
            if constexpr (std::is_same_v<std::decay_t<decltype(p)>, ImagePlane>) return p.image;
            else return p.mask;
        },
        plane);
    auto pixels = Pixels::of(image);
    const gfx::Rect rect = planeFrame(plane);
    // The grid can be looked up pixel for pixel only at equal density: with g = 2 a plane 50 pt
    // wide needs 100 px, and 101 px (2.02) is refused.
    if (!pixels || rect.width() <= 0 || std::abs(pixels->w / rect.width() - g) >= 0.01)
        return std::nullopt;
    const int ox = static_cast<int>(std::round(rect.minX() * g));
    // Distance from the top of the art to the top of the plane, in pixels: art 30 pt high, a plane
    // ending at y 25 and g = 2 give row 10.
    const int oy = static_cast<int>(std::round((in.artSize.height - rect.maxY()) * g));
    PlaneCut p{.map = std::vector<std::int32_t>(
                   static_cast<std::size_t>(pixels->w) * static_cast<std::size_t>(pixels->h), -1),
               .boxes = std::vector<Box>(in.glyphs.size()),
               .rect = rect};
    for (int r = 0; r < pixels->h; ++r) {
        for (int c = 0; c < pixels->w; ++c) {
            const int gx = ox + c;
            const int gy = oy + r;
            // Clear pixels and those outside the grid keep -1 and do not widen a box, so the
            // slices stay as small as the visible ink.
            if (pixels->alpha(c, r) == 0 || gx < 0 || gy < 0 || gx >= in.W || gy >= in.H) continue;
            const std::int32_t n = lab[static_cast<std::size_t>(gy) * in.W + gx];
            if (n < 0) continue;
            p.map[static_cast<std::size_t>(r) * pixels->w + c] = n;
            p.boxes[static_cast<std::size_t>(n)].grow(c, r);
        }
    }
    // Moved last, since the loops above still read the pixels.
    p.pixels = std::move(*pixels);
    return p;
}

// A box of a plane in art points.
gfx::Rect boxRect(const Box& b, const gfx::Rect& rect, double g) {
    // The last row is inclusive, hence the + 1. With g = 2 and a plane whose left is 10 and top
    // 25, columns 4 to 7 and rows 2 to 5 become x 12, y 22, 2 × 2 pt.
    return {b.x0 / g + rect.minX(), rect.maxY() - (b.y1 + 1) / g, b.width() / g, b.height() / g};
}

// The pixels of the box that letter `i` owns, the others clear.
gfx::ImageRef sliceImage(const PlaneCut& p, const Box& b, int i) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(b.width()) * b.height() * 4, 0);
    for (int y = b.y0; y <= b.y1; ++y) {
        for (int x = b.x0; x <= b.x1; ++x) {
            if (p.map[static_cast<std::size_t>(y) * p.pixels.w + x] != i) continue;
            // The source is stepped by its own bytes per row, while the output is packed at width
            // × 4.
            const std::uint8_t* from =
                &p.pixels.data[static_cast<std::size_t>(y) * p.pixels.bpr +
                               static_cast<std::size_t>(x) * 4];
            std::copy(from, from + 4,
                      &out[(static_cast<std::size_t>(y - b.y0) * b.width() + (x - b.x0)) * 4]);
        }
    }
    return gfx::Image::fromRGBA(b.width(), b.height(), out.data(), b.width() * 4,
                                gfx::AlphaMode::Premultiplied);
}

// The plane's layer for one letter's slice: the slice image in place of the plane's picture
// (or mask) at `frame` in the letter, standing for `rect` of the art.
layers::LayerRef sliceLayer(const Plane& plane, gfx::ImageRef image, const gfx::Rect& rect,
                            const gfx::Rect& frame, const CutInput& in) {
    // A copy, so the caller's plane keeps its full picture for the other letters.
    Plane slice = plane;
    std::visit(
        [&](auto& p) {
            if constexpr (std::is_same_v<std::decay_t<decltype(p)>, ImagePlane>) p.image = image;
            else p.mask = image;
            p.frame = frame;
        },
        slice);
    return planeLayer(slice, in.scale, in.nearest, rect);
}

// The actor of glyph `i`, or none when it owns no visible pixel; a slice that cannot be made
// fails the whole cut (`failed`).
std::shared_ptr<GlyphActor> makeActor(const std::vector<PlaneCut>& cuts, const CutInput& in,
                                      int i, double g, bool& failed) {
    // The letter's rectangle is the union over the planes, so a glow or shadow that reaches past
    // the ink is still inside it.
    gfx::Rect letter = gfx::Rect::null();
    for (const PlaneCut& p : cuts) {
        const Box& b = p.boxes[static_cast<std::size_t>(i)];
        if (!b.empty()) letter = letter.unionWith(boxRect(b, p.rect, g));
    }
    // No box in any plane: null with `failed` untouched, which cut() takes as a letter to leave
    // out.
    if (letter.isNull() || letter.width() <= 0) return nullptr;
    auto actor = std::make_shared<GlyphActor>();
    actor->outer->setFrame(letter);
    actor->inner->setFrame({0, 0, letter.width(), letter.height()});
    actor->outer->addSublayer(actor->inner);
    // Sublayers are added in plane order, which keeps the planes stacked within the letter as they
    // are in the banner.
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        const Box& b = cuts[k].boxes[static_cast<std::size_t>(i)];
        if (b.empty()) continue;
        gfx::ImageRef image = sliceImage(cuts[k], b, i);
        if (!image) {
            failed = true;
            return nullptr;
        }
        const gfx::Rect rect = boxRect(b, cuts[k].rect, g);
        auto slice = sliceLayer(in.planes[k], std::move(image), rect,
                                rect.offsetBy(-letter.minX(), -letter.minY()), in);
        actor->inner->addSublayer(slice);
        actor->slices.push_back(std::move(slice));
    }
    const RawGlyph& glyph = in.glyphs[static_cast<std::size_t>(i)];
    actor->ink = glyph.ink.offsetBy(-letter.minX(), -letter.minY());
    if (glyph.path)
        actor->path = glyph.path->transformed(
            gfx::AffineTransform::translation(-letter.minX(), -letter.minY()));
    actor->home = actor->outer->position();
    actor->base = {letter.minX() + in.place.x, letter.minY() + in.place.y};
    actor->raw = i;
    actor->origin = letter.origin;
    const gfx::Rect ink = actor->ink;
    // The anchor is a fraction of the letter's size and the position is the same point in points,
    // so moving the pivot does not shift the layer: in a letter 20 pt wide with ink from 4 to 12,
    // the anchor is 0.4 and the position 8. The 0.01 floor bounds the division for a very thin
    // letter.
    actor->inner->setAnchorPoint({ink.midX() / std::max(letter.width(), 0.01),
                                  ink.minY() / std::max(letter.height(), 0.01)});
    actor->inner->setPosition({ink.midX(), ink.minY()});
    return actor;
}

}  // namespace

std::optional<Cut> cut(const CutInput& in) {
    if (in.glyphs.empty() || in.W <= 0 || in.H <= 0 || in.planes.empty() ||
        in.artSize.width <= 0)
        return std::nullopt;
    // Grid pixels per art point; the planes are checked against this density and every conversion
    // uses it.
    const double g = in.W / in.artSize.width;
    Cut result{.lab = owners(in.glyphs, in.W, in.H, g)};
    if (std::all_of(result.lab.begin(), result.lab.end(), [](std::int32_t n) { return n < 0; }))
        return std::nullopt;
    std::vector<PlaneCut> cuts;
    for (const Plane& plane : in.planes) {
        auto p = cutPlane(plane, result.lab, in, g);
        if (!p) return std::nullopt;
        cuts.push_back(std::move(*p));
    }
    for (int i = 0; i < static_cast<int>(in.glyphs.size()); ++i) {
        bool failed = false;
        auto actor = makeActor(cuts, in, i, g, failed);
        if (failed) return std::nullopt;
        if (actor) result.stacking.push_back(std::move(actor));
    }
    // Both lists share the same actors; only the order differs.
    result.actors = result.stacking;
    // Sorts by the left edge of the ink in letter space, and letters with equal edges keep their
    // glyph order.
    std::stable_sort(result.actors.begin(), result.actors.end(), [](const auto& a, const auto& b) {
        return a->base.x + a->ink.minX() < b->base.x + b->ink.minX();
    });
    for (std::size_t k = 0; k < result.actors.size(); ++k) {
        // `raw` leads back to the input glyph, while k is the place from the left. If glyph 1 got
        // no actor, glyph 2 can have raw 2 and index 1.
        const GlyphActor& actor = *result.actors[k];
        result.glyphs.push_back(
            {.index = static_cast<int>(k),
             .character = in.glyphs[static_cast<std::size_t>(actor.raw)].character,
             .ink = actor.ink.offsetBy(actor.base.x, actor.base.y)});
    }
    return result;
}

}  // namespace tessaline::BannerArt
