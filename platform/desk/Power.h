// The machine: power sources, low-power mode, how long the user has been idle, this process's
// processor time, the whole machine's processor tick counters, the operating-system version and hardware, display sleep and screen lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.h"

namespace desk {

// Posted on base::NotificationCenter::shared() when low-power mode is switched on or off.
inline constexpr const char* kPowerStateDidChange = "NSProcessInfoPowerStateDidChangeNotification";

inline constexpr const char* kBatteryPower = "Battery Power";
inline constexpr const char* kACPower = "AC Power";

// The power-source blob: the providing source's type ("Battery Power", "AC Power") and one
// description per source ("Type" "InternalBattery", "Current Capacity", "Max Capacity",
// "Is Charging" ...), as the system reports them.
struct PowerSourcesInfo {
    std::optional<std::string> providingSourceType;
    std::vector<base::Dict> sources;
};
// Empty when the information is unavailable.
std::optional<PowerSourcesInfo> copyPowerSourcesInfo();
bool lowPowerModeEnabled();

enum class InputKind { Any, KeyDown, MouseDown };
// Seconds since the last input event of that kind in the session.
double secondsSinceLastInput(InputKind kind = InputKind::Any);

// User and system processor time of this process, in seconds.
double processCPUTime();

// The whole machine's processor time since boot, in clock ticks summed over every processor,
// split as the host's load statistics split it. Counters only grow, until they wrap.
struct CPUTicks {
    std::uint64_t user = 0;
    std::uint64_t system = 0;
    std::uint64_t idle = 0;
    std::uint64_t nice = 0;
    friend bool operator==(const CPUTicks&, const CPUTicks&) = default;
};
// Empty when the counters cannot be read.
std::optional<CPUTicks> hostCPUTicks();

struct OperatingSystemVersion {
    int major = 14;
    int minor = 0;
    int patch = 0;
    friend bool operator==(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
};
OperatingSystemVersion operatingSystemVersion();
// "Version 14.5 (Build ...)", as the process information writes it.
std::string operatingSystemVersionString();
std::string hardwareModel();  // "hw.model"
std::string architecture();   // the architecture the program was built for

// Whether the display with that number sleeps, and whether the session is locked.
bool displayAsleep(std::uint32_t displayNumber);
bool sessionLocked();

}  // namespace desk
