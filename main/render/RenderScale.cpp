/*
 * Turns the measured cost of frames into a render scale, and that scale into a pixel size.
 * GpuTimeTotals gathers costs under its lock; adapt() drains them, picks the scale for the current
 * style and sets applySize when drawableSize() has to be evaluated again. A style change or a held
 * scale also drains the totals and restarts the interval, so costs gathered earlier do not count.
 */
#include "main/render/RenderScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessaline {

void GpuTimeTotals::add(double milliseconds) {
    std::lock_guard guard(lock_);
    totals_.sumMs += milliseconds;
    totals_.count += 1;
}

GpuTimeTotals::Totals GpuTimeTotals::take() {
    std::lock_guard guard(lock_);
    // Copy and reset share one lock, so a sample from another thread lands in this batch or the
    // next.
    Totals taken = totals_;
    totals_ = {};
    return taken;
}

RenderScaleAdapter::Decision RenderScaleAdapter::adapt(int style, double now, double renderScale,
                                                       const ScaleEnvironment& env,
                                                       GpuTimeTotals& gpu) {
    Decision decision;
    if (renderScale <= 0) {
        if (dynScale_ != 0) {
            dynScale_ = 0;
            decision.applySize = true;
        }
        // Forget the style so that a positive base scale later restarts adaptation; staying on
        // the same style would otherwise keep a dynamic scale of 0 that no step can raise.
        lastStyleIdx_ = -1;
        return decision;
    }
    const double native = env.nativeScale;
    const double base = std::min(native, renderScale);

    if (style == lastStyleIdx_ && env.holdScale) {
        // While the panel is open the scale may only fall back to the base.
        if (dynScale_ > base) {
            dynScale_ = base;
            decision.applySize = true;
        }
        gpu.take();
        lastAdjust_ = now;
        return decision;
    }

    if (style != lastStyleIdx_) {
        if (lastStyleIdx_ >= 0 && dynScale_ > 0) styleScale_[lastStyleIdx_] = dynScale_;
        lastStyleIdx_ = style;
        auto known = styleScale_.find(style);
        dynScale_ = known != styleScale_.end() ? known->second : base;
        gpu.take();
        lastAdjust_ = now;
        decision.applySize = true;
        return decision;
    }

    if (now - lastAdjust_ <= kDecisionInterval) return decision;
    lastAdjust_ = now;
    // The batch is emptied even when it holds too few frames, which are dropped rather than
    // carried over. The minimum also keeps the divisor below above zero.
    const GpuTimeTotals::Totals totals = gpu.take();
    if (totals.count < kMinTimedFrames) return decision;

    const double avg = totals.sumMs / totals.count;
    const double budget = env.onBattery ? kBatteryBudgetMs : kGpuBudgetMs;
    // On battery the base is the ceiling, so the scale cannot climb above it.
    const double upper = env.onBattery ? base : native;
    const double d = dynScale_;
    double next = d;
    if (avg > budget && d > base) {
        next = std::max(d - kStep, base);
    } else if (d > upper) {
        next = upper;
    } else if (d < upper) {
        // The cost of a frame grows with the pixel count, the square of the scale.
        const double t = std::min(d + kStep, upper);
        // Going from 1.5 to 1.75 multiplies the cost by about 1.36, so under the 3 ms budget the
        // average must be below about 1.87 ms.
        const double ratio = t / d;
        if (ratio * ratio * avg < 0.85 * budget) next = t;
    }
    if (next == d) return decision;

    char line[128];
    std::snprintf(line, sizeof line, "render scale style %d: %.2f -> %.2f (gpu %.2f ms/frame)",
                  style, d, next, avg);
    decision.logLine = line;
    dynScale_ = next;
    decision.applySize = true;
    return decision;
}

PixelSize drawableSize(double viewWidth, double viewHeight, std::optional<double> backingScale,
                       double dynScale, double renderScale) {
    double k = backingScale.value_or(2.0);
    if (dynScale > 0) {
        k = std::min(k, dynScale);
    } else if (renderScale > 0) {
        k = std::min(k, renderScale);
    }
    auto side = [k](double points) {
        return std::max(1, static_cast<int>(std::round(points * k)));
    };
    return {side(viewWidth), side(viewHeight)};
}

}  // namespace tessaline
