#include "platform/desk/Accelerators.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "platform/base/Files.h"

namespace desk {

std::vector<base::Dict> acceleratorStatistics(const std::filesystem::path& drm) {
    std::vector<base::Dict> out;
    for (const std::string& name : base::files::list(drm)) {
        // "card0", "card1": the render nodes and connectors ("card0-HDMI-A-1") repeat them.
        if (!name.starts_with("card") || name.find('-') != std::string::npos) continue;
        // A kernel attribute file claims a page, whatever it holds.
        const auto text = base::files::readBytes(drm / name / "device" / "gpu_busy_percent", 4096);
        if (!text) continue;
        std::int64_t percent = 0;
        const auto* first = reinterpret_cast<const char*>(text->data());
        const auto [end, error] = std::from_chars(first, first + text->size(), percent);
        if (error != std::errc() || end == first) continue;
        out.push_back(base::Dict{{"Device Utilization %", percent}});
    }
    return out;
}

}  // namespace desk
