/*
 * Runs one tangle at a time as a small clock plus a layer that mimics the pet's. `begin` resets
 * the clock, `tick` advances it and reports the end, and `render` looks up the picture for the
 * current clip and copies the pet layer's state. Rendering therefore belongs after the pet's own
 * layer has been updated, or the yarn trails behind it.
 */
#include "main/pet/TangleOverlay.h"

#include <algorithm>

#include "main/infra/Log.h"
#include "main/pet/PetToy.h"
#include "main/stage/PetBody.h"

namespace tessaline {

const std::set<std::string>& TangleOverlay::clips() {
    static const std::set<std::string> names{"sit_down", "sit", "look_up", "shake"};
    return names;
}

TangleOverlay::TangleOverlay(std::filesystem::path dir, double scale) : dir_(std::move(dir)) {
    layer->setZPosition(2.1);
    layer->setContentsGravity(layers::ContentsGravity::Resize);
    layer->setContentsScale(scale);
    layer->setMinificationFilter(layers::ContentsFilter::Trilinear);
    layer->setMagnificationFilter(layers::ContentsFilter::Linear);
    layer->setHidden(true);
}

// The art is data shipped with the application: a picture missing now stays missing, so it is
// looked for and logged once, not on every frame of the tangle.
gfx::ImageRef TangleOverlay::image(const std::string& name, bool hat) {
    const std::string key = (hat ? "hat/" : "plain/") + name;
    if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
    if (missing_.contains(key)) return nullptr;
    gfx::ImageRef picture;
    if (!dir_.empty()) picture = PetToy::image(dir_ / (key + ".png"));
    if (!picture) {
        missing_.insert(key);
        Log::write("pet: tangle art missing " + dir_.filename().string() + "/" + key);
        return nullptr;
    }
    cache_.emplace(key, picture);
    return picture;
}

void TangleOverlay::begin() {
    on = true;
    t_ = 0;
    away_ = 0;
    seen_ = false;
}

// The layer stays as it is until the next `render` hides it.
void TangleOverlay::end() {
    on = false;
}

bool TangleOverlay::tick(double dt, const std::string& clip) {
    if (!on) return false;
    const bool inClip = clips().contains(clip);
    if (inClip) seen_ = true;
    // Starts with the first tangle clip and then runs on through other clips, so the fade-in in
    // `render` happens once per tangle.
    if (seen_) t_ += dt;
    if (inClip || clip == "pounce") {
        away_ = 0;
        return false;
    }
    away_ += dt;
    if (away_ > (seen_ ? 0.25 : 3.0)) {
        // Switching off here is what makes the true come only once: later calls return at the top.
        on = false;
        return true;
    }
    return false;
}

void TangleOverlay::render(const PetBody& body) {
    const gfx::ImageRef picture =
        on && clips().contains(body.clip()) ? image(body.clip(), body.hat) : nullptr;
    if (!picture) {
        layer->setHidden(true);
        return;
    }
    // `shown_` survives hiding, so the same picture coming back needs no new contents.
    if (picture != shown_) {
        layer->setContents(picture);
        shown_ = picture;
    }
    const layers::Layer& pet = *body.layer;
    layer->setHidden(false);
    layer->setBounds(pet.bounds());
    layer->setAnchorPoint(pet.anchorPoint());
    layer->setPosition(pet.position());
    layer->setTransform(pet.transform());
    layer->setContentsRect(pet.contentsRect());
    // Fades in over 0.12 s on top of the pet's own opacity: at t_ = 0.03 a quarter of it.
    layer->setOpacity(pet.opacity() * std::min(t_ / 0.12, 1.0));
    last = Last{.bounds = pet.bounds(),
                .anchor = pet.anchorPoint(),
                .pos = pet.position(),
                .mirror = pet.transform().affine().a < 0 ? -1.0 : 1.0,
                .hat = body.hat};
}

}  // namespace tessaline
