// The graphics accelerators' performance statistics, in the shape the I/O Kit registry gives
// them on macOS: one dictionary per accelerator, its busy share as a whole number under
// "Device Utilization %". On Linux the kernel's DRM drivers that measure it publish
// "gpu_busy_percent" under each card's device folder; cards without it are left out. Any
// thread; every call reads afresh.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/base/Value.h"

namespace desk {

inline constexpr const char* kDrmClass = "/sys/class/drm";

std::vector<base::Dict> acceleratorStatistics(const std::filesystem::path& drm = kDrmClass);

}  // namespace desk
