// The simulated machine's processor counters: they grow with media time at the load the test
// or the timeline set, so two readings some seconds apart show that load.
#include <algorithm>
#include <cmath>

#include "platform/base/Clock.h"
#include "platform/desktop/Desktop.h"

namespace desktop {

namespace {

// Each processor yields 100 ticks a second, so 8 of them add 800 ticks for every second of media
// time, split between user, system and idle.
constexpr double kTicksPerSecond = 100;
constexpr double kProcessors = 8;
constexpr double kUserShareOfBusy = 0.7;

}  // namespace

// Books the time since the last call at the load in force until now. At load 0.5, two seconds give
// 1600 ticks: 560 user, 240 system, 800 idle. The start time moves on even without counters, so
// counters set later are not charged for the time before them.
void Desktop::accrueCPU() const {
    const double now = base::mediaTime();
    const double ticks = std::max(0.0, now - cpuSince_) * kTicksPerSecond * kProcessors;
    cpuSince_ = now;
    if (!cpu_) return;
    cpu_->user += ticks * cpuLoad_ * kUserShareOfBusy;
    cpu_->system += ticks * cpuLoad_ * (1 - kUserShareOfBusy);
    cpu_->idle += ticks * (1 - cpuLoad_);
}

void Desktop::setCPULoad(double busyShare) {
    // The elapsed time must be booked first, or it would be counted at the new load.
    accrueCPU();
    cpuLoad_ = std::isfinite(busyShare) ? std::clamp(busyShare, 0.0, 1.0) : 0.0;
}

void Desktop::setCPUTicks(std::optional<desk::CPUTicks> ticks) {
    accrueCPU();
    if (!ticks) {
        cpu_.reset();
        return;
    }
    cpu_ = CPUCounters{.user = static_cast<double>(ticks->user),
                       .system = static_cast<double>(ticks->system),
                       .idle = static_cast<double>(ticks->idle),
                       .nice = static_cast<double>(ticks->nice)};
}

std::optional<desk::CPUTicks> Desktop::hostCPUTicks() const {
    accrueCPU();
    if (!cpu_) return std::nullopt;
    // The counters stay fractional and only the copy handed out is rounded, so frequent readings
    // do not pile up rounding errors.
    auto whole = [](double v) { return static_cast<std::uint64_t>(std::llround(v)); };
    return desk::CPUTicks{.user = whole(cpu_->user),
                          .system = whole(cpu_->system),
                          .idle = whole(cpu_->idle),
                          .nice = whole(cpu_->nice)};
}

}  // namespace desktop
