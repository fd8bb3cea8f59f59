// The typed JSON reader every manifest, settings record and file format goes through, and the
// JSON text of a Value. Callers see plain Values and never the JSON library; nothing here throws.
//
//     auto json = base::readJson(text);
//     if (!json) return base::fail("clips: " + json.error());
//     base::JsonReader r(*json);
//     r.require("name", clip.name);           // missing or wrongly typed: an error
//     r.read("fps", clip.fps);                // missing: keeps the default
//     for (base::JsonReader& frame : r.objects("frames")) frame.read("ms", ms);
//     if (auto status = r.status(); !status) return base::fail(status.error());
//
// The first error is kept and names its key path: "clips.walk.fps: expected a number".
// Integers are range-checked for the field's own type ("expected a whole number from 0 to
// 65535"): a number outside it is an error, never cast. Any thread; a reader and the readers
// it hands out share one error and must not outlive the value they read.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"
#include "platform/base/Value.h"

namespace base {

// Parses JSON text into a Value: objects become insertion-ordered dictionaries, integers stay
// integers, other numbers are reals. An error for anything that is not one JSON value.
Result<Value> readJson(std::string_view text);
// Compact JSON text. Fails on a number that is not finite or a text that is not UTF-8 (JSON
// can carry neither); data goes out as Base64 text and dates as seconds since 1970.
Result<std::string> writeJson(const Value& value);

// How exactly values must be typed. Strict (the default) takes each JSON type for itself only.
struct JsonRules {
    bool nullIsAbsent = false;           // a null counts as a missing key
    bool wholeRealsAreIntegers = false;  // 3.0 reads as the integer 3
    bool numbersAreBooleans = false;     // 0 and 1 read as false and true

    static constexpr JsonRules strict() { return {}; }
    static constexpr JsonRules lenient() {
        return {.nullIsAbsent = true, .wholeRealsAreIntegers = true, .numbersAreBooleans = true};
    }
};

// Where a value failed to read: the index path of the failing element ("[2][0]", empty for the
// value itself) and what that element had to be (empty: what the whole value had to be).
struct JsonProblem {
    std::string where;
    std::string expected;
};

// How one C++ type is read from a Value: JsonType<T>::read stores into `out` and returns true,
// or returns false and, for a failing list element, fills the problem. describe() says what
// the type takes ("a number"; "numbers" when plural, inside a list's description).
template <class T>
struct JsonType;

class JsonReader {
  public:
    // A reader of `value`, which must be an object (else the reader holds that error and reads
    // nothing). `path` prefixes the keys in messages ("clips.walk").
    explicit JsonReader(const Value& value, JsonRules rules = {}, std::string path = {});
    // The reader points into the value, so a temporary one would leave it dangling.
    explicit JsonReader(Value&& value, JsonRules rules = {}, std::string path = {}) = delete;

    // An optional field: a missing key leaves `out` as it is; a value of the wrong type is an
    // error and also leaves it. Returns whether `out` was set.
    template <class T>
    bool read(std::string_view key, T& out) {
        const Value* value = find(key);
        return value != nullptr && store(key, *value, out);
    }
    // A required field: a missing key is an error too.
    template <class T>
    bool require(std::string_view key, T& out) {
        if (const Value* value = find(key)) return store(key, *value, out);
        fail(key, "missing (expected " + JsonType<T>::describe(false) + ")");
        return false;
    }
    // The field's value, or `fallback` when it is missing or wrongly typed (the error is kept).
    template <class T>
    T get(std::string_view key, T fallback) {
        read(key, fallback);
        return fallback;
    }

    // The value under `key`; null when missing (and, by the rules, when it holds null).
    const Value* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }

    // The object under `key`, read with the same rules and error; none when the key is missing
    // or holds something else (an error).
    std::optional<JsonReader> object(std::string_view key);
    // The objects of the list under `key`; an entry that is not an object is an error and is
    // left out, as is a value that is not a list.
    std::vector<JsonReader> objects(std::string_view key);

    // Records an error about `key`, or about this object itself: "<path>.<key>: <problem>".
    void fail(std::string_view key, std::string_view problem);
    void fail(std::string_view problem);

    // The first error, with its key path.
    Status status() const;
    bool ok() const { return error_->empty(); }

    const Dict& dict() const { return *dict_; }
    const std::string& path() const { return path_; }
    const JsonRules& rules() const { return rules_; }

  private:
    JsonReader(const Value& value, JsonRules rules, std::string path,
               std::shared_ptr<std::string> error);

    template <class T>
    bool store(std::string_view key, const Value& value, T& out) {
        JsonProblem problem;
        if (JsonType<T>::read(value, out, rules_, problem)) return true;
        if (problem.expected.empty()) problem.expected = JsonType<T>::describe(false);
        fail(std::string(key) + problem.where, "expected " + problem.expected);
        return false;
    }
    std::string keyPath(std::string_view key) const;

    const Dict* dict_;
    JsonRules rules_;
    std::string path_;
    std::shared_ptr<std::string> error_;
};

namespace json_detail {

// Reads an integer within [min, max]; false for any other value.
bool readInteger(const Value& value, std::int64_t min, std::int64_t max, const JsonRules& rules,
                 std::int64_t& out);
std::string describeInteger(std::int64_t min, std::int64_t max, bool plural);
// Marks element `index` of a list as the failing one, in front of its own index path.
void markElement(std::size_t index, JsonProblem& problem, const std::string& describeElement);
// "a list of texts", "a list of 2 numbers" from the element's plural description.
std::string describeList(std::size_t count, const std::string& elementsPlural, bool plural);

}  // namespace json_detail

template <>
struct JsonType<bool> {
    static bool read(const Value& value, bool& out, const JsonRules& rules, JsonProblem&);
    static std::string describe(bool) { return "true or false"; }
};

template <>
struct JsonType<double> {
    static bool read(const Value& value, double& out, const JsonRules& rules, JsonProblem&);
    static std::string describe(bool plural) { return plural ? "numbers" : "a number"; }
};

template <>
struct JsonType<std::string> {
    static bool read(const Value& value, std::string& out, const JsonRules& rules, JsonProblem&);
    static std::string describe(bool plural) { return plural ? "texts" : "a text"; }
};

// Any value at all, kept as it is.
template <>
struct JsonType<Value> {
    static bool read(const Value& value, Value& out, const JsonRules&, JsonProblem&) {
        out = value;
        return true;
    }
    static std::string describe(bool plural) { return plural ? "values" : "a value"; }
};

template <class T>
concept JsonInteger = std::integral<T> && !std::same_as<T, bool>;

template <JsonInteger T>
struct JsonType<T> {
    // 64-bit unsigned fields take what a signed 64-bit integer can hold.
    static constexpr std::int64_t kMin = static_cast<std::int64_t>(std::numeric_limits<T>::min());
    static constexpr std::int64_t kMax =
        std::numeric_limits<T>::max() > static_cast<std::uint64_t>(INT64_MAX)
            ? INT64_MAX
            : static_cast<std::int64_t>(std::numeric_limits<T>::max());

    static bool read(const Value& value, T& out, const JsonRules& rules, JsonProblem&) {
        std::int64_t wide = 0;
        if (!json_detail::readInteger(value, kMin, kMax, rules, wide)) return false;
        out = static_cast<T>(wide);
        return true;
    }
    static std::string describe(bool plural) {
        return json_detail::describeInteger(kMin, kMax, plural);
    }
};

template <class T>
struct JsonType<std::vector<T>> {
    static bool read(const Value& value, std::vector<T>& out, const JsonRules& rules,
                     JsonProblem& problem) {
        const Array* array = value.array();
        if (array == nullptr) return false;
        std::vector<T> items(array->size());
        for (std::size_t i = 0; i < array->size(); ++i) {
            if (!JsonType<T>::read((*array)[i], items[i], rules, problem)) {
                json_detail::markElement(i, problem, JsonType<T>::describe(false));
                return false;
            }
        }
        out = std::move(items);
        return true;
    }
    static std::string describe(bool plural) {
        return json_detail::describeList(0, JsonType<T>::describe(true), plural);
    }
};

template <class T, std::size_t N>
struct JsonType<std::array<T, N>> {
    static bool read(const Value& value, std::array<T, N>& out, const JsonRules& rules,
                     JsonProblem& problem) {
        const Array* array = value.array();
        if (array == nullptr || array->size() != N) return false;
        std::array<T, N> items{};
        for (std::size_t i = 0; i < N; ++i) {
            if (!JsonType<T>::read((*array)[i], items[i], rules, problem)) {
                json_detail::markElement(i, problem, JsonType<T>::describe(false));
                return false;
            }
        }
        out = items;
        return true;
    }
    static std::string describe(bool plural) {
        return json_detail::describeList(N, JsonType<T>::describe(true), plural);
    }
};

}  // namespace base
