// The cables' rare events: a plug crackles now and then, and a repeating power cycle sends a
// surge along each cable family (ending in a burst and a jolt of the nearest plug), blacks
// out the packets and LEDs for two seconds and reboots the LEDs with a red blink and a green
// wave from left to right.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/CablesParts.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/ShapeLayer.h"

namespace tessaline::DecorFX::CablesParts {
namespace {

using Points = std::vector<std::pair<double, double>>;

// Glow images made once per build and shared by the layers of the events.
struct Glows {
    gfx::ImageRef spark, flash, head, red, green;
};

Glows glows(double k, double scale) {
    return {.spark = blob(RGB::hex(0xFFE3A0), 3.2 * k, 0.7 * k, scale),
            .flash = blob(RGB::hex(0xC4E6FF), 11 * k, 1.5 * k, scale),
            .head = blob(RGB::hex(0xEAF6FF), 18 * k, 2.8 * k, scale),
            .red = blob(RGB::hex(0xFF2A2A), 7 * k, 1 * k, scale),
            .green = blob(RGB::hex(0x46FF7E), 8 * k, 1.1 * k, scale)};
}

// A damped swing of the rotation: (t0 + step·m, amplitude·decay(t)·sin(2πt / period)).
Points kick(double t0, double step, double amplitude, const std::function<double(double)>& decay,
            double period) {
    // Starts at rest and takes 20 samples, so `step` also sets the length: 0.06 gives a swing of
    // 1.2 s, 0.07 one of 1.4 s.
    Points pts{{t0, 0}};
    for (int m = 1; m <= 20; ++m) {
        const double t = step * m;
        pts.emplace_back(t0 + t, decay(t) * amplitude * std::sin(2 * std::numbers::pi * t / period));
    }
    return pts;
}

void crackles(Build& b, const Glows& g) {
    const double n = static_cast<double>(b.plugs.size());
    // The bar's width relative to 1440 points, counted as at least 300 so that a tiny bar doesn't
    // stretch the waits without limit.
    const double L = std::max(b.W / b.k, 300.0) / 1440;
    const double k = b.k;
    for (const Plug& plug : b.plugs) {
        // The wait grows with the number of plugs and shrinks with the width, which keeps the rate
        // per length of bar steady. Six plugs on 1440 points wait 54 to 96 s each, so somewhere on
        // the bar one crackles about every 9 to 16 s. The draw doesn't come from b.rng, so it
        // leaves that sequence alone.
        const DecorKit::RareTiming tm =
            DecorKit::rareTiming({9 * n / L, 16 * n / L}, 1.2, b.now, DecorKit::systemUniform());
        flash(*plug.anchor, {.at = plug.tip, .img = g.flash, .size = 11 * k, .scale = b.scale, .tm = tm,
                             .delay = 0, .peak = 0.95, .len = 0.32});
        const int count = static_cast<int>(b.rng.d(6, 9.99));
        // The sparks' floor, 25 points under T, turned into the anchor's coordinates. With T =
        // 100, k = 1 and the anchor at y = 90 it is 75 - 90 = -15.
        const double floorY = b.T - 25 * k - plug.anchor->position().y;
        sparks(*plug.anchor, {.at = plug.tip, .count = count, .img = g.spark, .size = 3.2 * k, .k = k,
                              .scale = b.scale, .tm = tm, .delay = 0.02, .floorY = floorY, .spread = 1.2},
               b.rng);
        // A swing scaled to 9 degrees with a period of 0.55 s that fades within about a second. It
        // is additive, so the plug's steady sway goes on underneath.
        auto jolt = DecorKit::keyed("transform.rotation.z", 0,
                                    kick(0, 0.06, std::numbers::pi / 20,
                                         [](double t) { return std::exp(-t / 0.45); }, 0.55),
                                    tm.start, tm.period, true);
        DecorKit::apply(jolt, *plug.anchor, "kick", tm);
    }
}

// Makes a line that rests invisible: opacity and strokeEnd are both 0, and the animations added
// later show it during a surge.
layers::LayerRef stroke(Build& b, const gfx::Path& path, const RGB& color, double width) {
    auto shape = std::make_shared<layers::ShapeLayer>();
    shape->setPath(path);
    shape->setFillColor(std::nullopt);
    shape->setStrokeColor(color.cg(1));
    shape->setLineWidth(width);
    shape->setLineCap(gfx::LineCap::Round);
    shape->setOpacity(0);
    shape->setStrokeEnd(0);
    b.surgeLayer->addSublayer(shape);
    return shape;
}

void glowStroke(Build& b, const gfx::Path& path, const RGB& color, double width, double peak,
                double t0, double tEnd, const DecorKit::RareTiming& tm) {
    auto shape = stroke(b, path, color, width);
    layers::AnimationGroup group;
    // The line grows from t0 to tEnd and then stays whole while the opacity below fades. strokeEnd
    // goes back to 0 after tEnd + 0.75, when the line is already dark, so it isn't seen shrinking.
    group.add(DecorKit::keyed("strokeEnd", 0, {{t0, 0}, {tEnd, 1}, {tEnd + 0.75, 1}, {tEnd + 0.8, 0}},
                              0, tm.period, false));
    group.add(DecorKit::keyed("opacity", 0, {{t0, 0}, {t0 + 0.03, peak}, {tEnd + 0.1, peak}, {tEnd + 0.75, 0}},
                              0, tm.period, false));
    DecorKit::apply(group, *shape, "surge", tm);
}

// The head runs the path once per cycle: its movement keeps its own begin and duration inside
// the group, which lasts the cycle.
void head(Build& b, const Glows& g, const gfx::Path& path, gfx::Point at, double t0, double tEnd,
          const DecorKit::RareTiming& tm) {
    auto layer = spriteLayer(g.head, 18 * b.k, at, b.scale);
    layer->setOpacity(0);
    b.surgeLayer->addSublayer(layer);
    auto opacity = DecorKit::keyed("opacity", 0, {{t0, 0}, {t0 + 0.03, 1}, {tEnd, 1}, {tEnd + 0.05, 0}},
                                   0, tm.period, false);
    // The opacity's key times are fractions of the whole cycle, so it has to last as long as the
    // group, unlike the movement.
    opacity.duration = tm.period;
    layers::AnimationGroup group;
    group.add(pathOnce(path, tEnd - t0, t0, tm, false));
    group.add(opacity);
    group.duration = tm.period;
    group.repeatCount = layers::kForever;
    group.beginTime = tm.begin;
    group.preferredFrameRateRange = {.minimum = 8, .maximum = 24, .preferred = 24};
    layer->add(group, "surge");
}

void surge(Build& b, const Glows& g, int row, double t0, const DecorKit::RareTiming& tm) {
    // Pointers into b.cables, which must not grow while they are in use.
    std::vector<const Cable*> family;
    for (const Cable& c : b.cables)
        if (c.row == row) family.push_back(&c);
    // With few ports a family may have no cables: two ports on a wide bar are too few for the
    // steps of rows 0, 1 and 2 alike.
    if (family.empty()) return;
    const double k = b.k;
    gfx::Path combined;
    double total = 0;
    for (const Cable* c : family) {
        // Joining the family into one path lets a single strokeEnd run through its cables in list
        // order.
        combined.addPath(c->path);
        total += c->length;
    }
    const double pace = 820 * k;
    // The front moves at 820 points per second, so 1640 points take 2 s.
    const double tEnd = t0 + total / pace;
    const Style& st = style(row);
    // A wide, fainter stroke in the family's colour lies under a narrow white one, which gives a
    // bright core with a halo.
    glowStroke(b, combined, st.pulse.mix(RGB::white(), 0.3), st.w * k * 2.8, 0.45, t0, tEnd, tm);
    glowStroke(b, combined, RGB::white(), st.w * k * 0.75, 0.95, t0, tEnd, tm);
    head(b, g, combined, family.front()->from, t0, tEnd, tm);
    // Flashes at each cable's end as the front gets there. Cables of 300 and 520 points flash
    // about 0.37 s and 1 s after t0. It relies on the same pace and order as the combined path.
    double sum = 0;
    for (const Cable* c : family) {
        sum += c->length;
        flash(*b.surgeLayer, {.at = c->to, .img = g.flash, .size = 13 * k, .scale = b.scale, .tm = tm,
                              .delay = t0 + sum / pace, .peak = 1, .len = 0.35});
    }
    const gfx::Point end = family.back()->to;
    flash(*b.surgeLayer, {.at = end, .img = g.flash, .size = 20 * k, .scale = b.scale, .tm = tm,
                          .delay = tEnd, .peak = 1, .len = 0.5});
    sparks(*b.surgeLayer, {.at = end, .count = 12, .img = g.spark, .size = 3.4 * k, .k = k, .scale = b.scale,
                           .tm = tm, .delay = tEnd, .floorY = b.T - 25 * k, .spread = 1.5},
           b.rng);
    const Plug* nearest = nullptr;
    // Compares horizontal distance alone. Of two equally near plugs the earlier one in the list
    // stays.
    for (const Plug& p : b.plugs)
        if (!nearest || std::abs(p.anchor->position().x - end.x) < std::abs(nearest->anchor->position().x - end.x))
            nearest = &p;
    if (nearest == nullptr) return;
    // Starts at tEnd, together with the burst, as a swing scaled to 12 degrees with a period of
    // 0.6 s.
    auto jolt = DecorKit::keyed("transform.rotation.z", 0,
                                kick(tEnd, 0.07, std::numbers::pi / 15, [](double t) { return std::exp(-2 * t); }, 0.6),
                                0, tm.period, true);
    DecorKit::apply(jolt, *nearest->anchor, "surgeKick", tm);
}

void blackout(Build& b, const Glows& g, double tB, const DecorKit::RareTiming& tm) {
    // Hides the whole packet group, so the packets keep running unseen and are in mid-flight when
    // they return after 2 s.
    auto dark = DecorKit::keyed("opacity", 1, {{tB, 1}, {tB + 0.06, 0}, {tB + 1.9, 0}, {tB + 2.0, 1}}, 0,
                                tm.period, false);
    DecorKit::apply(dark, *b.packetLayer, "blackout", tm);
    for (const Led& led : b.leds) {
        // Adds -1 to the LEDs' own blinking instead of replacing it: levels of 1 and 0.18 both end
        // at zero or below. The LEDs come back at 2.35 s, a little after the packets.
        auto off = DecorKit::keyed("opacity", 0, {{tB, 0}, {tB + 0.05, -1}, {tB + 2.3, -1}, {tB + 2.35, 0}}, 0,
                                   tm.period, true);
        DecorKit::apply(off, *led.layer, "blackout", tm);
    }
    const double k = b.k;
    for (const Port& port : b.ports) {
        if (!port.led) continue;
        auto red = spriteLayer(g.red, 7 * k, *port.led, b.scale);
        red->setOpacity(0);
        b.portLayer->addSublayer(red);
        Points blinks;
        // Three red blinks start 0.55, 0.93 and 1.31 s into the blackout and last 0.23 s each, so
        // the last is over before the first green light.
        for (int i = 0; i < 3; ++i) {
            const double s = tB + 0.55 + 0.38 * i;
            blinks.insert(blinks.end(), {{s, 0}, {s + 0.03, 1}, {s + 0.2, 1}, {s + 0.23, 0}});
        }
        auto redAnim = DecorKit::keyed("opacity", 0, blinks, 0, tm.period, false);
        DecorKit::apply(redAnim, *red, "reboot", tm);
        auto green = spriteLayer(g.green, 8 * k, *port.led, b.scale);
        green->setOpacity(0);
        b.portLayer->addSublayer(green);
        // The delay by x makes the green wave travel at 1400 points per second: a port 700 points
        // along lights up at tB + 2.3.
        const double tg = tB + 1.8 + port.led->x / (1400 * k);
        auto greenAnim = DecorKit::keyed("opacity", 0, {{tg, 0}, {tg + 0.05, 1}, {tg + 0.45, 0}}, 0, tm.period, false);
        DecorKit::apply(greenAnim, *green, "reboot", tm);
    }
}

}  // namespace

void events(Build& b) {
    const Glows g = glows(b.k, b.scale);
    crackles(b, g);
    double d[4];
    double P = 0;
    // Four draws make up a cycle of 40 to 60 s. The first three separate the events; the fourth
    // leaves at least 6 s after the last surge starts before the cycle repeats. With four draws of
    // 12, surges start at 4, 16 and 40 s, the blackout at 28 s, and it all repeats at 48 s.
    for (double& x : d) P += (x = b.rng.d(10, 15));
    // Shared by the surges and the blackout, so they have the same begin and period and never
    // drift apart.
    const DecorKit::RareTiming tm{.period = P, .start = 0, .end = 1, .begin = b.now};
    surge(b, g, 0, 4, tm);
    surge(b, g, 2, 4 + d[0], tm);
    blackout(b, g, 4 + d[0] + d[1], tm);
    surge(b, g, 1, 4 + d[0] + d[1] + d[2], tm);
}

}  // namespace tessaline::DecorFX::CablesParts
