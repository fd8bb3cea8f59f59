// The ducks' dandelion: the stem with its leaves, the seed head standing on it (full and half
// blown), the head flying on its stalk stub (full, half and bald) and a single seed.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/toygen/ToyArt.h"

namespace toygen {

namespace {

// Paints the parts of one dandelion as separate still pictures and lists them in a manifest.
// dandelionToy calls the picture builders; each makes its own canvas, paints from back to front
// with y running up, and returns the image. The blown states come from `keep`, passed as 1, 0.5 or
// 0. The manifest counts y from the top, so a stem root drawn at 3 on a 60 px canvas is listed as
// 57; these points are typed in by hand and must change together with the drawing.
constexpr double kPi = std::numbers::pi;
constexpr double kGolden = 2.39996322972865332;
const gfx::Color kStemInk = gfx::Color::hex(0x1f4a1a);

std::unique_ptr<gfx::BitmapContext> canvas(int w, int h) {
    auto g = gfx::BitmapContext::makePixels(w, h);
    g->setLineCap(gfx::LineCap::Round);
    g->setLineJoin(gfx::LineJoin::Round);
    return g;
}

void stroke(gfx::BitmapContext& g, const gfx::Path& path, const gfx::Color& colour, double width) {
    // Leaves the colour and width set on the context, so later drawing must choose its own.
    g.setStrokeColor(colour);
    g.setLineWidth(width);
    g.stroke(path);
}

gfx::Path curve(gfx::Point a, gfx::Point c1, gfx::Point c2, gfx::Point b) {
    gfx::Path path;
    path.moveTo(a);
    path.curveTo(c1, c2, b);
    return path;
}

// A toothed dandelion leaf rising from the root, pointing along `dir` (+1 right, −1 left):
// a long lance whose upper edge has backward-pointing teeth.
void leaf(gfx::BitmapContext& g, gfx::Point root, double dir, double length, double rise) {
    g.save();
    g.translate(root.x, root.y);
    // The mirror is set before the rotation, so a positive `rise` lifts the leaf on either side.
    // In the other order the left leaf would tilt down.
    g.scaleBy(dir, 1);
    g.rotate(rise);
    const double width = 4.2;
    auto envelope = [&](double x) {
        // Zero at both ends and widest at about 42 percent of the length, where the power reaches
        // 0.5. The clamp matters for the first notch: its x is nominally 0 and may round to just
        // below, and a fractional power of a negative number is NaN.
        return std::sin(kPi * std::pow(std::clamp(x / length, 0.0, 1.0), 0.8));
    };
    gfx::Path path;
    path.moveTo({0, 0});
    constexpr int kTeeth = 5;
    for (int i = 1; i <= kTeeth; ++i) {
        // Each tooth runs out to the full envelope, then the path steps back to a notch at 45
        // percent of it. For a length of 20 the x values go 1.6, 0, 5.6, 4, 9.6, 8 and so on.
        const double x = length * i / kTeeth;
        path.lineTo({x - length * 0.12, width * envelope(x - length * 0.12)});
        path.lineTo({x - length * 0.2, width * 0.45 * envelope(x - length * 0.2)});
    }
    path.lineTo({length, 0.3});
    // The lower edge is walked from tip to root, so the outline closes without crossing the blade.
    for (int i = 9; i >= 1; --i) {
        const double x = length * i / 10;
        path.lineTo({x, -width * 0.45 * envelope(x)});
    }
    path.close();
    g.setFillColor(gfx::Color::hex(0x58b043));
    g.fill(path);
    stroke(g, path, kStemInk, 0.9);
    gfx::Path vein;
    vein.moveTo({0.5, 0});
    vein.lineTo({length * 0.9, 0.3});
    stroke(g, vein, gfx::Color::hex(0xa6e08f, 0.85), 0.6);
    g.restore();
}

// The seed head: pappus on thin beaks radiating from the middle, the far ones first and dimmer.
// `keep` (0 … 1) is the share of seeds still on; the missing ones leave the right side bare.
void seedHead(gfx::BitmapContext& g, gfx::Point c, double r, double keep) {
    // The haze is a full disc, so only a whole head gets it; on a half blown one it would fill the
    // bare side.
    if (keep >= 1)
        g.drawRadialGradient({{{0, gfx::Color::hex(0xffffff, 0.55)},
                               {0.75, gfx::Color::hex(0xe9eee6, 0.35)},
                               {1, gfx::Color::hex(0xe9eee6, 0)}}},
                             c, 0, c, r);
    const int count = 64;
    for (const bool front : {false, true}) {
        for (int i = 0; i < count; ++i) {
            const double a = i * kGolden;
            // With the golden angle for direction, this sets the beak lengths: for r = 15.5 they
            // reach from about 9.1 to 15.5 px. The 3 px tufts bring the head to 18.5 px, inside
            // the 21 px half width of the canvases used here.
            const double d = std::sqrt((i + 0.5) / count);
            const bool isFront = i % 2 == 0;
            // Even seeds count as front and odd ones as far; the far pass runs first so the front
            // seeds cover it.
            if (isFront != front) continue;
            const double dx = std::cos(a), dy = std::sin(a);
            // At `keep` = 0.5 the limit is 0, so seeds pointing right of the centre are left out.
            if (keep < 1 && dx > 1 - 2 * keep) continue;
            const double reach = r * (0.55 + 0.45 * d);
            const gfx::Point tip{c.x + dx * reach, c.y + dy * reach};
            gfx::Path beak;
            beak.moveTo({c.x + dx * 2.2, c.y + dy * 2.2});
            beak.lineTo(tip);
            stroke(g, beak, gfx::Color::hex(0x7d857a, front ? 0.7 : 0.4), 0.95);
            stroke(g, beak, gfx::Color::hex(0xfdfdf8, front ? 0.95 : 0.6), 0.45);
            gfx::Path tuft;
            for (int j = -2; j <= 2; ++j) {
                const double t = std::atan2(dy, dx) + j * 0.42;
                tuft.moveTo(tip);
                tuft.lineTo({tip.x + 3 * std::cos(t), tip.y + 3 * std::sin(t)});
            }
            stroke(g, tuft, gfx::Color::hex(0xfbfbf4, front ? 0.9 : 0.55), 0.45);
        }
    }
}

void receptacle(gfx::BitmapContext& g, gfx::Point c, double bald) {
    // `bald` widens the dome evenly about c.x: 0 gives 6.8 by 5.4 px, and 1.2 gives 9.2 by 6.6 px.
    const gfx::Rect dome{c.x - 3.4 - bald, c.y - 2.6 - bald * 0.5, 6.8 + 2 * bald, 5.4 + bald};
    g.setFillColor(gfx::Color::hex(0x9a8a4a));
    g.fillEllipse(dome);
    g.setFillColor(gfx::Color::hex(0x5e5228, 0.8));
    for (int i = 0; i < 9; ++i) {
        // Distances are shares of the dome's half size, at most about 0.78, so the pits spread
        // with the dome and stay inside its outline.
        const double a = i * kGolden, d = 0.8 * std::sqrt((i + 0.5) / 9);
        g.fillEllipse({c.x + d * dome.size.width / 2 * std::cos(a) - 0.4,
                       c.y + d * dome.size.height / 2 * std::sin(a) - 0.4, 0.8, 0.8});
    }
    g.setStrokeColor(gfx::Color::hex(0x4a3e18));
    g.setLineWidth(0.8);
    g.stroke(gfx::Path::ellipse(dome));
}

gfx::ImageRef stemPicture() {
    auto g = canvas(48, 60);
    const gfx::Point root{24, 3}, top{26, 52};
    leaf(*g, {root.x - 1, root.y}, -1, 20, 0.32);
    leaf(*g, {root.x + 1, root.y}, 1, 17, 0.45);
    const gfx::Path stem = curve(root, {23, 20}, {29, 36}, top);
    stroke(*g, stem, kStemInk, 2.8);
    stroke(*g, stem, gfx::Color::hex(0x7cc45a), 1.6);
    // The green cup under the head.
    g->setFillColor(gfx::Color::hex(0x5aa843));
    g->fillEllipse({top.x - 2.6, top.y - 2.4, 5.2, 3.6});
    return g->makeImage();
}

gfx::ImageRef puffPicture(double keep) {
    auto g = canvas(42, 42);
    // Goes under the seeds, whose beaks start 2.2 px from the centre and so overlap the dome.
    if (keep < 1) receptacle(*g, {21, 21}, 0);
    seedHead(*g, {21, 21}, 15.5, keep);
    return g->makeImage();
}

// The flying head hangs on a short stub of stalk below it.
gfx::ImageRef floatPicture(double keep) {
    auto g = canvas(42, 54);
    // 54 - 33 = 21 px from the top, the same centre as in the puff pictures.
    const gfx::Point c{21, 33};
    const gfx::Path stub =
        curve({c.x, c.y - 3}, {c.x + 0.5, c.y - 8}, {c.x + 1.8, c.y - 12}, {22, 14});
    stroke(*g, stub, kStemInk, 2.4);
    stroke(*g, stub, gfx::Color::hex(0x7cc45a), 1.3);
    // The bald head gets the larger dome and no seeds at all; the half blown one gets the small
    // dome with seeds over it.
    if (keep < 1) receptacle(*g, c, keep <= 0 ? 1.2 : 0);
    if (keep > 0) seedHead(*g, c, 15.5, keep);
    return g->makeImage();
}

gfx::ImageRef seedPicture() {
    auto g = canvas(11, 17);
    const gfx::Point tip{5.5, 12.5};
    gfx::Path beak;
    beak.moveTo({5.5, 4});
    beak.lineTo(tip);
    stroke(*g, beak, gfx::Color::hex(0x8c9488, 0.7), 0.9);
    stroke(*g, beak, gfx::Color::hex(0xfdfdf8), 0.45);
    gfx::Path tuft;
    for (int j = -3; j <= 3; ++j) {
        // Seven hairs fan out about 62 degrees to either side of straight up. The middle one ends
        // at 12.5 + 4.2 = 16.7, just under the canvas height of 17.
        const double t = kPi / 2 + j * 0.36;
        tuft.moveTo(tip);
        tuft.lineTo({tip.x + 4.2 * std::cos(t), tip.y + 4.2 * std::sin(t)});
    }
    stroke(*g, tuft, gfx::Color::hex(0x8c9488, 0.5), 0.9);
    stroke(*g, tuft, gfx::Color::hex(0xfbfbf4), 0.45);
    g->setFillColor(gfx::Color::hex(0x7a5a30));
    // Painted last to cover the lower end of the beak, which starts at y = 4 inside this ellipse.
    g->fillEllipse({4.4, 1, 2.2, 3.6});
    return g->makeImage();
}

}  // namespace

ToyFolder dandelionToy() {
    ToyFolder toy{.kind = "dandelion", .manifest = base::Json::object()};
    toy.manifest["puff_radius_pt"] = 5.2;
    // Pixels from the top-left; the flying head's centre and stub tip match floatPicture.
    toy.manifest["sprites"] = {
        {"stem",
         {{"file", "stem.png"},
          {"frame_px", {48, 60}},
          {"anchor_px", {24, 57}},
          {"top_px", {26, 8}}}},
        {"puff_full", {{"file", "puff_full.png"}, {"frame_px", {42, 42}}, {"center_px", {21, 21}}}},
        {"puff_half", {{"file", "puff_half.png"}}},
        {"float_full",
         {{"file", "float_full.png"},
          {"frame_px", {42, 54}},
          {"center_px", {21, 21}},
          {"stub_tip_px", {22, 40}}}},
        {"float_half", {{"file", "float_half.png"}}},
        {"float_bald", {{"file", "float_bald.png"}}},
        {"seed", {{"file", "seed.png"}}},
    };
    // The names must match the `file` entries above, as nothing here checks them. Half and bald
    // pictures use the same canvas and centre as the full ones, whose entries alone give those
    // points.
    toy.files = {{"stem.png", stemPicture()},
                 {"puff_full.png", puffPicture(1)},
                 {"puff_half.png", puffPicture(0.5)},
                 {"float_full.png", floatPicture(1)},
                 {"float_half.png", floatPicture(0.5)},
                 {"float_bald.png", floatPicture(0)},
                 {"seed.png", seedPicture()}};
    return toy;
}

}  // namespace toygen
