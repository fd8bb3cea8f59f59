#include "platform/desktop/FramePacer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace desktop {

namespace {

// A moment within this fraction of a period of a grid moment counts as on it (the clock's
// steps are sums of periods and do not land on the grid exactly).
constexpr double kSlack = 1e-6;
constexpr double kNever = std::numeric_limits<double>::infinity();

}  // namespace

FramePacer::FramePacer(double rate)
    : period_(1 / std::max(rate, 1.0)), lastPeriod_(-kNever), aim_(-kNever), base_(-kNever) {}

double FramePacer::periodOf(double t) const {
    return std::floor(t / period_ + kSlack);
}

double FramePacer::gridAtOrAfter(double t) const {
    return std::ceil(t / period_ - kSlack) * period_;
}

bool FramePacer::mayStart(double now) const {
    return periodOf(now) > lastPeriod_;
}

double FramePacer::nextStart() const {
    return (lastPeriod_ + 1) * period_;
}

void FramePacer::started(double now) {
    lastPeriod_ = periodOf(now);
    // The frame served the awaited one when it came no earlier than that was due and within a
    // period of it; otherwise the animation's frames count from the grid moment of this one.
    const bool served = aim_ <= now + kSlack * period_ && aim_ > now - 2 * period_;
    base_ = served ? aim_ : lastPeriod_ * period_;
}

double FramePacer::wakeFor(double due, double rate, double now) {
    aim_ = std::max(due, base_ + 1 / std::max(rate, 1e-3));
    return std::max({gridAtOrAfter(aim_), nextStart(), (periodOf(now) + 1) * period_});
}

}  // namespace desktop
