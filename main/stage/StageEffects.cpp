// The stage's one-shot effects around the pet: steam puffs, confetti, the emitter effects of
// the extra characters (snow, embers, smoke, gold, jingle, soot, gold burst) and the puffs
// around a door. Each effect owns its layers and removes them itself; none needs a stage tick.
#include <cmath>
#include <numbers>

#include "main/sensing/DevSim.h"
#include "main/stage/PetStage.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

namespace {

using std::numbers::pi;
using Cell = layers::EmitterCell;
using S = StagePet::DoorStyle;

// Returns null when no bitmap context can be made. The pictures below sit in statics, so whatever
// the first call returns is what every later effect uses.
gfx::ImageRef drawImage(int w, int h, const std::function<void(gfx::BitmapContext&)>& draw) {
    auto c = gfx::BitmapContext::makePixels(w, h, 1);
    if (!c) return nullptr;
    draw(*c);
    return c->makeImage();
}

// The gradient runs from the centre to half the side, so in a 24 pixel square the last stop lies
// on a circle of radius 12. The draw lambda moves `stops` out, which works because drawImage calls
// it just once.
gfx::ImageRef radial(int size, std::vector<gfx::GradientStop> stops) {
    return drawImage(size, size, [&](gfx::BitmapContext& c) {
        const gfx::Point centre{size / 2.0, size / 2.0};
        c.drawRadialGradient({std::move(stops)}, centre, 0, centre, size / 2.0);
    });
}

// The particle pictures, white so each cell tints them; drawn once per process.
const gfx::ImageRef& snowImage() {
    static const gfx::ImageRef image = drawImage(24, 24, [](gfx::BitmapContext& c) {
        // Must be set before the stroke, as the shadow is cast by what is drawn after it.
        c.setShadow({.offset = {0, 0}, .blur = 2, .color = gfx::Color::rgba(0.3, 0.5, 0.8, 0.9)});
        c.setStrokeColor(gfx::Color::white());
        c.setLineWidth(2);
        c.setLineCap(gfx::LineCap::Round);
        gfx::Path path;
        const gfx::Point o{12, 12};
        const auto along = [&](double a, double len) {
            return gfx::Point{o.x + len * std::cos(a), o.y + len * std::sin(a)};
        };
        // Six arms, 60 degrees apart. Each is 12 * 0.82 = 9.84 pixels long, and the round cap adds
        // 1, so the tips stay inside the 12 pixel half width.
        for (int j = 0; j < 6; ++j) {
            const double a = j * pi / 3;
            path.moveTo(o);
            path.lineTo(along(a, 12 * 0.82));
            const gfx::Point mid = along(a, 12 * 0.5);
            // Two barbs, each 3 pixels long, leave the arm halfway out, turned 0.8 radians (about
            // 46 degrees) to either side of it.
            for (double side : {-0.8, 0.8}) {
                path.moveTo(mid);
                path.lineTo({mid.x + 3 * std::cos(a + side), mid.y + 3 * std::sin(a + side)});
            }
        }
        c.stroke(path);
    });
    return image;
}

const gfx::ImageRef& emberImage() {
    // A small bright core: alpha is already down to half at 35% of the radius, 2.8 of 8 pixels.
    static const gfx::ImageRef image = radial(16, {{0, gfx::Color::white()},
                                                   {0.35, gfx::Color::white().withAlpha(0.5)},
                                                   {1, gfx::Color::white().withAlpha(0)}});
    return image;
}

const gfx::ImageRef& puffImage() {
    // Softer and fuller than the ember: alpha is still 0.6 at 55% of the radius, 6.6 of 12 pixels,
    // and falls to nothing at the rim.
    static const gfx::ImageRef image = radial(24, {{0, gfx::Color::white().withAlpha(0.9)},
                                                   {0.55, gfx::Color::white().withAlpha(0.6)},
                                                   {1, gfx::Color::white().withAlpha(0)}});
    return image;
}

const gfx::ImageRef& confettiImage() {
    static const gfx::ImageRef image =
        drawImage(6, 4, [](gfx::BitmapContext& c) { c.paint(gfx::Color::white()); });
    return image;
}

// The system colours of the confetti, in order: pink, yellow, teal, orange, purple, green.
const std::vector<gfx::Color>& confettiColors() {
    static const std::vector<gfx::Color> colors{
        gfx::Color::hex(0xFF2D55), gfx::Color::hex(0xFFCC00), gfx::Color::hex(0x30B0C7),
        gfx::Color::hex(0xFF9500), gfx::Color::hex(0xAF52DE), gfx::Color::hex(0x28CD41)};
    return colors;
}

// Stops an emitter after `emit` seconds and removes it `gone` seconds after the start.
void retire(const std::shared_ptr<layers::EmitterLayer>& e, double emit, double gone) {
    // A birth rate of 0 stops new particles but lets those in the air finish, so `gone` has to
    // exceed `emit` plus the longest particle lifetime or they vanish in mid-flight. The blocks
    // capture only the emitter, which keeps it alive until its removal and makes them independent
    // of the stage.
    auto& main = base::DispatchQueue::main();
    main.asyncAfter(emit, [e] { e->setBirthRate(0); });
    main.asyncAfter(gone, [e] { e->removeFromSuperlayer(); });
}

// Plays the group once and then takes the layer out of the tree. The completion block is set
// before the animation is added, since it covers only animations added after it in the
// transaction. The block's copy of `layer` keeps it alive until then.
void addOnce(const layers::LayerRef& layer, const layers::AnimationGroup& group,
             const std::string& key) {
    layers::Transaction::begin();
    layers::Transaction::setCompletionBlock([layer] { layer->removeFromSuperlayer(); });
    layer->add(group, key);
    layers::Transaction::commit();
}

layers::KeyframeAnimation fadeInOut(double peak, double at) {
    layers::KeyframeAnimation a("opacity");
    a.values = {0.0, peak, 0.0};
    a.keyTimes = {0, at, 1};
    return a;
}

// The index picks the shade, so one batch mixes its colours in a fixed pattern. For `sack`, puffs
// 0, 3 and 6 of seven are pale blue and the other four white.
gfx::Color puffColor(S style, int i) {
    using gfx::Color;
    switch (style) {
        case S::sack: return i % 3 == 0 ? Color::rgba(0.78, 0.9, 1.0, 0.95) : Color::grey(1, 0.9);
        case S::burrow:
            return i % 2 ? Color::rgba(0.72, 0.55, 0.38, 0.85) : Color::rgba(0.55, 0.38, 0.24, 0.9);
        case S::egg: return i % 2 ? Color::grey(0.92, 0.8) : Color::rgba(1.0, 0.97, 0.9, 0.95);
        case S::crack:
            return i % 3 == 0 ? Color::rgba(1.0, 0.84, 0.35, 0.95) : Color::rgba(0.6, 0.5, 0.4, 0.85);
        // Of seven puffs, 0 and 4 glow orange, the odd ones are grey 0.28 and the remaining 2 and
        // 6 are the darker 0.16.
        case S::chimney:
            return i % 4 == 0 ? Color::rgba(1.0, 0.6, 0.25, 0.95)
                              : Color::grey(i % 2 ? 0.28 : 0.16, 0.88);
        case S::hatch:
            return i % 2 ? Color::rgba(1.0, 0.55, 0.45, 0.85) : Color::rgba(0.5, 0.96, 1.0, 0.9);
        // Portal, door, garage and saucer share plain white.
        default: return Color::grey(1, 0.85);
    }
}

}  // namespace

// Maps random() linearly onto the range: a draw of 0.5 between -0.8 and 0.6 gives -0.1.
double PetStage::uniform(double low, double high) const {
    return low + (high - low) * random();
}

// An unknown name does nothing. The guard matters because the effects below use `brain_`
// unchecked. A name added to the last list also needs its own branch in trioEffect, whose final
// `else` treats whatever is left as `goldburst`.
void PetStage::effect(const std::string& name) {
    if (!brain_ || closed_) return;
    if (name == "steam") {
        steam();
    } else if (name == "confetti") {
        confetti();
    } else if (name == "snow" || name == "ember" || name == "smoke" || name == "gold" ||
               name == "jingle" || name == "soot" || name == "goldburst") {
        trioEffect(name);
    }
}

// Three round puffs start 0.3 seconds apart and last 1.6 seconds each, so the whole effect takes
// 2.2 seconds. They hang on `root_`, not `petRoot_`, so the pet's mask does not cut them.
void PetStage::steam() {
    const PetBody& b = brain_->body();
    const double reach = halfWidth();
    const double h = b.atlas->frameSize().height * b.s;
    const double t0 = root_->currentTime();
    for (int i = 0; i < 3; ++i) {
        const double r = uniform(0.07, 0.11) * barH_;
        auto puff = std::make_shared<layers::Layer>();
        puff->setBackgroundColor(gfx::Color::white().withAlpha(0.75));
        puff->setCornerRadius(r);
        puff->setBounds({0, 0, 2 * r, 2 * r});
        puff->setShadowColor(gfx::Color::white());
        puff->setShadowOpacity(0.8);
        puff->setShadowRadius(0.8 * r);
        puff->setShadowOffset({0, 0});
        // Multiplying by dir() mirrors the uneven range with the pet, so the puffs lean towards
        // its rear.
        const gfx::Point start{b.x() + b.dir() * reach * uniform(-0.8, 0.6), hang_ + 0.5 + h * 0.3};
        puff->setPosition(start);
        puff->setZPosition(4);
        // The layer's own opacity stays 0 and only the animation shows it, so nothing flashes
        // during the delayed start or between the end and the removal.
        puff->setOpacity(0);
        root_->addSublayer(puff);
        layers::BasicAnimation rise("position");
        rise.fromValue = start;
        rise.toValue = gfx::Point{start.x + uniform(-4, 4), start.y + 0.55 * barH_};
        layers::BasicAnimation grow("transform.scale");
        grow.fromValue = 0.5;
        grow.toValue = 1.6;
        layers::AnimationGroup group;
        group.add(rise);
        group.add(grow);
        group.add(fadeInOut(0.7, 0.3));
        group.duration = 1.6;
        // `t0` is the root layer's own time, read once before the loop so that the three delays
        // share one origin.
        group.beginTime = t0 + 0.3 * i;
        group.fillMode = layers::FillMode::Backwards;
        addOnce(puff, group, "steam");
    }
}

void PetStage::confetti() {
    auto e = std::make_shared<layers::EmitterLayer>();
    e->setEmitterPosition({brain_->body().x(), hang_ + 0.5 + barH_});
    e->setEmitterShape(layers::EmitterShape::Line);
    e->setEmitterSize({confettiLine(), 1});
    e->setZPosition(6);
    std::vector<Cell> cells;
    for (const gfx::Color& colour : confettiColors()) {
        // Longitude -pi / 2 points down, as y grows upwards here. Six colours at 9 a second for
        // 1.6 seconds give about 86 pieces. Each loses 0.35 * 2.6 = 0.91 of its alpha, so it is
        // nearly invisible when its life ends.
        cells.push_back({.contents = confettiImage(), .birthRate = 9, .lifetime = 2.6,
                         .velocity = 26, .velocityRange = 18, .emissionLongitude = -pi / 2,
                         .emissionRange = pi / 5, .yAcceleration = -30, .spin = 3,
                         .spinRange = 6, .scale = 0.5 * barH_ / 24, .scaleRange = 0.2,
                         .color = colour, .alphaSpeed = -0.35});
    }
    e->setCells(std::move(cells));
    e->setSeed(static_cast<std::uint32_t>(random() * 1e9));
    root_->addSublayer(e);
    // The last piece is born at 1.6 and gone by 4.2 seconds, before the emitter is removed at 5.
    retire(e, 1.6, 5);
}

double PetStage::confettiLine() const {
    return std::min(320.0, panel_->frame().width());
}

void PetStage::trioEffect(const std::string& name) {
    const bool reduced = Motion::reduced();
    const PetBody& b = brain_->body();
    const double x = b.x();
    const double dir = b.dir();
    const double s = b.s;
    const double H = b.atlas->frameSize().height;
    const double L = halfWidth();
    const gfx::Point head = b.headPoint();
    const double base = hang_ + 0.5;
    // 1 at a bar height of 24. It scales the particle pictures only; speeds and accelerations stay
    // fixed.
    const double f = barH_ / 24;
    const double width = panel_->frame().width();
    const StageToy* toy = brain_->toy();
    const StagePet::Door door = brain_->door();
    auto e = std::make_shared<layers::EmitterLayer>();
    e->setZPosition(6);
    Cell cell;
    std::optional<Cell> extra;
    double emit = 0.5;
    // Reduced motion thins the particles rather than dropping the effect; snow and goldburst also
    // lose their spin.
    const auto rate = [reduced](double normal, double low) { return reduced ? low : normal; };
    if (name == "snow") {
        e->setEmitterShape(layers::EmitterShape::Line);
        e->setEmitterSize({std::min(260.0, width), 1});
        e->setEmitterPosition({x, base + barH_ + 2});
        cell = {.contents = snowImage(), .birthRate = rate(16, 6), .lifetime = 3.2, .velocity = 6,
                .velocityRange = 4, .emissionLongitude = -pi / 2, .emissionRange = pi / 6,
                .xAcceleration = 1.5, .yAcceleration = -5, .spin = reduced ? 0 : 0.8,
                .spinRange = reduced ? 0 : 1.6, .scale = 0.42 * f, .scaleRange = 0.18 * f,
                .alphaSpeed = -0.25};
        emit = 2.2;
    } else if (name == "ember") {
        e->setEmitterPosition({head.x + dir * L * 0.3, base + head.y - 0.08 * s * H});
        // Sparks fly forwards, 0.35 radians (about 20 degrees) above the horizontal; `pi - 0.35`
        // is the same angle mirrored for a pet facing left.
        cell = {.contents = emberImage(), .birthRate = rate(34, 10), .lifetime = 0.8,
                .lifetimeRange = 0.3, .velocity = 26, .velocityRange = 10,
                .emissionLongitude = dir > 0 ? 0.35 : pi - 0.35, .emissionRange = pi / 6,
                .yAcceleration = 18, .scale = 0.34 * f, .scaleSpeed = -0.3,
                .color = gfx::Color::rgba(1, 0.72, 0.25), .redRange = 0.1, .greenRange = 0.2,
                .alphaSpeed = -1.1};
        emit = 0.45;
    } else if (name == "smoke") {
        e->setEmitterPosition({head.x + dir * L * 0.2, base + head.y - 0.05 * s * H});
        // Rises nearly straight up, leaning 0.3 radians towards the side the pet faces.
        cell = {.contents = puffImage(), .birthRate = rate(6, 3), .lifetime = 1.4, .velocity = 9,
                .velocityRange = 3, .emissionLongitude = pi / 2 - 0.3 * dir,
                .emissionRange = pi / 10, .scale = 0.25 * f, .scaleSpeed = 0.35,
                .color = gfx::Color::grey(0.85, 0.8), .alphaSpeed = -0.6};
    } else if (name == "gold") {
        // The source is chosen in order: a wheel still in play, then a visible `crack` door, then
        // the spot just ahead of the pet.
        if (toy != nullptr && !toy->gone() && toy->kind() == StageToy::Kind::wheel)
            e->setEmitterPosition({toy->x(), base + toy->y() + 2.4 * toy->r()});
        else if (door.shown > 0.01 && door.style == S::crack)
            e->setEmitterPosition({door.x, base + 0.6 * door.size.height});
        else
            e->setEmitterPosition({x + dir * L * 0.6, base + 0.35 * H * s});
        cell = {.contents = emberImage(), .birthRate = rate(24, 8), .lifetime = 1.2,
                .lifetimeRange = 0.4, .velocity = 16, .velocityRange = 8,
                .emissionLongitude = pi / 2, .emissionRange = pi / 3, .yAcceleration = -14,
                .scale = 0.3 * f, .scaleRange = 0.1 * f, .color = gfx::Color::rgba(1, 0.84, 0.3),
                .greenRange = 0.12, .alphaSpeed = -0.8};
    } else if (name == "jingle") {
        // The bell counts only within four half widths of the pet; otherwise the sparkle comes
        // from the pet's own body.
        if (toy != nullptr && !toy->gone() && toy->kind() == StageToy::Kind::bell &&
            std::fabs(toy->x() - x) < 4 * L)
            e->setEmitterPosition({toy->x(), base + toy->y() + 1.2 * toy->r()});
        else
            e->setEmitterPosition({x, base + 0.3 * H * s * b.atlas->bodyScale()});
        cell = {.contents = emberImage(), .birthRate = rate(36, 10), .lifetime = 0.55,
                .velocity = 22, .velocityRange = 8, .emissionRange = 2 * pi, .scale = 0.26 * f,
                .scaleSpeed = -0.25, .color = gfx::Color::rgba(1, 0.9, 0.5), .alphaSpeed = -1.6};
        emit = 0.22;
    } else if (name == "soot") {
        if (door.shown > 0.01 && door.style == S::chimney)
            e->setEmitterPosition({door.x, base + door.size.height});
        else
            e->setEmitterPosition({x, base + 0.5 * H * s});
        cell = {.contents = puffImage(), .birthRate = rate(8, 3), .lifetime = 1.6, .velocity = 10,
                .velocityRange = 4, .emissionLongitude = pi / 2, .emissionRange = pi / 8,
                .scale = 0.3 * f, .scaleSpeed = 0.4, .color = gfx::Color::grey(0.16, 0.85),
                .alphaSpeed = -0.55};
        // A second cell in the same emitter, so the sparks rise from the same point as the soot.
        extra = Cell{.contents = emberImage(), .birthRate = rate(14, 4), .lifetime = 0.7,
                     .velocity = 18, .velocityRange = 8, .emissionLongitude = pi / 2,
                     .emissionRange = pi / 4, .scale = 0.22 * f,
                     .color = gfx::Color::rgba(1, 0.6, 0.22), .alphaSpeed = -1.3};
        emit = 0.6;
    } else {  // goldburst
        e->setEmitterShape(layers::EmitterShape::Line);
        e->setEmitterSize({std::min(180.0, width), 1});
        e->setEmitterPosition({toy != nullptr ? toy->x() : x, base + barH_});
        cell = {.contents = confettiImage(), .birthRate = rate(26, 8), .lifetime = 2.4,
                .velocity = 22, .velocityRange = 14, .emissionLongitude = -pi / 2,
                .emissionRange = pi / 5, .yAcceleration = -28, .spin = reduced ? 0 : 3.0,
                .spinRange = reduced ? 0 : 6.0, .scale = 0.45 * f, .scaleRange = 0.2 * f,
                .color = gfx::Color::rgba(1, 0.82, 0.28), .redRange = 0.05, .greenRange = 0.15,
                .blueRange = 0.1, .alphaSpeed = -0.35};
        emit = 1.2;
    }
    std::vector<Cell> cells{cell};
    if (extra) cells.push_back(*extra);
    e->setCells(std::move(cells));
    e->setSeed(static_cast<std::uint32_t>(random() * 1e9));
    root_->addSublayer(e);
    // The 3.5 seconds must outlast the longest lifetime above, snow's 3.2.
    retire(e, emit, emit + 3.5);
}

// step() calls this once for each change of the puff's sequence number. Seven puffs start together
// beside the door, drift outwards and are gone after 0.6 seconds.
void PetStage::spawnPuff(double x, double w, StagePet::DoorStyle style) {
    if (style == S::chimney) effect("soot");
    const double y0 = hang_ + 0.5;
    const double jitter = 0.3 * barH_;
    for (int i = 0; i < 7; ++i) {
        const double r = uniform(0.05, 0.085) * barH_;
        // Even puffs go left and odd ones right, four against three. With `w` at 40 a puff starts
        // 6 to 18 points from `x` and drifts another 12 to 28 the same way.
        const double side = i % 2 ? w : -w;
        auto puff = std::make_shared<layers::Layer>();
        puff->setBackgroundColor(puffColor(style, i));
        // A corner radius of `r` on a box of side `2 * r` makes a circle; the smaller one leaves
        // `egg` with blocky bits.
        puff->setCornerRadius(style == S::egg ? 0.35 * r : r);
        puff->setBounds({0, 0, 2 * r, 2 * r});
        const gfx::Point start{x + side * uniform(0.15, 0.45), y0 + 0.7 * r + uniform(0, jitter)};
        puff->setPosition(start);
        puff->setZPosition(4);
        puff->setOpacity(0);
        // On `petRoot_`, unlike the steam, so these puffs are cut by the pet's mask and hidden
        // along with the pet.
        petRoot_->addSublayer(puff);
        layers::BasicAnimation drift("position");
        drift.fromValue = start;
        drift.toValue = gfx::Point{start.x + side * uniform(0.3, 0.7),
                                   start.y + uniform(0.05, 0.25) * barH_};
        drift.timingFunction = layers::TimingFunction::easeOut();
        layers::BasicAnimation grow("transform.scale");
        grow.fromValue = 0.5;
        grow.toValue = 1.5;
        layers::AnimationGroup group;
        group.add(drift);
        group.add(grow);
        group.add(fadeInOut(0.85, 0.2));
        group.duration = 0.6;
        addOnce(puff, group, "puff");
    }
}

}  // namespace tessaline
