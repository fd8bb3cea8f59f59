#include "platform/desk/HostCPU.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "platform/base/Files.h"

namespace desk {

namespace {

// The whole numbers of one line after its label, up to the first thing that is not one.
std::vector<std::uint64_t> numbersAfterLabel(std::string_view line) {
    std::vector<std::uint64_t> numbers;
    std::size_t at = line.find(' ');
    while (at != std::string_view::npos && at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at == line.size()) break;
        std::uint64_t value = 0;
        auto [end, ec] = std::from_chars(line.data() + at, line.data() + line.size(), value);
        if (ec != std::errc()) break;
        const auto next = static_cast<std::size_t>(end - line.data());
        if (next < line.size() && line[next] != ' ') break;
        numbers.push_back(value);
        at = next;
    }
    return numbers;
}

}  // namespace

std::optional<CPUTicks> parseProcStat(std::string_view text) {
    const std::string_view line = text.substr(0, text.find('\n'));
    if (!line.starts_with("cpu ")) return std::nullopt;
    const std::vector<std::uint64_t> n = numbersAfterLabel(line);
    if (n.size() < 4) return std::nullopt;
    auto at = [&](std::size_t i) { return i < n.size() ? n[i] : 0; };
    // user nice system idle iowait irq softirq steal (guest time is already inside user).
    return CPUTicks{.user = n[0],
                    .system = n[2] + at(5) + at(6) + at(7),
                    .idle = n[3] + at(4),
                    .nice = n[1]};
}

std::optional<CPUTicks> readHostCPUTicks(const std::filesystem::path& file) {
    auto text = base::files::readText(file);
    if (!text) return std::nullopt;
    return parseProcStat(*text);
}

}  // namespace desk
