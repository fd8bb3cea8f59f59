/*
 * Bridges JSON text, the library's JSON tree and the program's own Value tree. Parsing yields a
 * tree or nothing; the two conversions then walk a tree recursively and build a new one, children
 * before the container that holds them. Going to JSON has a form for each Value type, while coming
 * back can fail, so that direction carries a depth count and passes an error up through every
 * level.
 */
#include "platform/base/Json.h"

#include "platform/base/Base64.h"

namespace base {

std::optional<Json> parseJson(std::string_view text) {
    // allow_exceptions = false turns syntax errors into a discarded value instead of a throw.
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    // The text "null" is valid and gives a JSON null, which is different from the discarded value
    // of a syntax error.
    if (json.is_discarded()) return std::nullopt;
    return json;
}

Json toJson(const Value& value) {
    // Each case dereferences the accessor that matches the type just switched on, so the two must
    // be kept in step.
    switch (value.type()) {
        case Value::Type::Null:
            return nullptr;
        case Value::Type::Bool:
            return *value.asBool();
        case Value::Type::Integer:
            return *value.asInteger();
        case Value::Type::Real:
            return *value.asReal();
        case Value::Type::String:
            return *value.string();
        case Value::Type::Data:
            return base64Encode(*value.data());
        case Value::Type::Date:
            return value.asDate()->secondsSince1970;
        case Value::Type::Array: {
            Json out = Json::array();
            for (const Value& item : *value.array()) out.push_back(toJson(item));
            return out;
        }
        case Value::Type::Dict: {
            Json out = Json::object();
            for (const auto& [key, item] : *value.dict()) out[key] = toJson(item);
            return out;
        }
    }
    return nullptr;
}

namespace {

Result<Value> convert(const Json& json, int depth) {
    // The outermost value has depth 0 and scalars are counted too, so a value at exactly
    // kMaxValueDepth still passes. Checking before the switch stops the recursion before it goes
    // further down.
    if (depth > kMaxValueDepth) return fail("JSON nested too deeply");
    switch (json.type()) {
        case Json::value_t::boolean:
            return Value(json.get<bool>());
        case Json::value_t::number_integer:
            return Value(json.get<std::int64_t>());
        // The parser gives non-negative integers this type, so a plain 5 arrives here and not in
        // the signed case.
        case Json::value_t::number_unsigned: {
            // Beyond the signed range an integer cannot stay exact; keep it as a double.
            const auto u = json.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
            return Value(static_cast<std::int64_t>(u));
        }
        case Json::value_t::number_float:
            return Value(json.get<double>());
        case Json::value_t::string:
            return Value(json.get<std::string>());
        case Json::value_t::array: {
            Array out;
            out.reserve(json.size());
            for (const Json& item : json) {
                auto value = convert(item, depth + 1);
                // The child's error is returned as it is, and the partly filled container is
                // dropped.
                if (!value) return value;
                out.push_back(std::move(value).value());
            }
            return Value(std::move(out));
        }
        case Json::value_t::object: {
            Dict out;
            for (const auto& [key, item] : json.items()) {
                auto value = convert(item, depth + 1);
                if (!value) return value;
                out.set(key, std::move(value).value());
            }
            return Value(std::move(out));
        }
        // JSON text never produces this type; it occurs only in a tree built in code or read from
        // a binary format.
        case Json::value_t::binary: {
            const auto& bin = json.get_binary();
            return Value(Bytes(bin.begin(), bin.end()));
        }
        case Json::value_t::null:
        case Json::value_t::discarded:
            break;
    }
    return Value();
}

}  // namespace

Result<Value> fromJson(const Json& json) {
    return convert(json, 0);
}

}  // namespace base
