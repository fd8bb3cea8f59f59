// The layer trees of the six menu logos: what each shows from bottom to top and how it moves.
#include <cmath>
#include <numbers>

#include "main/menubar/MenuLogoArtwork.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/ShapeLayer.h"

namespace tessaline {

namespace Art = MenuLogoArt;

namespace {

using layers::LayerRef;
using layers::TimingFunction;

constexpr double kPi = std::numbers::pi;

// An opacity pulse between `from` and 1 that runs there and back for ever.
layers::BasicAnimation pulse(double from, double to, double duration, double offset) {
    layers::BasicAnimation a("opacity");
    a.fromValue = from;
    a.toValue = to;
    a.duration = duration;
    a.timingFunction = TimingFunction::easeInEaseOut();
    a.autoreverses = true;
    a.repeatCount = layers::kForever;
    a.timeOffset = offset;
    return a;
}

// A band sweeping from x −15 to 15 within the first `across` of every `period`, then waiting.
layers::KeyframeAnimation sweep(double across, double period,
                                std::vector<TimingFunction> timing) {
    layers::KeyframeAnimation a("transform.translation.x");
    a.values = {-15.0, 15.0, 15.0};
    a.keyTimes = {0, across, 1};
    a.timingFunctions = std::move(timing);
    a.duration = period;
    a.repeatCount = layers::kForever;
    return a;
}

layers::KeyframeAnimation twinkle() {
    layers::KeyframeAnimation a("transform");
    const std::pair<double, double> poses[] = {
        {1, 0}, {1.2, 0.19198621771937624}, {0.82, 0.39269908169872414},
        {1.2, 0.19198621771937624}, {1, 0}};
    for (const auto& [s, angle] : poses) {
        a.values.emplace_back(layers::Transform3D::scale(s, s, 1).rotated(angle, 0, 0, 1));
    }
    a.timingFunctions.assign(4, TimingFunction::easeInEaseOut());
    a.duration = 4.8;
    a.repeatCount = layers::kForever;
    return a;
}

}  // namespace

// A sunrise mark with a star: a shine band crosses the disc, a comet of six runners circles
// the ring, the glow breathes and the star twinkles.
void MenuLogoArtwork::buildEarly(double scale) {
    imageLayer(scale, Art::earlyBase);
    auto shine = imageLayer(scale, Art::earlyShine, shineHolder());
    add(shine, "move",
        sweep(0.22916666666666669, 4.8, {TimingFunction::easeInEaseOut(), TimingFunction::linear()}),
        0, 1);
    imageLayer(scale, [](Art::Ctx& ctx) {
        ctx.setLineWidth(0.6);
        ctx.setStrokeColor(Art::w(0.4));
        ctx.stroke(Art::disc(0, 0, 8.75));
    });
    gfx::Path ring;
    ring.addArc({11, 11}, 8.75, kPi / 2, -3 * kPi / 2, true);
    for (int i = 0; i < 6; ++i) {
        const double d = 1.5 - 0.16 * i;
        auto runner = std::make_shared<layers::Layer>();
        runner->setBounds({0, 0, d, d});
        runner->setCornerRadius(d / 2);
        runner->setBackgroundColor(Art::w(0.9 * (1 - i / 6.0)));
        runner->setPosition({11, 19.75});
        root_->addSublayer(runner);
        layers::KeyframeAnimation run("position");
        run.path = ring;
        run.calculationMode = layers::CalculationMode::Paced;
        run.duration = 4.8;
        run.repeatCount = layers::kForever;
        run.timeOffset = 4.8 - 0.07 * i;
        add(runner, "run", run, 0, 1);
    }
    add(imageLayer(scale, Art::earlyGlow), "breathe", pulse(0.4, 1.0, 1.2, 0), 0.8, 0.8);
    imageLayer(scale, Art::earlyMark);
    auto star = imageLayer(scale, Art::earlyStarArt);
    pivot(*star, Art::earlyStar);
    add(star, "twinkle", twinkle());
}

// A bauble swinging on its loop: the dots pulse, the gloss glints, sparks flash on it.
void MenuLogoArtwork::buildNewYear(double scale) {
    auto swing = groupLayer();
    pivot(*swing, Art::nyPivot);
    imageLayer(scale, Art::nyLoop, swing);
    imageLayer(scale, Art::nyBall, swing);
    for (int i = 0; i < 5; ++i) {
        auto dot = imageLayer(scale, [i](Art::Ctx& ctx) { Art::nyDot(ctx, i); }, swing);
        const bool lower = Art::nyDots()[static_cast<std::size_t>(i)].large;
        add(dot, "twinkle", pulse(lower ? 0.6 : 0.5, 1.0, 0.8, 0.53 * i));
    }
    add(imageLayer(scale, Art::nyGlint, swing), "glint", pulse(0.35, 0.95, 0.9, 0), 0.85, 0.85);
    sparks(scale, Art::nySparks(), 1.8, 3.6, swing);
    imageLayer(scale, Art::nyCap, swing);

    layers::KeyframeAnimation rock("transform.rotation.z");
    rock.values = {0.0, 0.05235987755982988, 0.0, -0.05235987755982988, 0.0};
    rock.keyTimes = {0, 0.25, 0.5, 0.75, 1};
    rock.timingFunctions = {TimingFunction::easeOut(), TimingFunction::easeIn(),
                            TimingFunction::easeOut(), TimingFunction::easeIn()};
    rock.duration = 3.6;
    rock.repeatCount = layers::kForever;
    add(swing, "rock", rock);
}

// A neon sign: the glows breathe and the arch stutters for 0.35 s of every 5 s.
void MenuLogoArtwork::buildNeon(double scale) {
    imageLayer(scale, Art::neonBase);
    add(imageLayer(scale, Art::neonRingGlow), "breathe", pulse(0.56, 1.0, 0.8, 0));
    imageLayer(scale, Art::neonRingCore);
    auto arc = groupLayer();
    add(imageLayer(scale, Art::neonArcGlow, arc), "breathe", pulse(0.56, 1.0, 0.8, 0.4));
    imageLayer(scale, Art::neonArcCore, arc);

    layers::KeyframeAnimation flicker("opacity");
    flicker.values = {1.0, 1.0, 0.15, 1.0, 0.4, 1.0, 0.2, 1.0, 1.0};
    flicker.keyTimes = {0, 0.8, 0.805, 0.815, 0.83, 0.845, 0.86, 0.87, 1};
    flicker.duration = 5.0;
    flicker.repeatCount = layers::kForever;
    add(arc, "flicker", flicker);
}

// Sunset stripes sinking to the horizon, one frame every 0.075 s.
void MenuLogoArtwork::buildRetro(double scale) {
    imageLayer(scale, Art::retroBase);
    frames(scale, 24, 1.8, 0, Art::retroStripes);
    imageLayer(scale, Art::retroRim);
}

// Twinkling dots, a shine band every 3 s and four sparkles in turn.
void MenuLogoArtwork::buildGlitter(double scale) {
    imageLayer(scale, Art::glitterBase);
    frames(scale, 12, 0.7692307692307693, 0.3, Art::glitterDotsArt);
    auto band = imageLayer(
        scale,
        [](Art::Ctx& ctx) {
            ctx.save();
            ctx.rotate(0.4363323129985824);
            Art::fillLinear(ctx, gfx::Path::rect({-2.4, -14, 4.8, 28}), {-2.4, 0}, {2.4, 0},
                            {{0, Art::w(0)}, {0.5, Art::w(0.6)}, {1, Art::w(0)}});
            ctx.restore();
        },
        shineHolder());
    add(band, "move", sweep(0.3, 3.0, {}), 0, 1);
    imageLayer(scale, Art::glitterRim);
    sparks(scale, Art::glitterSparks(), 2.2, 2.4);
}

// A mirror ball turning a quarter of a turn every 1.5 s, with three sparkles in turn.
void MenuLogoArtwork::buildDisco(double scale) {
    imageLayer(scale, Art::discoHanger);
    frames(scale, 18, 1.5, 0, Art::discoTilesArt);
    imageLayer(scale, Art::discoShade);
    sparks(scale, Art::discoSparks(), 2.4, 1.8);
}

}  // namespace tessaline
