// Value: the typed property-list value that user defaults, property lists and notification
// payloads carry. Types stay distinct: the integer 2, the double 2.0 and the text "2" are three
// different values. Dictionaries keep their keys in insertion order.
// Plain data: owned by whoever holds it; a value is safe to read from several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace base {

class Value;

// Readers of outside data (JSON, property lists) refuse arrays and dictionaries nested deeper.
inline constexpr int kMaxValueDepth = 512;

using Bytes = std::vector<std::uint8_t>;
using Array = std::vector<Value>;

// Seconds since 1970-01-01 UTC, kept apart from plain doubles.
struct Date {
    double secondsSince1970 = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

class Dict;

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
    Value(Dict v);                                              // NOLINT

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

// An insertion-ordered dictionary with text keys. Small dictionaries are searched in order;
// from kIndexedSize entries on, a hash index finds a key at once, so building a dictionary of
// n keys takes time in proportion to n.
class Dict {
public:
    using Entry = std::pair<std::string, Value>;
    static constexpr std::size_t kIndexedSize = 16;

    Dict() = default;
    Dict(std::initializer_list<Entry> entries);

    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Replaces an existing entry in place, or appends.
    void set(std::string key, Value value);
    // Makes room for `count` entries in all (readers that know the count ahead).
    void reserve(std::size_t count);
    bool erase(std::string_view key);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    friend bool operator==(const Dict& a, const Dict& b);

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    std::optional<std::size_t> indexOf(std::string_view key) const;
    void rebuildIndex();

    std::vector<Entry> entries_;
    // Key -> position in entries_; empty while the dictionary is smaller than kIndexedSize.
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

inline Value::Value(Dict v) : v_(std::make_shared<Dict>(std::move(v))) {}

}  // namespace base
