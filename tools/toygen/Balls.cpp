// The rolling toys drawn here: the cat's yarn ball in three colourways, the capybara's yuzu,
// the robot's nut and the alien's orb. The light stays put while the toy's own markings turn
// with the frame, so a strip reads as a ball rolling under a lamp.
#include <cmath>
#include <numbers>

#include "tools/toygen/ToyArt.h"

namespace toygen {

namespace {

// Paints each toy's turn as a row of sixteen square cells and packs the strip with its manifest
// into a ToyFolder. rollStrip runs the loop: for each frame it paints the floor shadow, moves the
// origin to the toy's centre with y running up, and hands the frame's angle to a drawing callback.
// The callbacks turn the markings by minus that angle, which is clockwise, and put light and shade
// on unturned axes. Size, contact and centre height go separately to rollStrip for the pixels and
// to rollRecord for the manifest, so both must get the same numbers.
constexpr double kPi = std::numbers::pi;
constexpr int kFrames = 16;
const gfx::Color kInk = gfx::Color::hex(0x28201a);

gfx::Path polygon(const std::vector<gfx::Point>& points) {
    gfx::Path path;
    path.addLines(points);
    path.close();
    return path;
}

// A fixed lamp from the upper left: a soft light and a shade on the far side of a disc.
void lamp(gfx::BitmapContext& g, double r, double light, double shade) {
    // Both gradients reach past the disc, so the caller has to clip to the toy first and undo any
    // turn, or the light would roll with the ball.
    g.drawRadialGradient({{{0, gfx::Color::grey(1, light)}, {1, gfx::Color::grey(1, 0)}}},
                         {-0.38 * r, 0.42 * r}, 0, {-0.38 * r, 0.42 * r}, 0.95 * r);
    // The shade is clear out to 0.62 * 1.55r = 0.96r from its centre. The farthest rim point, at
    // the lower right, is about 1.46r away and so gets roughly 85 percent of `shade`.
    g.drawRadialGradient({{{0, gfx::Color::grey(0, 0)},
                           {0.62, gfx::Color::grey(0, 0)},
                           {1, gfx::Color::grey(0, shade)}}},
                         {-0.3 * r, 0.35 * r}, 0, {-0.3 * r, 0.35 * r}, 1.55 * r);
}

// The visible half of a great circle of the ball: an ellipse across the ball whose minor
// radius shows how far it is tilted towards the viewer.
gfx::Path frontHalf(double r, double minor, double orientation) {
    gfx::Path path;
    const double c = std::cos(orientation), s = std::sin(orientation);
    // Half a turn in 24 steps: before `orientation` is applied, the path starts at (r, 0), crosses
    // (0, minor) at i = 12 and ends at (-r, 0).
    for (int i = 0; i <= 24; ++i) {
        const double t = kPi * i / 24;
        const double u = r * std::cos(t), v = minor * std::sin(t);
        const gfx::Point p{u * c - v * s, u * s + v * c};
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    return path;
}

void yarnBall(gfx::BitmapContext& g, const Yarn& yarn, double angle) {
    constexpr double r = 12;
    const gfx::Path disc = gfx::Path::circle({0, 0}, r);
    g.setFillColor(gfx::Color::hex(yarn.base));
    g.fill(disc);
    g.save();
    g.clip(disc);
    g.rotate(-angle);
    // Three windings crossing each other, each a few strands laid side by side.
    const double orientations[] = {0.3, 1.35, 2.4};
    for (int family = 0; family < 3; ++family) {
        for (const double minor : {0.18, 0.42, 0.66, 0.9}) {
            const gfx::Path strand = frontHalf(r, r * minor, orientations[family]);
            g.setStrokeColor(gfx::Color::hex(yarn.dark, 0.85));
            g.setLineWidth(1.2);
            g.stroke(strand);
            g.save();
            // The light line is shifted on the turned axes, so it keeps to the same side of its
            // strand as the ball rolls. The save and restore stop the shift adding up from strand
            // to strand.
            g.translate(-0.45, 0.45);
            g.setStrokeColor(gfx::Color::hex(yarn.light, 0.75));
            g.setLineWidth(0.6);
            g.stroke(strand);
            g.restore();
        }
    }
    g.rotate(angle);
    lamp(g, r, 0.38, 0.45);
    g.restore();
    // The outline waits until the clip is gone, because half of its width lies outside the disc.
    g.setStrokeColor(kInk);
    g.setLineWidth(1.3);
    g.stroke(disc);
    // The loose end, lying along the ball and turning with it.
    g.save();
    g.rotate(-angle);
    gfx::Path end;
    end.moveTo({r * std::cos(2.7), r * std::sin(2.7)});
    end.curveTo({-r - 2.5, -1}, {-r - 1, -6}, {-r + 2.5, -8.5});
    g.setStrokeColor(kInk);
    g.setLineWidth(2.2);
    g.stroke(end);
    g.setStrokeColor(gfx::Color::hex(yarn.base));
    g.setLineWidth(1.1);
    g.stroke(end);
    g.restore();
}

void yuzu(gfx::BitmapContext& g, double angle) {
    constexpr double r = 12.6;
    std::vector<gfx::Point> rim;
    for (int i = 0; i < 36; ++i) {
        const double a = 2 * kPi * i / 36;
        // The bumps depend on `a`, a place on the fruit, so they turn with it; the 0.97 flattening
        // is applied to the final y and stays upright. Whole numbers of waves, 5 and 3, make the
        // rim meet itself after a full turn.
        const double bump = 1 + 0.025 * std::sin(5 * a) + 0.02 * std::sin(3 * a + 1);
        const double t = a - angle;
        rim.push_back({r * bump * std::cos(t), r * bump * 0.97 * std::sin(t)});
    }
    const gfx::Path fruit = polygon(rim);
    g.setFillColor(gfx::Color::hex(0xf5be2e));
    g.fill(fruit);
    g.save();
    g.clip(fruit);
    g.rotate(-angle);
    // The dimpled peel.
    g.setFillColor(gfx::Color::hex(0xc98a12, 0.35));
    for (int i = 0; i < 26; ++i) {
        // Each dimple sits a golden angle, about 137.5 degrees, after the last, and the square
        // root spreads them evenly over the area. Distances run from 1.6 px at i = 0 to 11.5 px at
        // i = 25.
        const double a = i * 2.39996, d = r * std::sqrt((i + 0.5) / 26) * 0.92;
        g.fillEllipse({d * std::cos(a) - 0.55, d * std::sin(a) - 0.55, 1.1, 1.1});
    }
    g.rotate(angle);
    lamp(g, r, 0.5, 0.42);
    g.restore();
    g.setStrokeColor(gfx::Color::hex(0x5a3a10));
    g.setLineWidth(1.3);
    g.stroke(fruit);
    // The stalk and its leaf, on top in the first frame.
    g.save();
    g.rotate(-angle);
    g.setFillColor(gfx::Color::hex(0x6b4a1e));
    g.fillEllipse({-1.4, r - 2.2, 2.8, 2.6});
    // The farthest leaf corner is about 17.8 px from the centre, which lies 19 px above the cell's
    // bottom edge, so the leaf still fits when it points straight down.
    const gfx::Path leaf = polygon({{0.6, r}, {3.5, r + 3.4}, {8.2, r + 3.2}, {6.2, r + 0.6}});
    g.setFillColor(gfx::Color::hex(0x4caf3c));
    g.fill(leaf);
    g.setStrokeColor(gfx::Color::hex(0x24501c));
    g.setLineWidth(0.9);
    g.stroke(leaf);
    gfx::Path vein;
    vein.moveTo({1.2, r + 0.4});
    vein.lineTo({7, r + 2.2});
    g.setStrokeColor(gfx::Color::hex(0x9be07f, 0.8));
    g.setLineWidth(0.5);
    g.stroke(vein);
    g.restore();
}

void nut(gfx::BitmapContext& g, double angle) {
    constexpr double r = 10.8;
    std::vector<gfx::Point> corners;
    for (int i = 0; i < 6; ++i) {
        // The turn goes into the corners, not the axes, so the gradient below stays lit from the
        // upper left. At angle 0 the corners are at 30, 90, 150 degrees and so on, with one
        // pointing straight down.
        const double a = kPi / 6 + i * kPi / 3 - angle;
        corners.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const gfx::Path hex = polygon(corners);
    g.save();
    g.clip(hex);
    g.drawLinearGradient({{{0, gfx::Color::hex(0xdfe4ea)},
                           {0.5, gfx::Color::hex(0xa3aab4)},
                           {1, gfx::Color::hex(0x6a717c)}}},
                         {-r, r}, {r, -r});
    // The chamfered face: a lighter ring with the flats' edges running into it.
    g.setStrokeColor(gfx::Color::hex(0xf4f7fa, 0.7));
    g.setLineWidth(1);
    // 0.86 * 10.8 = 9.29 px, just short of the 9.35 px from the centre to a flat; the clip trims
    // whatever the line's width puts beyond the sides.
    g.stroke(gfx::Path::circle({0, 0}, 0.86 * r));
    g.setStrokeColor(gfx::Color::hex(0x4a515c, 0.45));
    g.setLineWidth(0.6);
    for (const gfx::Point& c : corners) {
        gfx::Path edge;
        edge.moveTo({c.x * 0.86, c.y * 0.86});
        edge.lineTo(c);
        g.stroke(edge);
    }
    g.restore();
    g.setStrokeColor(gfx::Color::hex(0x2a2e35));
    g.setLineWidth(1.2);
    g.stroke(hex);
    const gfx::Path hole = gfx::Path::circle({0, 0}, 0.42 * r);
    g.setFillColor(gfx::Color::hex(0x30353d));
    g.fill(hole);
    g.save();
    g.clip(hole);
    // The rings below are off centre, so turning the axes swings them round the hole. Centred
    // circles would look the same in each frame.
    g.rotate(-angle);
    g.setStrokeColor(gfx::Color::hex(0x8a929c, 0.8));
    g.setLineWidth(0.6);
    for (int i = 0; i < 3; ++i)
        g.stroke(gfx::Path::circle({0.6, -0.5 + i * 0.1}, 0.42 * r - 1.1 - 1.2 * i));
    g.restore();
    g.setStrokeColor(gfx::Color::hex(0x2a2e35));
    g.setLineWidth(1);
    g.stroke(hole);
}

void orb(gfx::BitmapContext& g, double angle) {
    constexpr double r = 12;
    g.drawRadialGradient(
        {{{0, gfx::Color::hex(0x8cffd9, 0.35)}, {1, gfx::Color::hex(0x8cffd9, 0)}}}, {0, 0}, r - 1,
        {0, 0}, r + 4.5);
    const gfx::Path ball = gfx::Path::circle({0, 0}, r);
    g.save();
    g.clip(ball);
    // The bright start is off centre while the end circle is the ball itself, so the dark band
    // follows the rim. This has to come before the rotate below, or the highlight would turn too.
    g.drawRadialGradient({{{0, gfx::Color::hex(0xd8fff1)},
                           {0.35, gfx::Color::hex(0x6fe8c0)},
                           {0.8, gfx::Color::hex(0x1f9c7c)},
                           {1, gfx::Color::hex(0x0d5a4a)}}},
                         {-3, 3.5}, 0, {0, 0}, r);
    // The swirl inside, turning with the ball.
    g.rotate(-angle);
    for (int arm = 0; arm < 3; ++arm) {
        gfx::Path swirl;
        for (int i = 0; i <= 20; ++i) {
            const double t = i / 20.0;
            // Arms start 120 degrees apart, and each winds through 2.6 radians, about 149 degrees,
            // as its radius grows from 0 to 0.85r = 10.2 px.
            const double a = arm * 2 * kPi / 3 + 2.6 * t;
            const gfx::Point p{r * 0.85 * t * std::cos(a), r * 0.85 * t * std::sin(a)};
            i == 0 ? swirl.moveTo(p) : swirl.lineTo(p);
        }
        g.setStrokeColor(gfx::Color::hex(0xeafff7, 0.55));
        g.setLineWidth(1.3);
        g.stroke(swirl);
    }
    g.setFillColor(gfx::Color::hex(0xffffff, 0.8));
    g.fillEllipse({6.2, -1.2, 1.6, 1.6});
    g.fillEllipse({-4.5, -6.6, 1.2, 1.2});
    g.restore();
    // The restore has dropped the rotation, so this gloss holds its place at the upper left.
    g.setFillColor(gfx::Color::grey(1, 0.75));
    g.fillEllipse({-7, 3.6, 5, 3.2});
    g.setStrokeColor(gfx::Color::hex(0x0b4a3c));
    g.setLineWidth(1.2);
    g.stroke(ball);
}

base::Json simpleManifest(const std::string& record, const std::string& file, int w, int h,
                          double contact, double centerUp, double radius) {
    base::Json manifest = base::Json::object();
    // Nothing here derives the radius from the drawing. The toys in this file pass a third of
    // their drawn r: 12.6 px gives 4.2, and 10.8 px gives 3.6.
    manifest["radius_pt"] = radius;
    manifest["sprites"] = {{record, rollRecord(file, w, h, contact, centerUp)}};
    return manifest;
}

}  // namespace

const std::vector<Yarn>& yarnColourways() {
    // Built once and kept until the program ends, so the returned reference stays valid. The names
    // become part of file and record names.
    static const std::vector<Yarn> kYarns{{"berry", 0xE83A5E, 0xA01E3E, 0xFF9AAE},
                                          {"teal", 0x1EB2A8, 0x0C6E68, 0x8EE6DC},
                                          {"mustard", 0xF0B02A, 0xA36C0E, 0xFFE08A}};
    return kYarns;
}

gfx::ImageRef rollStrip(int w, int h, double contact, double centerUp, double shadowWidth,
                        const RollDraw& draw) {
    auto g = gfx::BitmapContext::makePixels(w * kFrames, h);
    for (int i = 0; i < kFrames; ++i) {
        g->save();
        g->translate(static_cast<double>(w) * i, 0);
        g->clip(gfx::Rect{0, 0, static_cast<double>(w), static_cast<double>(h)});
        g->setLineCap(gfx::LineCap::Round);
        g->setLineJoin(gfx::LineJoin::Round);
        // The floor shadow stays wholly below contact + 2 px, the rows the air strip clears.
        g->save();
        g->translate(w / 2.0, h - contact - 3.4);
        // Squashes a circle of radius shadowWidth to 1.3 px above and below its middle. With h =
        // 45 and contact = 38 it spans y = 2.3 to 4.9, under the floor line at 7.
        g->scaleBy(1, 1.3 / shadowWidth);
        g->drawRadialGradient({{{0, gfx::Color::grey(0, 0.34)},
                                {0.6, gfx::Color::grey(0, 0.16)},
                                {1, gfx::Color::grey(0, 0)}}},
                              {0, 0}, 0, {0, 0}, shadowWidth);
        g->restore();
        // `contact` counts down from the top while y runs up. For the yarn ball this gives 45 - 38
        // + 12 = 19, so a radius of 12 just touches the floor line at 7.
        g->translate(w / 2.0, h - contact + centerUp);
        // The last frame is at 337.5 degrees, not 360, so a looping strip does not show the first
        // picture twice.
        draw(*g, 2 * kPi * i / kFrames, i);
        g->restore();
    }
    return g->makeImage();
}

base::Json rollRecord(const std::string& file, int w, int h, double contact, double centerUp) {
    // These y values count from the top: a centre at 38 - 12 = 26 px is the point rollStrip puts
    // at y = 19 in a 45 px cell. `anchor` is the floor contact as a share of the cell.
    return {{"file", file},
            {"frames", kFrames},
            {"anchor", {0.5, contact / h}},
            {"anchor_px", {w / 2.0, contact}},
            {"center_px", {w / 2.0, contact - centerUp}}};
}

ToyFolder yarnToy() {
    ToyFolder toy{.kind = "yarn", .manifest = base::Json::object()};
    toy.manifest["radius_pt"] = 4;
    base::Json colorways = base::Json::array(), sprites = base::Json::object();
    for (const Yarn& yarn : yarnColourways()) {
        const std::string file = "yarn_" + yarn.name + "_roll.png";
        colorways.push_back(yarn.name);
        sprites["roll_" + yarn.name] = rollRecord(file, 45, 45, 38, 12);
        toy.files.push_back({file, rollStrip(45, 45, 38, 12, 13, [&yarn](auto& g, double a, int) {
                                 yarnBall(g, yarn, a);
                             })});
        for (ToyFile& art : tangleArt(yarn)) toy.files.push_back(std::move(art));
    }
    toy.manifest["colorways"] = colorways;
    toy.manifest["sprites"] = sprites;
    return toy;
}

ToyFolder yuzuToy() {
    constexpr double radius = 4.2;
    ToyFolder toy{.kind = "yuzu",
                  .manifest = simpleManifest("roll", "yuzu_roll.png", 45, 45, 38, 12.6, radius)};
    toy.manifest["on_head"] = headTrack(radius);
    const gfx::ImageRef strip =
        rollStrip(45, 45, 38, 12.6, 13.5, [](auto& g, double a, int) { yuzu(g, a); });
    toy.files.push_back({"yuzu_roll.png", strip});
    // Frame 0 cut from the strip, so the resting fruit has its leaf on top and the same shadow and
    // anchor as the rolling one.
    toy.files.push_back({"yuzu_rest.png", gfx::crop(*strip, {0, 0, 45, 45})});
    return toy;
}

ToyFolder nutToy() {
    // The centre height of 10 lies between the 9.35 px to a flat and the 10.8 px to a corner, so
    // the lowest point moves a little above and below the floor line as the nut turns.
    return {.kind = "nut",
            .manifest = simpleManifest("roll", "nut_roll.png", 40, 40, 34, 10, 3.6),
            .files = {{"nut_roll.png", rollStrip(40, 40, 34, 10, 11.5,
                                                 [](auto& g, double a, int) { nut(g, a); })}}};
}

ToyFolder orbToy() {
    return {.kind = "orb",
            .manifest = simpleManifest("roll", "orb_roll.png", 45, 45, 38, 12, 4),
            .files = {{"orb_roll.png",
                       rollStrip(45, 45, 38, 12, 13, [](auto& g, double a, int) { orb(g, a); })}}};
}

}  // namespace toygen
