/*
 * Walks the supply folders once, noting whether mains power is online and whether a battery is
 * discharging, and builds one description per system battery. The small readers underneath turn a
 * missing or malformed attribute into an empty value, so a supply lacking some files still
 * contributes what it has. The providing source is decided after the loop, because it depends on
 * all supplies together.
 */
#include "platform/desk/PowerSupply.h"

#include <charconv>
#include <string>

#include "platform/base/Files.h"

namespace desk {

namespace {

// One attribute file of a supply, without its line feed; empty when missing.
std::string attribute(const std::filesystem::path& supply, const char* name) {
    auto text = base::files::readText(supply / name);
    if (!text) return {};
    std::string value = *text;
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
    return value;
}

std::optional<std::int64_t> number(const std::filesystem::path& supply, const char* name) {
    const std::string text = attribute(supply, name);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "87" gives 87, while "87%", "+87" or an empty attribute
    // gives none.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The charge now and when full: energy (µWh) or charge (µAh), else the percentage.
std::optional<std::pair<std::int64_t, std::int64_t>> capacity(const std::filesystem::path& s) {
    for (auto [now, full] : {std::pair{"energy_now", "energy_full"},
                             std::pair{"charge_now", "charge_full"}}) {
        // Both values must come from the same pair, since energy and charge differ in unit;
        // energy_now without energy_full moves on to the charge files.
        auto n = number(s, now);
        auto f = number(s, full);
        if (n && f) return std::pair{*n, *f};
    }
    if (auto percent = number(s, "capacity")) return std::pair{*percent, std::int64_t{100}};
    return std::nullopt;
}

}  // namespace

std::optional<PowerSourcesInfo> readPowerSupplies(const std::filesystem::path& folder) {
    if (!base::files::isDirectory(folder)) return std::nullopt;
    PowerSourcesInfo info;
    bool mainsOnline = false;
    bool discharging = false;
    for (const std::string& name : base::files::list(folder)) {
        const auto supply = folder / name;
        const std::string type = attribute(supply, "type");
        if (type == "Mains" || type.starts_with("USB")) {
            mainsOnline = mainsOnline || number(supply, "online") == 1;
            continue;
        }
        if (type != "Battery" || attribute(supply, "scope") == "Device") continue;
        const std::string status = attribute(supply, "status");
        discharging = discharging || status == "Discharging";
        base::Dict source{{"Type", "InternalBattery"}, {"Name", name}};
        if (auto c = capacity(supply)) {
            source.set("Current Capacity", c->first);
            source.set("Max Capacity", c->second);
        }
        source.set("Is Charging", status == "Charging");
        info.sources.push_back(std::move(source));
    }
    // Battery power needs a discharging battery and no mains online; a machine without batteries,
    // or one draining while plugged in, reports AC power.
    info.providingSourceType = discharging && !mainsOnline ? kBatteryPower : kACPower;
    return info;
}

}  // namespace desk
