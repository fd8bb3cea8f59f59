#include "main/model/CustomTheme.h"

namespace tessaline {

namespace {

std::optional<std::vector<std::string>> stringArray(const base::Json& json, const char* key) {
    auto it = json.find(key);
    if (it == json.end() || !it->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& element : *it) {
        if (!element.is_string()) return std::nullopt;
        out.push_back(element.get<std::string>());
    }
    return out;
}

}  // namespace

base::Json ThemeFile::toJson() const {
    base::Json json = base::Json::object();
    if (v) json["v"] = *v;
    json["name"] = name;
    json["style"] = style;
    json["colors"] = colors;
    json["speed"] = speed;
    json["effects"] = effects;
    return json;
}

std::optional<ThemeFile> ThemeFile::fromJson(const base::Json& json) {
    if (!json.is_object()) return std::nullopt;
    ThemeFile file;
    if (auto it = json.find("v"); it != json.end() && !it->is_null()) {
        if (!it->is_number_integer()) return std::nullopt;
        file.v = it->is_number_unsigned() ? static_cast<std::int64_t>(it->get<std::uint64_t>())
                                          : it->get<std::int64_t>();
    } else {
        file.v.reset();
    }
    auto name = json.find("name");
    auto style = json.find("style");
    auto speed = json.find("speed");
    if (name == json.end() || !name->is_string()) return std::nullopt;
    if (style == json.end() || !style->is_string()) return std::nullopt;
    if (speed == json.end() || !speed->is_number()) return std::nullopt;
    auto colors = stringArray(json, "colors");
    auto effects = stringArray(json, "effects");
    if (!colors || !effects) return std::nullopt;
    file.name = name->get<std::string>();
    file.style = style->get<std::string>();
    file.speed = speed->get<double>();
    file.colors = std::move(*colors);
    file.effects = std::move(*effects);
    return file;
}

}  // namespace tessaline
