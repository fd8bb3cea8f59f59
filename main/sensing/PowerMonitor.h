// The power situation of the Mac: on battery or mains, the internal battery's charge, whether
// it charges, and low-power mode. PowerMonitor is owned by the application delegate for the
// life of the process: started once on the main thread, it reads the state at once, every 15 s
// and whenever low-power mode is switched, and hands every reading (changed or not) to
// `onUpdate`, always later on the main queue. Power::low answers the low-power question on
// the spot.
#pragma once

#include <functional>
#include <memory>

#include "main/model/PowerState.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"

namespace tessaline {

class PowerMonitor {
  public:
    static constexpr double kPollInterval = 15.0;

    PowerMonitor();
    ~PowerMonitor();
    PowerMonitor(const PowerMonitor&) = delete;
    PowerMonitor& operator=(const PowerMonitor&) = delete;

    // Assigned by the owner before start().
    std::function<void(const PowerState&)> onUpdate;

    // Polls once now, then every 15 s on the main run loop and on every low-power change.
    void start();
    // Reads the state now and delivers it to `onUpdate` on the main queue.
    void poll();
    // The current state: cheap and synchronous. Missing power-source information reads as
    // mains power without a battery.
    static PowerState read();

  private:
    base::TimerHandle timer_;
    base::ObserverToken obs_;
    std::shared_ptr<PowerMonitor*> self_;  // cleared at destruction: callbacks check it
};

namespace Power {

// Low-power mode is on, or simulated (DevSim::lowPower) when it is off.
bool low();

}  // namespace Power

}  // namespace tessaline
