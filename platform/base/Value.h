// Value: the typed property-list value that user defaults, property lists and notification
// payloads carry. Types stay distinct: the integer 2, the double 2.0 and the text "2" are three
// different values. Dictionaries keep their keys in insertion order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace base {

class Value;

using Bytes = std::vector<std::uint8_t>;
using Array = std::vector<Value>;

// Seconds since 1970-01-01 UTC, kept apart from plain doubles.
struct Date {
    double secondsSince1970 = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

// An insertion-ordered dictionary with text keys.
class Dict {
public:
    Dict() = default;
    Dict(std::initializer_list<std::pair<std::string, Value>> entries);

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Replaces an existing entry in place, or appends.
    void set(std::string key, Value value);
    bool erase(std::string_view key);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const Dict& a, const Dict& b);

private:
    std::vector<std::pair<std::string, Value>> entries_;
};

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dict };

    Value() = default;
    Value(bool v) : v_(v) {}                                    // NOLINT
    Value(int v) : v_(std::int64_t{v}) {}                       // NOLINT
    Value(std::int64_t v) : v_(v) {}                            // NOLINT
    Value(double v) : v_(v) {}                                  // NOLINT
    Value(const char* v) : v_(std::string(v)) {}                // NOLINT
    Value(std::string v) : v_(std::move(v)) {}                  // NOLINT
    Value(std::string_view v) : v_(std::string(v)) {}           // NOLINT
    Value(Bytes v) : v_(std::move(v)) {}                        // NOLINT
    Value(Date v) : v_(v) {}                                    // NOLINT
    Value(Array v) : v_(std::make_shared<Array>(std::move(v))) {}  // NOLINT
    Value(Dict v) : v_(std::make_shared<Dict>(std::move(v))) {}    // NOLINT

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Exact-type accessors: empty when the value has another type.
    std::optional<bool> asBool() const;
    std::optional<std::int64_t> asInteger() const;
    std::optional<double> asReal() const;
    std::optional<std::string> asString() const;
    const std::string* string() const;
    const Bytes* data() const;
    std::optional<Date> asDate() const;
    const Array* array() const;
    const Dict* dict() const;

    // A number of either numeric type as a double (the integer 2 gives 2.0); empty otherwise.
    std::optional<double> asNumber() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes, Date,
                 std::shared_ptr<Array>, std::shared_ptr<Dict>>
        v_;
};

}  // namespace base
