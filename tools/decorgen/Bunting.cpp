// The bunting: cloth pennants in printed fabrics whose strips flutter, yarn pom-poms and the
// ribbon rosette tied at every joint of the rope.
#include <cmath>
#include <functional>

#include "tools/decorgen/Art.h"
#include "tools/decorgen/Pack.h"

namespace decorgen {

namespace {

using namespace art;

// Builds the "bunting" pack: pennant, pom-pom and rosette sprites, together with the settings
// stored in the pack's keys. Each sprite carries a drawing lambda that receives a context and a
// frame. Pennants and rosette turn the frame's phase into an angle for their motion, while the
// pom-poms ignore the frame. A pennant is painted in layers that depend on their order: cloth with
// shadow, print clipped to the cloth, folds, outline, then the hem. The cloth outline computed for
// a frame is reused for its fill, clip, folds and edge, so these stay in register.
enum class Print { Dots, Plain, Stripes, Stars, Gingham, Zigzag };

// One row per pennant: name becomes the sprite's name, cloth and print are 0xRRGGBB colours given
// to hex, and kind picks the branch in printOn.
struct Fabric {
    const char* name;
    std::uint32_t cloth;
    std::uint32_t print;
    Print kind;
};

// Row order is the order of the pennant sprites in the pack. A new Print value also needs its own
// case in printOn, whose switch has no default and would leave the cloth bare.
const Fabric kFabrics[] = {{"pennant_red", 0xd8343a, 0xfff4e6, Print::Dots},
                           {"pennant_mustard", 0xe9a823, 0x7a4b12, Print::Plain},
                           {"pennant_teal", 0x1f8f8c, 0xf3f7ef, Print::Stripes},
                           {"pennant_navy", 0x26386e, 0xf6e7b8, Print::Stars},
                           {"pennant_coral", 0xf07a62, 0xfff0e4, Print::Gingham},
                           {"pennant_mint", 0x7cc8a2, 0x2f6d57, Print::Zigzag}};

// With the cloth 10.6 wide and centred at 6.5, its top corners lie at 1.2 and 11.8. The tip hangs
// at y 13.1, leaving 1.9 below it for the blurred shadow.
constexpr double kPW = 13.0, kPH = 15.0;  // pennant frames
constexpr double kCloth = 10.6;           // the pennant's top edge
constexpr double kDrop = 12.6;            // hem to tip
constexpr double kHemTop = 0.5;

// Marks run past the cloth on purpose, so the caller must have clipped to the outline first.
// Pennant also shears the context, which lets this code work in the coordinates of cloth hanging
// straight.
void printOn(BitmapContext& g, const Fabric& f, double cx) {
    const Color ink = hex(f.print);
    g.setFillColor(ink);
    switch (f.kind) {
        case Print::Dots:
            for (int r = 0; r < 6; ++r)
                for (int c = -3; c <= 3; ++c) {
                    // Odd rows move half a column, 1.1 of 2.2, so dots sit between those above:
                    // row 0 starts at cx - 6.6 and row 1 at cx - 5.5.
                    const double x = cx + c * 2.2 + (r % 2) * 1.1, y = kHemTop + 2.4 + r * 2.0;
                    g.fillEllipse({x - 0.45, y - 0.45, 0.9, 0.9});
                }
            break;
        case Print::Plain: {
            // A stitched border inside the edge.
            Path border;
            // The border runs from (2.5, 2.5) to the point (6.5, 11.1) and up to (10.5, 2.5). It
            // is left open at the top, where the hem closes the shape.
            border.moveTo({cx - kCloth / 2 + 1.3, kHemTop + 2.0});
            border.lineTo({cx, kHemTop + kDrop - 2.0});
            border.lineTo({cx + kCloth / 2 - 1.3, kHemTop + 2.0});
            // Butt caps keep the gaps at 0.5. Round caps would lengthen each dash by half the line
            // width at both ends and shrink the gaps to 0.22.
            g.setLineDash(0, {0.7, 0.5});
            stroke(g, border, 0.28, ink.withAlpha(0.85), gfx::LineCap::Butt);
            // The dash belongs to the context, not to the path, so it is cleared before anything
            // else is stroked.
            g.setLineDash(0, {});
            break;
        }
        case Print::Stripes:
            // Stepping c by 2 gives -3, -1, 1 and 3, so the stripes centre on 1.25 and 3.75 either
            // side of cx and none falls on the middle line.
            for (int c = -3; c <= 3; c += 2) g.fillRect({cx + c * 1.25 - 0.55, 0, 1.1, kPH});
            break;
        case Print::Stars:
            for (int r = 0; r < 5; ++r)
                for (int c = -2; c <= 2; ++c) {
                    const Point p{cx + c * 2.6 + (r % 2) * 1.3, kHemTop + 2.6 + r * 2.3};
                    std::vector<Point> star;
                    for (int i = 0; i < 10; ++i) {
                        // Ten corners 36 degrees apart alternate between radius 0.7 and 0.28,
                        // which makes five points. Starting at -90 degrees puts the first point
                        // straight up, as y grows downwards.
                        const double a = -kPi / 2 + i * kPi / 5, rr = i % 2 ? 0.28 : 0.7;
                        star.push_back({p.x + rr * std::cos(a), p.y + rr * std::sin(a)});
                    }
                    fill(g, polygon(star), ink);
                }
            break;
        case Print::Gingham:
            // The bands are translucent so that crossings come out denser: two layers of 0.45
            // cover 1 - 0.55 * 0.55, about 0.70. Opaque ink would lose the woven look.
            g.setFillColor(ink.withAlpha(0.45));
            for (int c = -4; c <= 4; ++c) g.fillRect({cx + c * 1.8 - 0.45, 0, 0.9, kPH});
            for (int r = 0; r < 8; ++r) g.fillRect({0, kHemTop + 1.5 + r * 1.8, kPW, 0.9});
            break;
        case Print::Zigzag:
            for (int r = 0; r < 4; ++r) {
                std::vector<Point> zig;
                // For negative odd c the remainder is -1, which still counts as true, so the
                // zigzag alternates evenly on both sides of the centre: c = -5 and c = 5 both get
                // the 0.7 offset.
                for (int c = -6; c <= 6; ++c)
                    zig.push_back({cx + c * 1.0, kHemTop + 3.0 + r * 2.8 + (c % 2 ? 0.7 : -0.1)});
                Path p;
                p.addLines(zig);
                stroke(g, p, 0.45, ink);
            }
            break;
    }
}

// One flutter frame: the tip swings, the sides ripple and folds of light run down the cloth.
void pennant(BitmapContext& g, const Fabric& f, const Frame& fr) {
    // Phase is a fraction of one cycle. The motion below uses sines of t with a whole multiple, so
    // phase 1 would match phase 0 and the frames loop without a jump.
    const double cx = kPW / 2, t = fr.phase * 2 * kPi;
    const double swing = 1.1 * std::sin(t);
    // The cloth starts at y 1.3, inside the hem band of 0.5 to 2.0, so its straight cut edge is
    // covered once the hem is drawn.
    const double top = kHemTop + 0.8;
    // Traces one side from hem (v = 0) to tip (v = 1), with side -1 for left and 1 for right.
    // Width shrinks linearly, while swing grows with v squared, so halfway down the cloth has
    // moved a quarter of the tip's swing. Ripple is also scaled by v, which keeps the top corners
    // still.
    const auto edge = [&](double side) {
        std::vector<Point> pts;
        for (int i = 0; i <= 6; ++i) {
            const double v = i / 6.0;
            const double ripple = 0.35 * std::sin(t * 1 + v * 5 + side) * v;
            pts.push_back({cx + side * kCloth / 2 * (1 - v) + swing * v * v + ripple,
                           top + v * (kDrop - 0.8)});
        }
        return pts;
    };
    std::vector<Point> outline = edge(-1);
    std::vector<Point> right = edge(1);
    // The right side is appended from the bottom up to keep the outline going round. Its tip is
    // skipped because side shifts the ripple, so the two tips differ slightly and using both would
    // blunt the point.
    for (auto it = right.rbegin() + 1; it != right.rend(); ++it) outline.push_back(*it);
    Path cloth;
    cloth.moveTo({cx - kCloth / 2, top});
    for (const Point& p : outline) cloth.lineTo(p);
    cloth.close();
    // A soft shadow under the cloth, for the day bar.
    g.save();
    g.setShadow({.offset = {0.25, 0.5}, .blur = 0.9, .color = hex(0x000000, 0.35)});
    fill(g, cloth, hex(f.cloth));
    // Ends the shadow here, or the print, folds and hem would each cast one too.
    g.restore();
    g.save();
    g.clip(cloth);
    // A shear that moves x by 0.8 * swing / kDrop * (y - top), so the print stays fixed at the hem
    // and leans with the tip: at swing 1.1 it shifts about 0.82 at y 13.1. The clip is set before
    // it, so the outline itself is not sheared a second time.
    g.concat({1, 0, swing / kDrop * 0.8, 1, -swing / kDrop * 0.8 * top, 0});
    printOn(g, f, cx);
    g.restore();
    // Folds: light and shade bands sweeping down as the cloth ripples.
    const double fold = std::sin(t);
    // The two middle stops slide by up to 0.1 but stay 0.2 apart, within 0.25 to 0.45 and 0.45 to
    // 0.65, so the stops remain in ascending order.
    fillLinear(g, cloth, {cx - kCloth / 2, top}, {cx + kCloth / 2 + swing, top + kDrop},
               {{0, hex(0xffffff, 0.18)},
                {0.35 + 0.1 * fold, hex(0x000000, 0.0)},
                {0.55 + 0.1 * fold, hex(0x000000, 0.2)},
                {0.8, hex(0xffffff, 0.08)},
                {1, hex(0x000000, 0.18)}});
    stroke(g, cloth, 0.2, darker(hex(f.cloth), 0.4).withAlpha(0.6));
    // The hem folded over the rope, with its stitches.
    const gfx::Rect hem{cx - kCloth / 2 - 0.2, kHemTop, kCloth + 0.4, 1.5};
    fill(g, Path::roundedRect(hem, 0.5), darker(hex(f.cloth), 0.2));
    Path stitch;
    stitch.moveTo({hem.minX() + 0.6, hem.maxY() - 0.35});
    stitch.lineTo({hem.maxX() - 0.6, hem.maxY() - 0.35});
    g.setLineDash(0, {0.5, 0.4});
    stroke(g, stitch, 0.18, lighter(hex(f.cloth), 0.6), gfx::LineCap::Butt);
    // This dash was set outside any save and restore, so it has to be cleared by hand.
    g.setLineDash(0, {});
}

Sprite pennantSprite(const Fabric& f) {
    // The anchor lies 1.1 below the frame's top, inside the hem. The fabric is copied into the
    // lambda, so the sprite does not depend on the caller's reference.
    Sprite out = sprite(f.name, kPW, kPH, 0.5, (kHemTop + 0.6) / kPH,
                        [f](BitmapContext& g, const Frame& fr) { pennant(g, f, fr); });
    // Eight frames at 10 a second make one flutter last 0.8 s.
    out.frames = 8;
    out.fps = 10;
    out.info["class"] = "main";
    return out;
}

// A yarn pom-pom hanging by a short loop.
Sprite pomSprite(const std::string& name, std::uint32_t yarn) {
    const double s = 5.6;
    return sprite(name, s, s + 1.4, 0.5, 0.08, [=](BitmapContext& g, const Frame&) {
        const Point c{s / 2, 1.4 + s / 2 - 0.3};
        Path loop;
        loop.moveTo({c.x, 0.3});
        // The loop ends at y 2.4, inside the ball whose top is at 1.8, and is drawn first so the
        // ball hides its end.
        loop.lineTo({c.x, c.y - 1.5});
        stroke(g, loop, 0.3, darker(hex(yarn), 0.3));
        fillRadial(g, Path::circle(c, 2.1), {c.x - 0.6, c.y - 0.7}, 2.6,
                   {{0, lighter(hex(yarn), 0.35)}, {0.6, hex(yarn)}, {1, darker(hex(yarn), 0.35)}});
        // Loose yarn ends all round.
        for (int i = 0; i < 46; ++i) {
            // Offsets 100 and 200 keep the three hash inputs apart, so a strand's angle, start and
            // length do not reuse an index.
            const double a = hash(i) * 2 * kPi, r0 = 0.6 + hash(i + 100) * 1.2;
            const double r1 = 2.0 + hash(i + 200) * 0.7;
            Path strand;
            strand.moveTo({c.x + r0 * std::cos(a), c.y + r0 * std::sin(a)});
            // The outer end is turned 0.15 radians further than the inner one, so strands lean
            // instead of pointing straight out.
            strand.lineTo({c.x + r1 * std::cos(a + 0.15), c.y + r1 * std::sin(a + 0.15)});
            const double shade = std::sin(a + 2.3) * 0.5 + 0.5;  // lit from the upper left
            stroke(g, strand, 0.22,
                   shade > 0.5 ? darker(hex(yarn), 0.3 * shade) : lighter(hex(yarn), 0.4 * (1 - shade)));
        }
    });
}

// The ribbon rosette: pleats round a covered button, two tails that flutter.
Sprite rosetteSprite() {
    const double w = 8.4, h = 11.5;
    Sprite out = sprite("rosette", w, h, 0.5, 0.3, [=](BitmapContext& g, const Frame& f) {
        // The 0.3 repeats the sprite's anchor fraction, which puts the button's centre on the
        // anchor. Change both together.
        const Point c{w / 2, h * 0.3};
        const double t = f.phase * 2 * kPi;
        for (int side : {-1, 1}) {
            // Side shifts the sine, so the tails move 2 radians out of step. Flap enters the three
            // lower corners alone, leaving the knot end still.
            const double flap = 0.5 * std::sin(t + side);
            const Path tail = polygon({{c.x + side * 0.4, c.y + 1.5},
                                       {c.x + side * 2.4, c.y + 1.2},
                                       {c.x + side * (2.7 + flap), h - 0.3},
                                       {c.x + side * (1.9 + flap), h - 1.3},
                                       {c.x + side * (1.2 + flap), h - 0.2}});
            fillLinear(g, tail, {c.x, c.y}, {c.x + side * 2.5, h},
                       {{0, hex(0x1f4ea3)}, {0.6, hex(0x2f66c8)}, {1, hex(0x173a7d)}});
        }
        std::vector<Point> pleats;
        for (int i = 0; i < 28; ++i) {
            // Alternating radii give 14 outer points, matching the 14 creases drawn below.
            const double a = i * 2 * kPi / 28, r = i % 2 ? 3.3 : 3.9;
            pleats.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
        fillRadial(g, polygon(pleats), c, 4.0,
                   {{0, hex(0xf6d35a)}, {0.7, hex(0xe7a92a)}, {1, hex(0xa8681a)}});
        for (int i = 0; i < 14; ++i) {
            const double a = i * 2 * kPi / 14 + t * 0.02;
            Path crease;
            crease.moveTo({c.x + 1.9 * std::cos(a), c.y + 1.9 * std::sin(a)});
            crease.lineTo({c.x + 3.6 * std::cos(a), c.y + 3.6 * std::sin(a)});
            // Adding t carries the highlight once round the rosette per loop, with crease opacity
            // between 0.15 and 0.5.
            const double lit = 0.5 + 0.5 * std::cos(a + 2.3 + t);
            stroke(g, crease, 0.22, Color::white().withAlpha(0.15 + 0.35 * lit));
        }
        fillRadial(g, Path::circle(c, 1.9), {c.x - 0.5, c.y - 0.6}, 2.2,
                   {{0, hex(0xe5514a)}, {0.7, hex(0xc22a2a)}, {1, hex(0x7f1515)}});
        sheen(g, {c.x - 0.6, c.y - 0.7}, 0.6, 0.45, 0.7);
    });
    out.frames = 6;
    out.fps = 8;
    return out;
}

}  // namespace

Pack buntingPack() {
    Pack pack{.id = "bunting"};
    base::Json& k = pack.keys;
    k["wire"] = {{"end_y_pt", 1.8},
                 {"span_pt", {115, 170}},
                 {"strokes", base::Json::array({{{"color", "#7d6b52"}, {"alpha", 1},
                                                 {"width_pt", 0.9}},
                                                {{"color", "#eadfc8"}, {"alpha", 0.9},
                                                 {"width_pt", 0.38}, {"dash_pt", {1.0, 0.8}},
                                                 {"offset_pt", -0.1}}})}};
    k["placement"] = {{"pitch_pt", {12.8, 14.6}},
                      {"pom_every_n_pennants", {3, 6}},
                      {"pom_extra_gap_pt", 6},
                      {"first_last_margin_pt", 9},
                      {"scale_jitter", {0.96, 1.04}}};
    k["motion"] = base::Json::array({{{"type", "flutter"}, {"pattern_speed_pt_s", 50}},
                                     {{"type", "sway"}, {"deg", 2.2}, {"period_s", 2.5}}});
    // Copying from the table keeps pennants first, ahead of the pom-poms and rosette.
    for (const Fabric& f : kFabrics) pack.sprites.push_back(pennantSprite(f));
    pack.sprites.push_back(pomSprite("pom_red", 0xe0443e));
    pack.sprites.push_back(pomSprite("pom_cream", 0xf4ead2));
    pack.sprites.push_back(pomSprite("pom_teal", 0x2aa3a0));
    pack.sprites.push_back(rosetteSprite());
    return pack;
}

}  // namespace decorgen
