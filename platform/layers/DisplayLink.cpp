#include "platform/layers/DisplayLink.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"

namespace layers {

namespace {

// An aligned link's timer is due this much (seconds) before each moment of its grid: the sums
// of its interval then never carry a moment into the next step of a stepped clock, where it
// would fire a step after the other links of its rate.
constexpr double kEarly = 1e-7;
// Slack (in ticks) for times a hair before a moment, the timer's early firing included.
constexpr double kSlack = 1e-4;

}  // namespace

struct DisplayLink::State {
    Callback callback;
    double displayRate = 60;
    FrameRateRange range;
    bool paused = false;
    bool aligned = false;
    bool valid = true;
    double timestamp = 0;
    double target = 0;
    base::TimerHandle timer;
    DisplayLink* owner = nullptr;
};

DisplayLink::DisplayLink(Callback callback, double displayRate, bool paused)
    : state_(std::make_shared<State>()) {
    state_->callback = std::move(callback);
    state_->displayRate = displayRate > 0 ? displayRate : 60;
    state_->paused = paused;
    state_->owner = this;
    schedule();
}

DisplayLink::~DisplayLink() {
    invalidate();
}

double DisplayLink::frameRate() const {
    const FrameRateRange& r = state_->range;
    double rate = r.preferred > 0 ? r.preferred : (r.maximum > 0 ? r.maximum : state_->displayRate);
    if (r.maximum > 0) rate = std::min(rate, r.maximum);
    rate = std::min(rate, state_->displayRate);
    if (r.minimum > 0) rate = std::max(rate, std::min(r.minimum, state_->displayRate));
    return rate;
}

double DisplayLink::displayRate() const {
    return state_->displayRate;
}

void DisplayLink::schedule() {
    if (state_->timer) {
        state_->timer->invalidate();
        state_->timer.reset();
    }
    if (!state_->valid || state_->paused) return;
    const double rate = frameRate();
    const double interval = 1.0 / rate;
    std::weak_ptr<State> weak = state_;
    state_->timer = base::RunLoop::main().scheduleTimer(
        interval, true,
        [weak, rate, interval](base::Timer&) {
            const std::shared_ptr<State> s = weak.lock();
            if (!s || !s->valid || s->paused || !s->owner) return;
            const double now = base::mediaTime();
            s->timestamp = s->aligned ? gridMoment(now, rate) : now;
            s->target = s->timestamp + interval;
            // Keep the state alive through the callback, which may destroy the link.
            const Callback callback = s->callback;
            callback(*s->owner, s->target);
        },
        base::RunLoopMode::Common);
    if (state_->aligned)
        state_->timer->setFireDate(gridMoment(base::mediaTime(), rate) + interval - kEarly);
}

void DisplayLink::setPreferredFrameRateRange(const FrameRateRange& range) {
    if (state_->range == range) return;
    state_->range = range;
    schedule();
}

FrameRateRange DisplayLink::preferredFrameRateRange() const {
    return state_->range;
}

void DisplayLink::setPaused(bool paused) {
    if (state_->paused == paused) return;
    state_->paused = paused;
    schedule();
}

bool DisplayLink::isPaused() const {
    return state_->paused;
}

void DisplayLink::setAligned(bool aligned) {
    if (state_->aligned == aligned) return;
    state_->aligned = aligned;
    schedule();
}

bool DisplayLink::isAligned() const {
    return state_->aligned;
}

double DisplayLink::gridMoment(double time, double rate) {
    return std::floor(time * rate + kSlack) / rate;
}

void DisplayLink::invalidate() {
    state_->valid = false;
    state_->owner = nullptr;
    if (state_->timer) state_->timer->invalidate();
    state_->timer.reset();
}

bool DisplayLink::isValid() const {
    return state_->valid;
}
double DisplayLink::timestamp() const {
    return state_->timestamp;
}
double DisplayLink::targetTimestamp() const {
    return state_->target;
}

}  // namespace layers
