// Drawing the toy each stage frame: the sprite frame picked by the rolling angle, the strip
// without its painted floor shadow while in the air, the squash, the bites, the opening, the
// wobble and swing, the mouse's facing and tumble, the glow and the shadow under a toy in the
// air. Only layer properties change here; nothing is drawn per frame.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/pet/PetDandelion.h"
#include "main/pet/PetToy.h"
#include "main/pet/TangleOverlay.h"
#include "main/pet/YarnStrand.h"
#include "main/stage/PetBody.h"

namespace tessaline {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Three bites a second apart, each squeezing the toy within 0.12 s: (x, y) scales.
gfx::Point biteScale(double t) {
    if (t < 1) return {1, 1};
    // Each bite starts from the size the one before left, 1, 0.7 or 0.4, and the third takes a
    // further 0.1 to end at 0. At 2.06 s the squeeze is half done: 0.95 and 0.55.
    const double bite = std::min(std::floor(t), 3.0);
    const double g = std::min((t - bite) / 0.12, 1.0);
    const double before = bite == 1 ? 1 : bite == 2 ? 0.7 : 0.4;
    return {0.9 + 0.1 * g, before - 0.3 * g - (bite == 3 ? 0.1 * g : 0)};
}

double openingScale(double popT) {
    if (popT < 0) return 1;
    const double p = popT / 0.45;
    // Swells to 1.25 in the first 35% of the 0.45 s, then shrinks to 0; both parts give 1.25 where
    // they meet.
    if (p < 0.35) return 1 + 0.25 * p / 0.35;
    return std::max(0.0, (1 - (p - 0.35) / 0.65) * 1.25);
}

}  // namespace

int PetToy::frameIndex(double theta, double rock, int frames) {
    // Guards the division by the frame count and the conversion to int, which is undefined for a
    // value that is not finite.
    if (frames < 1 || !std::isfinite(theta + rock)) return 0;
    double a = std::fmod(theta + rock, kTau);
    // fmod keeps the sign, so a backward roll is moved into the positive turn: with 16 frames,
    // -0.1 becomes about 6.18 and shows frame 15. The modulo and the clamp below catch a quotient
    // that rounds up to the frame count.
    if (a < 0) a += kTau;
    const int index = static_cast<int>(a / (kTau / frames)) % frames;
    return std::clamp(index, 0, frames - 1);
}

double PetToy::settleRock(double t, Kind kind) {
    if (t < 0) return 0;
    const bool yarn = kind == Kind::yarn;
    // C must equal A + B, or the rock jumps at 0.25 s: for the yarn 0.18 - 0.25 = -0.07. The angle
    // peaks at 0.12 s, swings to C at 0.25 s and is back at 0 by 0.35 s, when postStep stops the
    // clock.
    const double A = yarn ? 0.18 : 0.25, B = yarn ? -0.25 : -0.35, C = yarn ? -0.07 : -0.1;
    if (t < 0.12) {
        const double u = 1 - t / 0.12;
        return (1 - u * u) * A;
    }
    if (t < 0.25) {
        const double u = 1 - (t - 0.12) / 0.13;
        return A + (1 - u * u) * B;
    }
    const double v = 1 - std::min((t - 0.25) / 0.1, 1.0);
    return v * v * C;
}

void PetToy::render(double baseY) {
    if (gone) return;
    // The toy's own layer decides the host; the ground, the tangle and the dandelion follow it
    // here whenever it is moved to another one.
    if (const layers::LayerRef host = layer->superlayer()) {
        if (ground->superlayer() != host) host->addSublayer(ground);
        if (ground->frame() != host->bounds()) ground->setFrame(host->bounds());
        if (tangle && tangle->layer->superlayer() != host) host->addSublayer(tangle->layer);
        if (dand) dand->attach(host);
    }
    if (dand) {
        dand->render(baseY);
        // Measured from the dandelion's lower edge: the shadow shrinks and pales as it rises and
        // is gone just before a height of U.
        const double s = 1 - std::max(0.0, dand->y - dand->R) / U();
        if (dand->flying() && s > 0.03) {
            const double w = 2 * dand->R * s * 1.2;
            shadow_->setHidden(false);
            shadow_->setBounds({0, 0, w, 0.35 * w});
            shadow_->setPosition({dand->x + 0.25, baseY - 0.1});
            shadow_->setOpacity(0.26 * s);
        } else {
            shadow_->setHidden(true);
        }
        return;
    }
    if (strand) strand->render(baseY, ground->bounds());
    if (tangle)
        if (auto body = pet.lock()) tangle->render(*body);
    // Comes after the thread and the tangle are drawn, since they can outlast the ball.
    layer->setHidden(ballOut_);
    if (ballOut_) {
        shadow_->setHidden(true);
        return;
    }
    renderSprite(baseY);
    renderShadow(baseY);
}

double PetToy::rotation() {
    double angle = 0;
    if (onHead) {
        double wobble = 0;
        if (wobbleT_ >= 0) {
            static constexpr double kKeys[] = {0, 0.1, -0.06, 0.03, 0};
            const double w = 8 * wobbleT_;
            // Four stretches between five keys fill the 0.5 s of the wobble. At 0.1875 s w is 1.5,
            // halfway from 0.1 to -0.06, so 0.02. The min keeps i + 1 within the keys.
            const int i = std::min(static_cast<int>(w), 3);
            wobble = kKeys[i] + (w - i) * (kKeys[i + 1] - kKeys[i]);
        }
        angle = wobble - tilt_;
    }
    if (kind == Kind::bell && ringT_ >= 0)
        angle += std::exp(-4 * ringT_) * std::sin(34 * ringT_) * 0.3;
    return angle;
}

void PetToy::renderSprite(double baseY) {
    layer->setOpacity(fading_);
    const bool inAir = !onHead && y > 0.5;
    if (inAir != showingAir_) {
        // Without the wanted strip the old picture stays and showingAir_ is not changed, so the
        // next frame tries again.
        if (const gfx::ImageRef& wanted = inAir ? stripAir_ : stripFloor_) {
            layer->setContents(wanted);
            showingAir_ = inAir;
        }
    }
    const int index = frameIndex(theta_, settleRock(settleT_, kind), frames_);
    layer->setContentsRect({static_cast<double>(index) / frames_, 0, 1.0 / frames_, 1});
    layer->setPosition({x, y + baseY});
    const gfx::Point bite = eatT_ >= 0 ? biteScale(eatT_) : gfx::Point{1, 1};
    // With a thread the ball is drawn smaller as its current radius falls below the starting one.
    const double shrink = strand ? r() / r0_ : 1;
    const double F = bite.y * shrink * openingScale(popT_);
    double angle = rotation();
    double flip = 1;
    if (kind == Kind::mouse) {
        // Below this speed the mouse keeps its facing, so it does not flicker between sides when
        // almost still.
        if (std::fabs(vx) > 0.05 * U()) lastDir_ = vx > 0 ? 1 : -1;
        flip = lastDir_ < 0 ? -1 : 1;
        angle = spin_;
    }
    if (flareT_ >= 0) {
        layer->setShadowColor(tint);
        layer->setShadowOffset({0, 0});
        layer->setShadowRadius(3 * k);
        // The glow fades evenly over 1.4 s: halfway, at 0.7 s, the opacity is 0.475.
        layer->setShadowOpacity(std::max(0.0, 1 - flareT_ / 1.4) * 0.95);
    } else if (layer->shadowOpacity() > 0) {
        layer->setShadowOpacity(0);
    }
    // F carries bite.y and so shrinks both axes, while bite.x acts on the height alone. A negative
    // flip mirrors the picture.
    layer->setTransform(layers::Transform3D::scale(flip * sx_ * F, bite.x * F * sy_)
                            .concat(layers::Transform3D::rotationZ(angle)));
}

void PetToy::renderShadow(double baseY) {
    const double s = 1 - std::max(0.0, y) / U();
    const bool inAir = !onHead && y > 0.5;
    if (!inAir || held || s <= 0.03) {
        shadow_->setHidden(true);
        return;
    }
    // At a height of half U, s is 0.5, which gives a width of 1.2 radii and an opacity of 0.13.
    const double w = 2 * r() * s * 1.2;
    shadow_->setHidden(false);
    shadow_->setBounds({0, 0, w, 0.35 * w});
    shadow_->setPosition({x + 0.25, baseY - 0.1});
    shadow_->setOpacity(0.26 * s);
}

}  // namespace tessaline
