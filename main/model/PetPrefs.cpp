#include "main/model/PetPrefs.h"

#include <cmath>
#include <limits>
#include <string>

namespace tessaline {

namespace {

// Each reader leaves the field alone for a missing key or null, and fails on a wrong type.
bool readDouble(const base::Json& json, const char* key, double& out) {
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) return true;
    if (!it->is_number()) return false;
    out = it->get<double>();
    return true;
}

bool readBool(const base::Json& json, const char* key, bool& out) {
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

bool readInt(const base::Json& json, const char* key, int& out) {
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) return true;
    if (it->is_number_integer()) {
        if (it->is_number_unsigned()) {
            const auto value = it->get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
            out = static_cast<int>(value);
            return true;
        }
        const auto value = it->get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(value);
        return true;
    }
    // A whole number written with a fraction part (3.0) still reads as an integer.
    if (it->is_number_float()) {
        const double value = it->get<double>();
        if (std::trunc(value) != value || value < std::numeric_limits<int>::min() ||
            value > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(value);
        return true;
    }
    return false;
}

}  // namespace

base::Json PetPrefs::toJson() const {
    base::Json json = base::Json::object();
    json["events"] = events;
    json["cursor"] = cursor;
    json["notifications"] = notifications;
    json["music"] = music;
    json["sleep"] = sleep;
    json["system"] = system;
    json["grab"] = grab;
    json["emotes"] = emotes;
    json["mainScreenOnly"] = mainScreenOnly;
    json["size"] = size;
    json["ducklings"] = ducklings;
    return json;
}

std::optional<PetPrefs> PetPrefs::fromJson(const base::Json& json) {
    if (!json.is_object()) return std::nullopt;
    PetPrefs p;
    const bool ok = readDouble(json, "events", p.events) && readBool(json, "cursor", p.cursor) &&
                    readBool(json, "notifications", p.notifications) &&
                    readBool(json, "music", p.music) && readBool(json, "sleep", p.sleep) &&
                    readBool(json, "system", p.system) && readBool(json, "grab", p.grab) &&
                    readBool(json, "emotes", p.emotes) &&
                    readBool(json, "mainScreenOnly", p.mainScreenOnly) &&
                    readDouble(json, "size", p.size) && readInt(json, "ducklings", p.ducklings);
    if (!ok) return std::nullopt;
    return p;
}

std::optional<base::Bytes> PetPrefs::encode() const {
    if (!std::isfinite(events) || !std::isfinite(size)) return std::nullopt;
    const std::string text = toJson().dump();
    return base::Bytes(text.begin(), text.end());
}

std::optional<PetPrefs> PetPrefs::decode(const base::Bytes& data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    auto json = base::parseJson(text);
    if (!json) return std::nullopt;
    return fromJson(*json);
}

}  // namespace tessaline
