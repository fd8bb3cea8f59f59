// The banner styles' animations: the neon sign's flicker (the same for the same text on every
// launch), its slow hum, the rainbow's drift and the chrome's passing sheen, and the soft shadow
// under a fallen letter. Everything is built once per rebuild and then runs on its own; the
// repeating animations begin at t0, the banner's epoch, so a rebuild of the same style keeps
// their phase. Part of the banner's art (BannerArt). Main thread only; the track builders are
// pure functions.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/layers/Animation.h"
#include "platform/layers/AnimationGroup.h"
#include "platform/layers/GradientLayer.h"
#include "platform/layers/KeyframeAnimation.h"

namespace tessaline::BannerArt {

// The banner's random stream: SplitMix64 on one 64-bit state.
struct BannerRandom {
    std::uint64_t s = 0;

    std::uint64_t next();
    // Uniform in [a, b) from one draw (its top 53 bits).
    double next(double a, double b);
};

// FNV-1a over the Unicode scalars of the text (each scalar whole, not its bytes); the empty text
// gives 0xCBF29CE484222325.
std::uint64_t stableSeed(std::string_view text);

// Opacity over one 47-second cycle: (seconds, opacity) pairs.
struct TrackPoint {
    double t = 0;
    float opacity = 1;
    friend bool operator==(const TrackPoint&, const TrackPoint&) = default;
};
using Track = std::vector<TrackPoint>;

inline constexpr double kFlickerCycle = 47;

// The flicker of a neon text with `letters` visible letters (at least 1): one track per letter
// and one for the whole sign. Events come every 1.4 … 4.2 s (1.4 times longer apart for three
// letters or fewer) until 45 s; every fifth event from the fourth on is a stutter of the whole
// sign, the others dip, blink twice, buzz or fade one letter, never the same one twice in a row.
// Tracks end without the closing (47, 1).
struct NeonTracks {
    std::vector<Track> letters;
    Track sign;
};
NeonTracks neonTracks(std::string_view text, int letters);

// A track as a repeating "opacity" animation over the 47-second cycle, beginning at t0.
layers::KeyframeAnimation trackAnimation(Track track, double t0);

struct NeonLife {
    std::vector<std::shared_ptr<const layers::Animation>> letters;  // visible-glyph order
    std::shared_ptr<const layers::Animation> sign;
    std::shared_ptr<const layers::Animation> hum;  // a 6.1 s wobble of the whole banner
};
NeonLife neonLife(std::string_view seed, int letters, double t0);

// The rainbow gradient (three art widths, its left edge at −boundsMinX) sliding left by one hue
// cycle every 6 s, for ever from t0.
layers::BasicAnimation rainbowDrift(double artWidth, double boundsMinX, double t0);
// One sweep of the chrome sheen across the letters in 1.4 s, then 4.1 s of rest, for ever from
// t0.
layers::AnimationGroup chromeSheen(double artWidth, double boundsMinX, double t0);

// A soft round shadow, black at 0.26 in the middle fading out, for under a letter on the bar.
std::shared_ptr<layers::GradientLayer> letterShadow();

}  // namespace tessaline::BannerArt
