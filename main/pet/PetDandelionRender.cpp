// The dandelion on the stage: its three layers join the toy's host layer, and each frame the
// stem, the head (flower, flying head or bald head) and the seeds are placed, turned and faded.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/pet/PetDandelion.h"

namespace tessaline {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

}  // namespace

void PetDandelion::attach(const layers::LayerRef& host) {
    // Layers already under the host are left alone, so attach can be repeated and adds a layer
    // again only when it hangs elsewhere or nowhere.
    for (const auto& layer : {stem, puff, seedRoot})
        if (layer->superlayer() != host) host->addSublayer(layer);
    // Seeds are placed inside seedRoot with the same stage x and baseY sums as the stem and head
    // in the host, so its frame has to follow the host's bounds.
    if (seedRoot->frame() != host->bounds()) seedRoot->setFrame(host->bounds());
}

void PetDandelion::detach() {
    for (const auto& layer : {stem, puff, seedRoot}) layer->removeFromSuperlayer();
}

void PetDandelion::render(double baseY) {
    renderStem(baseY);
    renderHead(baseY);
    renderSeeds(seeds, baseY);
    renderSeeds(pollen, baseY);
}

void PetDandelion::renderStem(double baseY) {
    const double s = stemScale();
    // The stem is drawn through flight and pop too, for as long as it is still sinking, until
    // stemOutT reaches 1 or its height is all but zero.
    const bool shown = phase != Phase::away && phase != Phase::done && stemOutT < 1 && s > 0.002;
    stem->setHidden(!shown);
    if (!shown) return;
    stem->setPosition({x0, baseY});
    // Stretch first, then turn: the height factor acts along the stem's own length. The other
    // order would shear a leaning stem.
    stem->setTransform(layers::Transform3D::scale(1, std::max(s, 0.001))
                           .concat(layers::Transform3D::rotationZ(sway())));
}

void PetDandelion::setPuff(const std::string& name, gfx::Size size, gfx::Point anchor) {
    // Only the name is compared, so one name must come with the same size and anchor at each call.
    // The name must also be in imgs_, as `at` throws otherwise.
    if (name == shownKey) return;
    puff->setContents(imgs_.at(name));
    puff->setBounds({{0, 0}, size});
    puff->setAnchorPoint(anchor);
    shownKey = name;
}

void PetDandelion::renderHead(double baseY) {
    using layers::Transform3D;
    const double a = sway();
    const auto onStem = [&](double grow) {
        const gfx::Point top = topNow();
        puff->setZPosition(0.81);
        puff->setPosition({top.x, top.y + baseY});
        // The floor keeps the matrix invertible when the flower is still closed or the stem has
        // sunk to nothing.
        const double g = std::max(grow, 0.001);
        puff->setTransform(Transform3D::scale(g, g).concat(Transform3D::rotationZ(a)));
    };
    const auto inAir = [&] {
        puff->setZPosition(2.5);
        puff->setPosition({x, baseY + y});
        puff->setTransform(Transform3D::rotationZ(rot));
    };
    switch (phase) {
        case Phase::grow:
        case Phase::stand: {
            const double b = bloom();
            setPuff("puff_full", puffSize, puffAnchor);
            puff->setHidden(b < 0.01);
            onStem(b);
            puff->setOpacity(1);
            return;
        }
        case Phase::fly:
            // Both pictures share one size and anchor, so the head doesn't jump when it changes to
            // the half-shed one.
            setPuff(half ? "float_half" : "float_full", floatSize, floatAnchor);
            puff->setHidden(false);
            inAir();
            puff->setOpacity(1);
            return;
        case Phase::pop:
            setPuff("float_bald", floatSize, floatAnchor);
            puff->setHidden(baldGone);
            if (baldOnStem)
                onStem(stemScale());
            else
                inAir();
            // The fade lasts 0.6 s: fadeT 0.3 gives 0.5, and from 0.6 on the head is invisible.
            // Before the fade fadeT is negative and the head stays opaque.
            puff->setOpacity(fading() ? std::max(0.0, 1 - fadeT / 0.6) : 1);
            return;
        case Phase::away:
        case Phase::done:
            puff->setHidden(true);
            return;
    }
}

void PetDandelion::renderSeeds(std::vector<Seed>& list, double baseY) {
    for (Seed& seed : list) {
        const gfx::Point at = seedAt(seed);
        seed.layer->setHidden(false);
        seed.layer->setPosition({at.x, std::max(at.y, 1.5) + baseY});
        const double life = seed.t / seed.T;
        // Opaque for three quarters of its life, then a straight fade. With T = 3, a seed at t =
        // 2.25 still has 1, at 2.625 has 0.5 and at 3 has 0.
        seed.layer->setOpacity(life < 0.75 ? 1 : std::max(0.0, 1 - 4 * (life - 0.75)));
        // A full swing between +spin and -spin takes twice `period`, starting at the seed's own
        // phase ph.
        if (seed.spin != 0)
            seed.layer->setTransform(layers::Transform3D::rotationZ(
                seed.spin * std::sin(seed.ph + kTau * seed.t / (2 * seed.period))));
    }
}

}  // namespace tessaline
