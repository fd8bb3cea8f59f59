/*
 * Decides when a frame's look differs from the last one presented, and times the blend between the
 * two. A caller runs trigger before drawing, reads progress for the fraction, and calls markDrawn
 * after presentation; a negative transStart_ means idle.
 */
#include "main/render/CrossFade.h"

#include <algorithm>

namespace tessaline {

bool CrossFade::trigger(const FrameParams& next, double now) {
    if (!lastDrawn_ || running() || next.reduceMotion) return false;
    const bool styleChanged = next.spec.style != lastDrawn_->spec.style;
    // An empty key in the new frame doesn't count as a change.
    const bool lookChanged = !next.themeKey.empty() && next.themeKey != lastDrawn_->themeKey;
    if (!styleChanged && !lookChanged) return false;
    prevParams_ = lastDrawn_;
    transStart_ = now;
    return true;
}

std::optional<double> CrossFade::progress(double now) {
    if (!running()) return std::nullopt;
    const double t = (now - transStart_) / kDuration;
    if (t >= 1) {
        transStart_ = -1;
        prevParams_.reset();
        return std::nullopt;
    }
    return std::max(t, 0.0);
}

double crossFadeFactor(double t) {
    // Flat at both ends: 0.25 gives 0.0625 * 2.5 = 0.15625.
    return t * t * (3 - 2 * t);
}

BarUniforms previousBlock(const BarUniforms& current, const FrameParams& previous) {
    BarUniforms block = current;
    block.style.x = static_cast<float>(previous.spec.style.index());
    block.style.y = static_cast<float>(effectBits(previous.spec.effects));
    block.misc.x = static_cast<float>(block.setColors(shownPalette(previous.spec.palette)));
    block.tr.x = -1;
    return block;
}

}  // namespace tessaline
