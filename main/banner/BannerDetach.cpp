// BannerLayer: detaching a letter of a glowing style (neon, hand) from the shared rendering, so
// that it takes its whole glow along when it moves and leaves the text as it would look without
// it behind, and merging it back.
//
// A patch paints over the letters near the detached one; every slice keeps a count of the
// patches over it (GlyphActor::hides) and shows again only when the last one has gone. A letter
// that moves, or that another patch already paints, is never painted over, and before a letter
// is detached every other patch that paints it is merged back: a letter is never drawn twice,
// nor drawn at home while it moves.
#include <algorithm>
#include <set>
#include <utility>

#include "main/banner/BannerLayer.h"
#include "main/banner/BannerOwners.h"
#include "platform/base/Clock.h"
#include "platform/layers/Transaction.h"

namespace tessaline {

namespace {

constexpr double kPatchDepth = -0.5;  // below every letter

layers::LayerRef piece(const gfx::ImageRef& image, const gfx::Rect& frame, double scale,
                       const std::shared_ptr<const layers::Animation>& life) {
    auto layer = std::make_shared<layers::Layer>();
    layer->setContents(image);
    layer->setFrame(frame);
    layer->setContentsScale(scale);
    layer->setContentsGravity(layers::ContentsGravity::Resize);
    if (life) layer->add(*life, "life");
    return layer;
}

}  // namespace

std::shared_ptr<BannerArt::GlyphActor> BannerLayer::actor(int i) const {
    if (i < 0 || i >= static_cast<int>(actors_.size())) return nullptr;
    return actors_[static_cast<std::size_t>(i)];
}

void BannerLayer::hideSlices(BannerArt::GlyphActor& a, int by) {
    a.hides = std::max(a.hides + by, 0);
    for (const layers::LayerRef& slice : a.slices) slice->setHidden(a.hides > 0);
}

// Letter i and those of its two neighbours that stand still in the shared rendering: not
// detached, not painted by another patch, at home and not moving.
std::vector<int> BannerLayer::nearLetters(int i, double now) const {
    std::vector<int> near;
    for (int j = i - 1; j <= i + 1; ++j) {
        const auto a = actor(j);
        if (!a) continue;
        const bool still = patches_.count(j) == 0 && a->own.empty() && a->hides == 0 &&
                           ready(*a, now);
        if (j == i || still) near.push_back(j);
    }
    return near;
}

// Merges back every other detached letter whose patch paints letter i.
void BannerLayer::uncover(int i) {
    std::vector<int> covering;
    for (const auto& [owner, patch] : patches_)
        if (owner != i && std::find(patch.near.begin(), patch.near.end(), i) != patch.near.end())
            covering.push_back(owner);
    for (int owner : covering) reattach(owner);
}

void BannerLayer::detach(int i) {
    if (!halo_) return;
    const auto art = halo_->art.lock();
    const auto letter = actor(i);
    if (!art || !letter || !letter->own.empty() || patches_.count(i) > 0) return;
    const BannerArt::Halo& halo = *halo_;
    const auto alone = halo.make({.only = letter->raw});
    const auto without = halo.make({.skip = letter->raw});
    if (alone.empty() || alone.size() != without.size()) return;
    layers::TransactionScope transaction(true);
    uncover(i);
    const auto life = letterLife_.find(letter->raw);
    const auto& flicker = life != letterLife_.end() ? life->second : halo.anim;
    for (const gfx::ImageRef& image : alone) {
        const auto cropped = BannerArt::cropOwned(image, halo, std::nullopt);
        if (!cropped) continue;
        auto layer = piece(cropped->first,
                           cropped->second.offsetBy(-letter->origin.x, -letter->origin.y),
                           halo.scale, flicker);
        letter->inner->addSublayer(layer);
        letter->own.push_back(std::move(layer));
    }
    Patch patch{.near = nearLetters(i, base::mediaTime())};
    std::set<int> keep;
    for (int j : patch.near) keep.insert(actor(j)->raw);
    for (const gfx::ImageRef& image : without) {
        const auto cropped = BannerArt::cropOwned(image, halo, keep);
        if (!cropped) continue;
        auto layer = piece(cropped->first, cropped->second, halo.scale, halo.anim);
        layer->setZPosition(kPatchDepth);
        art->addSublayer(layer);
        patch.layers.push_back(std::move(layer));
    }
    for (int j : patch.near) hideSlices(*actor(j), 1);
    patches_[i] = std::move(patch);
}

void BannerLayer::reattach(int i) {
    const auto letter = actor(i);
    const auto patch = patches_.find(i);
    if (!letter || (letter->own.empty() && patch == patches_.end())) return;
    layers::TransactionScope transaction(true);
    for (const layers::LayerRef& layer : letter->own) layer->removeFromSuperlayer();
    letter->own.clear();
    if (patch == patches_.end()) return;
    for (const layers::LayerRef& layer : patch->second.layers) layer->removeFromSuperlayer();
    for (int j : patch->second.near)
        if (const auto near = actor(j)) hideSlices(*near, -1);
    patches_.erase(patch);
}

}  // namespace tessaline
