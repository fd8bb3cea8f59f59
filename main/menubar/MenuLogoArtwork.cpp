/*
 * Builds the layer tree of one logo and switches it between a still picture and looping animation.
 * The constructor picks a builder by identifier, and the helpers below create layers holding
 * bitmaps from MenuLogoArt. Animations are not started when they are made: add() and frames()
 * record them in anims_, with closures for the resting and running layer values in stillValues_
 * and liveValues_. setAnimating replays those lists, so whatever should move or return to rest has
 * to be registered there during building.
 */
#include "main/menubar/MenuLogoArtwork.h"

#include "platform/layers/AnimationGroup.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/ShapeLayer.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

namespace {

using layers::LayerRef;

constexpr double kBox = MenuLogoArt::box;

}  // namespace

MenuLogoArtwork::MenuLogoArtwork(std::string id, double scale)
    : id_(std::move(id)), root_(std::make_shared<layers::Layer>()) {
    root_->setBounds({0, 0, kBox, kBox});
    root_->setAnchorPoint({0, 0});
    root_->setPosition({0, 0});
    if (id_ == "early") {
        buildEarly(scale);
    } else if (id_ == "newyear") {
        buildNewYear(scale);
    } else if (id_ == "neon") {
        buildNeon(scale);
    } else if (id_ == "retro") {
        buildRetro(scale);
    } else if (id_ == "glitter") {
        buildGlitter(scale);
    } else if (id_ == "disco") {
        buildDisco(scale);
    }
    // Has to follow the builders: it applies the still values they registered. An unknown
    // identifier registers nothing and leaves the root empty.
    setAnimating(false);
}

void MenuLogoArtwork::setAnimating(bool on) {
    layers::TransactionScope transaction(true);
    if (on) {
        for (const auto& set : liveValues_) set();
        for (const auto& a : anims_) {
            // An animation already on the layer is left running, so a second call with `on` does
            // not start it again from the beginning.
            if (!a.layer->animation(a.key)) a.layer->add(*a.animation, a.key);
        }
    } else {
        for (const auto& a : anims_) a.layer->removeAnimation(a.key);
        // Closures run in the order they were registered; if two set the same property of a layer,
        // the later one wins.
        for (const auto& set : stillValues_) set();
    }
    animating_ = on;
}

// ---- building blocks

LayerRef MenuLogoArtwork::imageLayer(double scale, const MenuLogoArt::Draw& draw,
                                     const LayerRef& parent) {
    auto layer = std::make_shared<layers::Layer>();
    layer->setFrame({0, 0, kBox, kBox});
    layer->setContentsGravity(layers::ContentsGravity::Resize);
    layer->setContents(MenuLogoArt::image(scale, draw));
    (parent ? parent : root_)->addSublayer(layer);
    return layer;
}

LayerRef MenuLogoArtwork::groupLayer(const LayerRef& parent) {
    auto layer = std::make_shared<layers::Layer>();
    layer->setFrame({0, 0, kBox, kBox});
    (parent ? parent : root_)->addSublayer(layer);
    return layer;
}

void MenuLogoArtwork::pivot(layers::Layer& layer, gfx::Point p) {
    // Converts a point of the drawing space (origin at the centre, y down) to the layer's own,
    // with y flipped. The position matches the anchor, so the 22 pt layer stays where it was and
    // only its centre of scaling and rotation moves: (0, −5.3) gives the anchor (0.5, 0.741) and
    // the position (11, 16.3).
    layer.setAnchorPoint({(p.x + kBox / 2) / kBox, (kBox / 2 - p.y) / kBox});
    layer.setPosition({p.x + kBox / 2, kBox / 2 - p.y});
}

LayerRef MenuLogoArtwork::shineHolder() {
    auto holder = groupLayer();
    auto mask = std::make_shared<layers::ShapeLayer>();
    // The disc of radius 9.6 in layer coordinates: 11 − 9.6 = 1.4. It cuts off whatever slides
    // past the logo's face.
    mask->setPath(gfx::Path::ellipse({1.4000000000000004, 1.4000000000000004, 19.2, 19.2}));
    holder->setMask(mask);
    return holder;
}

void MenuLogoArtwork::add(const LayerRef& layer, const std::string& key,
                          const layers::Animation& animation) {
    // Stores a clone, because callers such as sparks() pass an animation that lives only on their
    // stack.
    anims_.push_back({.layer = layer, .key = key, .animation = animation.clone()});
}

void MenuLogoArtwork::add(const LayerRef& layer, const std::string& key,
                          const layers::Animation& animation, double stillOpacity,
                          double liveOpacity) {
    add(layer, key, animation);
    stillValues_.push_back([layer, stillOpacity] { layer->setOpacity(stillOpacity); });
    liveValues_.push_back([layer, liveOpacity] { layer->setOpacity(liveOpacity); });
}

LayerRef MenuLogoArtwork::frames(double scale, int count, double period, double stillPhase,
                                 const std::function<void(MenuLogoArt::Ctx&, double)>& draw) {
    auto layer = std::make_shared<layers::Layer>();
    layer->setFrame(root_->bounds());
    layer->setContentsGravity(layers::ContentsGravity::Resize);
    layers::KeyframeAnimation flip("contents");
    for (int i = 0; i < count; ++i) {
        // Phases run from 0 to (count − 1) / count; with 8 frames the last is 0.875. Phase 1 is
        // left out because it would repeat phase 0 in a looping drawing and hold that picture
        // twice as long.
        const double phase = static_cast<double>(i) / count;
        if (auto frame = MenuLogoArt::image(scale, [&](auto& ctx) { draw(ctx, phase); })) {
            flip.values.emplace_back(frame);
        }
    }
    const gfx::ImageRef still =
        MenuLogoArt::image(scale, [&](auto& ctx) { draw(ctx, stillPhase); });
    root_->addSublayer(layer);
    // Shows one frame at a time instead of blending neighbours.
    flip.calculationMode = layers::CalculationMode::Discrete;
    flip.duration = period;
    flip.repeatCount = layers::kForever;
    add(layer, "frames", flip);
    stillValues_.push_back([layer, still] { layer->setContents(still); });
    liveValues_.push_back([layer, still] { layer->setContents(still); });
    return layer;
}

std::vector<std::pair<double, double>> sparkKeys(int k, int n) {
    const double dn = n;
    const std::pair<double, double> candidates[] = {
        {0, 0}, {k / dn, 0}, {(k + 0.5) / dn, 1}, {(k + 1) / dn, 0}, {1, 0}};
    std::vector<std::pair<double, double>> keys;
    // Merges keys that fall on the same time, the later value winning, so that times strictly
    // increase. For n = 3, k = 0 gives 0→0, 1/6→1, 1/3→0, 1→0, and k = 1 keeps all five. Needs n
    // above 0 and k from 0 to n − 1.
    for (const auto& c : candidates) {
        if (!keys.empty() && c.first <= keys.back().first) {
            keys.back().second = c.second;
        } else {
            keys.push_back(c);
        }
    }
    return keys;
}

void MenuLogoArtwork::sparks(double scale, const std::vector<gfx::Point>& points, double r,
                             double period, const LayerRef& parent) {
    const int n = static_cast<int>(points.size());
    for (int k = 0; k < n; ++k) {
        const gfx::Point p = points[static_cast<std::size_t>(k)];
        auto layer = imageLayer(
            scale,
            [p, r](MenuLogoArt::Ctx& ctx) {
                ctx.setFillColor(MenuLogoArt::w(0.95));
                ctx.fill(MenuLogoArt::sparkle4(p.x, p.y, r));
            },
            parent);
        // Makes the spark grow around its own point; scaled about the centre of the box it would
        // drift.
        pivot(*layer, p);
        layers::KeyframeAnimation opacity("opacity");
        layers::KeyframeAnimation size("transform.scale");
        // The period is divided into n equal slots and spark k lights up in slot k, so they flash
        // one after another. Size follows brightness, from 0.15 up to 1.
        for (const auto& [time, value] : sparkKeys(k, n)) {
            opacity.keyTimes.push_back(time);
            size.keyTimes.push_back(time);
            opacity.values.emplace_back(value);
            size.values.emplace_back(0.15 + 0.85 * value);
        }
        layers::AnimationGroup group;
        group.add(opacity);
        group.add(size);
        group.duration = period;
        group.repeatCount = layers::kForever;
        // Opacity 0 in both states: a spark is visible only through its animation.
        add(layer, "spark", group, 0, 0);
    }
}

}  // namespace tessaline
