#include "main/stage/PetSensors.h"

#include "main/sensing/PowerMonitor.h"
#include "platform/desk/Power.h"

namespace tessaline {

void PetSensors::update(double now) {
    typing = desk::secondsSinceLastInput(desk::InputKind::KeyDown) < kTypingWindow;
    if (now - lastBattery > kBatteryEvery) {
        lastBattery = now;
        readBattery();
    }
    if (now - lastCPU > kCPUEvery) {
        lastCPU = now;
        readCPU();
    }
    cpuBusy = busyCount > kBusyReadings;
    if (forceBattery) batteryLow = true;
    if (forceCPU) cpuBusy = true;
}

void PetSensors::forceBusy() {
    forceCPU = true;
    cpuBusy = true;
}

void PetSensors::readBattery() {
    const PowerState power = PowerMonitor::read();
    batteryLow = power.onBattery && !power.charging && power.level.has_value() &&
                 *power.level < kLowBattery;
}

// A reading counts only when both the busy and the total counters grew since the last one: a
// first reading, a total that stood still or counters that wrapped only store the new values.
void PetSensors::readCPU() {
    const auto ticks = desk::hostCPUTicks();
    if (!ticks) return;
    const std::uint64_t busy = ticks->user + ticks->system + ticks->nice;
    const Ticks now{.busy = busy, .total = busy + ticks->idle};
    const std::optional<Ticks> prev = prevTicks;
    prevTicks = now;
    if (!prev || prev->total >= now.total || prev->busy > now.busy) return;
    const double share = static_cast<double>(now.busy - prev->busy) /
                         static_cast<double>(now.total - prev->total);
    busyCount = share > kBusyShare ? busyCount + 1 : 0;
}

}  // namespace tessaline
