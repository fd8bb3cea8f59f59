/*
 * Turns a clip clock into a frame, a position and layer properties. play() chooses the clip record
 * and resets the clock, advance() moves the clock and the layer's x, and render() puts the
 * resulting state on the layer. The position code keeps x_ = anchorX_ + offsetPoints(): advance()
 * derives x_ from the anchor, while play(), setFacing() and place() derive the anchor from x_.
 * Sprite pixels become points through s.
 */
#include "main/stage/PetBody.h"

#include <algorithm>
#include <cmath>

#include "platform/layers/Transform3D.h"

namespace tessaline {

PetBody::PetBody(PetAtlas::Ref atlasRef) : atlas(std::move(atlasRef)) {
    const gfx::Size frame = atlas->frameSize();
    const gfx::Point anchor = atlas->anchor();
    // The manifest counts y from the top and the layer from the bottom, hence the 1 −: a 100 × 80
    // frame with anchor (50, 72) gives (0.5, 0.1). An empty frame keeps the layer's default anchor
    // and avoids dividing by zero.
    if (frame.width > 0 && frame.height > 0)
        layer->setAnchorPoint({anchor.x / frame.width, 1 - anchor.y / frame.height});
    layer->setContentsGravity(layers::ContentsGravity::Resize);
    layer->setMinificationFilter(layers::ContentsFilter::Trilinear);
    layer->setMagnificationFilter(layers::ContentsFilter::Linear);
}

int PetBody::frame() const {
    if (info_ == nullptr) return 0;
    const double at = info_->fps * t_;
    if (!std::isfinite(at)) return 0;
    const int n = info_->n;
    // With n = 8, fps = 10 and t_ = 1.25, whole is 12: a loop shows frame 4, a one-shot clip holds
    // its last frame 7, and reversed they show 3 and 0. Wrapping or clamping as a double first
    // keeps the cast in int range.
    const double whole = std::floor(at);
    int f = 0;
    if (info_->loop) {
        f = static_cast<int>(std::fmod(whole, n));
        // fmod keeps the sign, so a clock below zero needs this: whole = −1 with n = 8 becomes 7.
        if (f < 0) f += n;
    } else {
        f = static_cast<int>(std::clamp(whole, 0.0, static_cast<double>(n - 1)));
    }
    return reversed_ ? n - 1 - f : f;
}

double PetBody::offsetPoints() const {
    return info_ == nullptr ? 0 : dir() * info_->offset(frame()) * s;
}

bool PetBody::play(const std::string& name, bool reverse) {
    const PetClipInfo* record = atlas->info(name);
    if (record == nullptr || !record->playable()) return false;
    clip_ = name;
    info_ = record;
    reversed_ = reverse;
    t_ = 0;
    rate = 1;
    // Must follow the assignments above, since offsetPoints() reads the clip, direction and clock.
    // With x_ = 100, a first offset of 4 and s = 0.5, the anchor becomes 98 facing right and 102
    // facing left.
    anchorX_ = x_ - offsetPoints();
    return true;
}

void PetBody::advance(double dt, double moveBy) {
    t_ += dt * rate;
    anchorX_ += moveBy;
    // Computed after the clock has moved, so x_ uses the new frame's offset.
    x_ = anchorX_ + offsetPoints();
}

void PetBody::setFacing(bool right) {
    if (facingRight_ == right) return;
    facingRight_ = right;
    // The offset changes sign with the facing, so the anchor shifts to keep x_ still.
    anchorX_ = x_ - offsetPoints();
}

void PetBody::place(double newX) {
    x_ = newX;
    anchorX_ = x_ - offsetPoints();
}

std::optional<gfx::Point> PetBody::grab() const {
    const PetClipInfo* scruff = atlas->info("scruff");
    if (scruff == nullptr || !scruff->grab || scruff->grab->size() < 2) return std::nullopt;
    const auto& g = *scruff->grab;
    const gfx::Point anchor = atlas->anchor();
    // Already signed by dir(), unlike Hit::dx. Anchor (50, 72), hold point (60, 20) and s = 0.5
    // give (5, 26) facing right and (−5, 26) facing left.
    return gfx::Point{(g[0] - anchor.x) * s * dir(), (anchor.y - g[1]) * s};
}

std::optional<PetBody::Hit> PetBody::hit(const std::string& name, double fx, double fy) const {
    const PetClipInfo* record = atlas->info(name);
    if (record == nullptr) return std::nullopt;
    const gfx::Point anchor = atlas->anchor();
    // A strike frame that is not a finite number is ignored like a missing "hit".
    if (record->hit && record->hit->size() >= 3 && std::isfinite((*record->hit)[0]) &&
        std::fabs((*record->hit)[0]) < 1e9) {
        // The 1e9 bound above keeps the frame cast within int range.
        const auto& h = *record->hit;
        return Hit{.frame = static_cast<int>(h[0]),
                   .dx = (h[1] - anchor.x) * s,
                   .dy = (anchor.y - h[2]) * s};
    }
    return Hit{.frame = record->n / 2, .dx = fx * halfWidth(), .dy = fy * height()};
}

double PetBody::duration() const {
    // The divisor is positive because play() stores only playable records.
    return info_ == nullptr ? 0 : info_->n / info_->fps;
}

bool PetBody::finished() const {
    if (info_ == nullptr) return true;
    if (info_->loop) return false;
    return t_ >= duration();
}

double PetBody::progress() const {
    if (info_ == nullptr || !(duration() > 0)) return 1;
    // A looping clip stays at 1 after its first pass, because t_ is not wrapped.
    return std::min(t_ / duration(), 1.0);
}

double PetBody::speed() const {
    const double perSecond = info_ == nullptr ? 0 : info_->speed.value_or(0);
    return perSecond * s * rate;
}

double PetBody::width() const {
    return atlas->frameSize().width * s;
}

double PetBody::height() const {
    return atlas->frameSize().height * s;
}

double PetBody::halfWidth() const {
    return atlas->frameSize().width * s * 0.3 * atlas->widthScale();
}

gfx::Point PetBody::headPoint() const {
    const double capped = atlas->manifest().pxPerBar * s * 0.55;
    const double tall = atlas->frameSize().height * s * head.fy * atlas->bodyScale();
    // The cap ties the head height to the bar for tall sprites: pxPerBar = 100 and s = 0.5 cap it
    // at 27.5 points.
    return {x_ + dir() * halfWidth() * head.fx, lift + std::min(capped, tall)};
}

bool PetBody::movedSinceRender() const {
    return std::fabs(anchorX_ - lastRenderX_) > 0.01 || std::fabs(lift - lastRenderLift_) > 0.01;
}

void PetBody::render(double baseY, const std::function<double(double)>& snap) {
    const gfx::ImageRef image = info_ == nullptr ? nullptr : atlas->strip(clip_, hat, skin);
    if (!image) {
        layer->setContents(nullptr);
        // Forgetting the image makes the next available strip go onto the layer again, even if it
        // is the same one.
        shown_ = nullptr;
        return;
    }
    if (image != shown_) {
        shown_ = image;
        layer->setContents(image);
    }
    const int n = info_->n;
    // Frames lie side by side in the strip, so frame 2 of 8 starts at 0.25 and is 0.125 wide.
    layer->setContentsRect({static_cast<double>(frame()) / n, 0, 1.0 / n, 1});
    layer->setBounds({0, 0, width(), height()});
    layer->setOpacity(fade);
    // Read before the two assignments below, which would make the answer false. A moving layer
    // keeps fractional coordinates; a resting one is snapped to device pixels.
    const bool moved = movedSinceRender();
    lastRenderX_ = anchorX_;
    lastRenderLift_ = lift;
    const double y = baseY + lift + height() * (1 - fade) * 0.05;
    layer->setPosition(moved ? gfx::Point{anchorX_, y} : gfx::Point{snap(anchorX_), snap(y)});
    // Fading shrinks the sprite around its anchor point, from 1 at full fade to 0.62 at zero. A
    // negative x scale mirrors it to face left.
    const double k = 0.62 + 0.38 * fade;
    layer->setTransform(layers::Transform3D::scale(facingRight_ ? k : -k, k));
}

}  // namespace tessaline
