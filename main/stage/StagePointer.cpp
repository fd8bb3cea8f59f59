// The stage's pointer: a press on the pet clicks it, a move of more than 4 points picks it up by
// the scruff; a press on the toy flicks it, a move holds it and the release throws it with the
// speed of the last 0.08 s. Clicks seen only by the global monitor poke the pet.
#include <cmath>

#include "main/stage/PetStage.h"
#include "platform/base/Clock.h"

namespace tessaline {

namespace {

// A move farther than this from the press is a drag, not a click.
constexpr double kDragSlop = 4;
// The toy's throw speed is measured over this much of the latest motion.
constexpr double kTrailSeconds = 0.08;

double distance(gfx::Point a, gfx::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

void PetStage::mouseDown(gfx::Point p) {
    pressAt_ = p;
    toyPress_ = toyHit(p);
    toyTrail_.clear();
}

void PetStage::mouseDragged(gfx::Point p) {
    if (!brain_) return;
    StageToy* toy = brain_->toy();
    const double baseY = hang_ + 0.5;
    if (toyPress_ && pressAt_ && toy != nullptr && !toy->gone()) {
        if (!toyHolding_) {
            if (toy->canHold() && distance(*pressAt_, p) > kDragSlop) {
                toyHolding_ = true;
                pushCursor();
            }
            if (!toyHolding_) return;
        }
        toy->hold(p.x, p.y - baseY - toy->r(), barH_, brain_->env().zones, brain_->now());
        const double now = base::mediaTime();
        toyTrail_.push_back({now, p});
        std::erase_if(toyTrail_, [now](const TrailSample& s) { return now - s.t > kTrailSeconds; });
        return;
    }
    if (dragging_) {
        brain_->dragTo(p, baseY, -(hang_ - 4));
        return;
    }
    if (pressAt_ && distance(*pressAt_, p) > kDragSlop && brain_->canGrab()) {
        dragging_ = true;
        brain_->beginDrag();
        petRoot_->setMask(nullptr);
        pushCursor();
        brain_->dragTo(p, baseY, -(hang_ - 4));
    }
}

void PetStage::mouseUp(gfx::Point p) {
    if (brain_) {
        if (toyPress_) {
            if (toyHolding_) {
                toyHolding_ = false;
                popCursor();
                double vx = 0;
                double vy = 0;
                // A toy held still before it is let go falls: only the latest motion counts.
                const double now = base::mediaTime();
                std::erase_if(toyTrail_,
                              [now](const TrailSample& s) { return now - s.t > kTrailSeconds; });
                if (toyTrail_.size() >= 2) {
                    const TrailSample& a = toyTrail_.front();
                    const TrailSample& b = toyTrail_.back();
                    if (b.t - a.t > 0.01) {
                        vx = (b.p.x - a.p.x) / (b.t - a.t);
                        vy = (b.p.y - a.p.y) / (b.t - a.t);
                    }
                }
                if (StageToy* toy = brain_->toy()) {
                    toy->release(vx, vy, brain_->now());
                    brain_->toyReact();
                }
            } else {
                brain_->toyPoked(p.x);
            }
        } else if (dragging_) {
            dragging_ = false;
            popCursor();
            brain_->drop();
            zonesShown_.clear();
        } else if (pressAt_) {
            brain_->click();
        }
    }
    pressAt_.reset();
    toyPress_ = false;
    toyTrail_.clear();
}

std::optional<gfx::Rect> PetStage::hitRect() const {
    if (!brain_) return std::nullopt;
    if (brain_->mode() == StagePet::Mode::car || brain_->hidden() || brain_->inDoor())
        return std::nullopt;
    const PetBody& b = brain_->body();
    if (!brain_->env().prefs.grab || !b.atlas->has("scruff")) return std::nullopt;
    const double k = halfWidth();
    return gfx::Rect{b.x() - k, hang_ + 0.5 + b.lift - 2, 2 * k,
                     0.62 * b.atlas->frameSize().height * b.s};
}

bool PetStage::toyHit(gfx::Point p) const {
    if (!brain_) return false;
    const StageToy* toy = brain_->toy();
    if (toy == nullptr || toy->gone() || toy->exiting()) return false;
    const gfx::Rect r = toy->hitRect(hang_ + 0.5);
    return gfx::Rect{r.minX() - 3, r.minY() - 3, r.width() + 6, r.height() + 6}.contains(p);
}

void PetStage::poke(double barX) {
    if (!brain_ || dragging_) return;
    if (std::fabs(barX - brain_->body().x()) < halfWidth()) brain_->click();
}

void PetStage::startle() {
    if (brain_) brain_->startle();
}

}  // namespace tessaline
