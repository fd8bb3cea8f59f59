// PetSensors: the pet's slow readings of the machine: a nearly empty battery, a processor busy
// for a while, and typing. One per pet brain, which calls update() on every step with its own
// clock; the power and processor queries are rate-limited (30 s and 4 s). The readings come from
// desk (key-down time, power sources, the machine's processor tick counters). Main thread only.
#pragma once

#include <cstdint>
#include <optional>

namespace tessaline {

class PetSensors {
  public:
    // Processor tick counters of one reading.
    struct Ticks {
        std::uint64_t busy = 0;
        std::uint64_t total = 0;
        friend bool operator==(const Ticks&, const Ticks&) = default;
    };

    bool batteryLow = false;
    bool cpuBusy = false;
    bool typing = false;
    // Developer overrides: report a low battery, a busy processor.
    bool forceBattery = false;
    bool forceCPU = false;
    double lastBattery = -100;
    double lastCPU = -100;
    std::optional<Ticks> prevTicks;
    // Consecutive busy readings.
    int busyCount = 0;

    // Refreshes the three readings at the brain's time `now` (seconds).
    void update(double now);
    // Sets `forceCPU` and `cpuBusy` at once.
    void forceBusy();

    // A key pressed less than this long ago means the user is typing.
    static constexpr double kTypingWindow = 1.6;
    static constexpr double kBatteryEvery = 30;
    static constexpr double kCPUEvery = 4;
    // A reading is busy above this share; busy after more than 2 busy readings in a row.
    static constexpr double kBusyShare = 0.8;
    static constexpr int kBusyReadings = 2;
    static constexpr double kLowBattery = 0.1;

  private:
    void readBattery();
    void readCPU();
};

}  // namespace tessaline
