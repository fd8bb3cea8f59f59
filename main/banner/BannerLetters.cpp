// BannerLayer: taking the letters of a cut into the banner, and the neon letters' own flicker
// and ignition.
#include <algorithm>
#include <utility>

#include "main/banner/BannerLayer.h"
#include "main/banner/BannerLife.h"
#include "platform/base/Clock.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/text/Unicode.h"

namespace tessaline {

namespace {

// How many visible characters the two texts share from their start.
int sharedStart(const std::string& a, const std::string& b) {
    // Compares whole grapheme clusters, so an accent or joined emoji is not split. "OPEN 24" and
    // "OPEN 25" share 5: the space has to match but is not counted.
    const std::u16string ua = text::toUTF16(a);
    const std::u16string ub = text::toUTF16(b);
    const auto ca = text::graphemeClusters(ua);
    const auto cb = text::graphemeClusters(ub);
    int lit = 0;
    for (std::size_t k = 0; k < ca.size() && k < cb.size(); ++k) {
        const auto sa = ua.substr(static_cast<std::size_t>(ca[k].start),
                                  static_cast<std::size_t>(ca[k].length));
        if (sa != ub.substr(static_cast<std::size_t>(cb[k].start),
                            static_cast<std::size_t>(cb[k].length)))
            break;
        std::size_t i = 0;
        if (!text::isWhitespace(text::nextCodePoint(sa, i))) ++lit;
    }
    return lit;
}

}  // namespace

void BannerLayer::adopt(BannerArt::Cut letters, layers::Layer& content) {
    // Layers go in by the cut's stacking order, while actors_ keeps the order that letter indexes
    // refer to.
    for (const auto& actor : letters.stacking) content.addSublayer(actor->outer);
    actors_ = std::move(letters.actors);
    glyphs_ = std::move(letters.glyphs);
    lastLab_ = std::move(letters.lab);
}

// Each letter flickers on its own; the letters after the part of the text that was already lit
// light up one after another.
void BannerLayer::animateLetters(const BannerArt::NeonLife& life, const Previous& previous,
                                 const std::string& shown) {
    for (const auto& actor : actors_) {
        // raw selects the letter's track; an actor whose raw has no track gets no flicker.
        if (actor->raw < 0 || actor->raw >= static_cast<int>(life.letters.size())) continue;
        const auto& flicker = life.letters[static_cast<std::size_t>(actor->raw)];
        // Every slice of a letter gets the same animation object, so the slices flicker together.
        for (const layers::LayerRef& slice : actor->slices) {
            slice->removeAnimation("life");
            slice->add(*flicker, "life");
        }
        letterLife_[actor->raw] = flicker;
    }
    if (!devIgnite()) return;
    // Only a previous neon text counts as lit. After any other style the count is 0 and the whole
    // text ignites.
    const int lit = previous.style == BannerStyle::neon ? sharedStart(previous.shown, shown) : 0;
    // Seeded from the text, so the same text ignites with the same timings; the offset gives a
    // different stream from the one neonTracks() draws for that text.
    BannerArt::BannerRandom random{BannerArt::stableSeed(shown) + 7};
    int m = 0;
    for (std::size_t k = static_cast<std::size_t>(std::max(lit, 0)); k < actors_.size(); ++k) {
        const layers::LayerRef& inner = actors_[k]->inner;
        layers::KeyframeAnimation ignite("opacity");
        for (double v : {0.0, 0.0, 0.6, 0.1, 0.9, 0.3, 1.0}) ignite.values.emplace_back(v);
        ignite.keyTimes = {0, 0.05, 0.2, 0.32, 0.5, 0.62, 1};
        ignite.duration = random.next(0.42, 0.54);
        // The third igniting letter (m = 2) starts 0.24 to 0.29 s from now. Until then the
        // backwards fill holds it at opacity 0, without which it would show lit before igniting.
        ignite.beginTime = layers::Layer::convertTime(base::mediaTime(), nullptr, inner.get()) +
                           0.1 + m * 0.07 + random.next(0, 0.05);
        ignite.fillMode = layers::FillMode::Backwards;
        inner->add(ignite, "neon.ignite");
        ++m;
    }
}

}  // namespace tessaline
