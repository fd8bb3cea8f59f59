// PowerState: one reading of the power source, as the power monitor reports it and the settings
// model takes it in.
#pragma once

#include <optional>

namespace tessaline {

struct PowerState {
    bool onBattery = false;
    // Charge as a fraction in 0...1; none without a battery.
    std::optional<double> level;
    bool charging = false;
    bool lowPower = false;

    friend bool operator==(const PowerState&, const PowerState&) = default;
};

}  // namespace tessaline
