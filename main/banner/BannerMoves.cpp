/*
 * Builds the animations and measurements that a letter's motions are put together from. The
 * geometry hangs on one point, the middle of the ink's lower edge: turnedBox measures the turned
 * outline from it, and layShadow takes such a box and adds the point back to place the shadow.
 * Both calls therefore need the same actor with its ink unchanged in between.
 */
#include "main/banner/BannerMoves.h"

#include <algorithm>
#include <utility>

#include "main/banner/BannerLife.h"

namespace tessaline::BannerMoves {

using layers::AnimatedValue;
using layers::TimingFunction;
using layers::Transform3D;

layers::KeyframeAnimation keyframes(std::string keyPath, std::vector<AnimatedValue> values,
                                    std::vector<double> keyTimes,
                                    std::vector<TimingFunction> easing, double duration) {
    layers::KeyframeAnimation animation(std::move(keyPath));
    animation.values = std::move(values);
    animation.keyTimes = std::move(keyTimes);
    animation.timingFunctions = std::move(easing);
    animation.duration = duration;
    return animation;
}

layers::BasicAnimation basic(std::string keyPath, AnimatedValue from, AnimatedValue to,
                             double duration, TimingFunction easing) {
    layers::BasicAnimation animation(std::move(keyPath));
    animation.fromValue = std::move(from);
    animation.toValue = std::move(to);
    animation.duration = duration;
    animation.timingFunction = easing;
    return animation;
}

std::vector<AnimatedValue> scaled(const std::vector<double>& values, double k) {
    std::vector<AnimatedValue> out;
    for (double v : values) out.emplace_back(v * k);
    return out;
}

gfx::Point pivotOf(const BannerArt::GlyphActor& actor) {
    return {actor.ink.midX(), actor.ink.minY()};
}

void pivotOn(BannerArt::GlyphActor& actor, gfx::Point pivot) {
    const gfx::Size size = actor.inner->bounds().size;
    // Anchor and position have to change together: with a width of 20 and a pivot at x = 8 the
    // anchor becomes 0.4, and 8 - 0.4 * 20 leaves the left edge at 0. The floor of 0.01 avoids a
    // division by zero for an empty layer.
    actor.inner->setAnchorPoint(
        {pivot.x / std::max(size.width, 0.01), pivot.y / std::max(size.height, 0.01)});
    actor.inner->setPosition(pivot);
}

gfx::Rect turnedBox(const BannerArt::GlyphActor& actor, double angle) {
    const gfx::Point pivot = pivotOf(actor);
    const gfx::AffineTransform turn = gfx::AffineTransform::translation(-pivot.x, -pivot.y)
                                          .concat(gfx::AffineTransform::rotation(angle));
    // Turning the outline itself gives a tighter box than turning the ink rectangle, whose empty
    // corners would swing out below the letter. A missing, empty or null outline falls back to the
    // ink.
    if (actor.path && !actor.path->isEmpty()) {
        const gfx::Rect box = actor.path->transformed(turn).boundingBox();
        if (!box.isNull()) return box;
    }
    return turn.apply(actor.ink);
}

void layShadow(BannerArt::GlyphActor& actor, const gfx::Rect& turned, double k) {
    if (!actor.shadow) actor.shadow = BannerArt::letterShadow();
    const gfx::Point pivot = pivotOf(actor);
    actor.shadow->setBounds({0, 0, std::max(0.9 * turned.width(), 4.0), std::max(2.2 * k, 1.6)});
    actor.shadow->setPosition({pivot.x + turned.midX(), pivot.y + turned.minY()});
    if (!actor.shadow->superlayer()) actor.outer->insertSublayer(actor.shadow, 0);
    actor.shadow->setOpacity(1);
    // The key times hold the shadow invisible for 0.75 * 0.55 = 0.41 s, then fade it in over the
    // remaining 0.14 s.
    actor.shadow->add(keyframes("opacity", {0.0, 0.0, 1.0}, {0, 0.75, 1}, {}, 0.55),
                      "letter.shadow");
}

layers::KeyframeAnimation homeTurn(const Transform3D& from, bool fast) {
    if (fast) return keyframes("transform", {from, Transform3D::identity()}, {0, 1}, {}, 0.25);
    const double a = 0.45 / 0.8;
    const double rest = 1 - a;
    using TF = TimingFunction;
    // With a = 0.5625 the six key times fall at 0, 0.45, 0.555, 0.66, 0.737 and 0.8 s. Six values
    // need six times and have five segments to ease, so change the three lists together.
    return keyframes("transform",
                     {from, Transform3D::identity(), Transform3D::scale(1.18, 1.18),
                      Transform3D::scale(0.94, 0.94), Transform3D::scale(1.03, 1.03),
                      Transform3D::identity()},
                     {0, a, a + 0.3 * rest, a + 0.6 * rest, a + 0.82 * rest, 1},
                     {TF::easeInEaseOut(), TF::easeOut(), TF::easeInEaseOut(),
                      TF::easeInEaseOut(), TF::easeOut()},
                     0.8);
}

}  // namespace tessaline::BannerMoves
