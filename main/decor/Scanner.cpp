// The scanner decoration: glossy dark slats on rods, a red (every fourth amber) light sliding
// behind the glass cells of each with a fading trail, and a repeating cycle of two laser shows
// (a slat flashes, strobes green and fans eight green beams downward) and two warp sweeps (a
// warm head crosses every slat from left to right).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/decor/Procedural.h"
#include "platform/gfx/Gradient.h"
#include "platform/layers/AnimationGroup.h"

namespace tessaline::DecorFX {
namespace {

using Points = std::vector<std::pair<double, double>>;

constexpr RGB kLaser = RGB::hex(0x3BFF72);
constexpr RGB kWarp = RGB::hex(0xFFE6D8);

// One slat: its ends in box points and the colour of its light, which also tints its cells.
struct Seg {
    double x0 = 0, x1 = 0;
    RGB c;
    double w() const { return x1 - x0; }
};

// What the drawing functions share. scanner() adds the slats to segs first and makes the three
// images before the first show, because laserShow(), beams() and warp() use them without a check.
// The references limit it to the duration of that call.
struct Build {
    layers::Layer& box;
    double W, T, k, scale, now;
    SeededRandom& rng;
    layers::LayerRef slatLayer, lightLayer, eventLayer;
    std::vector<Seg> segs;
    gfx::ImageRef flashImg, beamImg, headImg;
};

// The slat's body reaches from 8.8 k to 3 k below the bar's edge. The picture and the event plates
// both take it from here, so they stay aligned.
gfx::Rect body(const Build& b, const Seg& s) { return {s.x0, b.T - 8.8 * b.k, s.w(), 5.8 * b.k}; }

void slatInside(gfx::BitmapContext& c, const Build& b, const Seg& s, const gfx::Path& shape) {
    const double k = b.k, T = b.T;
    const gfx::Rect r = body(b, s);
    c.save();
    c.clip(shape);
    const gfx::Gradient shade{.stops = {{0, RGB::hex(0x4A4F5C).cg()},
                                        {0.35, RGB::hex(0x16181E).cg()},
                                        {0.8, RGB::hex(0x07080A).cg()},
                                        {1, RGB::hex(0x2A2E36).cg()}}};
    c.drawLinearGradient(shade, {0, r.maxY()}, {0, r.minY()});
    // Cells are 2.1 k wide and 2.9 k apart, leaving gaps of 0.8 k. The first is centred 2.2 k in
    // and the last more than 2 k before the end, so a slat of 40 k holds 13 cells, centred from
    // 2.2 to 37.
    for (double x = s.x0 + 2.2 * k; x < s.x1 - 2 * k; x += 2.9 * k) {
        c.setFillColor(s.c.mix(RGB::black(), 0.7).cg(0.95));
        c.fillRect({x - 1.05 * k, T - 7.3 * k, 2.1 * k, 2.8 * k});
        c.setFillColor(gfx::Color::grey(1, 0.08));
        c.fillRect({x - 1.05 * k, T - 5.2 * k, 2.1 * k, 0.7 * k});
    }
    c.restore();
}

// Paints one slat as a still picture, with a margin around the body for its shadow and the rods.
// The rods come first and reach 0.4 k below the body's top, so the body covers their lower ends.
void slatPicture(Build& b, const Seg& s) {
    const double k = b.k, T = b.T;
    paint({s.x0 - k, T - 10.3 * k, s.w() + 2 * k, 11 * k}, b.scale, b.slatLayer.get(), [&](gfx::BitmapContext& c) {
        for (double f : {0.16, 0.84}) {
            const double x = s.x0 + f * s.w();
            rod(c, {x, T + 0.5 * k}, {x, T - 3.4 * k}, k, 1.0);
        }
        const gfx::Path shape = gfx::Path::roundedRect(body(b, s), 2.9 * k);
        // The saved state confines the shadow to this dark base; without the restore the outline
        // and the highlight would cast one too.
        c.save();
        c.setShadow({.offset = {0.3 * k, -0.8 * k}, .blur = 1.4 * k, .color = gfx::Color::rgba(0, 0, 0, 0.4)});
        c.setFillColor(RGB::hex(0x0B0C10).cg());
        c.fill(shape);
        c.restore();
        slatInside(c, b, s, shape);
        c.setStrokeColor(RGB::hex(0x8A93A3).cg(0.55));
        c.setLineWidth(0.35 * k);
        c.stroke(shape);
        c.setStrokeColor(gfx::Color::grey(1, 0.35));
        c.setLineWidth(0.3 * k);
        // The highlight stops 2.9 k short of each end, the corner radius, so it stays on the
        // straight part of the top edge.
        c.stroke(polyPath({{s.x0 + 2.9 * k, T - 3.55 * k}, {s.x1 - 2.9 * k, T - 3.55 * k}}, false));
    });
}

// Makes the sliding light from nine copies of one glow that run the same animation, each starting
// 0.034 s after the one before. The lag and the falling opacities form the trail, which follows
// the leader after each turn without extra work.
void light(Build& b, const Seg& s) {
    const double k = b.k;
    const gfx::ImageRef glow = blob(s.c, 20 * k, 2.4 * k, b.scale);
    const double a = s.x0 + 2.6 * k, e = s.x1 - 2.6 * k;
    // Seconds for one crossing. Slats up to 200 k take 0.95 to 1.35 s; longer ones grow with the
    // square root, so 270 k takes about 1.10 to 1.57 s and its light moves faster.
    const double dur = std::sqrt(std::max(s.w() / k / 200, 1.0)) * b.rng.next(0.95, 1.35);
    // The start lies up to one full trip there and back in the past, so the slats' lights are not
    // in step when they appear.
    const double base = b.now - b.rng.d(0, 2 * dur);
    static constexpr double kTrail[] = {1, 0.78, 0.60, 0.47, 0.36, 0.27, 0.20, 0.14, 0.09};
    for (int j = 0; j < 9; ++j) {
        const double size = (j == 0 ? 20 : 16) * k;
        auto sprite = spriteLayer(glow, size, {a, b.T - 5.9 * k}, b.scale);
        sprite->setOpacity(kTrail[j]);
        b.lightLayer->addSublayer(sprite);
        layers::BasicAnimation scan("position.x");
        scan.fromValue = a;
        scan.toValue = e;
        scan.duration = dur;
        scan.autoreverses = true;
        scan.repeatCount = layers::kForever;
        scan.timingFunction = layers::TimingFunction(0.42, 0, 0.58, 1);
        scan.beginTime = base + 0.034 * j;
        scan.preferredFrameRateRange = {.minimum = 12, .maximum = 24, .preferred = 24};
        sprite->add(scan, "scan");
    }
}

// A glowing plate over the slat's body in the colour, shown only by its animation.
layers::LayerRef overlay(Build& b, const Seg& s, const RGB& color) {
    const double k = b.k;
    const gfx::Rect r = body(b, s);
    // The picture extends 4 k beyond the body to leave room for the glow, whose blur is 3 k.
    auto layer = paint(r.insetBy(-4 * k, -4 * k), b.scale, b.eventLayer.get(), [&](gfx::BitmapContext& c) {
        c.save();
        c.setShadow({.offset = {0, 0}, .blur = 3 * k, .color = color.cg(1)});
        c.setFillColor(color.cg(0.8));
        c.fill(gfx::Path::roundedRect(r.insetBy(0.6 * k, 0.6 * k), 2.3 * k));
        c.restore();
        c.setFillColor(color.mix(RGB::white(), 0.75).cg(0.95));
        c.fill(gfx::Path::roundedRect(r.insetBy(1.8 * k, 1.9 * k), 0.9 * k));
    });
    layer->setOpacity(0);
    return layer;
}

// Draws one beam upright with its bright spot at the lower end. The image is made once and shared
// by the beams of both shows.
gfx::ImageRef beamImage(double k, double scale) {
    return bitmap({0, 0, 7 * k, 17.5 * k}, scale, [k](gfx::BitmapContext& c) {
        const gfx::Path line = polyPath({{3.5 * k, 1.5 * k}, {3.5 * k, 17.2 * k}}, false);
        c.save();
        c.setShadow({.offset = {0, 0}, .blur = 3 * k, .color = kLaser.cg(1)});
        c.setStrokeColor(kLaser.cg(0.85));
        c.setLineWidth(1.25 * k);
        c.stroke(line);
        // Ends the glow, so that the thin core stroked over it stays sharp.
        c.restore();
        c.setStrokeColor(kLaser.mix(RGB::white(), 0.75).cg());
        c.setLineWidth(0.5 * k);
        c.stroke(line);
        c.setShadow({.offset = {0, 0}, .blur = 2 * k, .color = kLaser.cg(1)});
        c.setFillColor(kLaser.mix(RGB::white(), 0.6).cg());
        c.fillEllipse({2.5 * k, 0.5 * k, 2 * k, 2 * k});
    }).image;
}

// Fans eight beams out from one point under the slat, t seconds into the cycle. The turn and
// opacity tracks share a group and a period, so they stay in step from cycle to cycle.
void beams(Build& b, double x, double t, const DecorKit::RareTiming& tm) {
    const double k = b.k;
    for (int n = 0; n < 8; ++n) {
        auto beam = std::make_shared<layers::Layer>();
        beam->setContents(b.beamImg);
        beam->setContentsScale(b.scale);
        beam->setBounds({0, 0, 7 * k, 17.5 * k});
        // The anchor is the top middle, so a beam hangs from its position and turns about its
        // upper end.
        beam->setAnchorPoint({0.5, 1});
        beam->setPosition({x, b.T - 8.5 * k});
        beam->setOpacity(0);
        b.eventLayer->addSublayer(beam);
        Points turn;
        for (int i = 0; i <= 30; ++i) {
            const double tau = i * 0.1;
            // Each beam swings 20 degrees either way around its own place in the fan, 13 degrees
            // from its neighbour and with a shifted phase. The fan opens from 40 % to full width
            // in the first half second: beam 7 goes from 20.8 to 52 degrees, beam 0 from -15.6 to
            // -39, and beam 3 stays centred on zero.
            const double deg = 20 * std::sin(2 * std::numbers::pi * tau / 1.3 + 0.7 * n) +
                               (0.4 + 0.6 * std::min(2 * tau, 1.0)) * 13 * (n - 3);
            turn.emplace_back(t + 0.1 + tau, deg * std::numbers::pi / 180);
        }
        layers::AnimationGroup group;
        group.add(DecorKit::keyed("transform.rotation.z", 0, turn, 0, tm.period, false));
        group.add(DecorKit::keyed("opacity", 0, {{t + 0.08, 0}, {t + 0.22, 1}, {t + 2.9, 1}, {t + 3.2, 0}}, 0,
                                  tm.period, false));
        DecorKit::apply(group, *beam, "laser", tm);
    }
}

// Stages one laser show on up to two slats. remembered carries the first slat of the previous
// show, so that the next one prefers others; -1 matches no slat.
void laserShow(Build& b, double t, int& remembered, const DecorKit::RareTiming& tm) {
    const int n = static_cast<int>(b.segs.size());
    const int m = std::min(n, 2);
    std::vector<int> picks;
    for (int p = 0; p < m; ++p) {
        // Stopping just short of n keeps the truncated index valid: with five slats the largest
        // draw is 4.999, which gives 4.
        int i = static_cast<int>(b.rng.d(0, n - 0.001));
        // Moves on past slats already picked or remembered. The limit of eight steps matters when
        // none is free: a lone slat in the second show would otherwise loop forever, and is used
        // again instead.
        for (int steps = 0; steps < 8 && (std::find(picks.begin(), picks.end(), i) != picks.end() || i == remembered);
             ++steps)
            i = (i + 1) % n;
        picks.push_back(i);
    }
    if (!picks.empty()) remembered = picks.front();
    const double k = b.k;
    for (int i : picks) {
        const Seg& s = b.segs[static_cast<std::size_t>(i)];
        // The flash and the beams share this point, up to 15 % of the slat's width from its
        // middle: 30 k either way on a slat of 200 k.
        const double x = (s.x0 + s.x1) / 2 + b.rng.next(-0.15, 0.15) * s.w();
        flash(*b.eventLayer, {.at = {x, b.T - 8.8 * k}, .img = b.flashImg, .size = 12 * k, .scale = b.scale,
                              .tm = tm, .delay = t, .peak = 1, .len = 0.4});
        auto strobe = overlay(b, s, kLaser);
        Points pulses;
        // Five pulses 0.55 s apart, each up in 0.04 s and dark again by 0.25 s. The last ends 2.5
        // s into the show, before the beams begin to fade at 2.9.
        for (int p = 0; p < 5; ++p) {
            const double v = t + 0.05 + 0.55 * p;
            pulses.insert(pulses.end(), {{v, 0}, {v + 0.04, 0.85}, {v + 0.25, 0}});
        }
        auto anim = DecorKit::keyed("opacity", 0, pulses, 0, tm.period, false);
        DecorKit::apply(anim, *strobe, "strobe", tm);
        beams(b, x, t, tm);
    }
}

// Sends one warm sweep across the bar at 900 k units per second. Each slat has its own head, timed
// as if a single light ran the whole width: a slat from 450 k to 630 k is crossed between 0.5 and
// 0.7 s after t, and the gaps stay dark.
void warp(Build& b, double t, const DecorKit::RareTiming& tm) {
    const double k = b.k;
    for (const Seg& s : b.segs) {
        const double t0 = t + s.x0 / (900 * k);
        const double t1 = t0 + s.w() / (900 * k);
        auto head = spriteLayer(b.headImg, 20 * k, {s.x0, b.T - 5.9 * k}, b.scale);
        head->setOpacity(0);
        // Stretches the round glow into a flat streak along its direction of travel.
        head->setTransform(layers::Transform3D::scale(3.2, 0.8));
        b.eventLayer->addSublayer(head);
        layers::AnimationGroup group;
        group.add(DecorKit::keyed("position.x", s.x0, {{t0, s.x0}, {t1, s.x1}}, 0, tm.period, false));
        group.add(DecorKit::keyed("opacity", 0, {{t0, 0}, {t0 + 0.03, 1}, {t1, 1}, {t1 + 0.06, 0}}, 0,
                                  tm.period, false));
        DecorKit::apply(group, *head, "warp", tm);
        auto glow = overlay(b, s, kWarp);
        // The plate lights up as the head enters, dims a little during the crossing and fades for
        // 0.45 s after the head has left.
        auto anim = DecorKit::keyed("opacity", 0, {{t0, 0}, {t0 + 0.05, 0.9}, {t1, 0.7}, {t1 + 0.45, 0}}, 0,
                                    tm.period, false);
        DecorKit::apply(anim, *glow, "warpGlow", tm);
    }
}

}  // namespace

RGB scannerColor(int i) { return i % 4 == 3 ? RGB::hex(0xFF9A1F) : RGB::hex(0xFF2A1A); }

std::vector<std::pair<double, double>> scannerSlats(double W, double k, SeededRandom& rng) {
    // A bar under 200 k gets a fixed start of 5 k and aims at a single slat. At a width of 150 k
    // the wanted length is 140, but the limit below cuts it to 137, so the slat runs from 5 to
    // 142.
    const bool narrow = W / k < 200;
    double x = narrow ? 5 * k : rng.next(10, 26) * k;
    std::vector<std::pair<double, double>> out;
    if (W - 40 * k <= x) return out;
    do {
        double len = narrow ? (W - 2 * x) / k : rng.next(150, 270);
        // Keeps every slat at least 8 k away from the right edge.
        len = std::min(len, (W - x) / k - 8);
        // Too short a remainder ends the row. The result can be empty, as for a narrow bar of 50
        // k, where only 37 is left.
        if (len < 40) break;
        out.emplace_back(x, x + len * k);
        x = x + len * k + rng.next(28, 60) * k;
    } while (W - 40 * k > x);
    return out;
}

bool scanner(const DecorPack* /*pack*/, layers::Layer& box, double W, double T, double H,
             double scale, SeededRandom& rng, double now) {
    const double k = DecorFX::k(H);
    Build b{.box = box, .W = W, .T = T, .k = k, .scale = scale, .now = now, .rng = rng};
    b.slatLayer = group(box);
    b.lightLayer = group(box);
    b.eventLayer = group(box);
    const auto spans = scannerSlats(W, k, rng);
    for (std::size_t i = 0; i < spans.size(); ++i)
        b.segs.push_back({.x0 = spans[i].first, .x1 = spans[i].second, .c = scannerColor(static_cast<int>(i))});
    // A bar too small for any slat still counts as built; it keeps the three empty groups.
    if (b.segs.empty()) return true;
    for (const Seg& s : b.segs) {
        slatPicture(b, s);
        light(b, s);
    }
    b.flashImg = blob(RGB::hex(0xB9FFC9), 12 * k, 1.8 * k, scale);
    b.beamImg = beamImage(k, scale);
    b.headImg = blob(RGB::hex(0xFFF1E8), 20 * k, 3 * k, scale);
    double g[4];
    double P = 0;
    // P is the sum of the four gaps, 40 to 60 s. With gaps of 12 the shows start at 4, 16, 28 and
    // 40, the period is 48 and the next cycle opens at 52. The last gap is thus the wait between
    // the second warp and the repeat.
    for (double& x : g) P += (x = rng.d(10, 15));
    // All four shows use this timing and place their keys in seconds from the start of the cycle,
    // so they cannot drift apart.
    const DecorKit::RareTiming tm{.period = P, .start = 0, .end = 1, .begin = now};
    int remembered = -1;
    laserShow(b, 4, remembered, tm);
    warp(b, 4 + g[0], tm);
    laserShow(b, 4 + g[0] + g[1], remembered, tm);
    warp(b, 4 + g[0] + g[1] + g[2], tm);
    return true;
}

}  // namespace tessaline::DecorFX
