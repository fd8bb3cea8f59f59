// Power sources as the Linux kernel reports them under /sys/class/power_supply, turned into
// the power-source information desk gives the application: mains or battery as the providing
// source, and one "InternalBattery" description per system battery (peripheral batteries of
// mice and keyboards are left out). What a real Linux desktop answers; the null desktop uses
// it. Any thread.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/desk/Power.h"

namespace desk {

inline constexpr const char* kPowerSupplyFolder = "/sys/class/power_supply";

// Empty when the folder cannot be read.
std::optional<PowerSourcesInfo> readPowerSupplies(
    const std::filesystem::path& folder = kPowerSupplyFolder);

}  // namespace desk
