// The notification flash, and the passes over a finished tree: making it still, capping its
// frame rate and counting its layers.
#include <memory>
#include <vector>

#include "main/decor/Decor.h"
#include "main/sensing/DevSim.h"
#include "platform/layers/EmitterLayer.h"
#include "platform/layers/KeyframeAnimation.h"

namespace tessaline::Decor {
namespace {

// The host's sublayers, with the pill's coordinate layer replaced by its own sublayers.
std::vector<layers::LayerRef> collected(const layers::Layer& host) {
    std::vector<layers::LayerRef> out;
    for (const layers::LayerRef& layer : host.sublayers()) {
        // Only the sublayers of that layer are taken, one level deep; the layer itself is left
        // out, so callers find its children by name as if they sat directly on the host.
        if (layer->name() == "pillClip") {
            out.insert(out.end(), layer->sublayers().begin(), layer->sublayers().end());
        } else {
            out.push_back(layer);
        }
    }
    return out;
}

layers::LayerRef firstNamed(const std::vector<layers::LayerRef>& layers, const char* name) {
    for (const layers::LayerRef& layer : layers)
        if (layer->name() == name) return layer;
    return nullptr;
}

}  // namespace

// Plays once, with two peaks: full at about 0.1 s, down to 0.55 at 0.42 s, up to 0.95 at about
// 0.59 s and out at 1.4 s.
void flash(layers::Layer& layer, double at) {
    layers::KeyframeAnimation rise("opacity");
    rise.values = {0.0, 1.0, 0.55, 0.95, 0.0};
    rise.keyTimes = {0, 0.07, 0.3, 0.42, 1};
    rise.duration = 1.4;
    rise.beginTime = at;
    layer.add(rise, "notify");
}

// The glow comes before the reduced-motion check, so it flashes in either case; only the
// animations stored on the "decorNotify" items are skipped.
void notchFlash(const layers::LayerRef& host) {
    const std::vector<layers::LayerRef> layers = collected(*host);
    if (const layers::LayerRef glow = firstNamed(layers, "notchFlash"))
        flash(*glow, glow->currentTime());
    if (Motion::reduced()) return;
    const layers::LayerRef notify = firstNamed(layers, "decorNotify");
    if (!notify) return;
    const double t = notify->currentTime();
    for (const layers::LayerRef& item : notify->sublayers()) {
        const auto* stored =
            std::get_if<std::shared_ptr<const layers::Animation>>(item->keyedValue("notifyAnim"));
        if (stored == nullptr || !*stored) continue;
        // The stored animation is shared and const. Each notification gets a clone, so that the
        // begin time can be set without altering the original.
        std::shared_ptr<layers::Animation> copy = (*stored)->clone();
        copy->beginTime = t;
        item->add(*copy, "notify");
    }
}

void stillLife(layers::Layer& layer) {
    layer.removeAllAnimations();
    // An emitter sheds particles without any animation on it, so removing animations alone would
    // not stop it.
    if (auto* emitter = dynamic_cast<layers::EmitterLayer*>(&layer)) emitter->setBirthRate(0);
    for (const layers::LayerRef& sub : layer.sublayers()) stillLife(*sub);
}

void capRate(layers::Layer& layer) {
    // Re-adding in the original order keeps the order in which the animations apply.
    const auto animations = layer.animations();
    if (!animations.empty()) {
        // `animations` is a copy of the list, so clearing the layer does not empty what the loop
        // walks through.
        layer.removeAllAnimations();
        for (const auto& [key, animation] : animations) {
            std::shared_ptr<layers::Animation> copy = animation->clone();
            copy->preferredFrameRateRange = {.minimum = 8, .maximum = 30, .preferred = 24};
            layer.add(*copy, key);
        }
    }
    for (const layers::LayerRef& sub : layer.sublayers()) capRate(*sub);
}

// The layer itself counts, so a leaf gives 1 and a host with two leaves gives 3.
int countLayers(const layers::Layer& layer) {
    int count = 1;
    for (const layers::LayerRef& sub : layer.sublayers()) count += countLayers(*sub);
    return count;
}

}  // namespace tessaline::Decor
