// The bar timer: a countdown the scene shows as a filling level, ending with a sound and a flash.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "platform/base/Clock.h"
#include "platform/desk/Services.h"

namespace tessaline {

// Runs the countdown on the wall clock, with a one-second tick that compares the time since the
// start with the duration. Starting clears the last finish mark and replaces a running tick.
// checkTimer() ends the run through stopTimer() and then sets the finish mark, which scene() reads
// for its flash.
void BarModel::startTimer(double minutes) {
    assignTracked(timerDuration_, minutes * 60);
    assignTracked(timerFinishedAt_, std::optional<double>());
    assignTracked(timerStart_, std::optional<double>(base::wallTime()));
    if (tick_) tick_->invalidate();
    tick_ = base::RunLoop::main().scheduleTimer(
        1.0, true, weak_.bind([](BarModel& model, base::Timer&) { model.checkTimer(); }));
}

void BarModel::checkTimer() {
    const auto start = timerStart_.peek();
    if (!start) return;
    // timerRemainingText() reads this counter, so each bump gets the remaining time evaluated
    // again.
    mutateTracked(
        timerTick_, [](int& n) { ++n; }, [](const int&) {});
    const double elapsed = base::wallTime() - *start;
    if (elapsed < timerDuration_.peek()) return;
    stopTimer();
    assignTracked(timerFinishedAt_, std::optional<double>(base::wallTime()));
    desk::playSystemSound("Glass");
    Log::write("timer finished");
    // Clears the mark after 5 s, past the 4 s during which scene() flashes.
    later(5.0,
          [](BarModel& model) { assignTracked(model.timerFinishedAt_, std::optional<double>()); });
}

void BarModel::stopTimer() {
    if (tick_) tick_->invalidate();
    tick_.reset();
    assignTracked(timerStart_, std::optional<double>());
}

std::string BarModel::timerRemainingText() const {
    (void)timerTick();
    const auto start = timerStart();
    if (!start) return "";
    double remaining = timerDuration() - (base::wallTime() - *start);
    // Written as a negated test so that a NaN becomes 0 too.
    if (!(remaining > 0)) remaining = 0;
    remaining = std::min(remaining, 1e15);  // keeps the conversion to whole seconds defined
    const long long s = static_cast<long long>(remaining);
    char text[32];
    // Minutes are not split into hours: 90.9 s left shows as 1:30 and 5400 s as 90:00.
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

}  // namespace tessaline
