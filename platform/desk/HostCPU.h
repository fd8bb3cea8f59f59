// The whole machine's processor tick counters as the Linux kernel reports them in /proc/stat,
// turned into the four counters of the host's load statistics: user, system, idle and nice.
// What a real Linux desktop answers; the null desktop uses it. Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/desk/Power.h"

namespace desk {

inline constexpr const char* kProcStat = "/proc/stat";

// From the text of /proc/stat: its first line "cpu  user nice system idle iowait irq softirq
// steal ..." (at least the first four numbers). Waiting for the disk counts as idle; interrupt
// handling and time stolen by the hypervisor count as system. Empty for any other text.
std::optional<CPUTicks> parseProcStat(std::string_view text);
// Reads and parses the file; empty when it cannot be read.
std::optional<CPUTicks> readHostCPUTicks(const std::filesystem::path& file = kProcStat);

}  // namespace desk
