// Rumpelstiltskin's boulder that splits along a crack full of golden light, Krampus's brick
// chimney that glows, smokes and throws embers, and the robot's teleporter pad whose hatch
// slides apart under a rising beam.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "main/pet/PetDoorArt.h"

namespace tessaline {

namespace {

using A = PetDoorArt;
using gfx::Point;

// A four-pointed star of size R.
void sparkle(A::Context& ctx, Point c, double R) {
    // Each side uses the centre as its control point, which pulls it inward and leaves four sharp
    // tips. The caller sets the fill colour beforehand.
    gfx::Path p;
    p.moveTo({c.x, c.y + R});
    p.quadTo(c, {c.x + R, c.y});
    p.quadTo(c, {c.x, c.y - R});
    p.quadTo(c, {c.x - R, c.y});
    p.quadTo(c, {c.x, c.y + R});
    p.close();
    ctx.fill(p);
}

void boulder(A::Context& ctx, const gfx::Path& rock, double w, double h, double lw) {
    ctx.save();
    ctx.clip(rock);
    A::vgrad(ctx, {0, 0, w, h}, A::rgb(0x9E8768), A::rgb(0x5C4936));
    // Each triple is x as a fraction of w, then y and radius as fractions of h. The patches are
    // wider than tall, 2.6 to 2 radii.
    for (const auto [x, y, r] :
         {std::array{0.17, 0.27, 0.09}, std::array{0.31, 0.62, 0.07}, std::array{0.71, 0.33, 0.085},
          std::array{0.83, 0.56, 0.06}, std::array{0.56, 0.16, 0.06}}) {
        const gfx::Rect patch{x * w - 1.3 * r * h, y * h - r * h, 2.6 * r * h, 2 * r * h};
        ctx.setFillColor(A::rgb(0x7D6A55));
        ctx.fillEllipse(patch);
        // The highlight is half as wide and 0.4 times as high as its patch, and is then shifted a
        // little left and up.
        const gfx::Rect lit = patch.insetBy(0.25 * patch.width(), 0.3 * patch.height());
        ctx.setFillColor(A::rgb(0xB5A28A, 0.7));
        ctx.fillEllipse({lit.minX() - 0.08 * patch.width(), lit.minY() + 0.12 * patch.height(),
                         lit.width(), lit.height()});
    }
    // The clip is dropped before the outline is stroked, otherwise the outer half of the line
    // would be cut away.
    ctx.restore();
    ctx.setStrokeColor(gfx::Color::hex(0x2A1D12));
    ctx.setLineWidth(lw);
    ctx.stroke(rock);
}

}  // namespace

void PetDoorArt::drawCrack(Context& ctx, double w, double h, double open, bool festive) {
    const double t = open;
    const double lw = std::max(0.7, 0.065 * h);
    // Light strength: zero up to t = 0.08 and full from about 0.7. Frame 3 (t = 0.25) gives 1.6 x
    // 0.17 = 0.27, and frame 9 is already clamped to 1.
    const double g = std::clamp(1.6 * (t - 0.08), 0.0, 1.0);
    // Painted before the rock, which covers the middle, so what remains is a halo around the
    // boulder.
    glow(ctx, {0.5 * w, 0.35 * h}, 0.75 * w, 0xFFC845, 0.6 * g, 0.7);
    gfx::Path rock;
    rock.moveTo({0, 0});
    rock.curveTo({0.1 * w, 0.7 * h}, {0.26 * w, 1.02 * h}, {0.5 * w, h});
    rock.curveTo({0.74 * w, 1.02 * h}, {0.9 * w, 0.7 * h}, {w, 0});
    rock.close();
    boulder(ctx, rock, w, h, lw);
    // Laid before the crack is cut, so the opening gap shows through the snow.
    if (festive) snowPile(ctx, {0.12 * w, 0.6 * h}, {0.88 * w, 0.6 * h}, 0.3 * h, lw);
    // Seven points zigzag down the rock, 0.045 w to either side of the middle; point 1 is at
    // (0.545 w, 0.81 h). The last lies 0.03 h below the base so that the gap cuts through the
    // bottom edge.
    std::vector<Point> pts{{0.5 * w - 0.0135 * w, 0.97 * h}};
    for (int i = 1; i <= 6; ++i)
        pts.push_back({0.5 * w + (i % 2 == 1 ? 0.045 : -0.045) * w,
                       i == 6 ? -0.03 * h : 0.97 * h * (1 - i / 6.0)});
    // Of the twelve-step frames only frame 0 falls here, as frame 1 is already at 0.083. The
    // closed boulder shows a thin line and no light.
    if (t < 0.04) {
        gfx::Path hairline;
        hairline.addLines(pts);
        ctx.setStrokeColor(rgb(0x2A1A0C, 0.85));
        ctx.setLineWidth(0.6 * lw);
        ctx.stroke(hairline);
        return;
    }
    // The gap widens downward: point i is pushed out by (0.25 + 0.125 i) c on each side, so 0.25 c
    // at the top and c at the bottom. Fully open, c is 0.185 w and the foot is 0.37 w wide.
    const double c = (0.17 * t + 0.015) * w;
    gfx::Path gap;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point q{pts[i].x - (0.25 + 0.125 * static_cast<double>(i)) * c, pts[i].y};
        if (i == 0) {
            gap.moveTo(q);
        } else {
            gap.lineTo(q);
        }
    }
    // Walks back up the other side to close the outline. Testing before decrementing lets the
    // unsigned index visit 0 and stop without wrapping.
    for (std::size_t i = pts.size(); i-- > 0;)
        gap.lineTo({pts[i].x + (0.25 + 0.125 * static_cast<double>(i)) * c, pts[i].y});
    gap.close();
    ctx.save();
    ctx.clip(gap);
    vgrad(ctx, {0.2 * w, -0.05 * h, 0.6 * w, 1.05 * h}, mix(0x140C06, 0x6B4310, g),
          mix(0x0A0603, 0xFFD15C, g));
    glow(ctx, {0.5 * w, 0.05 * h}, 0.3 * w, 0xFFF1B0, 0.8 * g, 0.8);
    ctx.restore();
    ctx.setStrokeColor(gfx::Color::hex(0x2A1D12));
    ctx.setLineWidth(0.7 * lw);
    ctx.stroke(gap);
    // Frame 3 is the first to pass this test, so the stars appear only after the crack has visibly
    // opened.
    if (g <= 0.25) return;
    ctx.setFillColor(rgb(0xFFE27A, g));
    // Raises the stars as the light grows, from about 0.71 of their final height at frame 3 to all
    // of it. Their radii grow with g as well.
    const double k = 0.6 + 0.4 * g;
    const double r1 = std::max(0.8, 0.11 * h) * g;
    const double r2 = std::max(0.8, 0.08 * h) * g;
    sparkle(ctx, {0.38 * w, 0.75 * h * k}, r1);
    sparkle(ctx, {0.6 * w, 1.05 * h * k}, r2);
    sparkle(ctx, {0.46 * w, 1.35 * h * k}, r1);
    sparkle(ctx, {0.65 * w, 0.55 * h * k}, r2);
}

namespace {

// A block of bricks in rows of height r, lighter on the left, outlined.
void bricks(A::Context& ctx, const gfx::Rect& block, double r, double lw) {
    ctx.save();
    ctx.clip(block);
    // The dark ground is the mortar: bricks are laid over it with a gap of 0.7 lw between
    // neighbours.
    ctx.setFillColor(A::rgb(0x5A2418));
    ctx.fillRect(block);
    const double pitch = 2.1 * r;
    int j = 0;
    for (double y = block.minY(); y < block.maxY(); y += r, ++j) {
        int k = 0;
        // Odd rows start half a brick further left for a running bond. Bricks that overrun the
        // block are cut by the clip.
        for (double x = block.minX() - (j % 2 == 1 ? pitch / 2 : 0); x < block.maxX();
             x += pitch, ++k) {
            // Falls from about 1.12 at the left edge to 0.82 at the right; a brick centred in the
            // block gets 0.97. The lower bound on the width prevents a division by zero.
            const double shade =
                1.12 - 0.3 * (x + pitch / 2 - block.minX()) / std::max(block.width(), 1.0);
            // One brick in five along a row is darker, k = 0 and 5 in row 0, k = 1 and 6 in row 1.
            // Using the indices instead of random numbers keeps the pattern the same in each
            // frame.
            ctx.setFillColor(A::rgb((7 * j + 3 * k) % 5 == 0 ? 0x9A3E2A : 0xB04A32, 1, shade));
            ctx.fillRect({x + 0.35 * lw, y + 0.35 * lw, pitch - 0.7 * lw, r - 0.7 * lw});
        }
    }
    ctx.restore();
    ctx.setStrokeColor(gfx::Color::hex(0x2A120C));
    ctx.setLineWidth(lw);
    ctx.strokeRect(block);
}

}  // namespace

void PetDoorArt::drawChimney(Context& ctx, double w, double h, double open, bool festive) {
    const double t = open;
    const double lw = std::max(0.7, 0.03 * h);
    const gfx::Color ink = gfx::Color::hex(0x2A120C);
    // Fire strength: zero up to t = 0.1, 0.35 at frame 4 and clamped to 1 from frame 10.
    const double G = std::clamp(1.5 * (t - 0.1), 0.0, 1.0);
    const double b = std::max(1.6, 0.085 * h);
    glow(ctx, {0.5 * w, h}, 0.9 * w, 0xFF8A3D, 0.45 * G, 0.6);
    bricks(ctx, {0.1 * w, 0, 0.8 * w, 0.87 * h}, b, lw);
    bricks(ctx, {0, 0.87 * h, w, 0.13 * h}, 0.9 * b, lw);
    // The mouth is an ellipse centred on the top edge at y = h, warming from near black towards
    // orange with the fire.
    fillStroke(ctx, gfx::Path::ellipse({0.1 * w, 0.961 * h, 0.8 * w, 0.078 * h}),
               mix(0x1A0D08, 0xFF9A4A, 0.8 * G), ink, 0.8 * lw);
    if (festive) {
        // The two heaps cover only the outer rims, so the glowing mouth stays clear between them.
        snowPile(ctx, {-0.5 * lw, 0.9805 * h}, {0.18 * w, 1.0065 * h}, 0.05 * h, lw);
        snowPile(ctx, {0.82 * w, 1.0065 * h}, {w + 0.5 * lw, 0.9805 * h}, 0.05 * h, lw);
    }
    // One and a half swings that begin and end at rest: +0.5 radians at frame 2, -0.5 at frame 6,
    // +0.5 at frame 10 and straight down at frames 0 and 12.
    const double phi = 0.5 * std::sin(3 * std::numbers::pi * t);
    const Point hook{w - 1.5 * lw, 0.87 * h};
    const Point bell{hook.x + 0.14 * h * std::sin(phi), hook.y - 0.14 * h * std::cos(phi)};
    line(ctx, hook, bell, rgb(0xC8282E), std::max(0.6, 0.9 * lw));
    fillStroke(ctx, gfx::Path::circle(bell, std::max(1.2, 0.055 * h)), rgb(0xF2C14E), rgb(0x6B4A0C),
               0.6 * lw);
    if (t > 0.05) {
        // Each puff holds its sideways drift and radius as fractions of w, and its rise as a
        // fraction of h.
        constexpr double puffs[][3] = {{0, 0.1, 0.2}, {-0.18, 0.24, 0.17}, {0.16, 0.36, 0.15}};
        for (int i = 0; i < 3; ++i) {
            // The puffs start one after another, 0.18 apart in progress: the first shows from
            // frame 1, the second from frame 2 and the third from frame 4.
            const double p = std::clamp(1.4 * t - 0.18 * i, 0.0, 1.0);
            if (p <= 0) continue;
            const double r = (0.6 + 0.4 * p) * puffs[i][2] * w;
            const Point c{0.5 * w + puffs[i][0] * w * p, h + puffs[i][1] * h * p + 0.4 * r};
            ctx.setFillColor(rgb(i == 0 ? 0x6A6262 : 0x8A8282, 0.85 * p));
            ctx.fillEllipse({c.x - r, c.y - 0.8 * r, 2 * r, 1.6 * r});
        }
    }
    if (G <= 0.3) return;
    // Each ember holds x as a fraction of w, then its rise and radius as fractions of h. The rise
    // is scaled by G, so embers climb as the fire grows.
    constexpr double embers[][3] = {{0.38, 0.3, 0.028}, {0.64, 0.45, 0.035}, {0.52, 0.62, 0.028}};
    for (const auto& e : embers) {
        const Point c{e[0] * w, h + e[1] * h * G};
        const double r = std::max(0.6, e[2] * h);
        glow(ctx, c, 3 * r, 0xFF9A3D, 0.7 * G);
        ctx.setFillColor(rgb(0xFFD27A, G));
        ctx.fillEllipse({c.x - r, c.y - r, 2 * r, 2 * r});
    }
}

void PetDoorArt::drawHatch(Context& ctx, double w, double h, double open, bool festive) {
    const double t = open;
    // The pad's half height. Its centre is at y = 0, so the far half lies inside the box and the
    // near half below it.
    const double pr = std::max(1.6, 0.11 * h);
    const double lw = std::max(0.6, 0.03 * h);
    const double cx = 0.5 * w;
    const double u = 0.76 * cx;
    const double hv = 0.6 * pr;
    // Beam strength: 0.05 at frame 1, 0.98 at frame 9 and clamped to 1 from frame 10.
    const double g = std::clamp(1.4 * (t - 0.05), 0.0, 1.0);
    const gfx::Color seam = gfx::Color::hex(0x1E2A36);
    if (g > 0.01) {
        // The beam grows from 0.55 to 0.95 of the hatch's width, so it stays inside the opening.
        // It is painted before the pad, which then hides its foot.
        const double bw = 2 * u * (0.55 + 0.4 * g);
        const double bh = h * (0.35 + 0.65 * g);
        const gfx::Color beam = gfx::Color::hex(0x7FF6FF);
        ctx.save();
        // A linear gradient has no sideways limit of its own, so the clip gives the beam its
        // edges.
        ctx.clip(gfx::Rect{cx - bw / 2, 0, bw, bh});
        ctx.drawLinearGradient(gfx::Gradient{.stops = {{0, beam.withAlpha(0.62 * g)},
                                                       {0.45, beam.withAlpha(0.22 * g)},
                                                       {1, beam.withAlpha(0)}}},
                               {cx, 0}, {cx, bh});
        ctx.restore();
        glow(ctx, {cx, 0}, 1.1 * cx, 0x6FF2FF, 0.5 * g, 0.45);
        // Each ring holds its height and width as fractions of the beam's, and its alpha. Higher
        // rings are narrower and fainter.
        constexpr double rings[][3] = {{0.22, 1.1, 0.702}, {0.5, 0.94, 0.45}, {0.78, 0.78, 0.198}};
        for (const auto& r : rings) {
            const double rw = r[1] * bw;
            ctx.setStrokeColor(rgb(0xD9FDFF, r[2] * g));
            ctx.setLineWidth(std::max(0.5, 0.8 * lw));
            ctx.stroke(gfx::Path::ellipse({cx - rw / 2, r[0] * bh - 0.7 * hv, rw, 1.4 * hv}));
        }
    }
    const gfx::Path pad = gfx::Path::ellipse({0, -pr, w, 2 * pr});
    ctx.save();
    ctx.clip(pad);
    vgrad(ctx, {0, -pr, w, 2 * pr}, rgb(0x8AA4BC), rgb(0x3A4A5A));
    ctx.restore();
    ctx.setStrokeColor(gfx::Color::hex(0x18222C));
    ctx.setLineWidth(lw);
    ctx.stroke(pad);
    const gfx::Rect hatch{cx - u, -hv, 2 * u, 2 * hv};
    ctx.save();
    // The leaves are plain rectangles. This clip trims them to the oval and hides them as they
    // slide beneath the pad's surface.
    ctx.clip(gfx::Path::ellipse(hatch));
    ctx.setFillColor(mix(0x0C141C, 0x6FF2FF, 0.85 * g));
    ctx.fillRect(hatch);
    glow(ctx, {cx, 0}, 0.8 * u, 0xE6FFFF, 0.7 * g, hv / std::max(u, 1.0));
    // The leaves meet in the middle at s = 0 and leave the oval entirely at s = u. The factor 1.15
    // gets them there by frame 11, one step before the end.
    const double s = std::min(1.0, 1.15 * t) * u;
    ctx.setFillColor(rgb(0x5F7890));
    ctx.fillRect({cx - u - s, -hv, u, 2 * hv});
    line(ctx, {cx - s, -hv}, {cx - s, hv}, seam, 0.8 * lw);
    ctx.setFillColor(rgb(0x52697F));
    ctx.fillRect({cx + s, -hv, u, 2 * hv});
    line(ctx, {cx + s, -hv}, {cx + s, hv}, seam, 0.8 * lw);
    ctx.restore();
    ctx.setStrokeColor(seam.withAlpha(0.9));
    ctx.setLineWidth(0.7 * lw);
    ctx.stroke(gfx::Path::ellipse(hatch));
    const double m = std::max(0.55, 0.26 * pr);
    for (const Point lamp : {Point{cx - 0.5332 * cx, -0.6064 * pr}, Point{cx, -0.78 * pr},
                             Point{cx + 0.5332 * cx, -0.6064 * pr}}) {
        if (g > 0.05) glow(ctx, lamp, 3.2 * m, 0xFF7A66, 0.6 * g);
        // Starts at 0.3 of the mix, so the lamps already look faintly lit on a closed hatch.
        ctx.setFillColor(mix(0xB8483C, 0xFFB09E, 0.3 + 0.7 * g));
        ctx.fillEllipse({lamp.x - m, lamp.y - m, 2 * m, 2 * m});
    }
    // Drawn last, so the snow lies over the pad and the hatch alike.
    if (festive) snowPile(ctx, {0.1 * w, 0.35 * pr}, {0.9 * w, 0.35 * pr}, 0.45 * pr, lw);
}

}  // namespace tessaline
