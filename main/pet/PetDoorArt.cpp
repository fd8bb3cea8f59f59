// The door art's entry point and cache, the canvas of each style, the shared drawing helpers and
// the developer contact sheet. The pictures themselves are drawn in PetDoorArtPortal.cpp
// (portal, door, garage), PetDoorArtSack.cpp (sack, burrow, egg) and PetDoorArtCrack.cpp
// (crack, chimney, hatch).
#include "main/pet/PetDoorArt.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tessaline {

namespace {

// Room around the door box for what a style draws outside it (points).
struct Margins {
    double side = 1;
    double below = 1;
    double above = 1;
};

// The side margin is applied on both the left and the right. Each value is rounded up to whole
// points and then padded: a 20 x 30 door gets side ceil(7.2) + 2 = 10, below ceil(3.6) + 1 = 5 and
// above ceil(4.2) + 2 = 7. The fractions must cover the farthest reach of the matching drawer,
// because paint beyond the canvas is lost.
Margins margins(PetDoorStyle style, double w, double h) {
    const auto up = [](double v, double plus) { return std::ceil(v) + plus; };
    switch (style) {
        case PetDoorStyle::portal:
            return {up(0.7 * w, 2), up(0.22 * h, 2), up(0.22 * h, 2)};
        case PetDoorStyle::door:
            return {up(0.36 * w, 2), up(0.12 * h, 1), up(0.14 * h, 2)};
        case PetDoorStyle::garage:
            return {up(0.3 * h, 2), 2, up(0.22 * h, 2)};
        case PetDoorStyle::sack:
            return {up(0.45 * w, 2), 2, up(0.35 * h, 2)};
        case PetDoorStyle::burrow:
            return {up(0.3 * w, 2), 2, up(0.9 * h, 2)};
        case PetDoorStyle::egg:
            // Wide enough for the cap, which tips off to the right as far as 0.85 w.
            return {up(0.9 * w, 2), 2, up(0.75 * h, 2)};
        case PetDoorStyle::crack:
            return {up(0.3 * w, 2), 2, up(1.3 * h, 2)};
        // The highest ember sits 0.62 h above the box and its halo adds about 3 x 0.028 h, so 0.75
        // h leaves it room. The glow reaches 0.4 w past each side.
        case PetDoorStyle::chimney:
            return {up(0.5 * w, 2), 2, up(0.75 * h, 2)};
        // The pad is centred on the base line, so its lower half, about 0.11 h, is painted in the
        // margin below.
        case PetDoorStyle::hatch:
            return {up(0.15 * w, 2), up(0.14 * h, 3), up(0.12 * h, 2)};
        case PetDoorStyle::saucer:
            return {1, 1, 1};
    }
    return {};
}

void paint(PetDoorStyle style, PetDoorArt::Context& ctx, double w, double h, int frame,
           bool hingeRight, bool festive) {
    using A = PetDoorArt;
    // Frame 3 of 12 gives 0.25. The portal does not use this value: it takes a phase instead,
    // frame 9 of 18 giving 0.5.
    const double open = static_cast<double>(frame) / A::steps;
    switch (style) {
        case PetDoorStyle::portal:
            A::drawPortal(ctx, w, h, static_cast<double>(frame) / A::swirlFrames, festive);
            return;
        case PetDoorStyle::door:
            A::drawDoor(ctx, w, h, open, hingeRight, festive);
            return;
        case PetDoorStyle::garage:
            A::drawGarage(ctx, w, h, open, festive);
            return;
        case PetDoorStyle::sack:
            A::drawSack(ctx, w, h, open, festive);
            return;
        case PetDoorStyle::burrow:
            A::drawBurrow(ctx, w, h, open, festive);
            return;
        case PetDoorStyle::egg:
            A::drawEgg(ctx, w, h, open, festive);
            return;
        case PetDoorStyle::crack:
            A::drawCrack(ctx, w, h, open, festive);
            return;
        case PetDoorStyle::chimney:
            A::drawChimney(ctx, w, h, open, festive);
            return;
        case PetDoorStyle::hatch:
            A::drawHatch(ctx, w, h, open, festive);
            return;
        case PetDoorStyle::saucer:
            return;  // the saucer is the alien's own sprite: nothing to draw
    }
}

// Built on first use and handed out by reference, so lookups, inserts and clears all work on the
// same map.
std::map<std::string, PetDoorFrame>& cache() {
    static std::map<std::string, PetDoorFrame> frames;
    return frames;
}

// A plain cast, so the two enums must keep their styles in the same order.
StagePet::DoorStyle stageStyle(PetDoorStyle style) {
    return static_cast<StagePet::DoorStyle>(style);
}

}  // namespace

// Delegates to the stage's key function rather than formatting its own text, which keeps both
// sides' keys identical.
std::string PetDoorArt::key(PetDoorStyle style, int frame, gfx::Size size, bool hingeRight,
                            bool festive, double scale) {
    return doorArtKey(stageStyle(style), frame, size, hingeRight, festive, scale);
}

std::optional<PetDoorFrame> PetDoorArt::art(PetDoorStyle style, int frame, gfx::Size size,
                                            bool hingeRight, bool festive, double scale) {
    const std::string k = key(style, frame, size, hingeRight, festive, scale);
    auto& frames = cache();
    if (const auto hit = frames.find(k); hit != frames.end()) return hit->second;
    // Reached only on a miss and before the new frame is stored, so that frame survives the purge.
    // Frames returned earlier are copies and are not affected.
    if (frames.size() > cacheLimit) frames.clear();
    const double w = size.width;
    const double h = size.height;
    // Written as a negated test so that a NaN width or height is refused too.
    if (!(w > 2 && h > 2)) return std::nullopt;
    const Margins m = margins(style, w, h);
    // Rounding up keeps the whole margin inside the bitmap. The 20 x 30 door at scale 2 needs (20
    // + 20) x 2 = 80 pixels across and (30 + 5 + 7) x 2 = 84 down.
    const int pw = static_cast<int>(std::ceil((w + 2 * m.side) * scale));
    const int ph = static_cast<int>(std::ceil((h + m.below + m.above) * scale));
    auto ctx = gfx::BitmapContext::makePixels(pw, ph, scale);
    if (!ctx) return std::nullopt;  // its user space is in points already
    // Puts the box's lower left corner at the origin. Drawers reach the left and lower margins
    // with negative coordinates.
    ctx->translate(m.side, m.below);
    // Round joins and caps are set once here, and the drawers' strokes inherit them.
    ctx->setLineJoin(gfx::LineJoin::Round);
    ctx->setLineCap(gfx::LineCap::Round);
    paint(style, *ctx, w, h, frame, hingeRight, festive);
    gfx::ImageRef image = ctx->makeImage();
    if (!image) return std::nullopt;
    // Taken back from the whole pixel counts, not from w plus margins, so the anchor stays exact
    // when rounding made the bitmap larger: 60.75 pixels become 61, which at scale 1.5 is 40.67
    // points, not 40.5.
    const gfx::Size points{pw / scale, ph / scale};
    // The portal is placed by the centre of its box, the other styles by the middle of their
    // bottom edge.
    const double lift = style == PetDoorStyle::portal ? h / 2 : 0;
    // The anchor is a fraction of the full canvas, margins included: the 20 x 30 door at scale 2
    // gets (10 + 10) / 40 = 0.5 across and 5 / 42, about 0.12, up.
    PetDoorFrame result{
        .image = std::move(image),
        .size = points,
        .anchor = {(w / 2 + m.side) / points.width, (lift + m.below) / points.height},
        .lift = lift};
    frames[k] = result;
    return result;
}

std::size_t PetDoorArt::cacheSize() {
    return cache().size();
}

void PetDoorArt::resetForTesting() {
    cache().clear();
}

// Works in two passes: the first collects the frames through art(), which also fills the cache,
// and the second draws them into cells sized for the largest frame found.
gfx::ImageRef PetDoorArt::sheet(const std::vector<std::pair<PetDoorStyle, gfx::Size>>& sizes,
                                double scale) {
    std::vector<std::vector<PetDoorFrame>> rows;
    for (const auto& [style, size] : sizes) {
        for (const bool festive : {false, true}) {
            std::vector<PetDoorFrame> row;
            const bool portal = style == PetDoorStyle::portal;
            const int count = portal ? swirlFrames + 1 : steps + 1;
            for (int i = 0; i < count; ++i) {
                const int frame = portal ? i % swirlFrames : i;
                // A frame that cannot be made is left out, so the later ones in its row move one
                // cell to the left. An empty row still takes up its two bands.
                if (auto f = art(style, frame, size, false, festive, scale)) row.push_back(*f);
            }
            rows.push_back(std::move(row));
        }
    }
    double cellW = 0;
    double cellH = 0;
    std::size_t columns = 0;
    for (const auto& row : rows) {
        columns = std::max(columns, row.size());
        for (const auto& f : row) {
            cellW = std::max(cellW, f.size.width);
            cellH = std::max(cellH, f.size.height);
        }
    }
    // With no frames at all the cells would have no size, so a 10 point cell stands in and the
    // bitmap stays valid.
    if (cellW == 0) cellW = cellH = 10;
    columns = std::max<std::size_t>(columns, 1);
    const auto pw = static_cast<int>(std::ceil(static_cast<double>(columns) * cellW * scale));
    const auto ph =
        static_cast<int>(std::ceil(2 * static_cast<double>(rows.size()) * cellH * scale));
    auto ctx = gfx::BitmapContext::makePixels(std::max(pw, 1), std::max(ph, 1), scale);
    if (!ctx) return nullptr;
    // Measured from the rounded pixel height, so the first band starts flush with the top edge and
    // any spare fraction falls at the bottom.
    const double height = ph / scale;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // With 40 point cells, row 1 band 0 has its lower edge (2 + 0 + 1) x 40 = 120 points below
        // the top.
        for (int band = 0; band < 2; ++band) {
            // Bands counted from the top; the context's origin is at the bottom.
            const double bottom = height - (2.0 * static_cast<double>(r) + band + 1) * cellH;
            ctx->setFillColor(rgb(band == 0 ? 0x1B1E2B : 0xEDE7F6));
            ctx->fillRect({0, bottom, pw / scale, cellH});
            for (std::size_t i = 0; i < rows[r].size(); ++i) {
                const PetDoorFrame& f = rows[r][i];
                ctx->drawImage(*f.image, {static_cast<double>(i) * cellW, bottom, f.size.width,
                                          f.size.height});
            }
        }
    }
    return ctx->makeImage();
}

void PetDoorArt::install() {
    StageArt& stage = StageArt::shared();
    stage.doorArt = [](StagePet::DoorStyle style, int frame, gfx::Size size, bool hingeRight,
                       bool festive, double scale) {
        return art(static_cast<PetDoorStyle>(style), frame, size, hingeRight, festive, scale);
    };
    // The stage hands the sizes of the nine drawn styles, portal to hatch, in order.
    stage.doorSheet = [](const std::vector<gfx::Size>& sizes, double scale) {
        std::vector<std::pair<PetDoorStyle, gfx::Size>> styles;
        // Position in the list decides the style. The limit of nine keeps a longer list from being
        // cast to values past the drawn styles.
        for (std::size_t i = 0; i < sizes.size() && i < 9; ++i)
            styles.emplace_back(static_cast<PetDoorStyle>(i), sizes[i]);
        return sheet(styles, scale);
    };
}

// ---- helpers ----

gfx::Color PetDoorArt::rgb(std::uint32_t hex, double alpha, double shade) {
    // Shade scales the colour but not the alpha. A shade above 1 brightens, and clamping keeps the
    // components in range.
    const gfx::Color c = gfx::Color::hex(hex);
    return gfx::Color::rgba(c.r * shade, c.g * shade, c.b * shade, alpha).clamped();
}

gfx::Color PetDoorArt::mix(std::uint32_t a, std::uint32_t b, double t, double shade) {
    const gfx::Color m = mixRGB(gfx::Color::hex(a), gfx::Color::hex(b), t);
    return gfx::Color::rgba(m.r * shade, m.g * shade, m.b * shade, 1).clamped();
}

gfx::Color PetDoorArt::mixRGB(const gfx::Color& a, const gfx::Color& b, double t) {
    // Values of t outside 0 to 1 give one of the end colours instead of overshooting it.
    const double k = std::clamp(t, 0.0, 1.0);
    return gfx::Color::rgba(a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k);
}

void PetDoorArt::vgrad(Context& ctx, const gfx::Rect& rect, const gfx::Color& top,
                       const gfx::Color& bottom) {
    const gfx::Gradient g{{{0, bottom}, {1, top}}};
    ctx.drawLinearGradient(g, {rect.midX(), rect.minY()}, {rect.midX(), rect.maxY()},
                           gfx::GradientExtend::both());
}

void PetDoorArt::glow(Context& ctx, gfx::Point at, double radius, std::uint32_t color, double alpha,
                      double sy) {
    // Lets drawers call this with an alpha that is still zero while the door is closed.
    if (alpha <= 0.001 || radius <= 0) return;
    const gfx::Color c = gfx::Color::hex(color);
    const gfx::Gradient g{
        {{0, c.withAlpha(alpha)}, {0.45, c.withAlpha(0.32 * alpha)}, {1, c.withAlpha(0)}}};
    ctx.save();
    ctx.translate(at.x, at.y);
    // Scaling after the translation squashes the light about its own centre, not about the canvas
    // origin. Radius 10 with sy 0.5 reaches 10 points sideways and 5 up and down.
    ctx.scaleBy(1, sy);
    ctx.drawRadialGradient(g, {0, 0}, 0, {0, 0}, radius);
    ctx.restore();
}

void PetDoorArt::line(Context& ctx, gfx::Point a, gfx::Point b, const gfx::Color& color,
                      double width) {
    gfx::Path p;
    p.moveTo(a);
    p.lineTo(b);
    // The stroke colour and width stay set in the context afterwards, so later strokes must choose
    // their own.
    ctx.setStrokeColor(color);
    ctx.setLineWidth(width);
    ctx.stroke(p);
}

void PetDoorArt::fillStroke(Context& ctx, const gfx::Path& path, const gfx::Color& fill,
                            const gfx::Color& ink, double width) {
    // The fill comes first so that the outline's inner half is not covered by it.
    ctx.setFillColor(fill);
    ctx.fill(path);
    ctx.setStrokeColor(ink);
    ctx.setLineWidth(width);
    ctx.stroke(path);
}

void PetDoorArt::snowPile(Context& ctx, gfx::Point a, gfx::Point b, double r, double lw) {
    const double dx = b.x - a.x;
    const double top = std::max(a.y, b.y);
    const double low = std::min(a.y, b.y);
    gfx::Path p;
    p.moveTo(a);
    // The control heights are not the height of the snow: between level ends the upper curve peaks
    // near 0.94 r, and the lower one sags about 0.15 r.
    p.curveTo({a.x + 0.25 * dx, top + 1.4 * r}, {a.x + 0.75 * dx, top + 1.1 * r}, b);
    p.curveTo({a.x + 0.7 * dx, low - 0.2 * r}, {a.x + 0.3 * dx, low - 0.2 * r}, a);
    p.close();
    fillStroke(ctx, p, rgb(0xF7FBFF), rgb(0x6F8FB0, 0.8), 0.45 * lw);
}

}  // namespace tessaline
