/*
 * Converts a theme record to a JSON object and back under the same six keys. Reading collects its
 * outcome in one reader, whose status decides whether the record is handed out.
 */
#include "main/model/CustomTheme.h"

#include "platform/base/JsonReader.h"

namespace tessaline {

namespace {

// A null "v" counts as no version; every other value must have its exact type.
constexpr base::JsonRules kRules{.nullIsAbsent = true};

}  // namespace

base::Dict ThemeFile::toJson() const {
    base::Dict json;
    // An empty version writes no key, so a record read without one stays without one.
    if (v) json.set("v", *v);
    json.set("name", name);
    json.set("style", style);
    json.set("colors", base::Array(colors.begin(), colors.end()));
    json.set("speed", speed);
    json.set("effects", base::Array(effects.begin(), effects.end()));
    return json;
}

base::Result<ThemeFile> ThemeFile::fromJson(const base::Value& json, std::string path) {
    base::JsonReader r(json, kRules, std::move(path));
    ThemeFile file;
    // The member starts as 1; without this reset a file lacking "v" would appear to carry version
    // 1.
    file.v.reset();
    std::int64_t version = 0;
    if (r.read("v", version)) file.v = version;
    r.require("name", file.name);
    r.require("style", file.style);
    r.require("colors", file.colors);
    r.require("speed", file.speed);
    r.require("effects", file.effects);
    // Checked once after all the reads, so a partly filled record is not returned.
    if (auto status = r.status(); !status) return base::fail(status.error());
    return file;
}

}  // namespace tessaline
