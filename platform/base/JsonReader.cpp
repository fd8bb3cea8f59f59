/*
 * Reads typed fields out of a Value tree and turns such a tree into JSON text. A reader holds a
 * pointer to one dictionary, its key path and an error string shared with the readers it hands
 * out, so a failure deep in the tree shows in the status of the outermost one. Reading goes on
 * after an error, and callers check the status once at the end. The type readers below only report
 * success or failure; the message is put together by the reader that called them, from the failing
 * index path and the description of the expected type.
 */
#include "platform/base/JsonReader.h"

#include <cmath>
#include <utility>

#include "platform/base/Json.h"

namespace base {

namespace {

// One static empty dictionary stands in when the value is not an object. It outlives every reader,
// so `dict_` is never null and lookups simply find nothing.
const Dict& emptyDict() {
    static const Dict none;
    return none;
}

// Whether every number in `value` is finite, walked without recursion.
bool allFinite(const Value& value) {
    // The stack holds pointers into `value`, so nothing is copied. The order of the visit does not
    // matter, as one bad number decides the answer.
    std::vector<const Value*> pending{&value};
    while (!pending.empty()) {
        const Value* v = pending.back();
        pending.pop_back();
        if (auto real = v->asReal(); real && !std::isfinite(*real)) return false;
        if (const Array* array = v->array()) {
            for (const Value& item : *array) pending.push_back(&item);
        } else if (const Dict* dict = v->dict()) {
            for (const auto& entry : *dict) pending.push_back(&entry.second);
        }
    }
    return true;
}

}  // namespace

Result<Value> readJson(std::string_view text) {
    auto json = parseJson(text);
    if (!json) return fail("not valid JSON");
    return fromJson(*json);
}

Result<std::string> writeJson(const Value& value) {
    // This has to come first: the library writes a NaN or an infinity as null instead of reporting
    // it.
    if (!allFinite(value)) return fail("a number is not finite");
    // By default dump() throws on invalid UTF-8, and the catch turns that into an ordinary error.
    try {
        return toJson(value).dump();
    } catch (const Json::exception&) {
        return fail("a text is not valid UTF-8");
    }
}

// ---- JsonReader ----

JsonReader::JsonReader(const Value& value, JsonRules rules, std::string path)
    : JsonReader(value, rules, std::move(path), std::make_shared<std::string>()) {}

// The readers for nested objects are built here with their parent's error string, while the public
// constructor starts a new one.
JsonReader::JsonReader(const Value& value, JsonRules rules, std::string path,
                       std::shared_ptr<std::string> error)
    : dict_(value.dict()), rules_(rules), path_(std::move(path)), error_(std::move(error)) {
    if (dict_ == nullptr) {
        dict_ = &emptyDict();
        fail("expected an object");
    }
}

const Value* JsonReader::find(std::string_view key) const {
    const Value* value = dict_->find(key);
    // Under this rule a required field holding null is reported as missing, and an optional one
    // keeps its default.
    if (value != nullptr && value->isNull() && rules_.nullIsAbsent) return nullptr;
    return value;
}

std::optional<JsonReader> JsonReader::object(std::string_view key) {
    const Value* value = find(key);
    if (value == nullptr) return std::nullopt;
    if (value->dict() == nullptr) {
        fail(key, "expected an object");
        return std::nullopt;
    }
    return JsonReader(*value, rules_, keyPath(key), error_);
}

std::vector<JsonReader> JsonReader::objects(std::string_view key) {
    std::vector<JsonReader> out;
    const Value* value = find(key);
    if (value == nullptr) return out;
    const Array* array = value->array();
    if (array == nullptr) {
        fail(key, "expected a list of objects");
        return out;
    }
    for (std::size_t i = 0; i < array->size(); ++i) {
        // The index becomes part of the key, so under the path "clips" the third entry of "frames"
        // is named "clips.frames[2]".
        const std::string element = std::string(key) + "[" + std::to_string(i) + "]";
        if ((*array)[i].dict() == nullptr) {
            fail(element, "expected an object");
            // Later entries are still read, so the result can be shorter than the list. Paths keep
            // the index from the original list.
            continue;
        }
        out.push_back(JsonReader((*array)[i], rules_, keyPath(element), error_));
    }
    return out;
}

void JsonReader::fail(std::string_view key, std::string_view problem) {
    // Later problems are ignored once the shared string is filled, whichever reader reports them.
    if (error_->empty()) *error_ = keyPath(key) + ": " + std::string(problem);
}

void JsonReader::fail(std::string_view problem) {
    if (error_->empty())
        *error_ = path_.empty() ? std::string(problem) : path_ + ": " + std::string(problem);
}

Status JsonReader::status() const {
    if (error_->empty()) return Status::success();
    return base::fail(*error_);
}

std::string JsonReader::keyPath(std::string_view key) const {
    if (path_.empty()) return std::string(key);
    return path_ + "." + std::string(key);
}

// ---- Types ----

bool JsonType<bool>::read(const Value& value, bool& out, const JsonRules& rules, JsonProblem&) {
    if (auto b = value.asBool()) {
        out = *b;
        return true;
    }
    // Even with this rule, numbers other than 0 and 1 are refused.
    if (rules.numbersAreBooleans) {
        if (auto n = value.asNumber(); n && (*n == 0 || *n == 1)) {
            out = *n == 1;
            return true;
        }
    }
    return false;
}

bool JsonType<double>::read(const Value& value, double& out, const JsonRules&, JsonProblem&) {
    auto n = value.asNumber();
    if (!n || !std::isfinite(*n)) return false;
    out = *n;
    return true;
}

bool JsonType<std::string>::read(const Value& value, std::string& out, const JsonRules&,
                                 JsonProblem&) {
    const std::string* text = value.string();
    if (text == nullptr) return false;
    out = *text;
    return true;
}

namespace json_detail {

bool readInteger(const Value& value, std::int64_t min, std::int64_t max, const JsonRules& rules,
                 std::int64_t& out) {
    if (auto integer = value.asInteger()) {
        if (*integer < min || *integer > max) return false;
        out = *integer;
        return true;
    }
    auto real = value.asReal();
    // A NaN differs from itself and fails here. An infinity equals its own truncation and is
    // stopped by the range check below.
    if (!real || !rules.wholeRealsAreIntegers || std::trunc(*real) != *real) return false;
    // Compared as doubles: both ends are exact in a double or round outwards, and a value that
    // passes converts without overflow.
    if (*real < static_cast<double>(min) || *real >= static_cast<double>(max) + 1.0) return false;
    out = static_cast<std::int64_t>(*real);
    // Comparing as integers settles values that a rounded end let through. `out` is already
    // written by then, so it means nothing when the result is false.
    return out >= min && out <= max;
}

std::string describeInteger(std::int64_t min, std::int64_t max, bool plural) {
    return std::string(plural ? "whole numbers" : "a whole number") + " from " +
           std::to_string(min) + " to " + std::to_string(max);
}

void markElement(std::size_t index, JsonProblem& problem, const std::string& describeElement) {
    // Inner lists mark first and outer ones put their index in front: "[0]" becomes "[2][0]". The
    // innermost description is kept, since it names what really failed.
    problem.where = "[" + std::to_string(index) + "]" + problem.where;
    if (problem.expected.empty()) problem.expected = describeElement;
}

std::string describeList(std::size_t count, const std::string& elementsPlural, bool plural) {
    std::string out = plural ? "lists of " : "a list of ";
    // A count of 0 stands for a list of any length and is left out of the text.
    if (count > 0) out += std::to_string(count) + " ";
    return out + elementsPlural;
}

}  // namespace json_detail

}  // namespace base
