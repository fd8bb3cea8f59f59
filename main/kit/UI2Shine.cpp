/*
 * Moves one gradient layer across a clipped, round-ended view with a repeating animation. Layout,
 * entering or leaving a window and a changed `animate` all lead to `apply`, which parks the band
 * and then decides afresh whether to sweep.
 */
#include "main/kit/UI2Shine.h"

#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

namespace {
constexpr double kCycle = 4;       // seconds of one sweep and its rest
constexpr double kCrossing = 0.6;  // the part of the cycle the band spends crossing
}  // namespace

UI2Shine::V::V() : band(std::make_shared<layers::GradientLayer>()) {
    band->setColors({gfx::Color::rgba(1, 1, 1, 0), gfx::Color::rgba(1, 1, 1, 0.45),
                     gfx::Color::rgba(1, 1, 1, 0)});
    band->setLocations({0.3, 0.5, 0.7});
    band->setStartPoint({0, 0.35});
    band->setEndPoint({1, 0.65});
    layer()->setMasksToBounds(true);
    layer()->addSublayer(band);
}

void UI2Shine::V::apply() {
    const gfx::Rect b = bounds();
    const double w = b.size.width;
    {
        layers::TransactionScope tx;
        layer()->setCornerRadius(b.size.height / 2);
        band->setFrame({0, 0, w, b.size.height});
        band->setPosition({restX(w), b.midY()});
    }
    // Dropping the old sweep first lets `apply` run repeatedly, and leaves the band parked when
    // the next line returns.
    band->removeAnimation("shine");
    if (!animate || !inWindow() || w <= 1) return;
    layers::KeyframeAnimation a("position.x");
    // At width 100 the band's centre goes from -70 to 170, so its extent goes from -120…-20 to
    // 120…220, outside the view at both ends. Repeating the end value holds it there for the rest.
    a.values = {restX(w), endX(w), endX(w)};
    a.keyTimes = {0, kCrossing, 1};
    a.timingFunctions = {layers::TimingFunction::easeInEaseOut(), layers::TimingFunction::linear()};
    a.duration = kCycle;
    a.repeatCount = layers::kForever;
    a.removedOnCompletion = false;
    UI2Live::rate(a, 30);
    band->add(a, "shine");
}

std::shared_ptr<UI2Shine::V> UI2Shine::make() const {
    auto view = std::make_shared<V>();
    view->animate = animate;
    return view;
}

void UI2Shine::update(V& view) const {
    const bool changed = view.animate != animate;
    view.animate = animate;
    if (view.noteWindow()) return;  // entering applies
    if (changed) view.apply();
}

}  // namespace tessaline
