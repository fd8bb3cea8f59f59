/*
 * Keeps one theme's loop on screen with two stacked image layers. Layout, entering a window, a new
 * configuration and the cache's ready notice all lead to apply, which compares the wanted key with
 * what is shown and then leaves the picture alone, shows stored frames or orders missing ones. The
 * keys remembered between calls stop repeated passes from restarting a loop or repeating an order.
 */
#include "main/panel/EQStylePreview.h"

#include <cmath>

#include "main/panel/EQDemoCache.h"
#include "platform/base/DispatchQueue.h"
#include "platform/layers/Animation.h"
#include "platform/layers/KeyframeAnimation.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

namespace {

constexpr double kFade = 0.25;         // seconds of the fade from one theme to another
constexpr double kResizeSettle = 0.3;  // seconds a resized preview waits before it asks

}  // namespace

// prior lies under img, so an img fading in from opacity 0 reveals the old still beneath it.
EQStylePreview::V::V(EQDemoCache& cache) : cache_(cache) {
    prior = std::make_shared<layers::Layer>();
    prior->setContentsGravity(layers::ContentsGravity::Resize);
    img = std::make_shared<layers::Layer>();
    img->setContentsGravity(layers::ContentsGravity::Resize);
    layer()->setMasksToBounds(true);
    layer()->addSublayer(prior);
    layer()->addSublayer(img);
    obs_ = base::NotificationCenter::shared().addObserver(
        EQDemoCache::ready, [this](const base::Notification& n) {
            // The key is worked out when the notice arrives, so a loop finished for a size or
            // theme no longer wanted is ignored.
            const auto wanted = wantedKey();
            if (wanted && UI2Live::object(n) == wanted) apply();
        });
}

EQStylePreview::V::~V() {
    // The observer's handler holds a bare this, so it goes before any member is destroyed.
    obs_.reset();
}

void EQStylePreview::V::layout() {
    if (!noteWindow()) apply();
}

void EQStylePreview::V::didEnterWindow() {
    // Forgetting the shown key carries apply past its early return, so the loop is shown and
    // played anew in this window.
    shownKey.reset();
    apply();
}

double EQStylePreview::V::scale() const {
    const auto w = window();
    return w ? w->backingScale : 2;
}

gfx::Size EQStylePreview::V::wholeSize() const {
    const gfx::Rect b = bounds();
    return {std::round(b.size.width), std::round(b.size.height)};
}

std::optional<std::string> EQStylePreview::V::wantedKey() const {
    const gfx::Rect b = bounds();
    // The negated comparisons also turn away NaN sides. The unrounded size is tested: 7.6 pt is
    // refused although it would round to 8.
    if (!preset || !(b.size.width >= EQDemoCache::minSide) || !(b.size.height >= EQDemoCache::minSide)) return std::nullopt;
    return EQDemoCache::key(*preset, wholeSize(), scale());
}

void EQStylePreview::V::apply() {
    {
        layers::TransactionScope tx;
        layer()->setCornerRadius(radius);
        img->setFrame(bounds());
        prior->setFrame(bounds());
    }
    if (!inWindow() || !preset) return;
    const auto key = wantedKey();
    if (!key) return;
    const auto loopFrames = cache_.frames(*key);
    if (!loopFrames || loopFrames->empty()) {
        order(*preset, *key);
        return;
    }
    // Cleared once frames are there; otherwise order would take a later request for the same key,
    // after an eviction, as already made.
    pendingKey.reset();
    if (shownKey == key && shownAnimate == animate) {
        if (!animate || img->animation("eq")) return;  // else the loop was lost: play it again
    }
    // Must be worked out before shownPreset is overwritten below. A first picture or a mere change
    // of size swaps without a fade.
    const bool fade = shownPreset && *shownPreset != preset->id && img->contents();
    shownKey = key;
    shownPreset = preset->id;
    shownAnimate = animate;
    show(*loopFrames, fade);
}

// Shows the loop's second still and, when animating, plays the loop over it.
void EQStylePreview::V::show(const std::vector<gfx::ImageRef>& loopFrames, bool fade) {
    // Read before the loop is removed: the presentation layer has the frame now on screen, while
    // the layer itself holds the still.
    const gfx::ImageRef before = img->presentation()->contents();
    img->removeAnimation("eq");
    {
        layers::TransactionScope tx;
        img->setContents(loopFrames.size() > 1 ? loopFrames[1] : loopFrames.front());
        if (fade) prior->setContents(before);
    }
    if (fade) {
        layers::BasicAnimation in("opacity");
        in.fromValue = 0.0;
        in.toValue = 1.0;
        in.duration = kFade;
        UI2Live::rate(in, 30);
        img->add(in, "swap");
        std::weak_ptr<V> weak = weak_from_this();
        // With fades begun at 0 s and 0.1 s, the first timer fires at 0.25 s holding number 1
        // while fades_ is 2, and so leaves prior for the second to clear.
        base::DispatchQueue::main().asyncAfter(kFade, [weak, fadeNumber = ++fades_] {
            const auto v = weak.lock();
            if (!v || v->fades_ != fadeNumber) return;  // a later fade owns the old picture
            layers::TransactionScope tx;
            v->prior->setContents(nullptr);
        });
    }
    const std::size_t n = loopFrames.size();
    if (animate && n > 1) {
        layers::KeyframeAnimation a("contents");
        for (const gfx::ImageRef& f : loopFrames) a.values.emplace_back(f);
        // Discrete mode takes one more key time than values: 4 frames give 0, 0.25, 0.5, 0.75 and
        // 1, each frame held for a quarter of the loop.
        for (std::size_t j = 0; j <= n; ++j) a.keyTimes.push_back(static_cast<double>(j) / n);
        a.calculationMode = layers::CalculationMode::Discrete;
        a.duration = EQDemoCache::loop;
        a.repeatCount = layers::kForever;
        a.removedOnCompletion = false;
        UI2Live::rate(a, static_cast<double>(n) / EQDemoCache::loop);
        img->add(a, "eq");
    }
    setNeedsDisplay();
}

void EQStylePreview::V::order(const Preset& theme, const std::string& key) {
    if (pendingKey == key) return;
    pendingKey = key;
    const gfx::Size size = wholeSize();
    const double s = scale();
    if (shownPreset == theme.id && img->contents()) {
        // The same theme at another size: ask only if that size is still wanted then.
        std::weak_ptr<V> weak = weak_from_this();
        base::DispatchQueue::main().asyncAfter(kResizeSettle, [weak, theme, key, size, s] {
            const auto v = weak.lock();
            // Each new size overwrites pendingKey, so the timers of sizes passed during a resize
            // end here without a request.
            if (!v || v->pendingKey != key || v->wantedKey() != key) return;
            v->cache_.request(theme, key, size, s);
        });
        return;
    }
    cache_.request(theme, key, size, s);
}

std::shared_ptr<EQStylePreview::V> EQStylePreview::make() const {
    auto view = std::make_shared<V>(cache ? *cache : EQDemoCache::shared());
    configure(*view);
    return view;
}

void EQStylePreview::configure(V& view) const {
    view.preset = preset;
    view.animate = animate;
    view.radius = radius;
}

void EQStylePreview::update(V& view) const {
    configure(view);
    if (view.noteWindow()) return;
    view.apply();
}

void EQStylePreview::dismantle(V& view) {
    view.leaveWindow();
}

}  // namespace tessaline
