// The pieces the letter motions are made of: key-frame and basic animations as the motions use
// them, a letter's pivot and the box of its turned outline, the shadow under a fallen letter and
// the turn back home. Part of the banner (BannerLayer's letter motions); main thread only. The
// geometry helpers are pure functions of the actor.
#pragma once

#include <string>
#include <vector>

#include "main/banner/BannerCut.h"
#include "platform/layers/Animation.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/TimingFunction.h"
#include "platform/layers/Transform3D.h"

namespace tessaline::BannerMoves {

// A key-frame animation of `keyPath` through `values` at `keyTimes`, each segment eased by the
// matching entry of `easing` (linear where there is none), lasting `duration` seconds.
layers::KeyframeAnimation keyframes(std::string keyPath, std::vector<layers::AnimatedValue> values,
                                    std::vector<double> keyTimes,
                                    std::vector<layers::TimingFunction> easing, double duration);
// From `from` to `to` in `duration` seconds, eased out unless told otherwise.
layers::BasicAnimation basic(std::string keyPath, layers::AnimatedValue from,
                             layers::AnimatedValue to, double duration,
                             layers::TimingFunction easing = layers::TimingFunction::easeOut());
// Each number times k.
std::vector<layers::AnimatedValue> scaled(const std::vector<double>& values, double k);

// The bottom centre of the letter's ink, in its inner layer's space.
gfx::Point pivotOf(const BannerArt::GlyphActor& actor);
// Puts the inner layer's anchor on `pivot` (inner space) without moving the letter.
void pivotOn(BannerArt::GlyphActor& actor, gfx::Point pivot);
inline void pivotOnFoot(BannerArt::GlyphActor& actor) { pivotOn(actor, pivotOf(actor)); }
// The box of the letter's outline (its ink when it has none) turned by `angle` about the pivot,
// relative to the pivot.
gfx::Rect turnedBox(const BannerArt::GlyphActor& actor, double angle);

// The soft shadow under the lowest edge of a fallen letter (made on its first fall), fading in
// as it lands.
void layShadow(BannerArt::GlyphActor& actor, const gfx::Rect& turned, double k);
// A fallen letter straightening from `from` on its way home: at once when `fast` (0.25 s), else
// during the 0.45 s flight and then popping and settling (0.8 s).
layers::KeyframeAnimation homeTurn(const layers::Transform3D& from, bool fast);

}  // namespace tessaline::BannerMoves
