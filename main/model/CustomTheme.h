// ThemeFile: the record that carries one custom theme out of the application and back: in a
// theme link, a theme file and the stored list of the user's themes. Every record that comes in
// passes the import rules of ThemeStore::preset before it becomes a theme.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/base/Value.h"

namespace tessaline {

struct ThemeFile {
    // Written as 1; on reading it may be absent, and its value is not examined.
    std::optional<std::int64_t> v = 1;
    std::string name;
    // A render style's raw value (aliases of earlier versions are mapped on import).
    std::string style;
    // "#RRGGBB" texts, in palette order.
    std::vector<std::string> colors;
    double speed = 1.0;
    // Effect raw values, sorted ascending.
    std::vector<std::string> effects;

    // The JSON object, keys in field order.
    base::Dict toJson() const;
    // An error naming the key (after `path`) when `json` is not an object, lacks one of the
    // five required keys or holds a value of the wrong type.
    static base::Result<ThemeFile> fromJson(const base::Value& json, std::string path = {});

    friend bool operator==(const ThemeFile&, const ThemeFile&) = default;
};

}  // namespace tessaline
