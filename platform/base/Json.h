// JSON for settings, themes and manifests: nlohmann's ordered JSON (keys keep their order).
// Parsing never throws through this header's helpers.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/base/Value.h"

namespace base {

using Json = nlohmann::ordered_json;

// Parses `text`; empty on any syntax error.
std::optional<Json> parseJson(std::string_view text);

// Conversions between JSON and property-list values. JSON has no data or date type: data goes
// out as Base64 text, dates as seconds since 1970; both come back as text and numbers.
Json toJson(const Value& value);
// Fails on arrays and objects nested deeper than kMaxValueDepth.
Result<Value> fromJson(const Json& json);

}  // namespace base
